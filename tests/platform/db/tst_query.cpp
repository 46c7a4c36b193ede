/*
 * Exercises queries against one empty test database that is created once and shared by every slot.
 * Its single table, T_TYPES, has one column per SQL type. Each value test deletes the rows, writes
 * through a named parameter, commits, and reads back on a new transaction, comparing the Value
 * received. Other slots check values the server refuses, how parameter names are found in the SQL
 * text, column metadata before and after open, fetching, and quoting of literals.
 */
#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace platform::db;


class TestQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;

    // count(*) always yields one row, so the result of next() is not checked before reading column
    // 0.
    int count(Transaction& tr)
    {
        Query q(tr, "select count(*) from T_TYPES");
        q.open();
        q.next();
        return int(q.value(0).integer());
    }

private slots:
    void initTestCase()
    {
        // Created once here and shared by all slots, so each test clears T_TYPES itself before
        // inserting ID 1 or 2.
        fx = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
        Transaction tr(fx->db());
        Query::exec(tr, "create table T_TYPES (ID integer not null primary key, C_SMALL smallint, C_INT integer,"
                        " C_BIG bigint, C_NUM numeric(9,3), C_NUM18 numeric(18,2), C_DEC decimal(15,4),"
                        " C_CHAR char(5), C_VARCHAR varchar(40), C_DATE date, C_TIME time, C_TS timestamp,"
                        " C_MEMO blob sub_type text, C_BIN blob sub_type binary, C_DOUBLE double precision)");
        tr.commit();
    }
    // Resetting drops the database fixture when the last test has run.
    void cleanupTestCase() { fx.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Value>("in");
        QTest::addColumn<Value>("out");
        // Mixes two- and more-byte UTF-8 letters and guillemets, so a wrong character set shows up
        // as a mismatch.
        const QString accented = QString::fromUtf8("Ação Açúcar ÇÃÕ ñ ü ß ÿ «»");
        QTest::newRow("smallint") << "C_SMALL" << Value(-32768) << Value(-32768);
        QTest::newRow("integer") << "C_INT" << Value(2147483647) << Value(2147483647);
        QTest::newRow("bigint") << "C_BIG" << Value(std::int64_t(-9223372036854775807LL)) << Value(std::int64_t(-9223372036854775807LL));
        // Mantissa 999999999 at scale 3 is 999999.999, the widest value numeric(9,3) holds.
        QTest::newRow("numeric(9,3) max") << "C_NUM" << Value(Decimal(999999999, 3)) << Value(Decimal(999999999, 3));
        QTest::newRow("numeric(9,3) min") << "C_NUM" << Value(Decimal(-999999999, 3)) << Value(Decimal(-999999999, 3));
        QTest::newRow("numeric(9,3) smallest") << "C_NUM" << Value(Decimal(1, 3)) << Value(Decimal(1, 3));
        // An integer written to numeric(9,3) comes back as a Decimal at the column's scale: 12
        // reads as 12000 at scale 3, that is 12.000.
        QTest::newRow("numeric from integer") << "C_NUM" << Value(12) << Value(Decimal(12000, 3));
        // 1.2345 has one place more than the column; the server stores it as 1.235 (1235 at scale
        // 3).
        QTest::newRow("numeric rounded by the server") << "C_NUM" << Value(Decimal(12345, 4)) << Value(Decimal(1235, 3));
        QTest::newRow("numeric(18,2)") << "C_NUM18" << Value(Decimal(9999999999999999LL, 2)) << Value(Decimal(9999999999999999LL, 2));
        QTest::newRow("decimal(15,4)") << "C_DEC" << Value(Decimal(-12345678, 4)) << Value(Decimal(-12345678, 4));
        // The text 2.5 is converted by the server and reads back at the column's scale as 2.500.
        QTest::newRow("numeric from text") << "C_NUM" << Value("2.5") << Value(Decimal(2500, 3));
        // The row expects the one-letter text back, not the five characters char(5) stores.
        QTest::newRow("char padded") << "C_CHAR" << Value("S") << Value("S");
        QTest::newRow("char accented") << "C_CHAR" << Value(QString::fromUtf8("ÇÃO")) << Value(QString::fromUtf8("ÇÃO"));
        QTest::newRow("varchar accented") << "C_VARCHAR" << Value(accented) << Value(accented);
        QTest::newRow("varchar keeps blanks") << "C_VARCHAR" << Value("  a  ") << Value("  a  ");
        QTest::newRow("varchar empty is not null") << "C_VARCHAR" << Value("") << Value("");
        QTest::newRow("varchar quote") << "C_VARCHAR" << Value("D'Ávila") << Value(QString::fromUtf8("D'Ávila"));
        // -15 at scale 1, that is -1.5, written into varchar reads back as the text -1.5.
        QTest::newRow("varchar from number") << "C_VARCHAR" << Value(Decimal(-15, 1)) << Value("-1.5");
        QTest::newRow("date") << "C_DATE" << Value(QDate(2026, 2, 28)) << Value(QDate(2026, 2, 28));
        QTest::newRow("date far") << "C_DATE" << Value(QDate(1899, 12, 30)) << Value(QDate(1899, 12, 30));
        // Text in day.month.year form is converted by the server into the date.
        QTest::newRow("date from text") << "C_DATE" << Value("31.12.2025") << Value(QDate(2025, 12, 31));
        QTest::newRow("time") << "C_TIME" << Value(QTime(23, 59, 58, 125)) << Value(QTime(23, 59, 58, 125));
        QTest::newRow("timestamp") << "C_TS" << Value(QDateTime(QDate(2026, 12, 12), QTime(8, 30, 1)))
                                   << Value(QDateTime(QDate(2026, 12, 12), QTime(8, 30, 1)));
        // A date written into a timestamp column reads back at midnight.
        QTest::newRow("timestamp from date") << "C_TS" << Value(QDate(2026, 1, 2)) << Value(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
        QTest::newRow("text blob") << "C_MEMO" << Value(accented.repeated(3000)) << Value(accented.repeated(3000));
        QTest::newRow("text blob empty") << "C_MEMO" << Value("") << Value("");
        // 100000 bytes cycling through 0 to 255, so every byte value, zero included, crosses
        // several times.
        QByteArray bin;
        for (int i = 0; i < 100000; ++i)
            bin.append(char(i % 256));
        QTest::newRow("binary blob") << "C_BIN" << Value(bin) << Value(bin);
        QTest::newRow("double") << "C_DOUBLE" << Value(0.25) << Value(0.25);
        // Adds one null row for each of these twelve columns; a null written must read back as a
        // null Value.
        for (const char* c : {"C_SMALL", "C_INT", "C_BIG", "C_NUM", "C_CHAR", "C_VARCHAR", "C_DATE", "C_TIME", "C_TS", "C_MEMO", "C_BIN", "C_DOUBLE"})
            QTest::newRow(qPrintable(QStringLiteral("null %1").arg(c))) << QString(c) << Value() << Value();
    }
    void roundTrip()
    {
        QFETCH(QString, column);
        QFETCH(Value, in);
        QFETCH(Value, out);
        Transaction tr(fx->db());
        // ID 1 is the primary key and the table is shared, so rows from the previous row's run
        // must go first.
        Query::exec(tr, "delete from T_TYPES");
        Query ins(tr, QStringLiteral("insert into T_TYPES (ID, %1) values (:ID, :V)").arg(column));
        ins.setParam("ID", 1);
        // The SQL names :V; the lowercase name still binds because parameter names match
        // regardless of case, as hasParam("b") shows further down.
        ins.setParam("v", in);
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        tr.commit();

        // Read back on a fresh transaction, so that the value surely came from the database.
        Transaction tr2(fx->db());
        Query sel(tr2, QStringLiteral("select %1 from T_TYPES where ID = 1").arg(column));
        sel.open();
        QVERIFY(sel.next());
        const Value got = sel.value(0);
        // Compared by hand rather than with QCOMPARE so that the failure message shows both text
        // and kind of each Value.
        if (!(got == out))
            QFAIL(qPrintable(QStringLiteral("got '%1' (kind %2), expected '%3' (kind %4)")
                                 .arg(got.toString()).arg(int(got.kind())).arg(out.toString()).arg(int(out.kind()))));
        QVERIFY(!sel.next());
        QVERIFY(sel.eof());
    }

    void refusedValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("serverText");
        // 41 characters into varchar(40) is one too many.
        QTest::newRow("varchar too long") << "C_VARCHAR" << Value(QString(41, 'x')) << "string right truncation";
        // Six letters into char(5) are too long however the bytes are counted.
        QTest::newRow("char too long") << "C_CHAR" << Value(QString::fromUtf8("ÁÉÍÓÚÇ")) << "string right truncation";
        // 99999999999 at scale 3 is 99999999.999, eleven digits where numeric(9,3) holds nine.
        QTest::newRow("numeric out of range") << "C_NUM" << Value(Decimal(99999999999LL, 3)) << "numeric";
        // 40000 is above the smallint maximum of 32767.
        QTest::newRow("smallint out of range") << "C_SMALL" << Value(40000) << "numeric";
        QTest::newRow("not a number") << "C_INT" << Value("12a") << "conversion error";
        // February has no 31st, so the text cannot become a date.
        QTest::newRow("not a date") << "C_DATE" << Value("31.02.2026") << "conversion error";
    }
    void refusedValues()
    {
        QFETCH(QString, column);
        QFETCH(Value, value);
        QFETCH(QString, serverText);
        Transaction tr(fx->db());
        Query::exec(tr, "delete from T_TYPES");
        // Commits the emptied table before the failing insert, so the count below sees only what
        // the insert might have left.
        tr.commit();
        Query ins(tr, QStringLiteral("insert into T_TYPES (ID, %1) values (2, :V)").arg(column));
        ins.setParam("V", value);
        try {
            ins.execute();
            QFAIL("the server accepted the value");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(serverText, Qt::CaseInsensitive), qPrintable(e.message()));
            // The error carries the statement that failed, not only the server's message.
            QVERIFY(e.sql().contains("insert into T_TYPES"));
        }
        tr.commit();
        // Zero rows after committing proves the refused insert wrote nothing.
        QCOMPARE(count(tr), 0);
    }

    void namedParameters()
    {
        Transaction tr(fx->db());
        Query q(tr, "select cast(:A as integer) + cast(:B as integer) + cast(:a as integer), ':A' , 'it''s :B' /* :C */ from rdb$database -- :D\n where 1 = :B");
        QCOMPARE(q.paramNames(), QStringList({"A", "B"}));
        QVERIFY(q.hasParam("b"));
        q.setParam("A", 1);
        q.setParam("B", 1);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).integer(), 3);
        QCOMPARE(q.value(1).text(), QString(":A"));
        QCOMPARE(q.value(2).text(), QString("it's :B"));
        // C appears only inside a comment, so setting it is refused with a DatabaseError.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.setParam("C", 1));
        // Opening with a parameter that has no value fails before running, with the Misuse kind.
        Query missing(tr, "select 1 from rdb$database where 1 = :X");
        try {
            missing.open();
            QFAIL("ran without a value");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Misuse);
        }
    }

    void columnsAndFetching()
    {
        Transaction tr(fx->db());
        Query::exec(tr, "delete from T_TYPES");
        Query ins(tr, "insert into T_TYPES (ID, C_NUM, C_VARCHAR) values (:ID, :N, :T)");
        for (int i = 1; i <= 50; ++i) {
            ins.setParam("ID", i);
            // Mantissa i * 1000 + 5 at scale 3: row 1 holds 1.005, row 50 holds 50.005.
            ins.setParam("N", Decimal(i * 1000 + 5, 3));
            ins.setParam("T", QStringLiteral("linha %1").arg(i));
            ins.execute();
        }
        // commitRetaining makes the 50 rows durable and leaves tr usable for the select below.
        tr.commitRetaining();
        Query q(tr, "select t.ID, t.C_NUM as QTD, t.C_VARCHAR, t.ID * 2 from T_TYPES t order by t.ID");
        // Column metadata is available from the prepared statement, before open.
        QCOMPARE(q.columnCount(), 4);
        // name is the alias QTD, field the table column C_NUM, relation the table it came from.
        QCOMPARE(q.column(1).name, QString("QTD"));
        QCOMPARE(q.column(1).field, QString("C_NUM"));
        QCOMPARE(q.column(1).relation, QString("T_TYPES"));
        QCOMPARE(q.column(1).type, Column::Type::Numeric);
        QCOMPARE(q.column(1).scale, 3);
        QCOMPARE(q.column(2).type, Column::Type::Varchar);
        QCOMPARE(q.column(2).length, 40);
        QCOMPARE(q.column(0).nullable, false);
        // The computed ID * 2 belongs to no table, so its relation is empty.
        QVERIFY(q.column(3).relation.isEmpty());
        // indexOf ignores case and returns -1 for a name not in the result.
        QCOMPARE(q.indexOf("c_varchar"), 2);
        QCOMPARE(q.indexOf("nothing"), -1);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value("QTD").decimal(), Decimal(1005, 3));
        // fetchAll returns only the rows not yet read: 50 minus the one taken by next() above
        // leaves 49.
        const auto rest = q.fetchAll();
        QCOMPARE(int(rest.size()), 49);
        QCOMPARE(rest.back()[2].text(), QString("linha 50"));
        QVERIFY(!q.next());
        tr.commit();
    }

    void quoting()
    {
        // The embedded quote is doubled and the whole text wrapped in single quotes.
        QCOMPARE(quoted("D'Ávila"), QString("'D''Ávila'"));
        Transaction tr(fx->db());
        // The quoted text stays a single literal, so the delete inside it never runs and the text
        // reads back unchanged.
        Query q(tr, "select " + quoted("a'); delete from T_TYPES; --") + " from rdb$database");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).text(), QString("a'); delete from T_TYPES; --"));
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
