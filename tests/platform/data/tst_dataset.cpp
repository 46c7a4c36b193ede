/*
 * Tests DataSet and MemDataSet against a database built by TestDatabase. The two tables are
 * created once, and before every test they are emptied and refilled with five items and two
 * groups. Most tests open a dataset through items(), drive it through navigation, editing, cached
 * updates and commits, then check the stored rows with separate count queries. Those datasets
 * share the main transaction and write through the fixed UpdateSql statements. A second
 * Transaction stands in where a test must see what another connection can read.
 */
#include "support/TestDatabase.h"

#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform::data;
using namespace platform::db;

// Each private slot is a test case. QTest calls initTestCase once, init before every case, and
// cleanupTestCase at the end.
class TestDataSet : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Created only after the tables are committed, and shared by every dataset from items(). Tests
    // that write through it finish with rollback or commitRetaining so later reads start from a
    // known state.
    std::unique_ptr<Transaction> main;  // the screens' transaction
    // The four statements insert, modify, delete and select one row by :ID. The modify and delete
    // statements match on :OLD_ID, so an edit that changes the key still finds the stored row;
    // insertPostApplyAndSeeItElsewhere relies on this.
    UpdateSql updates{
        "insert into T_ITEM (ID, NM, QT, ID_GRUPO, DT) values (:ID, :NM, :QT, :ID_GRUPO, :DT)",
        "update T_ITEM set ID = :ID, NM = :NM, QT = :QT, ID_GRUPO = :ID_GRUPO, DT = :DT where ID = :OLD_ID",
        "delete from T_ITEM where ID = :OLD_ID",
        "select * from T_ITEM where ID = :ID"};

    // Counts T_ITEM rows as seen by the given transaction. A transaction opened separately does
    // not see cached or uncommitted writes of main.
    static int countIn(Transaction& tr, const QString& where)
    {
        // The condition is pasted into the SQL text as given, so callers pass a literal SQL
        // fragment such as "ID = 9".
        Query q(tr, "select count(*) from T_ITEM where " + where);
        q.open();
        // A count query always returns exactly one row, so one next() puts the cursor on it.
        q.next();
        return int(q.value(0).integer());
    }
    // By default all rows are ordered by ID, so record numbers 0..4 match IDs 1..5 after init.
    std::unique_ptr<DataSet> items(const QString& sql = "select * from T_ITEM where 0=0 order by ID")
    {
        auto ds = std::make_unique<DataSet>(*main, sql);
        ds->setObjectName("IBQ_Item");
        ds->setUpdateObject(&updates);
        // With cached updates on, post and deleteRecord only change the dataset's cache. Nothing
        // reaches the table until applyUpdates.
        ds->setCachedUpdates(true);
        return ds;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        // The tables are created and committed in their own transaction before main exists, so
        // main starts from a state where they are visible.
        Transaction tr(fx->db());
        Query::exec(tr, "create table T_GRUPO (ID integer not null primary key, NOME varchar(30))");
        Query::exec(tr, "create table T_ITEM (ID integer not null primary key, NM varchar(20) not null,"
                        " QT numeric(9,3), ID_GRUPO integer, DT date)");
        tr.commit();
        main = std::make_unique<Transaction>(fx->db());
    }
    void init()
    {
        Transaction tr(fx->db());
        // Items are deleted before groups. Every case then starts from the same five rows,
        // whatever the previous case committed.
        Query::exec(tr, "delete from T_ITEM");
        Query::exec(tr, "delete from T_GRUPO");
        Query::exec(tr, "insert into T_GRUPO values (1, 'Ferragens')");
        Query::exec(tr, "insert into T_GRUPO values (2, 'Elétricos')");
        // Item i gets QT i.5 and group i % 2 + 1. Items 1, 3 and 5 fall in group 2 and items 2 and
        // 4 in group 1, which the filter, parameter and lookup tests count on.
        for (int i = 1; i <= 5; ++i)
            Query::exec(tr, QStringLiteral("insert into T_ITEM values (%1, 'Item %1', %1.5, %2, '0%1.12.2026')").arg(i).arg(i % 2 + 1));
        tr.commit();
    }
    void cleanupTestCase()
    {
        // The transaction is released before the database it was opened on.
        main.reset();
        fx.reset();
    }

    void openAndNavigate()
    {
        auto ds = items();
        QSignalSpy state(ds.get(), &DataSet::stateChanged);
        ds->open();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(state.count(), 1);
        QCOMPARE(ds->recordCount(), 5);
        QVERIFY(ds->bof());
        // Field names are matched without regard to case: "nm" finds NM.
        QCOMPARE(ds->fieldByName("nm").asString(), QString("Item 1"));
        QCOMPARE(ds->field(0).origin(), QString("\"T_ITEM\".\"ID\""));
        QCOMPARE(ds->fieldByName("QT").type(), FieldType::Numeric);
        // Required comes from the column's not null constraint.
        QVERIFY(ds->fieldByName("NM").required());
        QVERIFY(!ds->fieldByName("QT").required());
        ds->next();
        ds->next();
        // Record numbers start at 0, so two next() calls from the first row give 2.
        QCOMPARE(ds->recNo(), 2);
        ds->last();
        QVERIFY(ds->eof());
        QCOMPARE(ds->fieldByName("ID").asInteger(), 5);
        ds->next();
        QVERIFY(ds->eof());
        // next() on the last row keeps the cursor there, at record 4, with eof still set.
        QCOMPARE(ds->recNo(), 4);
        ds->first();
        ds->prior();
        QVERIFY(ds->bof());
        // Several fields are given as one string joined with ';', with one value per field in the
        // same order.
        QVERIFY(ds->locate("ID_GRUPO;NM", {2, "Item 3"}));
        QCOMPARE(ds->fieldByName("ID").asInteger(), 3);
        QVERIFY(ds->locate("NM", {"item 4"}, LocateOption::CaseInsensitive));
        // Without CaseInsensitive, "item 4" does not match "Item 4".
        QVERIFY(!ds->locate("NM", {"item 4"}));
        // PartialKey matches a prefix; the first row to match is record 0.
        QVERIFY(ds->locate("NM", {"Item"}, LocateOption::PartialKey));
        QCOMPARE(ds->recNo(), 0);
        const Bookmark b = ds->bookmark();
        ds->last();
        ds->gotoBookmark(b);
        QCOMPARE(ds->recNo(), 0);
        // lookup returns NM of the row with ID 4 and leaves the cursor at record 0.
        QCOMPARE(ds->lookup("ID", {4}, "NM"), Value("Item 4"));
        QVERIFY_THROWS_EXCEPTION(DataError, ds->fieldByName("NADA"));
    }

    // openEmpty gets fields and their origins from a description of the statement, fires
    // afterOpen, and reads no rows.
    void openEmptyDescribesWithoutRunning()
    {
        // The statement is only described: a row in it would show if it were run.
        auto ds = items("select * from T_ITEM where 0=0");
        int abertos = 0;
        ds->afterOpen = [&abertos](DataSet&) { ++abertos; };
        ds->openEmpty();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(abertos, 1);
        QCOMPARE(ds->recordCount(), 0);
        QVERIFY(ds->allFetched());
        QVERIFY(ds->eof());
        QCOMPARE(ds->fieldByName("QT").type(), FieldType::Numeric);
        QCOMPARE(ds->field(0).origin(), QString("\"T_ITEM\".\"ID\""));
        // A new record is saved as from any open dataset; a plain open reads the rows again.
        ds->insert();
        // The dataset stays usable for inserts after openEmpty; the new row goes through the same
        // cached update path.
        ds->fieldByName("ID").setValue(9);
        ds->fieldByName("NM").setValue("Novo");
        ds->post();
        ds->applyUpdates();
        // Applying through main makes the row visible to main before any commit.
        QCOMPARE(countIn(*main, "ID = 9"), 1);
        ds->close();
        ds->open();
        // Reopening runs the statement, so the five seeded rows plus the applied one are read.
        QCOMPARE(ds->recordCount(), 6);
        // A statement that cannot be described leaves the dataset closed.
        ds->close();
        ds->setSql("select * from T_NADA where 0=1");
        // The table does not exist, so describing fails; the dataset is not left half open.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds->openEmpty());
        QVERIFY(!ds->isActive());
        // Undoes the row with ID 9 written through main.
        main->rollback();
    }

    void fetchOnDemand()
    {
        auto ds = items();
        // Rows are fetched as the cursor moves rather than all at open. Walking to eof still
        // visits all five, after which recordCount is complete.
        ds->setFetchOnDemand(true);
        ds->open();
        QCOMPARE(ds->fieldByName("ID").asInteger(), 1);
        int seen = 0;
        while (!ds->eof()) {
            ++seen;
            ds->next();
        }
        QCOMPARE(seen, 5);
        QCOMPARE(ds->recordCount(), 5);
    }

    void insertPostApplyAndSeeItElsewhere()
    {
        auto ds = items();
        // onNewRecord runs during append, before the caller sets fields, which makes it the place
        // for default values.
        ds->onNewRecord = [](DataSet& d) { d.fieldByName("QT").setValue(Decimal(1, 0)); };
        ds->open();
        ds->append();
        QCOMPARE(ds->state(), DataSetState::Insert);
        QCOMPARE(ds->fieldByName("QT").asDecimal(), Decimal(1, 0));
        ds->fieldByName("ID").setValue(10);
        ds->fieldByName("NM").setValue(QString::fromUtf8("Conexão"));
        ds->post();
        QCOMPARE(ds->state(), DataSetState::Browse);
        QVERIFY(ds->updatesPending());
        QCOMPARE(ds->recordCount(), 6);
        Transaction other(fx->db());
        // The row is only in the cache, so the other transaction sees no row with ID 10.
        QCOMPARE(countIn(other, "ID = 10"), 0); // cached: not written yet
        ds->applyUpdates();
        QVERIFY(!ds->updatesPending());
        main->commitRetaining();
        // After applyUpdates, commitRetaining makes the row visible to the other transaction.
        QCOMPARE(countIn(other, "ID = 10"), 1);
        QCOMPARE(ds->state(), DataSetState::Browse); // commit retaining keeps it open

        // Edit with the old key in the where clause, key change included.
        QVERIFY(ds->locate("ID", {10}));
        ds->edit();
        // Changing the key: the modify statement uses the new ID for :ID and the key read from the
        // table for :OLD_ID.
        ds->fieldByName("ID").setValue(11);
        ds->post();
        ds->applyUpdates();
        main->commitRetaining();
        QCOMPARE(countIn(other, "ID = 10"), 0);
        QCOMPARE(countIn(other, "ID = 11 and NM = 'Conexão'"), 1);
    }

    void cancelRestores()
    {
        auto ds = items();
        ds->open();
        // Record 1 is the row with ID 2, named "Item 2".
        ds->setRecNo(1);
        ds->edit();
        ds->fieldByName("NM").setValue("Mudado");
        QCOMPARE(ds->fieldByName("NM").asString(), QString("Mudado"));
        ds->cancel();
        QCOMPARE(ds->fieldByName("NM").asString(), QString("Item 2"));
        ds->insert();
        // insert adds a provisional row at once, so the count rises to 6. cancel removes it and
        // returns to the row that was current.
        QCOMPARE(ds->recordCount(), 6);
        ds->cancel();
        QCOMPARE(ds->recordCount(), 5);
        QCOMPARE(ds->fieldByName("NM").asString(), QString("Item 2"));
        // Cached changes can be thrown away whole.
        ds->edit();
        ds->fieldByName("NM").setValue("Outro");
        ds->post();
        ds->first();
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 4);
        // cancelUpdates drops the posted edit and the cached delete together. The deleted "Item 1"
        // comes back, and "Item 2" has its old name again.
        ds->cancelUpdates();
        QCOMPARE(ds->recordCount(), 5);
        QVERIFY(ds->locate("NM", {"Item 2"}));
        QVERIFY(ds->locate("NM", {"Item 1"}));
        QVERIFY(!ds->updatesPending());
    }

    void deleteIsWrittenOnApply()
    {
        auto ds = items();
        ds->open();
        QVERIFY(ds->locate("ID", {3}));
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 4);
        // The delete is cached, so the table still holds the row until applyUpdates.
        QCOMPARE(countIn(*main, "ID = 3"), 1);
        ds->applyUpdates();
        QCOMPARE(countIn(*main, "ID = 3"), 0);
        // Rolls back the applied delete so main no longer carries it.
        main->rollback();
    }

    void requiredFieldMessage()
    {
        auto ds = items();
        ds->open();
        // The display label, not the field name, appears in the required-field message.
        ds->fieldByName("NM").setDisplayLabel(QString::fromUtf8("Padrão"));
        ds->append();
        ds->fieldByName("ID").setValue(20);
        ds->fieldByName("NM").setValue(""); // an empty text is no value
        try {
            ds->post();
            QFAIL("posted without a required value");
        } catch (const DataError& e) {
            QCOMPARE(e.message(), QString::fromUtf8("Campo 'Padrão' deve ter um valor"));
        }
        // A failed post leaves the record in Insert with the typed values, so the user can correct
        // and post again.
        QCOMPARE(ds->state(), DataSetState::Insert); // nothing lost: still editing
        QCOMPARE(ds->fieldByName("ID").asInteger(), 20);
    }

    void aRefusingHandlerLeavesTheRecordAsItWas()
    {
        auto ds = items();
        // The check compares QT with Decimal(), taken here as zero. Throwing platform::Abort from
        // beforePost stops the post.
        ds->beforePost = [](DataSet& d) {
            if (d.fieldByName("QT").asDecimal() < Decimal())
                throw platform::Abort();
        };
        ds->open();
        ds->edit();
        ds->fieldByName("QT").setValue(Decimal(-1, 0));
        QVERIFY_THROWS_EXCEPTION(platform::Abort, ds->post());
        // The abort leaves the record in Edit and caches nothing, so cancel restores it with no
        // pending updates.
        QCOMPARE(ds->state(), DataSetState::Edit);
        ds->cancel();
        QVERIFY(!ds->updatesPending());
    }

    void failedApplyWritesNothingAndKeepsTheChanges()
    {
        auto ds = items();
        ds->open();
        ds->append();
        ds->fieldByName("ID").setValue(30);
        ds->fieldByName("NM").setValue("Novo");
        ds->post();
        ds->append();
        // ID 1 already exists from init, so applying this insert violates the primary key.
        ds->fieldByName("ID").setValue(1); // duplicate key
        ds->fieldByName("NM").setValue("Duplicado");
        ds->post();
        try {
            ds->applyUpdates();
            QFAIL("duplicate applied");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::UniqueViolation);
        }
        QVERIFY(ds->updatesPending());
        // The first insert, with ID 30, was valid, yet it is absent after the failure: the batch
        // is written all or nothing.
        QCOMPARE(countIn(*main, "ID = 30"), 0); // the first insert was undone with the batch
        // Even after a commit, the other transaction finds no row with ID 30.
        main->commitRetaining();
        Transaction other(fx->db());
        QCOMPARE(countIn(other, "ID = 30"), 0);
        // Drops the cached inserts that failed to apply.
        ds->cancelUpdates();
    }

    void refreshReadsTheRowAgain()
    {
        auto ds = items();
        ds->open();
        QVERIFY(ds->locate("ID", {2}));
        {
            Transaction other(fx->db());
            Query::exec(other, "update T_ITEM set NM = 'De fora' where ID = 2");
            other.commit();
        }
        // The dataset still shows the value it read at open, not the other transaction's committed
        // update.
        QCOMPARE(ds->fieldByName("NM").asString(), QString("Item 2"));
        QSignalSpy changed(ds.get(), &DataSet::rowChanged);
        // refreshRecord reads the current row again and emits rowChanged once.
        ds->refreshRecord();
        QCOMPARE(ds->fieldByName("NM").asString(), QString("De fora"));
        QCOMPARE(changed.count(), 1);
    }

    void lookupAndCalculatedFields()
    {
        // The group list is ordered by NOME, so the lookup matches on ID, not on position.
        DataSet grupos(*main, "select ID, NOME from T_GRUPO order by NOME");
        grupos.open();
        auto ds = items();
        ds->addLookupField("lkGrupo", "ID_GRUPO", &grupos, "ID", "NOME");
        ds->addCalculatedField("DOBRO", FieldType::Numeric);
        ds->onCalcFields = [](DataSet& d) {
            d.fieldByName("DOBRO").setValue(d.fieldByName("QT").asDecimal() * Decimal(2, 0));
        };
        ds->open();
        // Five table columns plus the lookup field and the calculated field.
        QCOMPARE(ds->fieldCount(), 7);
        QCOMPARE(ds->fieldByName("lkGrupo").asString(), QString::fromUtf8("Elétricos")); // item 1: group 2
        // Item 1 has QT 1.5, so DOBRO is 3.
        QCOMPARE(ds->fieldByName("DOBRO").asDecimal(), Decimal(3, 0));
        ds->next();
        QCOMPARE(ds->fieldByName("lkGrupo").asString(), QString("Ferragens"));
        // displayTextAt formats record 4 without moving to it. That row is item 5 with QT 5.5, so
        // DOBRO is 11.
        QCOMPARE(ds->displayTextAt(4, ds->fieldByName("DOBRO")), ds->fieldByName("DOBRO").displayText(Decimal(11, 0)));
        QCOMPARE(ds->recNo(), 1); // reading other rows did not move the cursor
        // Choosing the lookup value sets the key.
        ds->edit();
        ds->fieldByName("lkGrupo").setValue(QString::fromUtf8("Elétricos"));
        // Setting the lookup field to a group name finds that name in grupos and writes its ID
        // into the key field ID_GRUPO.
        QCOMPARE(ds->fieldByName("ID_GRUPO").asInteger(), 2);
        QCOMPARE(ds->fieldByName("QT").asDecimal(), Decimal(2500, 3));
        ds->fieldByName("QT").setValue(Decimal(10, 0));
        // onCalcFields runs again when QT changes in Edit, not only when rows are read.
        QCOMPARE(ds->fieldByName("DOBRO").asDecimal(), Decimal(20, 0)); // recalculated while editing
        ds->cancel();
        // A new group shows up once the list is reopened.
        Query::exec(*main, "update T_GRUPO set NOME = 'Ferramentas' where ID = 1");
        grupos.close();
        grupos.open();
        // The lookup reads grupos' current rows, so reopening the list shows the renamed group
        // without reopening ds.
        QCOMPARE(ds->fieldByName("lkGrupo").asString(), QString("Ferramentas"));
        // Undoes the rename made through main.
        main->rollback();
    }

    void rewrittenStatementAndFilter()
    {
        auto ds = items("select * from T_ITEM where 0=0 order by ID");
        ds->open();
        ds->setSql("select * from T_ITEM where ID_GRUPO = 2 order by ID");
        QVERIFY(!ds->isActive()); // a new text closes it
        ds->open();
        // Group 2 holds items 1, 3 and 5.
        QCOMPARE(ds->recordCount(), 3);
        ds->setFilter("QT > 2 and (NM = 'Item 3' or NM = 'Item 5')");
        ds->setFiltered(true);
        // Items 3 (QT 3.5) and 5 (QT 5.5) pass the filter. Item 1 fails on both the QT and the
        // name conditions.
        QCOMPARE(ds->recordCount(), 2);
        QCOMPARE(ds->fieldByName("ID").asInteger(), 3);
        ds->setFilter("ID_GRUPO <> 2");
        // Changing the filter text while filtering is on applies it at once. Every row read is in
        // group 2, so none remain.
        QCOMPARE(ds->recordCount(), 0);
        ds->setFiltered(false);
        QCOMPARE(ds->recordCount(), 3);
        // An incomplete expression is rejected as a DataError when the filter is set.
        QVERIFY_THROWS_EXCEPTION(DataError, ds->setFilter("QT >"));
        auto p = items("select * from T_ITEM where ID_GRUPO = :G");
        p->setParam("G", 1);
        p->open();
        // Group 1 holds items 2 and 4.
        QCOMPARE(p->recordCount(), 2);
    }

    void fullCommitClosesTheDatasetsOfTheTransaction()
    {
        Transaction gen(fx->db());
        DataSet lista(gen, "select * from T_ITEM");
        lista.open();
        QVERIFY(lista.isActive());
        // commitRetaining keeps the datasets of the transaction open.
        gen.commitRetaining();
        QVERIFY(lista.isActive());
        Query cmd(gen, "update T_ITEM set QT = 0 where ID = 1");
        cmd.execute();
        // A commit sent as a statement ends the transaction fully, and that closes the datasets
        // opened on it.
        Query(gen, "commit").execute();
        QVERIFY(!lista.isActive());
    }

    void generatorKey()
    {
        // The sequence is created and committed before any dataset asks for a value.
        Query::exec(*main, "create sequence GEN_T_ITEM");
        main->commit();
        auto ds = items();
        ds->setGeneratorField({"ID", "GEN_T_ITEM", 1});
        ds->open();
        ds->append();
        ds->fieldByName("NM").setValue("Gerado");
        ds->post();
        // The generated value is put in ID during post, even though the record is only cached.
        QCOMPARE(ds->fieldByName("ID").asInteger(), 1);
        ds->cancelUpdates();
        main->rollback();
    }

    void withoutCacheEveryPostAndDeleteIsWrittenAtOnce()
    {
        auto ds = items();
        // With the cache off, post and deleteRecord write to the table through main as they
        // happen.
        ds->setCachedUpdates(false);
        ds->open();
        ds->append();
        ds->fieldByName("ID").setValue(40);
        ds->fieldByName("NM").setValue("Direto");
        ds->post();
        QCOMPARE(countIn(*main, "ID = 40"), 1);
        ds->append();
        ds->fieldByName("ID").setValue(40);
        ds->fieldByName("NM").setValue("Repetido");
        // The second post with ID 40 fails on the primary key, and the record stays in Insert with
        // its values.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds->post());
        QCOMPARE(ds->state(), DataSetState::Insert); // the typed values are still there
        QCOMPARE(ds->fieldByName("NM").asString(), QString("Repetido"));
        ds->cancel();
        QVERIFY(ds->locate("ID", {40}));
        ds->deleteRecord();
        QCOMPARE(countIn(*main, "ID = 40"), 0);
        main->rollback();
    }

    void memDataSetKeepsItsOrder()
    {
        MemDataSet m;
        m.addDataField("ID_PRODUTO", FieldType::Integer);
        m.addDataField("GRUPO", FieldType::Integer);
        m.addDataField("QTDE", FieldType::Numeric, 0, 3);
        // Records are kept ordered by GRUPO, and records with equal GRUPO stay in append order.
        m.setIndexFieldNames("GRUPO");
        m.open();
        const int grupos[] = {1, -1, 1, -1};
        for (int i = 0; i < 4; ++i) {
            m.append();
            m.fieldByName("ID_PRODUTO").setValue(i + 1);
            m.fieldByName("GRUPO").setValue(grupos[i]);
            m.fieldByName("QTDE").setValue(Decimal(i, 0));
            m.post();
        }
        QCOMPARE(m.recordCount(), 4);
        m.first();
        // Records 2 and 4 have GRUPO -1; record 2 was appended first.
        QCOMPARE(m.fieldByName("GRUPO").asInteger(), -1);
        QCOMPARE(m.fieldByName("ID_PRODUTO").asInteger(), 2); // stable: insertion order within a group
        // Lowercase id_produto still resolves to ID_PRODUTO.
        m.setFilter("id_produto = 3");
        m.setFiltered(true);
        QCOMPARE(m.recordCount(), 1);
        // Deleting while filtered removes the record itself, not just its filtered view, so three
        // remain without the filter.
        m.deleteRecord();
        m.setFiltered(false);
        QCOMPARE(m.recordCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
