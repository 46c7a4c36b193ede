#pragma once

#include "DataSetModel.h"

#include "platform/data/DataSource.h"

#include <QPointer>
#include <QTableView>

namespace platform::widgets {

// A grid bound to a DataSource: one row per record, columns by field name. The
// current row follows the dataset's cursor, and moving the current row (mouse,
// keyboard) moves the cursor. Editing, when allowed, writes the cell's field
// through the dataset like any data-aware control.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    // The grid options of the original platform (its dgXxx flags).
    enum Option {
        Editing = 0x001,             // cells can be edited (unless the grid is read-only)
        Titles = 0x002,              // column titles shown
        Indicator = 0x004,           // record indicator column at the left
        ColumnResize = 0x008,        // the user may resize columns
        ColLines = 0x010,            // lines between columns
        RowLines = 0x020,            // lines between rows
        Tabs = 0x040,                // Tab moves between cells instead of leaving the grid
        RowSelect = 0x080,           // the whole row is selected
        AlwaysShowSelection = 0x100, // the selection shows without focus
        CancelOnExit = 0x200,        // leaving the grid cancels an insert with no changes
    };
    Q_DECLARE_FLAGS(Options, Option)
    static constexpr Options DefaultOptions = Options(QFlag(Editing | Titles | Indicator | ColumnResize | ColLines | RowLines | Tabs | CancelOnExit));
    // What register screens set on their grids: read-only with titles, indicator,
    // column resize, lines, tabs and cancel-on-exit.
    static constexpr Options ReadOnlyOptions = Options(QFlag(Titles | Indicator | ColumnResize | ColLines | RowLines | Tabs | CancelOnExit));

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return source_; }
    data::DataSet* dataSet() const;
    DataSetModel* dataModel() const { return model_; }

    // --- columns; without any the grid shows every visible field.
    // width in pixels; 0 takes the field's display width.
    int addColumn(const QString& fieldName, const QString& title = {}, int width = 0);
    void clearColumns();
    int columnCount() const { return model_->columnCount(); }
    QString columnFieldName(int column) const { return model_->columnFieldName(column); }
    QString columnTitle(int column) const { return model_->columnTitle(column); }
    void setColumnTitle(int column, const QString& title) { model_->setColumnTitle(column, title); }
    int columnOfField(const QString& fieldName) const { return model_->columnOfField(fieldName); }
    // The text a cell shows.
    QString cellText(int row, int column) const;

    void setOptions(Options options);
    Options options() const { return options_; }
    void setOption(Option option, bool on = true);
    bool testOption(Option option) const { return options_.testFlag(option); }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

signals:
    void doubleClicked();                                      // anywhere in the grid
    void keyPressed(int key, Qt::KeyboardModifiers modifiers); // before the grid handles the key

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void bindDataSet();
    void followCursor(int row);
    void applyOptions();
    void applyColumnWidths();

    DataSetModel* model_;
    QPointer<data::DataSource> source_;
    QMetaObject::Connection sourceConnection_, scrollConnection_;
    Options options_ = DefaultOptions;
    bool readOnly_ = false;
    int following_ = 0;
    QList<int> widths_; // asked widths of explicit columns (0: from the field)
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)

} // namespace platform::widgets
