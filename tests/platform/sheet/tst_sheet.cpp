/*
 * Checks the spreadsheet writer and reader against each other and against independent readers.
 * Most tests take their data from formats_data, so they run once for .xlsx and once for .xls; each
 * writes with Workbook in the order add, saveAs (which fixes the format from the extension), cell
 * writes, save and close, then reads back with WorkbookReader. The helpers dump and dumpSheets run
 * Python scripts using openpyxl or xlrd in a child process and return their JSON, a second opinion
 * on values, formats, fonts and widths. Other tests build foreign or damaged files with Python and
 * expect WorkbookReader::open to throw a SheetError whose message names the file. All files go
 * into one QTemporaryDir owned by the test object.
 */
#include "platform/sheet/NumberText.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookReader.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using platform::db::Decimal;
using namespace platform::sheet;

namespace {

// Dereferences the parse result unchecked, so only well-formed literals such as "1234.5" are
// passed.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// Independent readers from Debian's packages: openpyxl for .xlsx, xlrd for
// .xls. Both print the first sheet as JSON: per cell (A1 notation) its value,
// kind, number format, bold, size, alignment, quote prefix and, for formulas,
// the formula text; and the column widths.
const char* OpenpyxlDump = R"PY(
import sys, json, datetime, openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
ws = wb.worksheets[0]
out = {"sheet": ws.title, "cells": {}, "widths": {}, "sheets": wb.sheetnames}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.font.b:
            continue
        v = c.value
        cv = cached[c.coordinate].value
        if isinstance(v, datetime.datetime):
            v = v.strftime("%d/%m/%Y")
        formula = None
        if isinstance(v, str) and c.data_type == "f":
            formula = v
            v = cv
        out["cells"][c.coordinate] = {"value": v, "type": c.data_type, "format": c.number_format,
            "bold": bool(c.font.b), "size": c.font.sz, "align": c.alignment.horizontal,
            "quote": bool(c._style.quotePrefix), "formula": formula}
for k, d in ws.column_dimensions.items():
    if d.customWidth:
        out["widths"][k] = d.width
print(json.dumps(out, default=str))
)PY";

// Same output shape as the openpyxl script so tests compare either format with the same keys: type
// letters match openpyxl's ("s" text, "n" number), dates become dd/mm/YYYY text, alignment codes
// map to openpyxl's names and widths come in characters from units of 1/256. Empty and blank cells
// are skipped unless bold, like the other script. Formula text is rebuilt from the cell records'
// token bytes with xlrd's formula module and set on the cell already written to out.
const char* XlrdDump = R"PY(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
out = {"sheet": s.name, "cells": {}, "widths": {}, "sheets": book.sheet_names()}
aligns = {0: None, 1: "left", 2: "center", 3: "right"}
for r in range(s.nrows):
    for c in range(s.ncols):
        cell = s.cell(r, c)
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        if cell.ctype == xlrd.XL_CELL_EMPTY and not font.bold:
            continue
        if cell.ctype == xlrd.XL_CELL_BLANK and not font.bold:
            continue
        v = cell.value
        kind = {0: "e", 1: "s", 2: "n", 3: "d", 4: "b", 5: "e", 6: "z"}[cell.ctype]
        if cell.ctype == xlrd.XL_CELL_DATE:
            v = xlrd.xldate.xldate_as_datetime(v, book.datemode).strftime("%d/%m/%Y")
        out["cells"][xlrd.formula.cellname(r, c)] = {"value": v, "type": kind,
            "format": book.format_map[xf.format_key].format_str, "bold": bool(font.bold),
            "size": font.height / 20.0, "align": aligns.get(xf.alignment.hor_align),
            "quote": bool(xf.lotus_123_prefix), "formula": None}
for colx, info in s.colinfo_map.items():
    out["widths"][xlrd.formula.colname(colx)] = info.width / 256.0
# xlrd keeps no formulas of cells: their tokens come from the records, decompiled by xlrd.
import struct
from xlrd import compdoc, formula
stream = compdoc.CompDoc(open(sys.argv[1], "rb").read()).get_named_stream("Workbook")
i = 0
while i + 4 <= len(stream):
    rt, ln = struct.unpack_from("<HH", stream, i)
    d = stream[i + 4:i + 4 + ln]
    if rt == 0x0006:
        row, col = struct.unpack_from("<HH", d, 0)
        cce = struct.unpack_from("<H", d, 20)[0]
        out["cells"][xlrd.formula.cellname(row, col)]["formula"] = "=" + formula.decompile_formula(
            book, d[22:22 + cce], cce, formula.FMLA_TYPE_CELL, browx=row, bcolx=col, r1c1=0)
    i += 4 + ln
print(json.dumps(out, default=str))
)PY";

// Debian's interpreter, where the readers are installed (a PATH may lead to another one first).
QString pythonProgram()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // Without one in /usr/bin the bare name is returned and QProcess finds it through PATH.
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

// Picks the script by extension; ".xlsx" does not end in ".xls", so it gets the openpyxl one.
QJsonObject dump(const QString& path)
{
    QProcess python;
    const bool xls = path.endsWith(QStringLiteral(".xls"));
    python.start(pythonProgram(), {QStringLiteral("-c"), QString::fromLatin1(xls ? XlrdDump : OpenpyxlDump), path});
    // A timeout of 120 s or a failing script logs the script's error output and returns an empty
    // object, so the calling test fails on missing keys instead of hanging.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    // Parses the single JSON line the script prints.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Every sheet of a workbook, in order: its name, its rows (each row's cell
// values, empty cells as null), whether A1 is bold and the width of column A.
const char* SheetsDump = R"PY(
import sys, json
path = sys.argv[1]
out = []
if path.endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for s in book.sheets():
        rows = [[s.cell_value(r, c) if s.cell_type(r, c) not in (0, 6) else None for c in range(s.ncols)] for r in range(s.nrows)]
        bold = s.nrows > 0 and book.font_list[book.xf_list[s.cell_xf_index(0, 0)].font_index].bold == 1
        width = s.colinfo_map[0].width / 256.0 if 0 in s.colinfo_map else None
        out.append({"name": s.name, "rows": rows, "bold": bool(bold), "width": width})
else:
    import openpyxl
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        rows = [[c.value for c in row] for row in ws.iter_rows()]
        d = dict(ws.column_dimensions.items()).get("A")
        out.append({"name": ws.title, "rows": rows, "bold": bool(ws["A1"].font.b),
                    "width": d.width if d is not None and d.customWidth else None})
print(json.dumps(out, default=str))
)PY";

// Same run and failure handling as dump, but the script covers every sheet and prints a JSON
// array; the script itself picks xlrd or openpyxl from the extension.
QJsonArray dumpSheets(const QString& path)
{
    QProcess python;
    python.start(pythonProgram(), {QStringLiteral("-c"), QString::fromLatin1(SheetsDump), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Only Xls maps to ".xls"; any other format gets ".xlsx".
QString extension(FileFormat f) { return f == FileFormat::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"); }

} // namespace

// Lets QTest data columns and QFETCH hold FileFormat values.
Q_DECLARE_METATYPE(platform::sheet::FileFormat)

class TestSheet : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function; every file lives in dir_, which lasts as long as the test
    // object.
    void init() { QVERIFY(dir_.isValid()); }

    void fileNumberFormat_data();
    void fileNumberFormat();
    void generalText_data();
    void generalText();

    void formats_data();
    // Each test whose data function calls formats_data runs twice, as rows "xlsx" and "xls".
    void saveAsLeavesAnEmptyWorkbook_data() { formats_data(); }
    void saveAsLeavesAnEmptyWorkbook();
    void roundTrip_data() { formats_data(); }
    void roundTrip();
    void independentReader_data() { formats_data(); }
    void independentReader();
    void manyDistinctStrings_data() { formats_data(); }
    void manyDistinctStrings();
    void textBeyondLatin1AndTooLong_data() { formats_data(); }
    void textBeyondLatin1AndTooLong();
    void autoFitIsFixedWhenCalled_data() { formats_data(); }
    void autoFitIsFixedWhenCalled();
    void cellOutsideTheSheetIsRefused_data() { formats_data(); }
    void cellOutsideTheSheetIsRefused();
    // Has no data function and saves to a .xlsx path, so it runs once.
    void rowsLongWrittenCannotChange();
    void cannotCreateNamesTheFile_data() { formats_data(); }
    void cannotCreateNamesTheFile();
    void closeWithoutSaveKeepsTheEmptyWorkbook_data() { formats_data(); }
    void closeWithoutSaveKeepsTheEmptyWorkbook();

    void severalSheets_data() { formats_data(); }
    void severalSheets();
    void sheetNamesAreUnique();

    void foreignXlsx();
    void truncatedFile_data() { formats_data(); }
    void truncatedFile();
    void notAWorkbook();
    void hostileXlsx_data();
    void hostileXlsx();
    void hostileXls_data();
    void hostileXls();
    void formulaAnXlsCannotHoldIsRefusedAtOnce();
    void formulaWithTextResult_data() { formats_data(); }
    void formulaWithTextResult();

private:
    // Joins a file name into the temporary folder; names repeated between tests, such as
    // "hostil.xlsx", are overwritten.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// Each row maps a mask with "." grouping and "," decimals to the file's mask with the two swapped,
// except inside quotes and after a backslash.
void TestSheet::fileNumberFormat_data()
{
    QTest::addColumn<QString>("brazilian");
    QTest::addColumn<QString>("file");
    QTest::newRow("quantity") << "###.##0,00" << "###,##0.00";
    QTest::newRow("three decimals") << "###.##0,000" << "###,##0.000";
    // The backslash-escaped parenthesis passes through; only the separators in both sections swap.
    QTest::newRow("sections with escapes") << "###.##0;\\(###.##0)" << "###,##0;\\(###,##0)";
    QTest::newRow("quoted currency") << "\"R$ \"#.##0,00" << "\"R$ \"#,##0.00";
    // The quoted "1.000,5 " keeps its separators; only the trailing 0,0 becomes 0.0.
    QTest::newRow("quoted text keeps its separators") << "\"1.000,5 \"0,0" << "\"1.000,5 \"0.0";
    // The comma after the backslash stays a comma, while the later one becomes the decimal point.
    QTest::newRow("escaped separator stays") << "0\\,0,00" << "0\\,0.00";
    // A date mask has no separators to swap and comes back unchanged.
    QTest::newRow("date") << "dd/mm/yyyy" << "dd/mm/yyyy";
}

void TestSheet::fileNumberFormat()
{
    QFETCH(QString, brazilian);
    QFETCH(QString, file);
    QCOMPARE(platform::sheet::fileNumberFormat(brazilian), file);
}

void TestSheet::generalText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 123.0 << "123";
    QTest::newRow("negative integral") << -7.0 << "-7";
    // Text uses a decimal comma.
    QTest::newRow("fraction") << 12.5 << "12,5";
    QTest::newRow("shortest") << 0.1 << "0,1";
    // The shortest text that reads back to the same double, so 0.1 + 0.2 shows all 17 significant
    // digits rather than a rounded 0,3.
    QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0,30000000000000004";
    // Zero prints with neither sign nor decimals.
    QTest::newRow("zero") << 0.0 << "0";
}

void TestSheet::generalText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::sheet::generalText(value), text);
}

void TestSheet::formats_data()
{
    QTest::addColumn<FileFormat>("format");
    QTest::newRow("xlsx") << FileFormat::Xlsx;
    QTest::newRow("xls") << FileFormat::Xls;
}

void TestSheet::saveAsLeavesAnEmptyWorkbook()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("vazia") + extension(format));
    // Removing any earlier file makes the exists check prove that saveAs wrote it.
    QFile::remove(file);
    Workbook book;
    book.add();
    book.saveAs(file);
    // saveAs takes the format from the extension.
    QCOMPARE(book.format(), format);
    QVERIFY(QFile::exists(file));
    // Readable at once by our reader and by the independent one, before any cell.
    WorkbookReader reader;
    reader.open(file);
    // A sheet with no cells reports 0 as its last used row; rows and columns count from 1.
    QCOMPARE(reader.lastUsedRow(), 0);
    QVERIFY(reader.isBlank(1, 1));
    const QJsonObject json = dump(file);
    QCOMPARE(json.value(QStringLiteral("sheets")).toArray().size(), 1);
    QVERIFY(json.value(QStringLiteral("cells")).toObject().isEmpty());
    book.close();
}

void TestSheet::roundTrip()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("ida e volta") + extension(format));
    Workbook book;
    book.add();
    // saveAs comes before the writes: it fixes the target and format, and save later writes the
    // cells.
    book.saveAs(file);
    book.setSheetName(QStringLiteral("Movimentos"));
    // Heading: bold first, then the text.
    book.setBold(1, 1);
    book.write(1, 1, QStringLiteral("Código"));
    book.write(1, 2, QStringLiteral("Qtde"));
    // Bold set after the text also holds while the row is still kept in the sheet.
    book.setBold(1, 2);
    book.setHorizontalAlignment(1, 2, AlignRight);

    // A leading apostrophe forces text: the cell reads "00123" without it and is not numeric.
    book.write(2, 1, QStringLiteral("'00123"));
    book.setNumberFormat(2, 2, QStringLiteral("###.##0,000"));
    // The number was written under a mask with three decimals, yet cellText gives "1234,5":
    // numbers read back in general form, not as masked.
    book.writeNumber(2, 2, dec("1234.5"));
    book.writeInteger(2, 3, 42);
    book.writeDate(2, 4, QDate(2026, 3, 9));
    book.write(3, 1, QStringLiteral("'Peça"));
    book.writeNumber(3, 2, dec("-0.25"));
    book.writeNumber(3, 3, dec("12.5"));
    // write() never makes a formula, even from text starting with "="; it stays text.
    book.write(3, 4, QStringLiteral("=não é fórmula"));
    book.setNumberFormat(4, 2, QStringLiteral("###.##0,000"));
    // The last argument is the result stored with the formula; 1234.5 + (-0.25) = 1234.25.
    book.writeFormula(4, 2, QStringLiteral("=SUM(B2:B3)"), dec("1234.25"));
    book.writeFormula(4, 3, QStringLiteral("=(C2+C3)*2-B2/2"), dec("491.75"));
    // Writing an empty text leaves the cell blank and outside the used range, so the last used row
    // stays 4.
    book.write(6, 1, QString());
    book.autoFit();
    book.save();
    book.close();

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(1, 1), QStringLiteral("Código"));
    QCOMPARE(reader.cellText(2, 1), QStringLiteral("00123"));
    QVERIFY(!reader.isNumeric(2, 1));
    QCOMPARE(reader.numericValue(2, 1), std::nullopt);
    QCOMPARE(reader.cellText(2, 2), QStringLiteral("1234,5"));
    QVERIFY(reader.isNumeric(2, 2));
    QCOMPARE(*reader.numericValue(2, 2), dec("1234.5"));
    QCOMPARE(reader.cellText(2, 3), QStringLiteral("42"));
    // A date reads as the spreadsheet shows it.
    QCOMPARE(reader.cellText(2, 4), QStringLiteral("09/03/2026"));
    QVERIFY(!reader.isNumeric(2, 4));
    QCOMPARE(reader.cellText(3, 1), QStringLiteral("Peça"));
    QCOMPARE(*reader.numericValue(3, 2), dec("-0.25"));
    QCOMPARE(reader.cellText(3, 3), QStringLiteral("12,5"));
    QCOMPARE(reader.cellText(3, 4), QStringLiteral("=não é fórmula"));
    QVERIFY(!reader.isNumeric(3, 4));
    QCOMPARE(reader.cellText(4, 2), QStringLiteral("1234,25"));
    QCOMPARE(*reader.numericValue(4, 2), dec("1234.25"));
    // The reader returns the result stored with the formula.
    QCOMPARE(*reader.numericValue(4, 3), dec("491.75"));
    QVERIFY(reader.isBlank(4, 1));
    QVERIFY(reader.isBlank(6, 1));
    // A cell far outside the used range reads as blank without an error.
    QVERIFY(reader.isBlank(100, 100));
    QVERIFY(!reader.isBlank(2, 1));
    QCOMPARE(reader.lastUsedRow(), 4);
}

void TestSheet::independentReader()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("independente") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.setSheetName(QStringLiteral("Estoque Disponível"));
    book.setBold(1, 1);
    // The independent reader must see size 16.0 on A1.
    book.setFontSize(1, 1, 16);
    book.write(1, 1, QStringLiteral("Relatório"));
    book.write(2, 1, QStringLiteral("Qtde"));
    book.setBold(2, 1);
    book.setHorizontalAlignment(2, 1, AlignRight);
    // Only A3 carries the quote flag; A1's plain text must not.
    book.write(3, 1, QStringLiteral("'00123"));
    // The Brazilian mask reaches the file converted, as "###,##0.000" checked below.
    book.setNumberFormat(3, 2, QStringLiteral("###.##0,000"));
    book.writeNumber(3, 2, dec("1.5"));
    book.setNumberFormat(4, 2, QStringLiteral("###.##0,000"));
    book.writeNumber(4, 2, dec("2.25"));
    book.setNumberFormat(5, 2, QStringLiteral("###.##0;\\(###.##0)"));
    // Stored result 1.5 + 2.25 = 3.75.
    book.writeFormula(5, 2, QStringLiteral("=SUM(B3:B4)"), dec("3.75"));
    book.setNumberFormat(6, 2, QStringLiteral("\"R$ \"###.##0,00"));
    // Stored result 1.5 * (2.25 - 1.5) = 1.125.
    book.writeFormula(6, 2, QStringLiteral("=B3*(B4-B3)"), dec("1.125"));
    // No mask was set, yet the date cell carries dd/mm/yyyy in the file.
    book.writeDate(7, 2, QDate(2026, 12, 31));
    book.writeInteger(8, 2, 70000);
    book.save();
    book.close();

    const QJsonObject json = dump(file);
    QVERIFY(!json.isEmpty());
    // The sheet name's non-ASCII letter must survive in both formats.
    QCOMPARE(json.value(QStringLiteral("sheet")).toString(), QStringLiteral("Estoque Disponível"));
    const QJsonObject cells = json.value(QStringLiteral("cells")).toObject();
    // An absent cell yields an empty object, so a missing cell fails as an empty value.
    const auto cell = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };

    QCOMPARE(cell("A1").value(QStringLiteral("value")).toString(), QStringLiteral("Relatório"));
    QVERIFY(cell("A1").value(QStringLiteral("bold")).toBool());
    QCOMPARE(cell("A1").value(QStringLiteral("size")).toDouble(), 16.0);
    QVERIFY(cell("A2").value(QStringLiteral("bold")).toBool());
    QCOMPARE(cell("A2").value(QStringLiteral("align")).toString(), QStringLiteral("right"));

    QCOMPARE(cell("A3").value(QStringLiteral("value")).toString(), QStringLiteral("00123"));
    QCOMPARE(cell("A3").value(QStringLiteral("type")).toString(), QStringLiteral("s"));
    QVERIFY(cell("A3").value(QStringLiteral("quote")).toBool());
    QVERIFY(!cell("A1").value(QStringLiteral("quote")).toBool());

    QCOMPARE(cell("B3").value(QStringLiteral("format")).toString(), QStringLiteral("###,##0.000"));
    QCOMPARE(cell("B3").value(QStringLiteral("value")).toDouble(), 1.5);
    QCOMPARE(cell("B5").value(QStringLiteral("format")).toString(), QStringLiteral("###,##0;\\(###,##0)"));
    QCOMPARE(cell("B5").value(QStringLiteral("value")).toDouble(), 3.75);
    QCOMPARE(cell("B6").value(QStringLiteral("format")).toString(), QStringLiteral("\"R$ \"###,##0.00"));
    QCOMPARE(cell("B6").value(QStringLiteral("value")).toDouble(), 1.125);
    // openpyxl gives the formula text; xlrd's rebuilt text must match it exactly.
    QCOMPARE(cell("B5").value(QStringLiteral("formula")).toString(), QStringLiteral("=SUM(B3:B4)"));
    QCOMPARE(cell("B6").value(QStringLiteral("formula")).toString(), QStringLiteral("=B3*(B4-B3)"));
    QCOMPARE(cell("B7").value(QStringLiteral("value")).toString(), QStringLiteral("31/12/2026"));
    QCOMPARE(cell("B7").value(QStringLiteral("format")).toString(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(cell("B8").value(QStringLiteral("value")).toDouble(), 70000.0);
}

void TestSheet::manyDistinctStrings()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("textos") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    // Text i depends only on i, so the read-back loop can rebuild each expected value.
    const auto text = [](int i) {
        // Some texts only Latin-1, some beyond it, so the shared table mixes both encodings.
        return i % 3 == 0 ? QStringLiteral("Produto número %1 — ração").arg(i) : QStringLiteral("Produto numero %1 com descricao").arg(i);
    };
    for (int i = 1; i <= 3000; ++i) {
        book.write(i, 1, text(i));
        // The apostrophe makes a six-digit zero-padded text, such as "'000001" for row 1.
        book.write(i, 2, QStringLiteral("'%1").arg(i, 6, 10, QLatin1Char('0')));
    }
    book.save();
    book.close();

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.lastUsedRow(), 3000);
    for (int i = 1; i <= 3000; ++i) {
        QCOMPARE(reader.cellText(i, 1), text(i));
        QCOMPARE(reader.cellText(i, 2), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    }
    const QJsonObject cells = dump(file).value(QStringLiteral("cells")).toObject();
    // 3000 rows by 2 columns, every one present as seen by the independent reader.
    QCOMPARE(cells.size(), 6000);
    for (int i : {1, 2, 3, 1234, 2999, 3000})
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(i)).toObject().value(QStringLiteral("value")).toString(), text(i));
}

void TestSheet::textBeyondLatin1AndTooLong()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("unicode") + extension(format));
    // The last character lies outside the Basic Multilingual Plane, stored as a surrogate pair.
    const QString greek = QStringLiteral("Ωμέγα ✓ 中文 𝄞");
    Workbook book;
    book.add();
    book.saveAs(file);
    // write() reports whether the text fit whole or was cut.
    QCOMPARE(book.write(1, 1, greek), TextWrite::Whole);
    QCOMPARE(book.write(2, 1, QString(40000, u'x')), TextWrite::Cut);
    // A text of exactly MaxTextLength is still whole: the limit is inclusive.
    QCOMPARE(book.write(3, 1, QString(Workbook::MaxTextLength, u'y')), TextWrite::Whole);
    // A repeated Latin-1 letter is cut at the same length, so the limit counts characters.
    QCOMPARE(book.write(4, 1, QString(40000, QChar(0xE7))), TextWrite::Cut);
    // Control characters and a text that looks like an escape reach the file intact;
    // half a surrogate pair is no character and becomes U+FFFD.
    const QString control = QStringLiteral("a\u0001b\u000Bc_x0041_d");
    book.write(5, 1, control);
    book.write(6, 1, QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"));
    book.save();
    book.close();

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(1, 1), greek);
    // A cut text keeps its first MaxTextLength characters.
    QCOMPARE(reader.cellText(2, 1), QString(Workbook::MaxTextLength, u'x'));
    QCOMPARE(reader.cellText(3, 1), QString(Workbook::MaxTextLength, u'y'));
    QCOMPARE(reader.cellText(4, 1), QString(Workbook::MaxTextLength, QChar(0xE7)));
    QCOMPARE(reader.cellText(5, 1), control);
    QCOMPARE(reader.cellText(6, 1), QStringLiteral("x\uFFFDy"));
    const QJsonObject cells = dump(file).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("value")).toString(), greek);
    // The independent reader sees the cut length too.
    QCOMPARE(cells.value(QStringLiteral("A2")).toObject().value(QStringLiteral("value")).toString().size(), Workbook::MaxTextLength);
}

void TestSheet::autoFitIsFixedWhenCalled()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("ajuste") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.setBold(1, 1);
    // Column A's longest text is "RESULTADO", 9 characters, hence a width from 9 to under 15.
    book.write(1, 1, QStringLiteral("TOTAL"));
    book.write(2, 1, QStringLiteral("RESULTADO"));
    book.setNumberFormat(2, 2, QStringLiteral("###.##0,00"));
    book.writeNumber(2, 2, dec("1234567.5")); // shows 1.234.567,50: 12 characters
    // A single character keeps column C between 1 and under 5.
    book.write(2, 3, QStringLiteral("x"));
    book.autoFit();
    // Notes written after the fit do not widen the column.
    book.write(4, 1, QStringLiteral("Uma observação bem mais longa do que qualquer célula acima dela"));
    book.save();
    book.close();

    // The openpyxl script reports only custom widths, so a column that was not fitted reads as 0
    // here.
    const QJsonObject widths = dump(file).value(QStringLiteral("widths")).toObject();
    const double a = widths.value(QStringLiteral("A")).toDouble();
    const double b = widths.value(QStringLiteral("B")).toDouble();
    const double c = widths.value(QStringLiteral("C")).toDouble();
    QVERIFY2(a >= 9 && a < 15, qPrintable(QString::number(a)));
    // B's bound follows the masked text of 12 characters, not the general "1234567,5".
    QVERIFY2(b >= 12 && b < 18, qPrintable(QString::number(b)));
    QVERIFY2(c >= 1 && c < 5, qPrintable(QString::number(c)));
}

void TestSheet::cellOutsideTheSheetIsRefused()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("limites") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.write(1, 1, QStringLiteral("antes"));
    // The format's row and column limits: 65536 by 256 for .xls, 1048576 by 16384 for .xlsx.
    const int rows = format == FileFormat::Xls ? 65536 : 1048576;
    const int columns = format == FileFormat::Xls ? 256 : 16384;
    // One column past the last is refused with a SheetError.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.write(1, columns + 1, QStringLiteral("fora")));
    QVERIFY_THROWS_EXCEPTION(SheetError, book.writeInteger(rows + 1, 1, 1));
    // Row 0 is refused because rows count from 1.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.writeInteger(0, 1, 1));
    // The last column and, next, the last row are accepted.
    book.write(2, columns, QStringLiteral("última coluna"));
    book.writeInteger(rows, 1, 7);
    book.save();
    book.close();

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(1, 1), QStringLiteral("antes"));
    QCOMPARE(reader.cellText(2, columns), QStringLiteral("última coluna"));
    QCOMPARE(reader.cellText(rows, 1), QStringLiteral("7"));
    // The last row of the sheet becomes the last used row.
    QCOMPARE(reader.lastUsedRow(), rows);
}

void TestSheet::rowsLongWrittenCannotChange()
{
    Workbook book;
    book.add();
    book.saveAs(path(QStringLiteral("linhas.xlsx")));
    book.write(1, 1, QStringLiteral("a"));
    // Writing KeptRows + 1 rows below row 1 means row 1 can no longer be changed.
    book.write(2 + Workbook::KeptRows, 1, QStringLiteral("b"));
    try {
        book.setBold(1, 1);
        QFAIL("a row long written was changed");
    } catch (const SheetError& e) {
        // The error names the row ("linha 1").
        QVERIFY(e.message().contains(QStringLiteral("linha 1")));
    }
    // A row still kept takes a style after its value.
    book.setBold(3, 1);
    book.save();
}

void TestSheet::cannotCreateNamesTheFile()
{
    QFETCH(FileFormat, format);
    // The folder "não existe" is never created, so saveAs must fail.
    const QString file = path(QStringLiteral("não existe/planilha") + extension(format));
    Workbook book;
    book.add();
    try {
        book.saveAs(file);
        QFAIL("saved into a missing folder");
    } catch (const SheetError& e) {
        // The message names the file with the platform's separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
    }
}

void TestSheet::closeWithoutSaveKeepsTheEmptyWorkbook()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("sem gravar") + extension(format));
    {
        Workbook book;
        book.add();
        // saveAs writes the file while the book is still empty.
        book.saveAs(file);
        for (int i = 1; i <= 1000; ++i)
            book.write(i, 1, QStringLiteral("linha"));
        // Closing without save discards the 1000 rows, leaving the file as saveAs wrote it.
        book.close();
    }
    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.lastUsedRow(), 0);
    // No temporary file left beside it.
    const QString temporaryPrefix = u'.' + QFileInfo(file).fileName() + u'.';
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files))
        QVERIFY2(!name.startsWith(temporaryPrefix), qPrintable(name));
}

// A package another program wrote: the first sheet (in the workbook's order)
// is not sheet1.xml, strings come shared (with rich-text runs and a phonetic
// run) and inline, one formula has a cached number, another a cached text,
// rows and cells come without "r".
void TestSheet::foreignXlsx()
{
    const QString file = path(QStringLiteral("estrangeira.xlsx"));
    // The first sheet listed, "Dados", points through rId9 to an absolute target, while sheet1.xml
    // belongs to "Outra" and holds "errada", which must never be read. Style 1 is a custom
    // date-time mask, style 2 the built-in date id 14, style 3 a mask with quoted text. Row 2 and
    // its cells have no "r", so they continue after row 1 from column A; the dimension element
    // claims the whole sheet.
    const char* script = R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Override PartName="/book/main.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>')
z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>')
z.writestr("book/main.xml", '<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets><x:sheet name="Dados" sheetId="2" r:id="rId9"/><x:sheet name="Outra" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>')
z.writestr("book/_rels/main.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/worksheets/dados.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="estilos.xml"/></Relationships>')
z.writestr("book/estilos.xml", '<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/><numFmt numFmtId="165" formatCode="&quot;dia&quot;\\ 0.00"/></numFmts><cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/></cellXfs></styleSheet>')
z.writestr("book/strings.xml", '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>Código</t></si><si><r><rPr><b/></rPr><t>Par</t></r><r><t xml:space="preserve">afuso </t></r><r><t>M6</t></r><rPh sb="0" eb="1"><t>ignorar</t></rPh></si><si><t>00123</t></si></sst>')
z.writestr("book/worksheets/sheet1.xml", '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>errada</t></is></c></row></sheetData></worksheet>')
z.writestr("book/worksheets/dados.xml", '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:XFD1048576"/><sheetData>'
  '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>Qtde</t></is></c></row>'
  '<row><c t="s"><v>2</v></c><c t="s"><v>1</v></c><c><v>12.5</v></c><c><f>C2*2</f><v>25</v></c><c t="b"><v>1</v></c><c t="str"><f>A2&amp;"x"</f><v>00123x</v></c></row>'
  '<row r="5"><c r="B5" t="inlineStr"><is><r><t>Ra</t></r><r><t>ção</t></r></is></c><c r="C5"><v>1E-3</v></c><c r="D5" s="1"/><c r="E5" s="1"><v>46022.5</v></c><c r="F5" s="2"><v>46022</v></c><c r="G5" s="3"><v>2.5</v></c></row>'
  '<row r="9"><c r="F9" s="3"/></row>'
  '</sheetData></worksheet>')
z.close()
)PY";
    QProcess python;
    python.start(pythonProgram(), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // The script only writes a zip, so 60 s is ample.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(1, 1), QStringLiteral("Código"));
    QCOMPARE(reader.cellText(1, 3), QStringLiteral("Qtde"));
    // Shared string 2 is "00123", read as text.
    QCOMPARE(reader.cellText(2, 1), QStringLiteral("00123"));
    QVERIFY(!reader.isNumeric(2, 1));
    // The bold run, "afuso " and "M6" are joined and the phonetic run is dropped.
    QCOMPARE(reader.cellText(2, 2), QStringLiteral("Parafuso M6"));
    QCOMPARE(reader.cellText(2, 3), QStringLiteral("12,5"));
    // The number cached with the formula is read back.
    QCOMPARE(*reader.numericValue(2, 4), dec("25"));
    QCOMPARE(reader.cellText(2, 4), QStringLiteral("25"));
    // A true boolean reads as "VERDADEIRO" and is not numeric.
    QCOMPARE(reader.cellText(2, 5), QStringLiteral("VERDADEIRO"));
    QVERIFY(!reader.isNumeric(2, 5));
    // The text cached with a "str" formula is read as text.
    QCOMPARE(reader.cellText(2, 6), QStringLiteral("00123x"));
    QVERIFY(!reader.isNumeric(2, 6));
    QCOMPARE(reader.cellText(5, 2), QStringLiteral("Ração"));
    QCOMPARE(*reader.numericValue(5, 3), dec("0.001"));
    // A cell with a style but no value is blank.
    QVERIFY(reader.isBlank(5, 4));
    // The fraction .5 is the time of day, shown as 12:00:00 under the date-time mask.
    QCOMPARE(reader.cellText(5, 5), QStringLiteral("31/12/2025 12:00:00"));
    QCOMPARE(reader.cellText(5, 6), QStringLiteral("31/12/2025"));
    QVERIFY(!reader.isNumeric(5, 6));
    // The quoted "dia" keeps mask 165 from counting as a date, so the value stays numeric.
    QCOMPARE(*reader.numericValue(5, 7), dec("2.5")); // "dia" in quotes is no date
    // Row 3 never appears in the package.
    QVERIFY(reader.isBlank(3, 1));
    // The styled empty F9 sets the last used row to 9, while the dimension's claim of the whole
    // sheet is not used.
    QCOMPARE(reader.lastUsedRow(), 9);
}

void TestSheet::truncatedFile()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("cortada") + extension(format));
    {
        // The book goes out of scope before the file is resized.
        Workbook book;
        book.add();
        book.saveAs(file);
        for (int i = 1; i <= 2000; ++i) {
            book.write(i, 1, QStringLiteral("'%1").arg(i));
            book.writeInteger(i, 2, i);
        }
        book.save();
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Cutting the file in half leaves a damaged workbook of either format.
    QVERIFY(f.resize(f.size() / 2));
    f.close();
    WorkbookReader reader;
    try {
        reader.open(file);
        QFAIL("a truncated file was read");
    } catch (const SheetError& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
    }
    // After a failed open the reader stays closed.
    QVERIFY(!reader.isOpen());
}

void TestSheet::notAWorkbook()
{
    const QString file = path(QStringLiteral("texto.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Semicolon-separated text under a .xls name must be refused.
    f.write("Codigo;Qtde\n00123;5\n");
    f.close();
    WorkbookReader reader;
    QVERIFY_THROWS_EXCEPTION(SheetError, reader.open(file));
    // A missing file is refused too.
    QVERIFY_THROWS_EXCEPTION(SheetError, reader.open(path(QStringLiteral("nenhum.xlsx"))));
}

void TestSheet::hostileXlsx_data()
{
    // Each row gives a sheet body and whether the zip should lie about that member's size.
    QTest::addColumn<QString>("sheetXml");
    QTest::addColumn<bool>("claimHugeSize");
    const QString head = QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    // Column "AAAAA" lies past the 16384 columns an .xlsx sheet has.
    QTest::newRow("a million columns") << head + "<row r=\"1\"><c r=\"AAAAA1\"><v>1</v></c></row></sheetData></worksheet>" << false;
    // Row 2000000 lies past the last row, 1048576.
    QTest::newRow("row past the last") << head + "<row r=\"2000000\"><c><v>1</v></c></row></sheetData></worksheet>" << false;
    // Index 5 points into a shared-string table the package does not contain.
    QTest::newRow("shared string that is not there") << head + "<row><c t=\"s\"><v>5</v></c></row></sheetData></worksheet>" << false;
    // The sheet element and sheetData are never closed.
    QTest::newRow("broken xml") << head + "<row><c><v>1</c></row>" << false;
    // Valid XML whose zip entries claim a huge uncompressed size.
    QTest::newRow("member claiming gigabytes") << head + "<row><c><v>1</v></c></row></sheetData></worksheet>" << true;
}

void TestSheet::hostileXlsx()
{
    QFETCH(QString, sheetXml);
    QFETCH(bool, claimHugeSize);
    const QString file = path(QStringLiteral("hostil.xlsx"));
    const char* script = R"PY(
import sys, zipfile, struct
path, sheet, huge = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
z.writestr("xl/worksheets/sheet1.xml", sheet)
z.close()
if huge:
    data = bytearray(open(path, "rb").read())
    name = b"xl/worksheets/sheet1.xml"
    # Local header and central directory entry both claim 4 GB uncompressed.
    i = data.find(b"PK\x03\x04" + b"\x14\x00", 0)
    while i >= 0:
        if data[i + 30:i + 30 + len(name)] == name:
            data[i + 22:i + 26] = struct.pack("<I", 0xFFFFFFF0)
        i = data.find(b"PK\x03\x04", i + 4)
    j = data.find(b"PK\x01\x02")
    while j >= 0:
        if data[j + 46:j + 46 + len(name)] == name:
            data[j + 24:j + 28] = struct.pack("<I", 0xFFFFFFF0)
        j = data.find(b"PK\x01\x02", j + 4)
    open(path, "wb").write(data)
)PY";
    QProcess python;
    // The third argument tells the script whether to apply the size patch.
    python.start(pythonProgram(), {QStringLiteral("-c"), QString::fromUtf8(script), file, sheetXml,
                                             claimHugeSize ? QStringLiteral("1") : QStringLiteral("0")});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    WorkbookReader reader;
    try {
        reader.open(file);
        QFAIL("a hostile file was read");
    } catch (const SheetError& e) {
        // Every case must fail with an error naming the file rather than being read.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
    }
}

void TestSheet::hostileXls_data()
{
    // Each row is one Python statement spliced into the script in hostileXls.
    QTest::addColumn<QString>("patch");
    // Python statements on "data" (the file's bytes), with "dimensions" the
    // offset of the DIMENSIONS record's body, "fat" of the first FAT sector
    // and "directory" of the first directory sector.
    QTest::newRow("a million columns") << "data[dimensions + 10:dimensions + 12] = struct.pack('<H', 0xFFFF)";
    QTest::newRow("four billion rows") << "data[dimensions + 4:dimensions + 8] = struct.pack('<I', 0xFFFFFFFF)";
    QTest::newRow("sector chain in a loop") << "data[fat + 4:fat + 8] = struct.pack('<I', 1)";
    QTest::newRow("stream longer than the file") << "data[directory + 128 + 120:directory + 128 + 124] = struct.pack('<I', 0x7FFFFFF0)";
    QTest::newRow("sector past the end") << "data[fat:fat + 4] = struct.pack('<I', 0x00FFFFFF)";
}

void TestSheet::hostileXls()
{
    QFETCH(QString, patch);
    const QString file = path(QStringLiteral("hostil.xls"));
    {
        Workbook book;
        book.add();
        book.saveAs(file);
        // A real .xls of 500 rows, so the offsets the patch uses exist.
        for (int i = 1; i <= 500; ++i) {
            book.write(i, 1, QStringLiteral("'%1").arg(i));
            book.writeInteger(i, 2, i);
        }
        book.save();
    }
    // The patch is placed in the script's %1 line, after the offsets are computed and before the
    // bytes are written back.
    const QString script = QStringLiteral(R"PY(
import sys, struct
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
fat = (struct.unpack_from("<I", data, 76)[0] + 1) * 512
directory = (struct.unpack_from("<I", data, 48)[0] + 1) * 512
dimensions = data.find(b"\x00\x02\x0e\x00", 512) + 4
%1
open(path, "wb").write(data)
)PY").arg(patch);
    QProcess python;
    python.start(pythonProgram(), {QStringLiteral("-c"), script, file});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    WorkbookReader reader;
    try {
        reader.open(file);
        QFAIL("a hostile file was read");
    } catch (const SheetError& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
    }
}

void TestSheet::formulaAnXlsCannotHoldIsRefusedAtOnce()
{
    const QString file = path(QStringLiteral("formula.xls"));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.writeInteger(1, 1, 2);
    // An .xls formula the writer cannot encode is refused when written, not at save.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.writeFormula(2, 1, QStringLiteral("=AVERAGE(A1:A1)"), dec("2")));
    // An incomplete formula is refused the same way.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.writeFormula(2, 1, QStringLiteral("=A1+"), dec("2")));
    // Unary minus and brackets are accepted; with A1 = 2 the result is -2 * (2 + 1) = -6.
    book.writeFormula(2, 1, QStringLiteral("=-A1*(A1+1)"), dec("-6"));
    book.save();
    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(1, 1), QStringLiteral("2"));
    QCOMPARE(*reader.numericValue(2, 1), dec("-6"));
}

// A formula whose result is a text (the empty text of a count sheet's
// adjustment columns): stored as text, read back as text, the cells after it intact.
void TestSheet::formulaWithTextResult()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("formula-texto") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.write(1, 1, QStringLiteral("Ração"));
    // This overload stores a text result with the formula.
    book.writeFormula(2, 1, QStringLiteral("=A1"), QStringLiteral("Ração"));
    // An empty text result must also be kept as text.
    book.writeFormula(2, 2, QStringLiteral("=A1"), QString());
    book.writeNumber(2, 3, dec("2.5"));
    // A text result one character over MaxFormulaText is refused.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.writeFormula(3, 1, QStringLiteral("=A1"), QString(Workbook::MaxFormulaText + 1, u'x')));
    book.autoFit();
    book.save();
    book.close();

    WorkbookReader reader;
    reader.open(file);
    QCOMPARE(reader.cellText(2, 1), QStringLiteral("Ração"));
    QVERIFY(!reader.isNumeric(2, 1));
    // The empty result reads back as empty text, not as a number or blank.
    QCOMPARE(reader.cellText(2, 2), QString());
    QVERIFY(!reader.isNumeric(2, 2));
    // The number written after the text formulas reads back intact.
    QCOMPARE(*reader.numericValue(2, 3), dec("2.5"));
    reader.close();

    const QJsonObject cells = dump(file).value(QStringLiteral("cells")).toObject();
    const auto cell = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };
    QCOMPARE(cell("A2").value(QStringLiteral("formula")).toString(), QStringLiteral("=A1"));
    QCOMPARE(cell("A2").value(QStringLiteral("value")).toString(), QStringLiteral("Ração"));
    QCOMPARE(cell("B2").value(QStringLiteral("formula")).toString(), QStringLiteral("=A1"));
    // The independent reader sees the same empty text result.
    QCOMPARE(cell("B2").value(QStringLiteral("value")).toString(), QString());
    QCOMPARE(cell("C2").value(QStringLiteral("value")).toDouble(), 2.5);
}

// Sheets one after the other: each its own rows from row 1, its own widths,
// the first keeping its place (and the reader's attention).
void TestSheet::severalSheets()
{
    QFETCH(FileFormat, format);
    const QString file = path(QStringLiteral("folhas") + extension(format));
    Workbook book;
    book.add();
    book.saveAs(file);
    book.setSheetName(QStringLiteral("Primeira"));
    const int rows = 700; // more than the rows a sheet keeps open
    for (int sheet = 1; sheet <= 3; ++sheet) {
        // addSheet makes the new sheet current: later writes go to it, starting again at row 1.
        if (sheet == 2)
            book.addSheet(QStringLiteral("Segunda"));
        else if (sheet == 3)
            book.addSheet();
        book.setBold(1, 1);
        book.write(1, 1, QStringLiteral("Código"));
        book.write(1, 2, QStringLiteral("Folha"));
        // The third sheet stops at row 2 and so never goes past the rows a sheet keeps.
        const int last = sheet == 3 ? 2 : rows;
        for (int r = 2; r <= last; ++r) {
            // Sheet s, row r gets r + 1000 * s as five padded digits: sheet 1, row 2 gives
            // "01002".
            book.write(r, 1, QStringLiteral("'%1").arg(r + sheet * 1000, 5, 10, QLatin1Char('0')));
            book.writeInteger(r, 2, sheet);
            // Row 3 is rewritten right after it was written, while still kept, with a wider text.
            if (sheet == 1 && r == 3)
                book.write(3, 1, QStringLiteral("'uma linha bem mais larga que as outras"));
        }
        if (sheet == 1)
            book.autoFit();
    }
    QCOMPARE(book.sheetCount(), 3);
    book.save();
    book.close();

    const QJsonArray sheets = dumpSheets(file);
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[0].toObject()["name"].toString(), QStringLiteral("Primeira"));
    QCOMPARE(sheets[1].toObject()["name"].toString(), QStringLiteral("Segunda"));
    QCOMPARE(sheets[2].toObject()["name"].toString(), QStringLiteral("Planilha3"));
    for (int i = 0; i < 3; ++i) {
        const QJsonObject sheet = sheets[i].toObject();
        const QJsonArray cells = sheet["rows"].toArray();
        QCOMPARE(cells.size(), i == 2 ? 2 : rows);
        QCOMPARE(cells[0].toArray()[0].toString(), QStringLiteral("Código"));
        QVERIFY(sheet["bold"].toBool());
        // i is the zero-based sheet index, so the sheet number is i + 1.
        QCOMPARE(cells[1].toArray()[0].toString(), QStringLiteral("%1").arg(2 + (i + 1) * 1000, 5, 10, QLatin1Char('0')));
        QCOMPARE(cells.last().toArray()[1].toDouble(), double(i + 1));
    }
    // Only the first sheet was fitted, to its widest text.
    QVERIFY(sheets[0].toObject()["width"].toDouble() > 30);
    // The second sheet was not fitted, so column A has no width.
    QVERIFY(sheets[1].toObject()["width"].isNull());
    // Our reader reads the first sheet.
    WorkbookReader reader;
    reader.open(file);
    // The reader uses the first sheet, which has 700 rows.
    QCOMPARE(reader.lastUsedRow(), rows);
}

void TestSheet::sheetNamesAreUnique()
{
    Workbook book;
    book.add();
    book.saveAs(path(QStringLiteral("nomes.xls")));
    book.setSheetName(QStringLiteral("Dados"));
    // Names are compared ignoring case, so "DADOS" clashes with "Dados".
    QVERIFY_THROWS_EXCEPTION(SheetError, book.addSheet(QStringLiteral("DADOS")));
    // A name containing "/" is refused.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.addSheet(QStringLiteral("a/b")));
    // Failed additions leave the book with its one sheet.
    QCOMPARE(book.sheetCount(), 1);
    book.addSheet(QStringLiteral("Planilha2"));
    book.addSheet(); // "Planilha2" is taken: the next free name
    QCOMPARE(book.sheetCount(), 3);
    // setSheetName renames the current sheet, here the third, and the case-insensitive clash is
    // refused.
    QVERIFY_THROWS_EXCEPTION(SheetError, book.setSheetName(QStringLiteral("dados")));
    // The current third sheet becomes "Resto", as the dump below shows.
    book.setSheetName(QStringLiteral("Resto"));
    book.save();
    const QJsonArray sheets = dumpSheets(path(QStringLiteral("nomes.xls")));
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[1].toObject()["name"].toString(), QStringLiteral("Planilha2"));
    QCOMPARE(sheets[2].toObject()["name"].toString(), QStringLiteral("Resto"));
}

// A core application object suffices, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
