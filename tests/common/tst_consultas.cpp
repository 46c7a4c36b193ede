/*
 * Tests the shared query routines against a test database, with one Transaction installed through
 * DefineTransacaoGeral as the general transaction for the whole run. The fixture and that
 * transaction are built once in initTestCase and torn down in reverse order. Before each test,
 * init resets TAB_MOTIVO_MOV to two committed rows. countElsewhere reads through a separate
 * attachment, so it sees only what the general transaction has committed. The last test checks
 * ArredondaInteiro's rounding of decimals parsed from text.
 */
#include "support/TestDatabase.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace platform::db;
using platform::data::DataSet;

// The ad-hoc statements on the general transaction.
class TestConsultas : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // The transaction handed to DefineTransacaoGeral; the routines under test are expected to run
    // on it (see the check that the DataSet ends up bound to gen.get()).
    std::unique_ptr<Transaction> gen;

    // Counts matching rows on a second attachment with its own transaction, so uncommitted changes
    // of the general transaction stay invisible; a result of 0 after an unfinished update proves
    // the change is still pending.
    int countElsewhere(const QString& where)
    {
        auto other = fx->attachAgain();
        Transaction tr(*other);
        Query q(tr, "select count(*) from TAB_MOTIVO_MOV where " + where);
        q.open();
        q.next();
        return int(q.value(0).integer());
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        gen = std::make_unique<Transaction>(fx->db());
        // Must come after gen exists, since the routines under test then use this pointer.
        DefineTransacaoGeral(gen.get());
    }
    void cleanupTestCase()
    {
        // Unregistered before gen is destroyed, so no routine is left holding a pointer to a freed
        // transaction.
        DefineTransacaoGeral(nullptr);
        gen.reset();
        fx.reset();
    }
    void init()
    {
        Query::exec(*gen, "delete from TAB_MOTIVO_MOV");
        Query::exec(*gen, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        Query::exec(*gen, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
        // Committed so the two seed rows are visible to countElsewhere and the general transaction
        // starts each test inactive.
        gen->commit();
    }

    void abreConsultaFetchesEverythingAndCommitsNothing()
    {
        Transaction other(fx->db());
        DataSet q(other); // bound elsewhere: the routine moves it to the general transaction
        AbreConsulta(q, "select * from tab_motivo_mov order by id_motivo_mov");
        // AbreConsulta must rebind the DataSet to the general transaction, whatever transaction it
        // was built with.
        QCOMPARE(q.transaction(), gen.get());
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.fieldByName("DS_MOTIVO_MOV").asString(), QString("Compra"));
        QVERIFY(gen->isActive());
        // Reopening the same DataSet with a new statement replaces the earlier result: 1 row
        // (Venda) instead of 2.
        AbreConsulta(q, "select * from tab_motivo_mov where tp_mov = 'S'");
        QCOMPARE(q.recordCount(), 1);
    }

    void commitClosesEveryQueryOfTheGeneralTransaction()
    {
        DataSet lista, comando;
        AbreConsulta(lista, "select * from tab_motivo_mov");
        QVERIFY(lista.isActive());
        // The last argument asks for a commit, which closes lista as well, even though lista was
        // opened separately.
        ExecutaComando(comando, "insert into tab_motivo_mov (id_motivo_mov, ds_motivo_mov, tp_mov) values (3, 'Ajuste', 'E')", true);
        QVERIFY(!lista.isActive()); // closed by the full commit, though another screen opened it
        QVERIFY(!gen->isActive());
        // Row 3 is visible from another attachment, so the commit really reached the database.
        QCOMPARE(countElsewhere("id_motivo_mov = 3"), 1);
    }

    void withoutCommitTheChangeWaits()
    {
        DataSet comando;
        ExecutaComando(comando, "update tab_motivo_mov set ds_motivo_mov = 'Compras' where id_motivo_mov = 1", false);
        // The update touches only id 1, so one row is reported; with false the general transaction
        // stays open and the change is uncommitted.
        QCOMPARE(comando.rowsAffected(), 1);
        QVERIFY(gen->isActive());
        QCOMPARE(countElsewhere("ds_motivo_mov = 'Compras'"), 0);
        // A refused statement commits nothing, and what was pending stays pending.
        try {
            // Id 1 already exists, so the insert fails with a unique-key violation before any
            // commit; the pending update must survive this failure.
            ExecutaComando(comando, "insert into tab_motivo_mov (id_motivo_mov, ds_motivo_mov, tp_mov) values (1, 'x', 'E')", true);
            QFAIL("a duplicate key was accepted");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::UniqueViolation);
        }
        QVERIFY(gen->isActive());
        QCOMPARE(countElsewhere("ds_motivo_mov = 'Compras'"), 0);
        ExecutaComando(comando, " commit", false); // the statement itself ends the transaction
        QCOMPARE(countElsewhere("ds_motivo_mov = 'Compras'"), 1);
    }

    void arredondaInteiro_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<qint64>("esperado");
        // The rows expect half-to-even rounding: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2; away
        // from the half, -0.4 gives 0 and -0.6 gives -1.
        QTest::newRow("half down to even") << "2.5" << qint64(2);
        QTest::newRow("half up to even") << "3.5" << qint64(4);
        QTest::newRow("negative half") << "-2.5" << qint64(-2);
        QTest::newRow("small negative") << "-0.4" << qint64(0);
        QTest::newRow("negative") << "-0.6" << qint64(-1);
        QTest::newRow("three decimals") << "7.499" << qint64(7);
    }
    void arredondaInteiro()
    {
        QFETCH(QString, valor);
        QFETCH(qint64, esperado);
        QCOMPARE(ArredondaInteiro(*Decimal::parse(valor)), esperado);
    }
};

QTEST_GUILESS_MAIN(TestConsultas)
#include "tst_consultas.moc"
