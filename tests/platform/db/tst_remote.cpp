/*
 * Attaches to a database on a Firebird server named by the environment. The test creates it fresh
 * in initTestCase and drops it in cleanupTestCase. One slot writes a row of values and a row of
 * nulls through the server and reads both back, and the other checks that a wrong password is
 * refused. Every slot is skipped when no server is named.
 */
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform::db;

// Attaching through a Firebird server on this machine. The test script starts one on
// 127.0.0.1 and names it in ORVALEN_TEST_SERVER (host), ORVALEN_TEST_SERVER_DIR
// (a folder the server may write) and ORVALEN_TEST_SERVER_PASSWORD (SYSDBA's password).
class TestRemote : public QObject {
    Q_OBJECT

    TestServer servidor = TestServer::fromEnvironment();
    // Copies of the server's settings; dir is the folder where the database file is placed.
    QString host = servidor.host, dir = servidor.dir, password = servidor.password;

    QString name() const { return servidor.databaseName("remote_test.fdb"); }
    Database::Options options() const { return servidor.options(); }

private slots:
    void initTestCase()
    {
        if (!servidor.available())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        // A file left by an earlier run would make create fail, so it is removed first.
        QFile::remove(dir + "/remote_test.fdb");
        Database::create(name(), options());
    }
    void cleanupTestCase()
    {
        if (servidor.available())
            Database::drop(name(), options());
    }

    void roundTripThroughTheServer()
    {
        // The name built by databaseName must be taken for a server name, not a local file.
        QVERIFY(Database::isRemoteName(name()));
        Database db(name(), options());
        db.open();
        Transaction tr(db);
        Query::exec(tr, "create table T (ID integer not null primary key, Q numeric(9,3), NM varchar(30), D date, M blob sub_type text)");
        tr.commit();
        const QString text = QString::fromUtf8("Açúcar União ÇÃÕ");
        Query ins(tr, "insert into T values (:ID, :Q, :NM, :D, :M)");
        ins.setParam("ID", 1);
        ins.setParam("Q", Decimal(-999999999, 3));
        ins.setParam("NM", text);
        ins.setParam("D", QDate(2026, 12, 12));
        ins.setParam("M", text.repeated(1000));
        ins.execute();
        // The second row reuses the prepared insert with every column but ID set to null.
        ins.setParam("ID", 2);
        ins.setParam("Q", Value());
        ins.setParam("NM", Value());
        ins.setParam("D", Value());
        ins.setParam("M", Value());
        ins.execute();
        tr.commit();

        Query q(tr, "select ID, Q, NM, D, M from T order by ID");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).decimal(), Decimal(-999999999, 3));
        QCOMPARE(q.value(2).text(), text);
        QCOMPARE(q.value(3).date(), QDate(2026, 12, 12));
        QCOMPARE(q.value(4).text(), text.repeated(1000));
        QVERIFY(q.next());
        // Columns 1 to 4 must be null; column 0, the key, is not checked.
        for (int c = 1; c <= 4; ++c)
            QVERIFY(q.value(c).isNull());
        tr.commit();
    }

    void wrongPasswordIsRefused()
    {
        Database::Options o = options();
        // Only the password differs from the options that attach successfully.
        o.password = "errada";
        Database db(name(), o);
        try {
            db.open();
            QFAIL("attached with a wrong password");
        } catch (const DatabaseError& e) {
            // A refused login is reported as a Connection error whose message mentions the
            // password.
            QCOMPARE(e.kind(), DatabaseError::Kind::Connection);
            QVERIFY2(e.message().contains("password", Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestRemote)
#include "tst_remote.moc"
