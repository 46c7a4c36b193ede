/*
 * Checks DataSetModel and DBGrid against two kinds of dataset: an in-memory MemDataSet and a query
 * DataSet over a test database. Both are built with the same ID, NM and QT fields and filled with
 * five rows. ModelShadow rebuilds the model's contents using only its signals, and dataSetRows
 * reads the dataset directly. Comparing the two catches a model that changes without signalling or
 * signals the wrong rows. The database and the shared transaction `trans` are created once in
 * initTestCase and are reused by every test that asks for the "db" source.
 */
#include "support/TestDatabase.h"

#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Messages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

using namespace platform::data;
using namespace platform::db;
using namespace platform::widgets;

namespace {

// What a view knows of a model: the texts it read, kept up to date only through
// the model's signals. A model that changes without telling (or tells wrongly)
// leaves it behind the dataset.
class ModelShadow : public QObject {
public:
    // Connects to the signals first and then reloads, so the snapshot starts out equal to the
    // model and every later change reaches it only through a signal.
    explicit ModelShadow(QAbstractItemModel& m) : m_(m)
    {
        connect(&m, &QAbstractItemModel::modelReset, this, [this] { reload(); });
        // Rows are inserted in ascending order, so each one lands at its own index. For first=2
        // and last=3, row 2 goes in, then row 3 after it.
        connect(&m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            for (int r = first; r <= last; ++r)
                rows.insert(r, rowTexts(r));
        });
        connect(&m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            // Removes last - first + 1 entries at `first`. A single-row removal with first=1 and
            // last=1 drops one entry.
            rows.remove(first, last - first + 1);
        });
        // Rereads only the rows in the reported range, and every column of them. A row changed
        // outside that range stays stale, and the later comparison with dataSetRows fails.
        connect(&m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
            for (int r = tl.row(); r <= br.row(); ++r)
                rows[r] = rowTexts(r);
        });
        reload();
    }
    // Reads every row again, as a view does after modelReset.
    void reload()
    {
        rows.clear();
        for (int r = 0; r < m_.rowCount(); ++r)
            rows.append(rowTexts(r));
    }
    // Takes the display-role text of each column, which is the same text a view would paint.
    QStringList rowTexts(int r) const
    {
        QStringList t;
        for (int c = 0; c < m_.columnCount(); ++c)
            t << m_.index(r, c).data().toString();
        return t;
    }
    // Public so the tests can compare it directly with dataSetRows.
    QList<QStringList> rows;

private:
    QAbstractItemModel& m_;
};

// The rows as the dataset has them (visible fields, display texts).
QList<QStringList> dataSetRows(DataSet& ds)
{
    // A closed dataset gives no rows, which matches a model that reports zero rows after close.
    QList<QStringList> rows;
    if (!ds.isActive())
        return rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList t;
        // Only visible fields are read, in field order, which matches the default columns of the
        // model.
        for (Field* f : ds.fields())
            if (f->visible())
                t << ds.displayTextAt(r, *f);
        rows.append(t);
    }
    return rows;
}

// Row i gets ID i, NM "Item i" and QT Decimal(i * 1500, 3). For i = 2 the model displays "3,000".
// The final first() leaves the cursor on record 0.
void fillItems(DataSet& ds, int count)
{
    for (int i = 1; i <= count; ++i) {
        ds.append();
        ds.fieldByName("ID").setValue(i);
        ds.fieldByName("NM").setValue(QString("Item %1").arg(i));
        ds.fieldByName("QT").setValue(Decimal(i * 1500, 3));
        ds.post();
    }
    ds.first();
}

// A five-row in-memory dataset by default. The QT display format is what gives the three-decimal
// texts the tests expect.
std::unique_ptr<MemDataSet> memItems(int count = 5)
{
    auto ds = std::make_unique<MemDataSet>();
    ds->setObjectName("cdsItem");
    ds->addDataField("ID", FieldType::Integer);
    ds->addDataField("NM", FieldType::String, 20);
    ds->addDataField("QT", FieldType::Numeric, 0, 3).setDisplayFormat("###,##0.000");
    ds->open();
    fillItems(*ds, count);
    return ds;
}

} // namespace

class TestDataSetModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Shared by every query dataset. It is created after setUpDatabase has committed its rows, so
    // it can see them.
    std::unique_ptr<Transaction> trans;
    // Insert, modify, delete and refresh statements for T_ITEM. Modify and delete find the row by
    // :OLD_ID, the ID the record had before it was edited.
    UpdateSql updates{"insert into T_ITEM (ID, NM, QT) values (:ID, :NM, :QT)",
                      "update T_ITEM set NM = :NM, QT = :QT where ID = :OLD_ID",
                      "delete from T_ITEM where ID = :OLD_ID", "select * from T_ITEM where ID = :ID"};

    // Opens the query with the update SQL attached and cached updates on, and gives QT the same
    // display format as the memory dataset.
    std::unique_ptr<DataSet> dbItems()
    {
        auto ds = std::make_unique<DataSet>(*trans, "select ID, NM, QT from T_ITEM where 0=0 order by ID");
        ds->setObjectName("IBQ_Item");
        ds->setUpdateObject(&updates);
        ds->setCachedUpdates(true);
        ds->declareField("QT").setDisplayFormat("###,##0.000");
        ds->open();
        return ds;
    }
    // Any source other than "db" gives a five-row memory dataset.
    std::unique_ptr<DataSet> itemsFrom(const QString& source)
    {
        if (source == "db")
            return dbItems();
        return memItems();
    }

    // Applies one named change to the dataset. An unknown name reaches QFAIL, which returns only
    // from act, so the caller has to check for the failure itself.
    static void act(DataSet& ds, const QString& action)
    {
        if (action == "close") {
            ds.close();
        } else if (action == "close and reopen") {
            ds.close();
            ds.open();
        } else if (action == "filter") {
            ds.setFilter("ID > 2");
            ds.setFiltered(true);
        } else if (action == "filter and unfilter") {
            ds.setFilter("ID <> 3");
            ds.setFiltered(true);
            ds.setFiltered(false);
        } else if (action == "insert in the middle and post") {
            // Inserting at record 2 adds a sixth row in front of it, and the model must report
            // that row at the right index.
            ds.setRecNo(2);
            ds.insert();
            ds.fieldByName("ID").setValue(10);
            ds.fieldByName("NM").setValue("Novo");
            ds.post();
        } else if (action == "insert without posting") {
            // The inserted record is never posted, yet it already counts as a row, which gives 6.
            ds.setRecNo(1);
            ds.insert();
            ds.fieldByName("ID").setValue(11);
            ds.fieldByName("NM").setValue("Digitando");
        } else if (action == "append and cancel") {
            ds.append();
            ds.fieldByName("ID").setValue(12);
            ds.cancel();
        } else if (action == "edit without posting") {
            // Values change with no post, so the row count stays at 5 while the shadow must still
            // pick up the new texts.
            ds.setRecNo(3);
            ds.fieldByName("NM").setValue("Mudado");
            ds.fieldByName("QT").setValue(Decimal(1234500, 3));
        } else if (action == "edit and cancel") {
            ds.setRecNo(1);
            ds.fieldByName("NM").setValue("Mudado");
            ds.cancel();
        } else if (action == "delete the first") {
            ds.first();
            ds.deleteRecord();
        } else if (action == "delete the last") {
            ds.last();
            ds.deleteRecord();
        } else if (action == "delete every row") {
            // Each deleteRecord leaves the cursor on a remaining record, so the loop ends when the
            // dataset is empty.
            while (!ds.isEmpty())
                ds.deleteRecord();
        } else if (action == "batch with controls disabled") {
            // Changes made while controls are disabled must reach the model as one consistent
            // state once enableControls is called. One row is deleted and one appended, which
            // leaves 5.
            ds.disableControls();
            ds.first();
            ds.deleteRecord();
            ds.append();
            ds.fieldByName("ID").setValue(20);
            ds.fieldByName("NM").setValue("Lote");
            ds.post();
            ds.enableControls();
        } else if (action == "delete inside a filter") {
            // With the filter ID >= 2, the rows are IDs 2 to 5. Record 1 is ID 3, and deleting it
            // leaves 3 rows.
            ds.setFilter("ID >= 2");
            ds.setFiltered(true);
            ds.setRecNo(1);
            ds.deleteRecord();
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    }

    // The table is created and committed before the inserts run, and the same transaction object
    // is used again for them. Database rows get QT i.5, which differs from the memory rows, but
    // each test compares only against its own dataset.
    void setUpDatabase()
    {
        fx = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        Transaction t(fx->db());
        Query::exec(t, "create table T_ITEM (ID integer not null primary key, NM varchar(20) not null, QT numeric(9,3))");
        t.commit();
        for (int i = 1; i <= 5; ++i)
            Query::exec(t, QString("insert into T_ITEM values (%1, 'Item %1', %1.5)").arg(i));
        t.commit();
        trans = std::make_unique<Transaction>(fx->db());
    }

private slots:
    // A database failure is turned into a test failure that carries the server's message.
    void initTestCase()
    {
        try {
            setUpDatabase();
        } catch (const DatabaseError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    // The transaction is released before the database it runs on.
    void cleanupTestCase()
    {
        trans.reset();
        fx.reset();
    }

    // The model stays a valid item model and shows what the dataset holds,
    // whatever the dataset goes through.
    void followsTheDataSet_data()
    {
        // Each of the 14 actions runs against both sources, which gives 28 data rows.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rowsAfter");
        const QList<std::pair<QString, int>> actions{
            {"close", 0},
            {"close and reopen", 5},
            {"filter", 3},
            {"filter and unfilter", 5},
            {"insert in the middle and post", 6},
            {"insert without posting", 6},
            {"append and cancel", 5},
            {"edit without posting", 5},
            {"edit and cancel", 5},
            {"delete the first", 4},
            {"delete the last", 4},
            {"delete every row", 0},
            {"batch with controls disabled", 5},
            {"delete inside a filter", 3},
        };
        // The same action table is used for both sources. Only "close and reopen" expects a
        // different count for memory.
        for (const QString source : {"memory", "db"})
            for (const auto& [action, rows] : actions) {
                // A memory dataset reopens empty; a query reads its rows again.
                const int expected = action == "close and reopen" && source == "memory" ? 0 : rows;
                QTest::addRow("%s: %s", qPrintable(source), qPrintable(action)) << source << action << expected;
            }
    }
    // QAbstractItemModelTester checks the model's invariants during every signal the action
    // causes. The shadow is compared with the dataset both before and after the action.
    void followsTheDataSet()
    {
        QFETCH(QString, source);
        QFETCH(QString, action);
        QFETCH(int, rowsAfter);
        auto ds = itemsFrom(source);
        DataSetModel model(ds.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelShadow shadow(model);
        QCOMPARE(shadow.rows, dataSetRows(*ds));
        act(*ds, action);
        // A failure inside act returns only from act, so the test stops here before comparing a
        // dataset that was never changed.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model.rowCount(), rowsAfter);
        QCOMPARE(shadow.rows, dataSetRows(*ds));
        // Default columns exist only while the dataset is open: the three visible fields when it
        // is open, none when it is closed.
        QCOMPARE(model.columnCount(), ds->isActive() ? 3 : 0);
    }

    // Row 1 holds ID 2. Its QT is shown as "3,000" with the display format, while the edit role
    // gives the plain value "3". The numeric field is right-aligned and the string field
    // left-aligned.
    void cellsShowDisplayTextsAndAlignment()
    {
        auto ds = memItems(3);
        ds->fieldByName("NM").setDisplayLabel("Nome");
        DataSetModel model(ds.get());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("ID"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Nome"));
        QCOMPARE(model.index(1, 2).data().toString(), QString("3,000"));
        QCOMPARE(model.index(1, 2).data(Qt::EditRole).toString(), QString("3"));
        QCOMPARE(model.index(2, 1).data().toString(), QString("Item 3"));
        QCOMPARE(Qt::Alignment(model.index(0, 2).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignRight));
        QCOMPARE(Qt::Alignment(model.index(0, 1).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(model.index(0, 0).data(DataSetModel::ValueRole).value<Value>(), Value(1));
        // The record indicator marks the current row.
        ds->setRecNo(2);
        // The vertical header of the current record shows a marker, and the marker changes once
        // that record is in edit state.
        QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QString("▶"));
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString());
        ds->edit();
        QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QString("I"));
    }

    // Columns added by name replace the default set. A name with no matching field still takes a
    // column, and its cells are empty.
    void explicitColumns()
    {
        auto ds = memItems(2);
        DataSetModel model(ds.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.addColumn("NM", "Produto");
        model.addColumn("QT");
        model.addColumn("NAO_EXISTE", "Nada");
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Produto"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("QT"));
        QCOMPARE(model.index(1, 0).data().toString(), QString("Item 2"));
        // Column 2 is NAO_EXISTE, which has no field, so its cell holds no data.
        QCOMPARE(model.index(1, 2).data(), QVariant());
        // A display label set later shows in a column without a title of its own.
        ds->fieldByName("QT").setDisplayLabel("Qtde");
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Qtde"));
        // Columns stay while the dataset is closed.
        ds->close();
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.rowCount(), 0);
        model.clearColumns();
        QCOMPARE(model.columnCount(), 0);
    }

    // Only the rows a view shows are read: a hundred thousand rows cost nothing
    // on reset. Rows read are counted through a calculated field.
    void readsOnlyWhatTheViewShows()
    {
        // Controls stay disabled while the 100000 records are appended. `read` is emptied before
        // the grid is attached, so it counts only the records the view asks for.
        auto ds = std::make_unique<MemDataSet>();
        ds->addDataField("ID", FieldType::Integer);
        ds->addCalculatedField("DOBRO", FieldType::Integer);
        std::set<std::int64_t> read;
        ds->onCalcFields = [&](DataSet& d) {
            const std::int64_t id = d.fieldByName("ID").asInteger();
            read.insert(id);
            d.fieldByName("DOBRO").setValue(id * 2);
        };
        ds->open();
        ds->disableControls();
        for (int i = 1; i <= 100000; ++i) {
            ds->append();
            ds->fieldByName("ID").setValue(i);
            ds->post();
        }
        ds->first();
        read.clear();
        ds->enableControls();
        DataSource source(ds.get());
        DBGrid grid;
        grid.resize(400, 300);
        grid.setDataSource(&source);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // grab() forces a paint, which is what makes the view request cell data.
        grid.grab();
        QCOMPARE(grid.dataModel()->rowCount(), 100000);
        QVERIFY2(read.size() < 100, qPrintable(QString::number(read.size())));
        QVERIFY(read.count(1));
        // Scrolling to the end reads the last page, not what lies between.
        read.clear();
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        grid.grab();
        QVERIFY2(read.size() < 100, qPrintable(QString::number(read.size())));
        QVERIFY(read.count(100000));
        // Row 99999 is ID 100000, and its calculated DOBRO is 200000.
        QCOMPARE(grid.cellText(99999, 1), QString("200000"));
    }

    // --- the grid and the cursor

    void gridFollowsTheCursor_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::newRow("next") << "next" << 1;
        QTest::newRow("last") << "last" << 4;
        QTest::newRow("recNo") << "recNo 3" << 3;
        QTest::newRow("locate") << "locate Item 4" << 3;
        QTest::newRow("delete the last moves up") << "delete last" << 3;
        QTest::newRow("insert makes the new row current") << "insert at 2" << 2;
        QTest::newRow("cancelling an append returns") << "append and cancel" << 4;
        QTest::newRow("filtering keeps the record") << "filter" << 2;
    }
    // recNo counts from 0. Deleting the last record (index 4) moves the cursor to 3. In the
    // "filter" case the cursor is on ID 5, and under ID > 2 that record is at row 2.
    void gridFollowsTheCursor()
    {
        QFETCH(QString, action);
        QFETCH(int, row);
        auto ds = memItems();
        DataSource source(ds.get());
        DBGrid grid;
        grid.setOptions(DBGrid::ReadOnlyOptions | DBGrid::RowSelect);
        grid.setDataSource(&source);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.currentIndex().row(), 0);
        if (action == "next")
            ds->next();
        else if (action == "last")
            ds->last();
        else if (action == "recNo 3")
            ds->setRecNo(3);
        else if (action == "locate Item 4")
            QVERIFY(ds->locate("NM", {"Item 4"}));
        else if (action == "delete last") {
            ds->last();
            ds->deleteRecord();
        } else if (action == "insert at 2") {
            ds->setRecNo(2);
            ds->insert();
        } else if (action == "append and cancel") {
            ds->last();
            ds->append();
            ds->cancel();
        } else if (action == "filter") {
            ds->last();
            ds->setFilter("ID > 2");
            ds->setFiltered(true);
        }
        // The dataset cursor, the grid's current index and its single selected row must all agree.
        QCOMPARE(ds->recNo(), row);
        QCOMPARE(grid.currentIndex().row(), row);
        const QModelIndexList selected = grid.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), row);
    }

    void userMovesTheCursor_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("recNo");
        QTest::newRow("click row 3") << "click 3" << 3;
        QTest::newRow("click row 4") << "click 4" << 4;
        QTest::newRow("down twice") << "down down" << 2;
        QTest::newRow("down and up") << "down down up" << 1;
        QTest::newRow("ctrl+end") << "ctrl+end" << 4;
    }
    // The token "click" is skipped, and the number after it is clicked as a row. Because IDs are 1
    // to 5 in order, the ID is always recNo + 1.
    void userMovesTheCursor()
    {
        QFETCH(QString, gesture);
        QFETCH(int, recNo);
        auto ds = memItems();
        DataSource source(ds.get());
        DBGrid grid;
        grid.setReadOnly(true);
        grid.setDataSource(&source);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QSignalSpy keys(&grid, &DBGrid::keyPressed);
        for (const QString& g : gesture.split(' ')) {
            if (g == "click") {
                continue;
            } else if (g == "down") {
                QTest::keyClick(&grid, Qt::Key_Down);
            } else if (g == "up") {
                QTest::keyClick(&grid, Qt::Key_Up);
            } else if (g == "ctrl+end") {
                QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
            } else {
                // Clicks the centre of the NM cell in the given row.
                const QRect cell = grid.visualRect(grid.dataModel()->index(g.toInt(), 1));
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            }
        }
        QCOMPARE(ds->recNo(), recNo);
        QCOMPARE(ds->fieldByName("ID").asInteger(), recNo + 1);
        // Only keyboard gestures are expected to emit keyPressed.
        if (!gesture.startsWith("click"))
            QVERIFY(!keys.isEmpty());
    }

    // Leaving a record the dataset refuses to post keeps the grid on it.
    void refusedMoveStaysOnTheRecord()
    {
        // NM is required and is emptied on record 1. Clicking row 3 tries to post, the post fails
        // with a message naming the display label, and the grid stays on record 1 in edit state.
        RecordingMessages messages;
        auto ds = memItems();
        ds->fieldByName("NM").setRequired(true);
        ds->fieldByName("NM").setDisplayLabel("Nome");
        DataSource source(ds.get());
        DBGrid grid;
        grid.setDataSource(&source);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ds->setRecNo(1);
        ds->fieldByName("NM").clear();
        const QRect cell = grid.visualRect(grid.dataModel()->index(3, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(messages.texts(), QStringList{"Campo 'Nome' deve ter um valor"});
        QCOMPARE(ds->recNo(), 1);
        QVERIFY(ds->isEditing());
        QCOMPARE(grid.currentIndex().row(), 1);
    }

    // Explicit columns replace the defaults. The first has a fixed width of 150, and the second
    // falls back to a default width.
    void titlesWidthsAndSignals()
    {
        auto ds = memItems();
        DataSource source(ds.get());
        DBGrid grid;
        grid.setDataSource(&source);
        grid.addColumn("NM", "Nome do Produto", 150);
        grid.addColumn("QT", "Estoque");
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("Nome do Produto"));
        QCOMPARE(grid.horizontalHeader()->sectionSize(0), 150);
        QVERIFY(grid.horizontalHeader()->sectionSize(1) > 20);
        // Row 4 is ID 5, whose QT of 7.500 is shown with the display format.
        QCOMPARE(grid.cellText(4, 1), QString("7,500"));
        grid.setColumnTitle(1, "Qtde");
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Qtde"));

        QSignalSpy doubles(&grid, &DBGrid::doubleClicked);
        const QRect cell = grid.visualRect(grid.dataModel()->index(2, 0));
        // A double-click moves the cursor to row 2 and emits doubleClicked exactly once.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(ds->recNo(), 2);

        QSignalSpy keys(&grid, &DBGrid::keyPressed);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.first().first().toInt(), int(Qt::Key_Return));
    }

    void readOnlyGridDoesNotEdit_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable grid") << false << true;
        QTest::newRow("read-only grid") << true << false;
    }
    // The read-only setting governs the item flags, the edit triggers, the setData result and
    // whether the dataset enters edit state.
    void readOnlyGridDoesNotEdit()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, editable);
        auto ds = memItems();
        DataSource source(ds.get());
        DBGrid grid;
        grid.setDataSource(&source);
        grid.setReadOnly(readOnly);
        const QModelIndex cell = grid.dataModel()->index(1, 1);
        QCOMPARE(bool(grid.dataModel()->flags(cell) & Qt::ItemIsEditable), editable);
        QCOMPARE(grid.editTriggers() != QAbstractItemView::NoEditTriggers, editable);
        QCOMPARE(grid.dataModel()->setData(cell, "Trocado"), editable);
        QCOMPARE(ds->isEditing(), editable);
        QCOMPARE(grid.cellText(1, 1), editable ? QString("Trocado") : QString("Item 2"));
    }

    // "doze" is refused with a message and QT keeps 1.500. "1.234,5" is parsed using "." for
    // thousands and "," for decimals, giving 1234.5.
    void gridEditRefusesBadNumbers()
    {
        RecordingMessages messages;
        auto ds = memItems();
        DataSetModel model(ds.get());
        model.setReadOnly(false);
        QVERIFY(!model.setData(model.index(0, 2), "doze"));
        QCOMPARE(messages.texts(), QStringList{"'doze' não é um número válido"});
        QCOMPARE(ds->fieldByName("QT").asDecimal(), Decimal(1500, 3));
        QVERIFY(model.setData(model.index(0, 2), "1.234,5"));
        QCOMPARE(ds->fieldByName("QT").asDecimal(), Decimal(1234500, 3));
        QCOMPARE(model.index(0, 2).data().toString(), QString("1.234,500"));
    }

    // Leaving the grid cancels an insert nobody typed into.
    void cancelOnExit()
    {
        // Appending adds a sixth row. When focus moves to the line edit, the empty insert is
        // cancelled, the dataset returns to Browse and the grid shows 5 rows again.
        auto ds = memItems();
        DataSource source(ds.get());
        QWidget window;
        auto* grid = new DBGrid(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 310);
        grid->resize(500, 300);
        grid->setDataSource(&source);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        ds->append();
        QCOMPARE(grid->dataModel()->rowCount(), 6);
        other->setFocus();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(grid->dataModel()->rowCount(), 5);
    }
};

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
