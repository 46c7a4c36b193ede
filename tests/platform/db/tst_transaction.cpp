/*
 * Exercises Transaction, Query and Database against one table, T_ROWS, which initTestCase creates
 * once in an empty test database and init resets to the single row (1, 'um') before every test
 * function and data row. Each test runs statements through one transaction and then judges the
 * outcome from a separate transaction, usually through count, so a row counts as visible only if
 * it was committed. Two attachments, the shared one and one from attachAgain, are used where
 * locking or closing must not disturb the transaction that does the checking.
 */
#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QTest>

using namespace platform::db;

class TestTransaction : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;

    // Runs count(*) over T_ROWS in the given transaction and returns the first column of its only
    // row. The where text is pasted into the SQL unchanged, so callers pass fixed conditions such
    // as "ID = 10", and the default 1=1 counts every row.
    static int count(Transaction& tr, const QString& where = "1=1")
    {
        Query q(tr, "select count(*) from T_ROWS where " + where);
        q.open();
        q.next();
        return int(q.value(0).integer());
    }

private slots:
    void initTestCase()
    {
        // Created and committed once, so every later transaction, on either attachment, sees the
        // table.
        fx = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        Transaction tr(fx->db());
        Query::exec(tr, "create table T_ROWS (ID integer not null primary key, NM varchar(20))");
        tr.commit();
    }
    void init()
    {
        Transaction tr(fx->db());
        // Removes rows committed by earlier tests, such as ID 10 from the commit rows, and
        // restores ID 1, whose name lockConflictBetweenAttachmentsFailsAtOnce changes to 'meu'.
        Query::exec(tr, "delete from T_ROWS");
        Query::exec(tr, "insert into T_ROWS values (1, 'um')");
        tr.commit();
    }
    void cleanupTestCase() { fx.reset(); }

    // Writer and reader share one attachment. Neither starts until its first statement, and the
    // reader sees each commit of the writer without being restarted.
    void readCommittedOnOneAttachment()
    {
        Transaction writer(fx->db());
        Transaction reader(fx->db());
        // A new Transaction is not started until a statement needs it.
        QVERIFY(!writer.isActive());
        Query::exec(writer, "insert into T_ROWS values (2, 'dois')");
        QVERIFY(writer.isActive()); // started on demand
        QCOMPARE(count(reader), 1); // not committed yet: invisible
        QCOMPARE(count(writer), 2);

        writer.commitRetaining();
        QVERIFY(writer.isActive());
        QCOMPARE(count(reader), 2); // read committed: seen without restarting the reader

        Query::exec(writer, "insert into T_ROWS values (3, 'tres')");
        // A commit sent as SQL text with a leading blank is recognised and ends the writer just as
        // commit() would, so isActive turns false.
        Query commit(writer, " commit");
        commit.execute();
        QVERIFY(!writer.isActive());
        QCOMPARE(count(reader), 3);
    }

    void transactionControlStatements_data()
    {
        // Rows show that control statements are recognised regardless of letter case, surrounding
        // blanks, WORK and a trailing semicolon. The RETAIN forms commit but leave the transaction
        // running.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("kept");      // the inserted row survives
        QTest::addColumn<bool>("active");    // the transaction is still active
        QTest::newRow("blank commit") << " commit" << true << false;
        QTest::newRow("Commit") << "Commit" << true << false;
        QTest::newRow("commit") << "commit" << true << false;
        QTest::newRow("COMMIT WORK;") << "COMMIT WORK;" << true << false;
        QTest::newRow("commit retain") << "commit retain" << true << true;
        QTest::newRow("commit retaining") << " Commit Retaining " << true << true;
        QTest::newRow("rollback") << "rollback" << false << false;
    }
    void transactionControlStatements()
    {
        QFETCH(QString, statement);
        QFETCH(bool, kept);
        QFETCH(bool, active);
        Transaction tr(fx->db());
        Query::exec(tr, "insert into T_ROWS values (10, 'dez')");
        Query q(tr, statement);
        q.execute();
        QCOMPARE(tr.isActive(), active);
        if (tr.isActive())
            tr.rollback(); // a commit retaining already made the row durable
        // A fresh transaction sees only committed rows, so finding ID 10 proves the statement
        // committed it. After a commit retaining, the rollback above undoes nothing, because the
        // insert was already committed.
        Transaction other(fx->db());
        QCOMPARE(count(other, "ID = 10"), kept ? 1 : 0);
    }

    // A hard commit closes the transaction's open cursors, but commitRetaining keeps them. Because
    // init left one row, the first next after the retain succeeds.
    void commitClosesCursorsRetainingKeepsThem()
    {
        Transaction tr(fx->db());
        Query q(tr, "select ID from T_ROWS");
        q.open();
        tr.commitRetaining();
        QVERIFY(q.isOpen());
        QVERIFY(q.next());
        tr.commit();
        QVERIFY(!q.isOpen());
        // After the commit, next on the closed query returns false instead of throwing.
        QVERIFY(!q.next());
    }

    // Leaving the inner scope destroys a started, uncommitted transaction, and its insert must be
    // gone afterwards.
    void destroyingAnActiveTransactionRollsBack()
    {
        {
            Transaction tr(fx->db());
            Query::exec(tr, "insert into T_ROWS values (20, 'vinte')");
        }
        Transaction tr(fx->db());
        QCOMPARE(count(tr, "ID = 20"), 0);
    }

    // Two attachments update the same row. The second is refused at once with LockConflict and the
    // no-wait message rather than blocking. Afterwards the first commits, the second rolls back,
    // and the row keeps the first writer's value.
    void lockConflictBetweenAttachmentsFailsAtOnce()
    {
        auto second = fx->attachAgain();
        Transaction mine(fx->db());
        Transaction theirs(*second);
        Query::exec(mine, "update T_ROWS set NM = 'meu' where ID = 1");
        try {
            Query::exec(theirs, "update T_ROWS set NM = 'deles' where ID = 1");
            QFAIL("the second workstation was not refused");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LockConflict);
            QVERIFY2(e.message().contains("lock conflict on no wait transaction"), qPrintable(e.message()));
        }
        mine.commit();
        theirs.rollback();
        Transaction check(fx->db());
        Query q(check, "select NM from T_ROWS where ID = 1");
        q.open();
        q.next();
        QCOMPARE(q.value(0).text(), QString("meu"));
    }

    // Server errors are mapped to DatabaseError kinds and keep the server's text. The same
    // transaction takes each next statement after a failure.
    void constraintErrorsCarryTheServerText()
    {
        Transaction tr(fx->db());
        try {
            // ID 1 came from init, so this repeats the primary key.
            Query::exec(tr, "insert into T_ROWS values (1, 'de novo')");
            QFAIL("duplicate key accepted");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::UniqueViolation);
            QVERIFY2(e.message().contains("violation of PRIMARY or UNIQUE KEY constraint"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("on table \"T_ROWS\""), qPrintable(e.message()));
        }
        try {
            // ID is declared not null, so a null key fails validation rather than uniqueness.
            Query::exec(tr, "insert into T_ROWS values (null, 'x')");
            QFAIL("null key accepted");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::ValidationError);
            QVERIFY2(e.message().contains("validation error for column"), qPrintable(e.message()));
        }
        try {
            // Only the message is checked here; no particular kind is required.
            Query::exec(tr, "select nothing from T_ROWS");
            QFAIL("bad statement accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains("Column unknown"), qPrintable(e.message()));
        }
        tr.rollback();
    }

    // Each row gives a connection name that must fail to open, and a fragment its message must
    // contain, compared case-insensitively.
    void badConnections_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("missing file") << fx->folder() + "/nao-existe.fdb" << "I/O error";
        QTest::newRow("not a database") << fx->folder() + "/texto.fdb" << "not a valid database";
        QTest::newRow("server down") << "127.0.0.1/3999:" + fx->folder() + "/x.fdb" << "connect";
        QTest::newRow("empty name") << "" << "empty";
    }
    void badConnections()
    {
        QFETCH(QString, name);
        QFETCH(QString, serverText);
        // Rewritten for every row with 20000 bytes of 'x', so the "not a valid database" row opens
        // a file that exists but is not a database.
        QFile text(fx->folder() + "/texto.fdb");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(20000, 'x'));
        text.close();
        Database db(name);
        try {
            db.open();
            QFAIL("opened");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Connection);
            QVERIFY2(e.message().contains(serverText, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        // A failed open leaves the Database disconnected.
        QVERIFY(!db.isConnected());
    }

    void remoteNames_data()
    {
        // A name counts as remote when a host name or address comes before the colon. A single
        // drive letter before the colon stays local, and so does a bare relative name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        QTest::newRow("linux path") << "/dados/estoque.fdb" << false;
        QTest::newRow("windows drive") << "C:\\dados\\estoque.fdb" << false;
        QTest::newRow("windows drive slash") << "d:/dados/estoque.fdb" << false;
        QTest::newRow("relative") << "estoque.fdb" << false;
        QTest::newRow("host") << "servidor:/dados/estoque.fdb" << true;
        QTest::newRow("host windows path") << "servidor:C:\\dados\\estoque.fdb" << true;
        QTest::newRow("ip and port") << "127.0.0.1/3051:/dados/estoque.fdb" << true;
    }
    void remoteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QCOMPARE(Database::isRemoteName(name), remote);
    }

    // Closing the database rolls back its active transaction and closes that transaction's
    // queries. After a reopen the same Query object opens again.
    void closingTheDatabaseRollsBackItsTransactions()
    {
        // A separate attachment is closed, so the shared one stays usable for the check below.
        auto db = fx->attachAgain();
        Transaction tr(*db);
        Query q(tr, "select ID from T_ROWS");
        q.open();
        Query::exec(tr, "insert into T_ROWS values (30, 'trinta')");
        db->close();
        QVERIFY(!tr.isActive());
        QVERIFY(!q.isOpen());
        Transaction check(fx->db());
        QCOMPARE(count(check, "ID = 30"), 0);
        // The query and the transaction work again once the database is back.
        db->open();
        q.open();
        // The rolled-back ID 30 is absent, but init's row ID 1 is still there to read.
        QVERIFY(q.next());
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
