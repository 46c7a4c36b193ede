#pragma once

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QPointer>

#include <optional>


namespace platform::widgets {

// --- Texts typed by the user, read into a field's value (grids and controls share them).

// What an edit shows while the user types a value: plain numbers with a decimal
// comma (or the field's edit format), dates as dd/mm/yyyy, texts as they are.
QString editText(const data::Field& field, const db::Value& value);

struct ParsedText {
    bool ok = false;
    db::Value value;  // null for an empty text
    QString error;    // the refusal shown to the user when !ok
};
// Reads a typed text into a value of the field's type: Brazilian number notation
// (parseNumber), dates dd/mm/yyyy, times hh:mm[:ss]. Blank text is no value.
ParsedText parseFieldText(const data::Field& field, const QString& text);

// A table model over a DataSet: one row per record (in the dataset's order, as
// filtered), one column per grid column. Cells are read from the dataset when the
// view asks for them (DataSet::displayTextAt); nothing is copied or cached, so a
// reset costs the same for ten rows as for a hundred thousand.
//
// The model follows the dataset's signals: opened, closed, filtered or reloaded
// resets it; an inserted, removed or changed record inserts, removes or updates
// its row. The vertical header shows the record indicator of the current row
// ("▶" browsing, "I" editing, "*" inserting).
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;     // the cell's db::Value
    static constexpr int FieldNameRole = Qt::UserRole + 2; // horizontal header: the column's field name

    struct Column {
        QString fieldName;
        QString title; // empty: the field's display label
    };

    explicit DataSetModel(QObject* parent = nullptr);
    explicit DataSetModel(data::DataSet* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(data::DataSet* dataSet);
    data::DataSet* dataSet() const { return ds_; }

    // --- columns. Without columns of its own the model shows every visible field
    // of the open dataset, titled with its display label.
    void setColumns(const QList<Column>& columns);
    int addColumn(const QString& fieldName, const QString& title = {}); // returns the column
    void clearColumns(); // back to automatic columns
    bool autoColumns() const { return auto_; }
    QString columnFieldName(int column) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString& title);
    data::Field* columnField(int column) const; // null when the dataset has no such field
    int columnOfField(const QString& fieldName) const; // -1 when no column shows it

    // Editing through the view (off by default).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    // True while the model applies a change of the dataset (views must not move
    // the dataset's cursor then).
    bool isSyncing() const { return syncing_ > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void columnsChanged();

private:
    void connectDataSet();
    void resetFromDataSet();
    void resolveColumns();
    int dataSetRow(int modelRow) const;
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onFieldChanged(data::Field* field);
    void onScrolled(int row);
    void onStateChanged();
    void updateIndicator(int row);

    struct Sync; // RAII for syncing_

    QPointer<data::DataSet> ds_;
    QList<QMetaObject::Connection> connections_;
    bool auto_ = true;
    QList<Column> columns_;           // the columns asked for (explicit mode)
    QList<Column> shown_;             // the columns shown
    QList<data::Field*> fields_;      // the field of each shown column (may be null)
    int rows_ = 0;
    int pendingInsert_ = -1;          // while announcing an insert: the dataset already has the row
    int pendingRemove_ = -1;          // while announcing a removal: the dataset no longer has the row
    int indicatorRow_ = -1;
    bool readOnly_ = true;
    int syncing_ = 0;
};

} // namespace platform::widgets
