/*
 * Checks the fixed-point Decimal type with table-driven Qt tests. It covers parsing text into an
 * optional value with a canonical string, rounding to a given scale half-to-even and half-up, and
 * arithmetic, comparison, truncation and overflow. Each _data slot declares named columns and
 * rows, and Qt runs the slot of the same name once per row, reading the row back with QFETCH.
 */
#include "platform/db/Decimal.h"

#include <QTest>

using platform::db::Decimal;

class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("integer") << "42" << true << "42";
        // toString keeps the scale as written, so the trailing zeros of -1234.500 survive, unlike
        // toPlainString further down.
        QTest::newRow("negative decimals") << "-1234.500" << true << "-1234.500";
        QTest::newRow("leading point") << ".5" << true << "0.5";
        QTest::newRow("plus sign and blanks") << " +7.25 " << true << "7.25";
        QTest::newRow("comma is not a point") << "1,5" << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("sign only") << "-" << false << "";
        QTest::newRow("letters") << "12a" << false << "";
        // Twenty nines exceed the 64-bit range and are refused, while the next row, exactly
        // INT64_MAX, still parses.
        QTest::newRow("too big") << "99999999999999999999" << false << "";
        QTest::newRow("int64 max") << "9223372036854775807" << true << "9223372036854775807";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, canonical);
        const auto d = Decimal::parse(text);
        QCOMPARE(d.has_value(), ok);
        // The canonical text is compared only when parsing succeeds; failing rows leave it empty.
        if (ok)
            QCOMPARE(d->toString(), canonical);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("halfEven");
        QTest::addColumn<QString>("halfUp");
        QTest::newRow("half to even down") << "2.5" << 0 << "2" << "3";
        QTest::newRow("half to even up") << "3.5" << 0 << "4" << "4";
        // Half-up rounds a tie away from zero, so -2.5 becomes -3, while half-to-even picks the
        // even -2.
        QTest::newRow("negative half") << "-2.5" << 0 << "-2" << "-3";
        QTest::newRow("above half") << "2.51" << 0 << "3" << "3";
        QTest::newRow("below half") << "2.49" << 0 << "2" << "2";
        // 1.2345 to three places is a tie on the last 5: half-to-even keeps the even 4 (1.234),
        // half-up gives 1.235.
        QTest::newRow("three decimals") << "1.2345" << 3 << "1.234" << "1.235";
        // Raising the scale only appends zeros, so both modes agree on 1.500.
        QTest::newRow("widen") << "1.5" << 3 << "1.500" << "1.500";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, scale);
        QFETCH(QString, halfEven);
        QFETCH(QString, halfUp);
        // Every row's value parses, so the optional is dereferenced without a check.
        const Decimal d = *Decimal::parse(value);
        QCOMPARE(d.rescaled(scale).toString(), halfEven);
        QCOMPARE(d.roundedHalfUp(scale).toString(), halfUp);
    }

    void arithmetic()
    {
        const Decimal a = *Decimal::parse("10.125");
        const Decimal b = *Decimal::parse("-0.5");
        QCOMPARE((a + b).toString(), QString("9.625"));
        QCOMPARE((a - b).toString(), QString("10.625"));
        QCOMPARE((a * b).toString(), QString("-5.0625"));
        // 10.125 / 3 is exactly 3.375, printed with the four requested places as 3.3750.
        QCOMPARE(a.dividedBy(*Decimal::parse("3"), 4).toString(), QString("3.3750"));
        QCOMPARE(Decimal::fromInteger(1).dividedBy(Decimal::fromInteger(8), 2).toString(), QString("0.12")); // 0.125 -> even
        QCOMPARE(Decimal::fromInteger(3).dividedBy(Decimal::fromInteger(8), 2).toString(), QString("0.38")); // 0.375 -> even
        QCOMPARE(Decimal::fromInteger(-1).dividedBy(Decimal::fromInteger(3), 3).toString(), QString("-0.333"));
        // Dividing by a default-constructed Decimal throws domain_error instead of returning a
        // value.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, a.dividedBy(Decimal(), 2));
        // Equality compares the value, not the scale: 1.50 equals 1.5.
        QVERIFY(*Decimal::parse("1.50") == *Decimal::parse("1.5"));
        QVERIFY(*Decimal::parse("-0.001") < Decimal());
        // Mantissa -1234 at scale 3 is -1.234, which truncates toward zero to -1, not down to -2.
        QCOMPARE(Decimal(-1234, 3).truncated(), qint64(-1));
        // toPlainString drops trailing zeros: 1500 at scale 3 prints as 1.5.
        QCOMPARE(Decimal(1500, 3).toPlainString(), QString("1.5"));
        QCOMPARE(Decimal(-0, 2).toPlainString(), QString("0"));
        // Rescaling to two places multiplies the mantissa by 100, which cannot fit when it is
        // already INT64_MAX.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal(INT64_MAX, 0).rescaled(2));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal(INT64_MAX, 0) + Decimal(1, 0));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
