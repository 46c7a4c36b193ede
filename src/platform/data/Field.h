#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <Qt>

namespace platform::data {

class DataSet;

enum class FieldType { Unknown, Integer, Numeric, String, Memo, Blob, Date, Time, DateTime, Boolean, Float };

enum class FieldKind { Data, Lookup, Calculated };

// One column of a dataset, or a lookup or calculated value beside the columns.
// A Field belongs to its dataset and lives as long as it; reopening the dataset
// keeps the Field of every column that is still there, with its settings.
class Field {
public:
    const QString& fieldName() const { return name_; }
    FieldType type() const { return type_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }          // characters of a text column
    int scale() const { return scale_; }        // decimals of a numeric column
    // "TABLE"."FIELD" for a column read from a table; empty for expressions.
    const QString& origin() const { return origin_; }
    DataSet& dataSet() const { return *ds_; }
    int index() const; // position in the dataset's field list

    // What the user sees: the display label (the field name until one is set).
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    bool hasDisplayLabel() const { return !label_.isEmpty(); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool required() const { return required_; }
    void setRequired(bool required) { required_ = required; requiredSet_ = true; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& f) { displayFormat_ = f; }
    const QString& editFormat() const { return editFormat_; }
    void setEditFormat(const QString& f) { editFormat_ = f; }
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a) { alignment_ = a; alignmentSet_ = true; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }
    int displayWidth() const { return displayWidth_ > 0 ? displayWidth_ : (size_ > 0 ? std::min(size_, 40) : 10); }
    void setDisplayWidth(int w) { displayWidth_ = w; }

    // Lookup settings: the value is lookupResultField of the row of lookupDataSet
    // whose lookupKeyFields equal this dataset's keyFields (names separated by ';').
    DataSet* lookupDataSet() const { return lookupDataSet_; }
    const QString& lookupKeyFields() const { return lookupKeyFields_; }
    const QString& lookupResultField() const { return lookupResultField_; }
    const QString& keyFields() const { return keyFields_; }

    // The value in the current record (the edit buffer while editing).
    db::Value value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    std::int64_t asInteger() const { return value().toInteger(); }
    db::Decimal asDecimal() const { return value().toDecimal(); }
    QDate asDate() const { return value().toDate(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    // The text a grid or a read-only control shows, with the display format applied.
    QString displayText() const;
    QString displayText(const db::Value& v) const;

    // Sets the value of the current record; the dataset must be in edit or insert
    // state (or is put into edit state when autoEdit is on). Lookup fields set
    // their key fields from the lookup row whose result equals the value.
    void setValue(const db::Value& v);
    void clear() { setValue(db::Value()); }

private:
    friend class DataSet;
    friend class MemDataSet;
    Field(DataSet* ds, const QString& name, FieldKind kind) : ds_(ds), name_(name), kind_(kind) {}

    DataSet* ds_;
    QString name_;
    FieldKind kind_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    int scale_ = 0;
    QString origin_;
    QString label_;
    int tag_ = 0;
    bool required_ = false;
    bool requiredSet_ = false; // set by the program: the column's NOT NULL no longer decides
    QString displayFormat_;
    QString editFormat_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool alignmentSet_ = false;
    bool visible_ = true;
    bool readOnly_ = false;
    int displayWidth_ = 0;
    int column_ = -1;   // column of the stored row, -1 for lookup and calculated fields
    int calcSlot_ = -1; // slot in the calculated buffer
    bool declared_ = false;
    DataSet* lookupDataSet_ = nullptr;
    QString lookupKeyFields_;
    QString lookupResultField_;
    QString keyFields_;
};

} // namespace platform::data
