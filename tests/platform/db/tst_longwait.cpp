#include "platform/db/Database.h"
#include "platform/db/LongWait.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestServer.h"
#include "support/StallingProxy.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform::db;
using namespace std::chrono_literals;

namespace {

// Cancels every call it is told about, as a user pressing "Cancelar" at once
// (or only counts them).
class CancellingHandler : public LongWaitHandler {
public:
    explicit CancellingHandler(bool cancels = false) : cancels(cancels) {}
    void longWaitStarted(LongCall& call) override
    {
        ++started;
        canCancel = call.canCancel();
        if (cancels)
            call.cancel();
    }
    bool cancels;
    void longWaitFinished(LongCall& call) override
    {
        ++finished;
        elapsedAtEnd = call.elapsed();
    }
    int started = 0;
    int finished = 0;
    bool canCancel = false;
    qint64 elapsedAtEnd = -1;
};

struct HandlerScope {
    explicit HandlerScope(LongWaitHandler* h) { setLongWaitHandler(h, 100ms, 300ms); }
    ~HandlerScope() { setLongWaitHandler(nullptr); }
};

} // namespace

// Calls of the database layer while a server or a statement makes the program
// wait: the handler is told, a cancel ends the call with an error of its own
// kind, and nothing the cancelled statement wrote remains.
class TestLongWait : public QObject {
    Q_OBJECT

    TestServer servidor = TestServer::fromEnvironment();

    Database::Options remoteOptions() const { return servidor.options(); }

private slots:
    void initTestCase()
    {
        if (servidor.available())
            servidor.createDatabase("longwait_test.fdb", TabelaT);
    }
    void cleanupTestCase()
    {
        if (servidor.available())
            Database::drop(servidor.databaseName("longwait_test.fdb"), remoteOptions());
    }

    // Results and errors cross the helper thread unchanged, blobs included.
    void callsKeepTheirResultsAndErrors()
    {
        TestDatabase t(TestDatabase::Content::Empty);
        CancellingHandler h;
        HandlerScope scope(&h);
        Transaction tr(t.db());
        Query::exec(tr, "create table T (ID integer not null primary key, M blob sub_type text)");
        tr.commit();
        Query ins(tr, "insert into T values (:ID, :M)");
        ins.setParam("ID", 1);
        ins.setParam("M", QString("x").repeated(100000));
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        try {
            ins.execute();
            QFAIL("a duplicate key was accepted");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::UniqueViolation);
        }
        tr.commit();
        Query q(tr, "select ID, M from T");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).integer(), 1);
        QCOMPARE(q.value(1).text().size(), 100000);
        QVERIFY(!q.next());
    }

    // Rows cross in batches while a handler is installed: every row arrives once and
    // in order, and a failure half way comes after the rows before it.
    void rowsArriveInOrderAndErrorsInTheirPlace()
    {
        TestDatabase t(TestDatabase::Content::Empty);
        CancellingHandler h;
        HandlerScope scope(&h);
        Transaction tr(t.db());
        Query::exec(tr, "create table T (ID integer not null primary key, M blob sub_type text)");
        tr.commit();
        Query fill(tr, "execute block as declare i integer = 1; begin while (i <= 2000) do begin "
                       "insert into T (ID, M) values (:i, 'linha ' || :i); i = i + 1; end end");
        fill.setParamCheck(false);
        fill.execute();
        tr.commit();

        Query q(tr, "select ID, M from T order by ID");
        q.open();
        int expected = 1;
        while (q.next()) {
            QCOMPARE(q.value(0).integer(), expected);
            QCOMPARE(q.value(1).text(), QString("linha %1").arg(expected));
            ++expected;
        }
        QCOMPARE(expected, 2001);
        QVERIFY(q.eof());
        QVERIFY(!q.next());

        Query failing(tr, "select ID, 1 / (ID - 700) from T order by ID");
        failing.open();
        int rows = 0;
        try {
            while (failing.next())
                ++rows;
            QFAIL("the division by zero was not reported");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains("divide by zero") || e.message().contains("Arithmetic"), qPrintable(e.message()));
        }
        QCOMPARE(rows, 699);
    }

    // A statement that runs on and on is cancelled: the caller gets a Cancelled
    // error with the user's message, the rows it wrote are gone, and the
    // transaction keeps what was written before it and can still commit.
    void cancelledStatementLeavesNothingBehind()
    {
        TestDatabase t(TestDatabase::Content::Empty);
        {
            Transaction tr(t.db());
            Query::exec(tr, TabelaT);
            tr.commit();
        }
        CancellingHandler h;
        HandlerScope scope(&h);
        Transaction tr(t.db());
        Query::exec(tr, "insert into T (ID) values (1)");
        Query endless(tr, EscritorSemFim);
        endless.setParamCheck(false);
        endless.prepare();
        h.cancels = true;
        try {
            endless.execute();
            QFAIL("the statement was not cancelled");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Cancelled);
            QVERIFY(e.message().startsWith(QString::fromUtf8("Operação cancelada pelo usuário.")));
        }
        h.cancels = false;
        QVERIFY(h.started >= 1);
        QCOMPARE(h.finished, h.started);
        QVERIFY(h.canCancel);
        tr.commit();
        QCOMPARE(ContaLinhasT(t.db()), 1);
        QCOMPARE(ContaLinhasT(t.db(), " where ID >= 1000"), 0);
    }

    // The same through a server that answers: the cancel reaches it and the
    // attachment goes on working.
    void cancelReachesAServerThatAnswers()
    {
        if (!servidor.available())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        StallingProxy proxy(servidor.host, servidor.port);
        QVERIFY(proxy.startAndWait());
        Database db(servidor.throughProxy(proxy.port(), "longwait_test.fdb"), remoteOptions());
        db.open();
        CancellingHandler h;
        HandlerScope scope(&h);
        Transaction tr(db);
        Query::exec(tr, "insert into T (ID) values (1)");
        Query endless(tr, EscritorSemFim);
        endless.setParamCheck(false);
        endless.prepare();
        h.cancels = true;
        try {
            endless.execute();
            QFAIL("the statement was not cancelled");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Cancelled);
        }
        h.cancels = false;
        QVERIFY(db.isConnected());
        QCOMPARE(ContaLinhasT(db, " where ID >= 1000"), 0);
        tr.rollback();
        QCOMPARE(ContaLinhasT(db), 0);
    }

    // A server that stops answering never sees the cancel: the connection is
    // closed on this side, the call ends with a connection error, and what the
    // transaction had written is not committed.
    void stalledServerEndsInAConnectionError()
    {
        if (!servidor.available())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        StallingProxy proxy(servidor.host, servidor.port);
        QVERIFY(proxy.startAndWait());
        Database db(servidor.throughProxy(proxy.port(), "longwait_test.fdb"), remoteOptions());
        db.open();
        CancellingHandler h;
        HandlerScope scope(&h);
        Transaction tr(db);
        Query::exec(tr, "insert into T (ID) values (1)");
        proxy.stall();
        h.cancels = true;
        try {
            Query::exec(tr, "insert into T (ID) values (2)");
            QFAIL("the call returned from a server that does not answer");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Connection);
        }
        h.cancels = false;
        QVERIFY(h.started >= 1);
        QCOMPARE(h.finished, h.started);
        // The broken attachment refuses further work until it is closed.
        try {
            Query::exec(tr, "insert into T (ID) values (3)");
            QFAIL("a broken connection accepted a statement");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Connection);
        }
        db.close();
        QVERIFY(!db.isConnected());
        // Another workstation, straight to the server: nothing was committed.
        Database other(servidor.databaseName("longwait_test.fdb"), remoteOptions());
        other.open();
        QCOMPARE(ContaLinhasT(other), 0);
    }
};

QTEST_GUILESS_MAIN(TestLongWait)
#include "tst_longwait.moc"
