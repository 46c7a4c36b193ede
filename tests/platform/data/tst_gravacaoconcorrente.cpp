// Two workstations saving the same register row: each save writes only the
// columns its user changed, under the condition that they still hold what was
// read; a refused save stays in edit with what was typed.
//
// Every case runs on two attachments of the embedded engine to one file and,
// when the test script names a Firebird server (ORVALEN_TEST_SERVER,
// ORVALEN_TEST_SERVER_DIR, ORVALEN_TEST_SERVER_PASSWORD), on two attachments
// through that server.

#include "support/TestDatabase.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QTest>

using namespace platform::data;
using namespace platform::db;

namespace {

// One workstation: its attachment, its transaction and the register's dataset.
struct Estacao {
    Database* db = nullptr;
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<DataSet> ds;
};

// The user edits a record: the fields as typed, not posted yet.
void altera(Estacao& e, std::initializer_list<std::pair<const char*, Value>> campos)
{
    e.ds->edit();
    for (const auto& [campo, valor] : campos)
        e.ds->fieldByName(QString::fromLatin1(campo)).setValue(valor);
}

} // namespace

class TestGravacaoConcorrente : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> local;
    std::unique_ptr<Database> localOutra;
    QString servidor; // database name through the server, empty when there is none
    std::unique_ptr<Database> remota, remotaOutra;
    UpdateSql updates{"insert into T_REG (ID, DS, TP, QT, OBS) values (:ID, :DS, :TP, :QT, :OBS)",
                      "update T_REG set ID = :ID, DS = :DS, TP = :TP, QT = :QT, OBS = :OBS where ID = :OLD_ID",
                      "delete from T_REG where ID = :OLD_ID", "select * from T_REG where ID = :ID"};

    static Database::Options opcoesServidor()
    {
        Database::Options o;
        o.password = qEnvironmentVariable("ORVALEN_TEST_SERVER_PASSWORD", "bluehorse");
        return o;
    }

    static void criaTabela(Database& db)
    {
        Transaction tr(db);
        Query::exec(tr, "create table T_REG (ID integer not null primary key, DS varchar(40) not null, TP char(1),"
                        " QT numeric(9,2), OBS blob sub_type text)");
        tr.commit();
    }

    static void preenche(Database& db)
    {
        Transaction tr(db);
        Query::exec(tr, "delete from T_REG");
        Query::exec(tr, "insert into T_REG values (1, 'Primeiro', 'E', 1.50, 'obs 1')");
        Query::exec(tr, "insert into T_REG values (2, 'Segundo', 'E', null, null)");
        Query::exec(tr, "insert into T_REG values (3, 'Terceiro', 'S', 3.00, 'obs 3')");
        tr.commit();
    }

    // The two attachments of the row's current data row ("embedded" or "server").
    std::pair<Database*, Database*> bases()
    {
        QFETCH(QString, conexao);
        if (conexao == "server")
            return {remota.get(), remotaOutra.get()}; // null without a server
        return {&local->db(), localOutra.get()};
    }

    Estacao estacao(Database* db)
    {
        Estacao e;
        e.db = db;
        e.tr = std::make_unique<Transaction>(*db);
        e.ds = std::make_unique<DataSet>(*e.tr, "select * from T_REG where 0=0 order by ID");
        e.ds->setObjectName("IBQ_Registro");
        e.ds->setUpdateObject(&updates);
        e.ds->setCachedUpdates(true);
        e.ds->open();
        return e;
    }

    // What the main window's Save does: post, apply, commit retaining.
    static void salva(Estacao& e)
    {
        e.ds->post();
        e.ds->applyUpdates();
        e.tr->commitRetaining();
    }

    static QList<Value> linha(Database& db, int id)
    {
        Transaction tr(db);
        Query q(tr, "select DS, TP, QT, OBS from T_REG where ID = :ID");
        q.setParam("ID", id);
        q.open();
        QList<Value> r;
        if (q.next())
            for (int c = 0; c < 4; ++c)
                r << q.value(c);
        return r;
    }

    static void conexoes()
    {
        QTest::addColumn<QString>("conexao");
        QTest::newRow("embedded") << QString("embedded");
        QTest::newRow("server") << QString("server");
    }

private slots:
    void initTestCase()
    {
        local = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        criaTabela(local->db());
        // The embedded engine of Firebird 3 lets one process attach the same file twice.
        localOutra = local->attachAgain();
        const QString host = qEnvironmentVariable("ORVALEN_TEST_SERVER");
        const QString dir = qEnvironmentVariable("ORVALEN_TEST_SERVER_DIR");
        if (!host.isEmpty() && !dir.isEmpty()) {
            servidor = host + ":" + dir + "/gravacao_concorrente.fdb";
            QFile::remove(dir + "/gravacao_concorrente.fdb");
            Database::create(servidor, opcoesServidor());
            remota = std::make_unique<Database>(servidor, opcoesServidor());
            remota->open();
            criaTabela(*remota);
            remotaOutra = std::make_unique<Database>(servidor, opcoesServidor());
            remotaOutra->open();
        }
    }
    void init()
    {
        preenche(local->db());
        if (remota)
            preenche(*remota);
    }
    void cleanupTestCase()
    {
        localOutra.reset();
        local.reset();
        remotaOutra.reset();
        remota.reset();
        if (!servidor.isEmpty())
            Database::drop(servidor, opcoesServidor());
    }

    void differentColumnsBothSurvive_data() { conexoes(); }
    void differentColumnsBothSurvive()
    {
        auto [a, b] = bases();
        if (!a)
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        Estacao um = estacao(a), dois = estacao(b);
        // Both read row 2 before either saves.
        QVERIFY(um.ds->locate("ID", {2}));
        QVERIFY(dois.ds->locate("ID", {2}));

        altera(um, {{"TP", "S"}});
        salva(um);

        // QT was read as NULL.
        altera(dois, {{"DS", "Segundo mudado"}, {"QT", Decimal(725, 2)}, {"OBS", "nova obs"}});
        salva(dois);
        QCOMPARE(dois.ds->state(), DataSetState::Browse);

        const QList<Value> r = linha(*a, 2);
        QCOMPARE(r.at(0).text(), QString("Segundo mudado"));
        QCOMPARE(r.at(1).text(), QString("S")); // the first workstation's change is still there
        QCOMPARE(r.at(2).decimal(), Decimal(725, 2));
        QCOMPARE(r.at(3).text(), QString("nova obs"));

        // A record posted without a change writes nothing and is no conflict.
        altera(um, {{"TP", "S"}});
        salva(um);
        QCOMPARE(linha(*a, 2).at(0).text(), QString("Segundo mudado"));
    }

    void sameColumnIsRefusedAndStaysInEdit_data() { conexoes(); }
    void sameColumnIsRefusedAndStaysInEdit()
    {
        auto [a, b] = bases();
        if (!a)
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        Estacao um = estacao(a), dois = estacao(b);
        QVERIFY(um.ds->locate("ID", {1}));
        QVERIFY(dois.ds->locate("ID", {1}));

        altera(um, {{"DS", "Do primeiro"}, {"QT", Decimal(900, 2)}});
        salva(um);

        altera(dois, {{"DS", "Do segundo"}, {"TP", "S"}});
        dois.ds->post();
        try {
            dois.ds->applyUpdates();
            QFAIL("the other workstation's change was overwritten");
        } catch (const UpdateConflict& e) {
            QCOMPARE(e.message(), QString::fromUtf8("Este registro foi alterado por outro usuário. Confira os dados e salve novamente."));
        }
        dois.tr->commitRetaining();
        // Nothing written: not even the column nobody else touched.
        QList<Value> r = linha(*a, 1);
        QCOMPARE(r.at(0).text(), QString("Do primeiro"));
        QCOMPARE(r.at(1).text(), QString("E"));
        QCOMPARE(r.at(2).decimal(), Decimal(900, 2));
        // Still in edit with what was typed; the other user's value shows where this one typed nothing.
        QCOMPARE(dois.ds->state(), DataSetState::Edit);
        QVERIFY(!dois.ds->updatesPending());
        QCOMPARE(dois.ds->fieldByName("DS").asString(), QString("Do segundo"));
        QCOMPARE(dois.ds->fieldByName("TP").asString(), QString("S"));
        QCOMPARE(dois.ds->fieldByName("QT").asDecimal(), Decimal(900, 2));

        // Saved again after checking: now it is written, against the values just read.
        salva(dois);
        r = linha(*a, 1);
        QCOMPARE(r.at(0).text(), QString("Do segundo"));
        QCOMPARE(r.at(1).text(), QString("S"));
        QCOMPARE(r.at(2).decimal(), Decimal(900, 2));
        QCOMPARE(dois.ds->state(), DataSetState::Browse);
    }

    void lockConflictLeavesTheRecordInEdit_data() { conexoes(); }
    void lockConflictLeavesTheRecordInEdit()
    {
        auto [a, b] = bases();
        if (!a)
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        Estacao um = estacao(a), dois = estacao(b);
        QVERIFY(um.ds->locate("ID", {3}));
        QVERIFY(dois.ds->locate("ID", {3}));

        // The first workstation writes row 3 and holds it (not committed yet).
        altera(um, {{"DS", "Preso"}});
        um.ds->post();
        um.ds->applyUpdates();

        altera(dois, {{"QT", Decimal(4200, 2)}});
        dois.ds->post();
        try {
            dois.ds->applyUpdates();
            QFAIL("saved over a row another transaction holds");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LockConflict);
        }
        // The refused change is on screen, not pending in the background.
        QCOMPARE(dois.ds->state(), DataSetState::Edit);
        QVERIFY(!dois.ds->updatesPending());
        QCOMPARE(dois.ds->fieldByName("QT").asDecimal(), Decimal(4200, 2));

        // Once the other commits, saving again writes it (both changes survive).
        um.tr->commitRetaining();
        salva(dois);
        const QList<Value> r = linha(*a, 3);
        QCOMPARE(r.at(0).text(), QString("Preso"));
        QCOMPARE(r.at(2).decimal(), Decimal(4200, 2));
    }

    void aRefusedChangeIsNotCarriedByTheNextSave_data() { conexoes(); }
    void aRefusedChangeIsNotCarriedByTheNextSave()
    {
        auto [a, b] = bases();
        if (!a)
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        Estacao um = estacao(a), dois = estacao(b);
        QVERIFY(um.ds->locate("ID", {1}));
        QVERIFY(dois.ds->locate("ID", {1}));
        altera(um, {{"DS", "Preso"}});
        um.ds->post();
        um.ds->applyUpdates(); // holds row 1

        altera(dois, {{"TP", "X"}});
        dois.ds->post();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, dois.ds->applyUpdates());
        QCOMPARE(dois.ds->state(), DataSetState::Edit);
        um.tr->commitRetaining();

        // The user gives up the refused change and saves another record.
        dois.ds->cancel();
        QCOMPARE(dois.ds->fieldByName("TP").asString(), QString("E"));
        dois.ds->next();
        QCOMPARE(dois.ds->fieldByName("ID").asInteger(), 2);
        altera(dois, {{"DS", "Outro registro"}});
        salva(dois);

        QCOMPARE(linha(*a, 1).at(1).text(), QString("E")); // the refused change was not written
        QCOMPARE(linha(*a, 1).at(0).text(), QString("Preso"));
        QCOMPARE(linha(*a, 2).at(0).text(), QString("Outro registro"));
    }

    void aRefusedNewRecordStaysBeingInserted()
    {
        Estacao e = estacao(&local->db());
        e.ds->append();
        e.ds->fieldByName("ID").setValue(1); // a key already there
        e.ds->fieldByName("DS").setValue("Repetido");
        e.ds->post();
        try {
            e.ds->applyUpdates();
            QFAIL("duplicate key saved");
        } catch (const DatabaseError& err) {
            QCOMPARE(err.kind(), DatabaseError::Kind::UniqueViolation);
        }
        QCOMPARE(e.ds->state(), DataSetState::Insert);
        QVERIFY(!e.ds->updatesPending());
        QCOMPARE(e.ds->fieldByName("DS").asString(), QString("Repetido"));
        QCOMPARE(e.ds->recordCount(), 4);
        // With another key it goes in; given up, it leaves nothing behind.
        e.ds->fieldByName("ID").setValue(9);
        salva(e);
        QCOMPARE(linha(local->db(), 9).at(0).text(), QString("Repetido"));
        e.ds->append();
        e.ds->fieldByName("ID").setValue(2);
        e.ds->fieldByName("DS").setValue("Outro repetido");
        e.ds->post();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, e.ds->applyUpdates());
        e.ds->cancel();
        QCOMPARE(e.ds->recordCount(), 4);
        QVERIFY(!e.ds->updatesPending());
    }

    void withoutCacheTheConflictRefusesThePost()
    {
        Estacao e = estacao(&local->db());
        e.ds->setCachedUpdates(false);
        QVERIFY(e.ds->locate("ID", {3}));
        altera(e, {{"TP", "X"}});
        {
            Transaction outra(*localOutra);
            Query::exec(outra, "update T_REG set TP = 'Y', DS = 'De fora' where ID = 3");
            outra.commit();
        }
        QVERIFY_THROWS_EXCEPTION(UpdateConflict, e.ds->post());
        QCOMPARE(e.ds->state(), DataSetState::Edit);
        QCOMPARE(e.ds->fieldByName("TP").asString(), QString("X"));
        QCOMPARE(e.ds->fieldByName("DS").asString(), QString("De fora"));
        e.ds->post();
        e.tr->commitRetaining();
        const QList<Value> r = linha(local->db(), 3);
        QCOMPARE(r.at(0).text(), QString("De fora"));
        QCOMPARE(r.at(1).text(), QString("X"));
    }

    void aStatementOfAnotherShapeIsRunAsWritten()
    {
        // A modify statement with an assignment that is not "COLUMN = :COLUMN" writes as before.
        UpdateSql proprio = updates;
        proprio.modifySql = "update T_REG set DS = upper(:DS), TP = :TP where ID = :OLD_ID";
        Estacao e = estacao(&local->db());
        e.ds->setUpdateObject(&proprio);
        QVERIFY(e.ds->locate("ID", {2}));
        altera(e, {{"DS", "minusculo"}});
        salva(e);
        QCOMPARE(linha(local->db(), 2).at(0).text(), QString("MINUSCULO"));
    }
};

QTEST_GUILESS_MAIN(TestGravacaoConcorrente)
#include "tst_gravacaoconcorrente.moc"
