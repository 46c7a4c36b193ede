/*
 * Tests script handling: splitScript cuts a script into statements without their terminators, and
 * runScript runs them on a transaction. When a statement fails, the error names that statement and
 * the script's earlier work is gone.
 */
#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace platform::db;

class TestScript : public QObject {
    Q_OBJECT
private slots:
    void split()
    {
        const QString script =
            "-- a comment; with a terminator\n"
            "create table A (X varchar(10));\n"
            "/* block; comment */ insert into A values ('a;b');\n"
            "insert into A values ('it''s; fine');\n"
            "SET TERM ^ ;\n"
            "create procedure P as\nbegin\n  insert into A values ('x'); /* kept */\nend^\n"
            "SET TERM ; ^\n"
            "commit;\n";
        const QStringList s = splitScript(script);
        // Five statements: the comment line is dropped, the two SET TERM lines only change the
        // terminator, and each terminator is stripped.
        QCOMPARE(s.size(), 5);
        QCOMPARE(s[0], QString("create table A (X varchar(10))"));
        QCOMPARE(s[1], QString("insert into A values ('a;b')"));
        QCOMPARE(s[2], QString("insert into A values ('it''s; fine')"));
        QVERIFY(s[3].startsWith("create procedure P as"));
        // Inside the procedure the terminator is ^, so the ; and the comment stay part of its
        // body.
        QVERIFY(s[3].contains("insert into A values ('x'); /* kept */"));
        QVERIFY(s[3].endsWith("end"));
        QCOMPARE(s[4], QString("commit"));
    }

    void runAndFail()
    {
        TestDatabase fx(TestDatabase::Content::Empty);
        Transaction tr(fx.db());
        runScript(tr, "create table A (X integer);\ninsert into A values (1);\ninsert into A values (2);");
        try {
            runScript(tr, "insert into A values (3);\ninsert into A values ('x');");
            QFAIL("a bad script ran");
        } catch (const DatabaseError& e) {
            // The error carries the statement that failed, not the whole script.
            QCOMPARE(e.sql(), QString("insert into A values ('x')"));
        }
        // After the failure the transaction is no longer active, yet the sum is 1 + 2 = 3, so the
        // 3 inserted by the failing script is gone.
        QVERIFY(!tr.isActive());
        Query q(tr, "select sum(X) from A");
        q.open();
        q.next();
        QCOMPARE(q.value(0).integer(), 3); // the failed script left nothing behind
    }
};

QTEST_GUILESS_MAIN(TestScript)
#include "tst_script.moc"
