/*
 * Exercises the number and date-time formatting and the number parsing of platform::data against
 * masks, with results that use a comma before decimals and points between thousands groups. Each
 * pair of slots follows the QTest data-driven pattern: the _data slot declares columns and rows,
 * and the slot of the same name fetches one row per run and compares. Decimal inputs are written
 * in point notation and turned into values by dec before formatting. The last pair feeds
 * formatNumber's output back into parseNumber to check that the two agree.
 */
#include "platform/data/Format.h"

#include <QTest>
#include <limits>

using platform::db::Decimal;
using namespace platform::data;

namespace {
// Builds the expected text from a UTF-16 literal so accented day and month names compare exactly;
// the other rows pass plain narrow literals.
QString s(const char16_t* t) { return QString::fromUtf16(t); }
// Dereferences the parse result without a check, so every string given here must be valid point
// notation; the tables only pass such literals.
Decimal dec(const QString& t) { return *Decimal::parse(t); }
} // namespace

// The test runner calls each X_data slot before X and then runs X once per row it added; slots
// without a _data partner run once.
class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void formataNumero_data()
    {
        // A mask may hold up to three sections split by ';': positive, negative and zero, as the
        // Sections rows show.
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("valor"); // point notation
        QTest::addColumn<QString>("esperado");
        // Quantity and money masks.
        QTest::newRow("money") << "###,##0.00" << "1234.5" << "1.234,50";
        QTest::newRow("money zero") << "###,##0.00" << "0" << "0,00";
        QTest::newRow("money negative, rounded") << "###,##0.00" << "-1234.567" << "-1.234,57";
        QTest::newRow("money millions") << "###,##0.00" << "1234567.891" << "1.234.567,89";
        // 999.995 rounds half away from zero to 1000.00, which gains a digit and so a new group:
        // 1.000,00.
        QTest::newRow("money carry into a new group") << "###,##0.00" << "999.995" << "1.000,00";
        QTest::newRow("money beyond the placeholders")
            << "###,##0.00" << "123456789012.5" << "123.456.789.012,50";
        QTest::newRow("money half rounds away from zero") << "###,##0.00" << "-0.005" << "-0,01";
        // -0.004 rounds to 0,00 and the sign is dropped because the rounded value is zero.
        QTest::newRow("negative rounding to zero has no sign") << "###,##0.00" << "-0.004" << "0,00";
        QTest::newRow("integer grouping") << "###,##0" << "1234567" << "1.234.567";
        QTest::newRow("integer half up") << "###,##0" << "2.5" << "3";
        QTest::newRow("integer half away from zero") << "###,##0" << "-2.5" << "-3";
        QTest::newRow("integer below half") << "###,##0" << "0.49" << "0";
        // Each '0' forces a digit: 12 becomes 000012 and is then grouped to 000.012.
        QTest::newRow("fixed zeros") << "000,000" << "12" << "000.012";
        // Digits beyond the placeholders are still printed and grouped.
        QTest::newRow("fixed zeros overflow") << "000,000" << "1234567" << "1.234.567";
        QTest::newRow("fixed zeros, zero") << "000,000" << "0" << "000.000";
        QTest::newRow("dimension half") << "#,###,##0.00" << "0.005" << "0,01";
        QTest::newRow("dimension") << "#,###,##0.00" << "12345.678" << "12.345,68";
        QTest::newRow("key zero") << "###,###,##0" << "0" << "0";
        QTest::newRow("key thousand") << "###,###,##0" << "1000" << "1.000";
        QTest::newRow("key negative million") << "###,###,##0" << "-1000000" << "-1.000.000";
        QTest::newRow("three decimals, half") << "#,##0.000" << "1.2345" << "1,235";
        QTest::newRow("three decimals, grouped") << "#,##0.000" << "1234.0005" << "1.234,001";
        QTest::newRow("three decimals, fewer given") << "#,##0.000" << "7.5" << "7,500";
        QTest::newRow("one decimal") << "0.0" << "12.34" << "12,3";
        QTest::newRow("one decimal, half") << "0.0" << "0.05" << "0,1";
        QTest::newRow("one decimal, negative to zero") << "0.0" << "-0.04" << "0,0";
        QTest::newRow("no grouping without comma") << "0" << "1234567" << "1234567";
        QTest::newRow("integer for decimals") << "0.00" << "12" << "12,00";
        QTest::newRow("four digits") << "0000" << "7" << "0007";
        QTest::newRow("four digits exceeded") << "0000" << "12345" << "12345";
        // Literals.
        QTest::newRow("currency prefix") << "R$ #,##0.00" << "1234.5" << "R$ 1.234,50";
        // The minus sign goes before the whole result, literal prefix included.
        QTest::newRow("minus before everything") << "R$ #,##0.00" << "-5" << "-R$ 5,00";
        QTest::newRow("text suffix") << "###0 dias" << "12" << "12 dias";
        QTest::newRow("text suffix, zero") << "###0 dias" << "0" << "0 dias";
        QTest::newRow("single-quoted placeholder") << "'#'0" << "5" << "#5";
        QTest::newRow("double-quoted text") << "\"R$\" 0.00" << "5" << "R$ 5,00";
        QTest::newRow("quoted separators") << "0 'a;b.c,d'" << "1234" << "1234 a;b.c,d";
        QTest::newRow("literal between digits") << "00-00" << "1234" << "12-34";
        QTest::newRow("literal between fixed zeros") << "00-00" << "5" << "00-05";
        QTest::newRow("unit after grouping") << "#,##0.00 'kg'" << "1500" << "1.500,00 kg";
        // Letters, 'E' included, are copied as text and never start an exponent.
        QTest::newRow("letters are literal") << "0E+00" << "5" << "0E+05";
        // Optional placeholders.
        QTest::newRow("optional decimals used") << "0.##" << "1.5" << "1,5";
        QTest::newRow("optional decimals unused") << "0.##" << "1" << "1";
        QTest::newRow("optional decimals rounded away") << "0.##" << "1.004" << "1";
        QTest::newRow("optional decimals rounded up") << "0.##" << "1.006" << "1,01";
        QTest::newRow("fixed then optional decimal") << "0.0#" << "2" << "2,0";
        // A '#' integer part prints nothing when the integer digits are zero, leaving just ,5.
        QTest::newRow("no integer zero") << "#.##" << "0.5" << ",5";
        // With every placeholder optional, zero gives an empty string.
        QTest::newRow("nothing for zero") << "#.##" << "0" << "";
        QTest::newRow("decimals only") << ".00" << "1.5" << "1,50";
        // A comma alone, with no placeholders around it, still turns grouping on.
        QTest::newRow("decimals only, grouped") << ",.00" << "1234.5" << "1.234,50";
        // Sections.
        QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << "-1" << "(1,00)";
        QTest::newRow("negative section, grouped") << "#,##0.00;(#,##0.00)" << "-1234.5" << "(1.234,50)";
        QTest::newRow("negative section, positive") << "#,##0.00;(#,##0.00)" << "1" << "1,00";
        QTest::newRow("negative section, zero") << "#,##0.00;(#,##0.00)" << "0" << "0,00";
        // The section is picked after rounding: -0.001 rounds to 0,00 and so takes the positive
        // section.
        QTest::newRow("negative section, rounds to zero") << "#,##0.00;(#,##0.00)" << "-0.001" << "0,00";
        // The negative section uses its own decimal count: -1.5 with mask 0 rounds half away to 2.
        QTest::newRow("negative section own decimals") << "0.00;-0" << "-1.5" << "-2";
        QTest::newRow("zero section") << "0.00;(0.00);'zero'" << "0" << "zero";
        // 0.001 rounds to zero at the positive section's two decimals, so the zero section is
        // used.
        QTest::newRow("zero section after rounding") << "0.00;(0.00);'zero'" << "0.001" << "zero";
        QTest::newRow("zero section, negative to zero") << "0.00;(0.00);'zero'" << "-0.001" << "zero";
        // An empty negative section falls back to the first section with a leading minus.
        QTest::newRow("empty negative section") << "#,##0.00;;'nada'" << "-2" << "-2,00";
        QTest::newRow("empty negative section, zero") << "#,##0.00;;'nada'" << "0" << "nada";
        // An empty zero section falls back to the first section.
        QTest::newRow("empty zero section") << "0.0;(0.0);" << "0" << "0,0";
        // Only the first three sections count; the fourth is never used.
        QTest::newRow("fourth section ignored") << "0;(0);z;w" << "0" << "z";
        // Plain number.
        QTest::newRow("empty mask") << "" << "1234.5" << "1234,5";
        QTest::newRow("empty mask, trailing zeros") << "" << "1234.500" << "1234,5";
        QTest::newRow("empty mask, negative") << "" << "-0.25" << "-0,25";
        QTest::newRow("empty mask, zero") << "" << "0.000" << "0";
        // With an empty first section the value is printed plainly, and the negative section is
        // not used.
        QTest::newRow("empty first section") << ";(0)" << "-3" << "-3";
    }
    void formataNumero()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        const Decimal d = dec(valor);
        QCOMPARE(formatNumber(mascara, d), esperado);
        // Again, now that the mask is cached.
        QCOMPARE(formatNumber(mascara, d), esperado);
    }

    void formataNumeroInteiro_data()
    {
        QTest::addColumn<QString>("mascara");
        // qint64 is a registered Qt metatype, so it can be a test column directly.
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("grouped") << "###,##0" << qint64(1234567) << "1.234.567";
        QTest::newRow("with decimals") << "###,##0.00" << qint64(-42) << "-42,00";
        // The int64 extremes check that formatting handles the full range; the smallest has no
        // positive counterpart of the same width.
        QTest::newRow("largest") << "###,###,##0" << std::numeric_limits<qint64>::max()
                                 << "9.223.372.036.854.775.807";
        QTest::newRow("smallest") << "###,###,##0" << std::numeric_limits<qint64>::min()
                                  << "-9.223.372.036.854.775.808";
        QTest::newRow("largest with decimals") << "0.00" << std::numeric_limits<qint64>::max()
                                               << "9223372036854775807,00";
        QTest::newRow("plain") << "" << qint64(-7) << "-7";
    }
    void formataNumeroInteiro()
    {
        QFETCH(QString, mascara);
        QFETCH(qint64, valor);
        QFETCH(QString, esperado);
        // The cast selects the integer overload of formatNumber rather than the Decimal one.
        QCOMPARE(formatNumber(mascara, std::int64_t(valor)), esperado);
    }

    void formataNumeroEscalaMaxima()
    {
        // 18 decimals held, 2 shown: the rounding carries through every digit.
        QCOMPARE(formatNumber("0.00", Decimal(999999999999999999, 18)), QString("1,00"));
        // The value is 0.004999999999999999, just under half a cent, so it rounds down to 0,00.
        QCOMPARE(formatNumber("0.00", Decimal(4999999999999999, 18)), QString("0,00"));
        // The value is exactly 0.005, which rounds half away from zero to 0,01.
        QCOMPARE(formatNumber("0.00", Decimal(5000000000000000, 18)), QString("0,01"));
        // The int64 minimum at scale 18 is -9.223372036854775808, which rounds to -9,22.
        QCOMPARE(formatNumber("0.00", Decimal(std::numeric_limits<std::int64_t>::min(), 18)),
                 QString("-9,22"));
    }

    void formataDataHora_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QDateTime>("valor");
        QTest::addColumn<QString>("esperado");
        // The 45 milliseconds check that zzz pads to three digits and z does not.
        const QDateTime quinta(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
        const QDateTime cedo(QDate(2005, 11, 1), QTime(4, 5, 6, 7)); // a Tuesday
        const QDateTime meiaNoite(QDate(2026, 3, 5), QTime(0, 0));
        QTest::newRow("screen date") << "dd/mm/yyyy" << quinta << "05/03/2026";
        QTest::newRow("short numbers") << "d/m/yy" << quinta << "5/3/26";
        QTest::newRow("two-digit year with zero") << "yy" << cedo << "05";
        // Two or fewer y print the two-digit year; three or more print all four digits.
        QTest::newRow("one y is two digits") << "y" << quinta << "26";
        QTest::newRow("three y are four digits") << "yyy" << quinta << "2026";
        QTest::newRow("sql date and time") << "dd.mm.yyyy hh:mm:ss" << quinta << "05.03.2026 14:07:09";
        QTest::newRow("minutes with n") << "dd/mm/yyyy hh:nn" << quinta << "05/03/2026 14:07";
        QTest::newRow("file name stamp") << "ddmmyyyyhhmmss" << quinta << "05032026140709";
        QTest::newRow("month first") << "mm/dd/yyyy" << quinta << "03/05/2026";
        // mm right after an hour token means minutes; the later mm after dd means month again.
        QTest::newRow("month after a later token") << "hh:mm dd/mm" << quinta << "14:07 05/03";
        // A quoted literal between hh and mm does not stop mm being read as minutes.
        QTest::newRow("minutes after a quoted literal") << "h 'x' mm" << quinta << "14 x 07";
        // An unquoted non-token letter between them does, so mm falls back to month.
        QTest::newRow("month after a non-token letter") << "hh x mm" << quinta << "14 x 03";
        QTest::newRow("unpadded time") << "h:n:s" << cedo << "4:5:6";
        QTest::newRow("padded time") << "hh:nn:ss" << cedo << "04:05:06";
        QTest::newRow("milliseconds") << "zzz" << quinta << "045";
        QTest::newRow("milliseconds unpadded") << "z" << quinta << "45";
        // Tokens match in either case.
        QTest::newRow("upper-case tokens") << "DD/MM/YYYY HH:NN" << quinta << "05/03/2026 14:07";
        // Day and month names come out in Portuguese, with short forms of three letters.
        QTest::newRow("short day name") << "ddd" << quinta << "qui";
        QTest::newRow("long day name") << "dddd" << quinta << "quinta-feira";
        QTest::newRow("Tuesday") << "ddd dddd" << cedo << s(u"ter terça-feira");
        QTest::newRow("Sunday") << "ddd dddd" << QDateTime(QDate(2026, 3, 1), QTime(9, 0)) << "dom domingo";
        QTest::newRow("Saturday") << "ddd dddd" << QDateTime(QDate(2026, 3, 7), QTime(9, 0))
                                  << s(u"sáb sábado");
        QTest::newRow("short month name") << "mmm" << quinta << "mar";
        QTest::newRow("long month name") << "mmmm" << quinta << s(u"março");
        QTest::newRow("November") << "mmm mmmm" << cedo << "nov novembro";
        QTest::newRow("quoted words") << "dd 'de' mmmm 'de' yyyy" << quinta << s(u"05 de março de 2026");
        QTest::newRow("double-quoted token letters") << "\"hh\" hh" << quinta << "hh 14";
        // Five d give the short date and six d the long written date.
        QTest::newRow("short date") << "ddddd" << quinta << "05/03/2026";
        QTest::newRow("long date") << "dddddd" << quinta << s(u"quinta-feira, 5 de março de 2026");
        QTest::newRow("date and time") << "c" << quinta << "05/03/2026 14:07:09";
        // The c token leaves out the time when it is exactly midnight.
        QTest::newRow("date and time at midnight") << "c" << meiaNoite << "05/03/2026";
        QTest::newRow("short time") << "t" << quinta << "14:07";
        QTest::newRow("long time") << "tt" << quinta << "14:07:09";
        QTest::newRow("empty mask") << "" << quinta << "";
        // A null QDateTime formats to an empty string whatever the mask.
        QTest::newRow("invalid value") << "dd/mm/yyyy" << QDateTime() << "";
    }
    void formataDataHora()
    {
        QFETCH(QString, mascara);
        QFETCH(QDateTime, valor);
        QFETCH(QString, esperado);
        QCOMPARE(formatDateTime(mascara, valor), esperado);
    }

    void leNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("valor"); // Decimal::toString
        // parseNumber accepts only comma decimals with points between groups of three digits.
        QTest::newRow("grouped with decimals") << "1.234,56" << true << "1234.56";
        QTest::newRow("negative fraction") << "-0,5" << true << "-0.5";
        QTest::newRow("integer") << "12" << true << "12";
        QTest::newRow("blanks around") << "  12,50 \t" << true << "12.50";
        QTest::newRow("two groups") << "1.234.567" << true << "1234567";
        QTest::newRow("plus sign") << "+3" << true << "3";
        QTest::newRow("no integer digits") << ",5" << true << "0.5";
        QTest::newRow("comma without decimals") << "12," << true << "12";
        QTest::newRow("negative grouped") << "-12.345,6" << true << "-12345.6";
        QTest::newRow("zero") << "0" << true << "0";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blanks only") << "   " << false << "";
        QTest::newRow("letters") << "abc" << false << "";
        QTest::newRow("trailing letter") << "12a" << false << "";
        QTest::newRow("two commas") << "1,2,3" << false << "";
        // A point is only ever a group separator, and its last group must have three digits, so
        // 1.5 is refused.
        QTest::newRow("point as decimal separator") << "1.5" << false << "";
        QTest::newRow("short last group") << "12.34" << false << "";
        // Once points are used, the first group may hold at most three digits.
        QTest::newRow("long first group") << "1234.567" << false << "";
        QTest::newRow("leading point") << ".5" << false << "";
        QTest::newRow("double point") << "1..234" << false << "";
        QTest::newRow("trailing point") << "1.234." << false << "";
        QTest::newRow("point among decimals") << "1.234,5.6" << false << "";
        QTest::newRow("blank after sign") << "- 5" << false << "";
        QTest::newRow("inner blank") << "1 234" << false << "";
        QTest::newRow("two signs") << "--5" << false << "";
        QTest::newRow("exponent") << "1e5" << false << "";
        QTest::newRow("sign only") << "-" << false << "";
        QTest::newRow("comma only") << "," << false << "";
        // The 23 digits here exceed what a Decimal holds, so parsing fails instead of overflowing.
        QTest::newRow("too big") << "99.999.999.999.999.999.999" << false << "";
        // This has 19 decimals, one more than the 18 a Decimal can hold.
        QTest::newRow("too many decimals") << "0,1234567890123456789" << false << "";
    }
    void leNumero()
    {
        QFETCH(QString, texto);
        QFETCH(bool, ok);
        QFETCH(QString, valor);
        const auto d = parseNumber(texto);
        QCOMPARE(d.has_value(), ok);
        // toString keeps the scale as typed: 12,50 reads back as 12.50, not 12.5.
        if (ok)
            QCOMPARE(d->toString(), valor);
    }

    // Rows whose formatted text keeps every digit at the value's scale, so parsing it back must
    // yield an equal Decimal.
    void leNumeroLeOQueFoiFormatado_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("valor");
        QTest::newRow("money") << "###,##0.00" << "-1234567.89";
        QTest::newRow("quantity") << "#,##0.000" << "0.125";
        QTest::newRow("key") << "###,###,##0" << "987654321";
        QTest::newRow("fixed zeros") << "000,000" << "12";
    }
    void leNumeroLeOQueFoiFormatado()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, valor);
        const auto lido = parseNumber(formatNumber(mascara, dec(valor)));
        QVERIFY(lido.has_value());
        // For example -1234567.89 formats as -1.234.567,89 and parses back to the same value.
        QCOMPARE(*lido, dec(valor));
    }
};

// Creates a QCoreApplication rather than a GUI application and runs every private slot of
// TestFormat.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
