/*
 * Shows a DataSet in a table view through a DataSetModel and keeps the view's current row and the
 * dataset's cursor in step in both directions. setDataSource watches the source for a new dataset,
 * and bindDataSet hands that dataset to the model and listens to its scrolled signal. followCursor
 * moves the current index to the cursor's row while following_ is raised, so currentChanged does
 * not move the cursor back. currentChanged moves the cursor when the user changes rows and snaps
 * the view back when the dataset refuses the move. applyOptions turns the option flags and
 * readOnly_ into header, grid line, selection and edit-trigger settings and into the model's
 * read-only flag.
 */
#include "DBGrid.h"

#include "Messages.h"

#include "platform/Abort.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace platform::widgets {

using data::DataSet;
using data::DataSetState;

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetModel(this))
{
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setAlternatingRowColors(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows all of one height: the view needs no per-row measuring, whatever the row count.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 4 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The indicator column fits the "▶" marker the model shows for the current row, plus an
    // 8-pixel margin.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("▶")) + 8);
    verticalHeader()->setHighlightSections(false);
    // resetFromDataSet emits columnsChanged only when the columns' field names differ, so widths
    // are recomputed only when the column set really changes.
    connect(model_, &DataSetModel::columnsChanged, this, &DBGrid::applyColumnWidths);
    applyOptions();
}

DBGrid::~DBGrid() = default;

DataSet* DBGrid::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DBGrid::setDataSource(data::DataSource* source)
{
    if (source == source_)
        return;
    // The old source's connection is dropped first, so a source that was replaced can no longer
    // rebind this grid.
    disconnect(sourceConnection_);
    source_ = source;
    if (source_)
        sourceConnection_ = connect(source_, &data::DataSource::dataSetChanged, this, &DBGrid::bindDataSet);
    // This also runs for a null source: the model then gets no dataset and shows no rows.
    bindDataSet();
}

void DBGrid::bindDataSet()
{
    disconnect(scrollConnection_);
    DataSet* ds = dataSet();
    model_->setDataSet(ds);
    if (ds) {
        scrollConnection_ = connect(ds, &DataSet::scrolled, this, &DBGrid::followCursor);
        // The grid starts on the dataset's current record rather than on the view's default.
        followCursor(ds->recNo());
    }
}

void DBGrid::followCursor(int row)
{
    // This is a counter rather than a flag, so a nested followCursor call cannot clear the guard
    // too early.
    ++following_;
    QItemSelectionModel* sm = selectionModel();
    // A cursor outside the rows, such as -1 on an empty dataset, leaves nothing selected.
    if (row < 0 || row >= model_->rowCount()) {
        sm->clear();
    } else {
        // The current column is kept, moving right past hidden columns but never past the last
        // one. Example: if column 0 is hidden and column 1 is shown, the grid starts on column 1.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        while (column < model_->columnCount() - 1 && isColumnHidden(column))
            ++column;
        const QModelIndex idx = model_->index(row, column);
        if (idx.isValid()) {
            const auto mode = testOption(RowSelect) ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                    : QItemSelectionModel::ClearAndSelect;
            sm->setCurrentIndex(idx, mode);
            scrollTo(idx);
        } else {
            sm->clear();
        }
    }
    --following_;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    DataSet* ds = dataSet();
    // Moves made by followCursor or during a model reset, insert or remove are not user moves and
    // must not move the cursor.
    if (following_ || model_->isSyncing() || !current.isValid() || !ds || !ds->isActive())
        return;
    if (current.row() == ds->recNo())
        return;
    // A DataError is shown as a warning and an Abort is silent. Any other exception first brings
    // the view back to the cursor and is then rethrown.
    try {
        ds->setRecNo(current.row());
    } catch (const data::DataError& e) {
        Messages::warning(e.message());
    } catch (const platform::Abort&) {
    } catch (...) {
        followCursor(ds->recNo());
        throw;
    }
    // When the dataset stays on another row, for example because it refused to leave the record
    // being edited, the view returns to the cursor's row.
    if (ds->recNo() != current.row())
        followCursor(ds->recNo());
}

// --- columns

int DBGrid::addColumn(const QString& fieldName, const QString& title, int width)
{
    // The first explicit column replaces the automatic ones, so widths_ starts again and its
    // positions match the explicit columns.
    if (model_->autoColumns())
        widths_.clear();
    widths_.append(width);
    const int column = model_->addColumn(fieldName, title);
    // This is also called here because columnsChanged may not fire. Example: automatic column "A"
    // replaced by explicit "A" with width 50 keeps the same names, so only this call applies the
    // width.
    applyColumnWidths();
    return column;
}

void DBGrid::clearColumns()
{
    widths_.clear();
    model_->clearColumns();
    applyColumnWidths();
}

void DBGrid::applyColumnWidths()
{
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int width = c < widths_.size() ? widths_[c] : 0;
        // Example: with an average character width of 7, a display width of 12 and a 60-pixel
        // title, the column gets max(84, 60) + 10 = 94 pixels. A column with no field counts as 10
        // characters.
        if (width <= 0) {
            const data::Field* f = model_->columnField(c);
            const int chars = f ? f->displayWidth() : 10;
            width = std::max(charWidth * chars, fontMetrics().horizontalAdvance(model_->columnTitle(c))) + 10;
        }
        horizontalHeader()->resizeSection(c, width);
    }
}

QString DBGrid::cellText(int row, int column) const
{
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

// --- options

void DBGrid::setOptions(Options options)
{
    options_ = options;
    applyOptions();
}

void DBGrid::setOption(Option option, bool on)
{
    options_.setFlag(option, on);
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyOptions();
}

void DBGrid::applyOptions()
{
    horizontalHeader()->setVisible(testOption(Titles));
    verticalHeader()->setVisible(testOption(Indicator));
    horizontalHeader()->setSectionResizeMode(testOption(ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // QTableView has a single switch for grid lines, so either flag shows both row and column
    // lines.
    setShowGrid(testOption(ColLines) || testOption(RowLines));
    setTabKeyNavigation(testOption(Tabs));
    setSelectionBehavior(testOption(RowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    const bool editable = testOption(Editing) && !readOnly_;
    model_->setReadOnly(!editable);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // The selection mode may have changed, so the current row is selected again in the new mode.
    if (DataSet* ds = dataSet())
        followCursor(ds->recNo());
}

// --- events

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
    DataSet* ds = dataSet();
    // Escape cancels the dataset's edit only when no cell editor is open. With an editor open, the
    // view handles the key and closes the editor first.
    if (event->key() == Qt::Key_Escape && ds && ds->isEditing() && testOption(Editing) && !readOnly_
        && state() != QAbstractItemView::EditingState) {
        ds->cancel();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    DataSet* ds = dataSet();
    QWidget* now = QApplication::focusWidget();
    // Focus that moves to a child of the grid, such as its own cell editor, is not leaving the
    // grid. Only an insert with no changes is cancelled.
    if (testOption(CancelOnExit) && ds && ds->state() == DataSetState::Insert && !ds->modified()
        && !(now && isAncestorOf(now)))
        ds->cancel();
}

} // namespace platform::widgets
