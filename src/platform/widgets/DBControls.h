#pragma once

// Data-aware controls: each shows one field of the current record of a
// DataSource's dataset and writes what the user changes back into it (the
// dataset enters edit state through Field::setValue, as the original platform's
// controls did). A control is read-only while its dataset is closed, while the
// field is read-only or calculated, while the dataset can neither edit nor edit
// automatically, or when the screen makes it read-only.
//
// Values are written as the user types whenever the text is already a value of
// the field (so that a save command reached without leaving the control sees
// it); a text that is no value is refused with a message when the user leaves
// the control or presses Enter, and the field keeps the value it had before.

#include "platform/data/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QRadioButton;

namespace platform::widgets {

// Binds a control to one field of a DataSource's dataset.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    data::DataSet* dataSet() const;
    // The bound field of the open dataset; null when unbound, closed or not found.
    data::Field* field() const;
    // Whether the user may change the field now (directly or by an automatic edit).
    bool canModify() const;
    // Puts the dataset into edit state; false when it refused (its message was shown).
    bool edit();
    // Writes the field; a refusal of the data layer is shown as a warning and
    // gives false (the control then shows the field's value again).
    bool write(const db::Value& value);
    bool isWriting() const { return writing_ > 0; }

signals:
    void recordChanged();   // show the field's value again
    void editableChanged(); // the dataset's state changed: read-only may have changed

private:
    void rebind();
    QPointer<data::DataSource> source_;
    QString fieldName_;
    QList<QMetaObject::Connection> connections_;
    int writing_ = 0;
};

// What every data-aware control offers.
class DataControl {
public:
    virtual ~DataControl() = default;
    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* dataSource() const { return link_->dataSource(); }
    void setDataField(const QString& fieldName) { link_->setFieldName(fieldName); }
    const QString& dataField() const { return link_->fieldName(); }
    data::Field* field() const { return link_->field(); }
    data::DataSet* dataSet() const { return link_->dataSet(); }
    FieldDataLink& dataLink() const { return *link_; }

protected:
    explicit DataControl(QObject* owner) : link_(new FieldDataLink(owner)) {}
    FieldDataLink* link_;
};

// A line edit on a field. Texts show as they are; numbers and dates show with
// the field's display format and, while the control has the focus, as typed.
class EditValidator;

class DBEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DBEdit(QWidget* parent = nullptr);

    void setCharCase(CharCase c);
    CharCase charCase() const { return charCase_; }
    // The most characters typing may give the text; 0 (the default): the field's size
    // for text fields, no limit otherwise. A longer value read from the database is
    // shown whole (and may be corrected within its length).
    void setMaxLength(int length);
    int maxLength() const;
    // Only the digits 0-9 can be typed (a document number).
    void setDigitsOnly(bool on);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return QLineEdit::isReadOnly(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    void updateReadOnly();
    void onTextEdited(const QString& text);
    void commit();
    bool isTextField() const;

    CharCase charCase_ = CharCase::Normal;
    int maxLength_ = 0;
    EditValidator* validator_ = nullptr;
    bool readOnly_ = false;
    int refreshing_ = 0;
    std::optional<db::Value> before_; // the field's value when the user began typing
};

// A multi-line text on a field.
class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return QPlainTextEdit::isReadOnly(); }

private:
    void refresh();
    void updateReadOnly();
    void onTextChanged();
    bool readOnly_ = false;
    int refreshing_ = 0;
};

// A check box on a one-character flag: 'S' checked, 'N' unchecked (or other values).
class DBCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    void setValueChecked(const QString& value) { checked_ = value; refresh(); }
    const QString& valueChecked() const { return checked_; }
    void setValueUnchecked(const QString& value) { unchecked_ = value; refresh(); }
    const QString& valueUnchecked() const { return unchecked_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

protected:
    void nextCheckState() override;

private:
    void refresh();
    void updateReadOnly();
    void onClicked(bool checked);
    QString checked_ = QStringLiteral("S");
    QString unchecked_ = QStringLiteral("N");
    bool readOnly_ = false;
};

// A group of radio buttons; item i stores values()[i] (or its caption when no
// values are given). Items are laid out in columns, filling each column first.
// Without a data source it is a plain radio group (itemIndex).
class DBRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& title, QWidget* parent = nullptr);

    void setItems(const QStringList& captions);
    const QStringList& items() const { return items_; }
    void setValues(const QStringList& values);
    const QStringList& values() const { return values_; }
    void setColumns(int columns);
    int columns() const { return columns_; }
    int itemIndex() const { return index_; }
    // Selects an item; bound, it also writes the item's value into the field.
    void setItemIndex(int index);
    QString value() const; // the stored value of the selected item; empty when none
    QRadioButton* button(int index) const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

signals:
    void itemIndexChanged(int index);

private:
    void rebuild();
    void refresh();
    void updateReadOnly();
    void showItem(int index);
    void onClicked(int index);
    QString valueOf(int index) const;

    QStringList items_;
    QStringList values_;
    int columns_ = 1;
    int index_ = -1;
    bool readOnly_ = false;
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

// A date edit: the mask dd/mm/yyyy; an empty date shows "  /  /    ". A text
// that is not a date is refused with a message and the previous date kept.
// Without a data source it is a plain date edit (date/setDate).
class DBDateEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    QDate date() const; // invalid when empty or not a date
    // Shows the date; bound, it also writes it into the field.
    void setDate(const QDate& date);
    void clearDate();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return QLineEdit::isReadOnly(); }

signals:
    void dateChanged(const QDate& date);

private:
    void refresh();
    void updateReadOnly();
    void onTextEdited();
    void commit();
    std::optional<db::Value> typedValue(QString* error) const;
    void showDate(const QDate& date);

    bool readOnly_ = false;
    int refreshing_ = 0;
    QDate committed_; // unbound: the last accepted date
    std::optional<db::Value> before_;
};

// A number edit: shows the display format ("###,##0.00") and, while it has the
// focus, the plain number; accepts the Brazilian notation ("1.234,56"). A text
// that is not a number is refused with a message and the field keeps its value.
class DBNumberEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBNumberEdit(QWidget* parent = nullptr);

    // Empty (the default): the field's display format.
    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return format_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return QLineEdit::isReadOnly(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    void updateReadOnly();
    void onTextEdited(const QString& text);
    void commit();
    QString shownText(const db::Value& v) const;

    QString format_;
    bool readOnly_ = false;
    int refreshing_ = 0;
    std::optional<db::Value> before_;
};

class LookupListModel;

// A drop-down list of the rows of a list dataset: it shows listField and stores
// keyField into the bound field (dataField). When there is no value it shows the
// empty text ("<Todos>", "<Não Informado>"); with an empty choice the list
// begins with that text, which clears the value. The list follows the list
// dataset (reopened, filtered, changed). Without a data source it is a plain
// lookup box (keyValue/setKeyValue).
class DBLookupComboBox : public QComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    void setListDataSet(data::DataSet* list);
    data::DataSet* listDataSet() const;
    void setKeyField(const QString& name);
    const QString& keyField() const { return keyField_; }
    void setListField(const QString& name);
    const QString& listField() const { return listField_; }
    void setEmptyText(const QString& text);
    const QString& emptyText() const { return emptyText_; }
    void setEmptyChoice(bool on);
    bool emptyChoice() const { return emptyChoice_; }

    // The key of the chosen row (bound: the field's value); null when none.
    db::Value keyValue() const;
    // Chooses the row with that key; bound, it also writes the field.
    void setKeyValue(const db::Value& key);
    // The shown text of the chosen row; empty when none (the empty text is not a value).
    QString displayValue() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    void showPopup() override;

signals:
    void keyValueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void refresh();
    void updateReadOnly();
    void onActivated(int index);
    void choose(const db::Value& key);
    int rowOfKey(const db::Value& key) const;

    LookupListModel* list_;
    QString keyField_;
    QString listField_;
    QString emptyText_;
    bool emptyChoice_ = false;
    bool readOnly_ = false;
    db::Value unboundKey_;
    int refreshing_ = 0;
};

} // namespace platform::widgets
