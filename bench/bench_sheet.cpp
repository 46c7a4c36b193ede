// Spreadsheet benchmarks (rows of 8 columns: a code as an apostrophe text, a
// name, a unit, a lot, two quantities with a mask, an integer and one formula).
//   BM_WriteXlsx vs BM_WriteXlsxDirect: 100,000 rows through the Workbook to
//     .xlsx against the same cells written straight through libxlsxwriter.
//   BM_WriteXls vs BM_WriteXlsx: 65,000 rows to .xls against the same rows to .xlsx.
//   BM_ReadXlsx vs BM_ReadXlsxBare: the 100,000-row .xlsx read back (every
//     cell's text and value) against one bare QXmlStreamReader pass over the
//     same sheet and shared strings.
//   BM_PeakMemory: peak resident memory of a process writing 100,000 rows
//     against one writing 1,000 (counters in MB).

#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookReader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

using platform::db::Decimal;
using namespace platform::sheet;

namespace {

const QString QuantityMask = QStringLiteral("###.##0,000");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// One row's values as the program has them: texts and Decimals. Both writers
// below start from these, so that they differ only in how they write.
struct Row {
    QString code, name, unit, lot, formula;
    Decimal quantity, counted, difference;
    int volumes = 0;

    void fill(int i)
    {
        const int r = i + 2;
        code = QStringLiteral("'%1").arg(i % 50000, 6, 10, QLatin1Char('0'));
        name = QStringLiteral("Produto de teste número %1").arg(i % 5000);
        unit = QStringLiteral("'UN");
        lot = QStringLiteral("'LT%1").arg(i % 9973);
        quantity = Decimal(std::int64_t(i) * 7 % 10000000, 4);
        counted = Decimal(std::int64_t(i) * 5 % 10000000, 4);
        difference = quantity - counted;
        volumes = i % 12;
        formula = QStringLiteral("=E%1-F%1").arg(r);
    }
};

const char* Headings[] = {"Código", "Produto", "Apres.", "Lote", "Qtde", "Contagem", "Volumes", "Diferença"};

void writeRows(const QString& path, int rows)
{
    Workbook book;
    book.add();
    book.saveAs(path);
    book.setSheetName(QStringLiteral("Movimentos"));
    for (int c = 0; c < 8; ++c) {
        book.setBold(1, c + 1);
        book.write(1, c + 1, QString::fromUtf8(Headings[c]));
    }
    Row row;
    for (int i = 0; i < rows; ++i) {
        row.fill(i);
        const int r = i + 2;
        book.write(r, 1, row.code);
        book.write(r, 2, row.name);
        book.write(r, 3, row.unit);
        book.write(r, 4, row.lot);
        book.setNumberFormat(r, 5, QuantityMask);
        book.writeNumber(r, 5, row.quantity);
        book.setNumberFormat(r, 6, QuantityMask);
        book.writeNumber(r, 6, row.counted);
        book.writeInteger(r, 7, row.volumes);
        book.setNumberFormat(r, 8, QuantityMask);
        book.writeFormula(r, 8, row.formula, row.difference);
    }
    book.autoFit();
    book.save();
    book.close();
}

// The same cells straight through libxlsxwriter: texts without their
// apostrophe as UTF-8, numbers as doubles, formats made once.
void writeRowsDirect(const QString& path, int rows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Movimentos");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* quantity = workbook_add_format(wb);
    format_set_num_format(quantity, "###,##0.000");
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), Headings[c], bold);
    Row row;
    for (int i = 0; i < rows; ++i) {
        row.fill(i);
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(ws, r, 0, QStringView(row.code).mid(1).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, row.name.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 2, QStringView(row.unit).mid(1).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 3, QStringView(row.lot).mid(1).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r, 4, row.quantity.toDouble(), quantity);
        worksheet_write_number(ws, r, 5, row.counted.toDouble(), quantity);
        worksheet_write_number(ws, r, 6, row.volumes, nullptr);
        worksheet_write_formula_num(ws, r, 7, row.formula.toUtf8().constData(), quantity, row.difference.toDouble());
    }
    for (int c = 0; c < 8; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
    workbook_close(wb);
}

void BM_WriteXlsx(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("escrita.xlsx"));
    for (auto _ : state)
        writeRows(path, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteXlsx)->Arg(100000)->Arg(65000)->Unit(benchmark::kMillisecond);

void BM_WriteXlsxDirect(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("direta.xlsx"));
    for (auto _ : state)
        writeRowsDirect(path, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteXlsxDirect)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteXls(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("escrita.xls"));
    for (auto _ : state)
        writeRows(path, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteXls)->Arg(65000)->Unit(benchmark::kMillisecond);

QString readFixture()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("leitura.xlsx"));
        writeRows(p, 100000);
        return p;
    }();
    return path;
}

void BM_ReadXlsx(benchmark::State& state)
{
    const QString path = readFixture();
    for (auto _ : state) {
        WorkbookReader reader;
        reader.open(path);
        qsizetype characters = 0;
        int numbers = 0;
        const int last = reader.lastUsedRow();
        for (int r = 1; r <= last; ++r) {
            for (int c = 1; c <= 8; ++c) {
                characters += reader.cellText(r, c).size();
                if (reader.numericValue(r, c))
                    ++numbers;
            }
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(numbers);
    }
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

// One pass of QXmlStreamReader over the sheet and the shared strings, each
// decompressed whole first: the least any reader of the file does.
void BM_ReadXlsxBare(benchmark::State& state)
{
    const QString path = readFixture();
    for (auto _ : state) {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        qsizetype characters = 0;
        for (const char* part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            zip_stat_t st;
            if (zip_stat(z, part, 0, &st) != 0)
                continue;
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t* f = zip_fopen(z, part, 0);
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            QXmlStreamReader xml(data);
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::Characters)
                    characters += xml.text().size();
            }
        }
        zip_discard(z);
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReadXlsxBare)->Unit(benchmark::kMillisecond);

// Peak resident memory (MB) of a child process writing the given rows.
double childPeakMegabytes(const char* self, int rows)
{
    const QString path = folder().filePath(QStringLiteral("memoria%1.xlsx").arg(rows));
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray rowsText = QByteArray::number(rows);
        const QByteArray pathText = QFile::encodeName(path);
        execl(self, self, "--child-write", rowsText.constData(), pathText.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

const char* selfPath = nullptr;

void BM_PeakMemory(benchmark::State& state)
{
    double small = 0, large = 0;
    for (auto _ : state) {
        small = childPeakMegabytes(selfPath, 1000);
        large = childPeakMegabytes(selfPath, 100000);
    }
    state.counters["rows_1000_MB"] = small;
    state.counters["rows_100000_MB"] = large;
    state.counters["difference_MB"] = large - small;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child-write") == 0) {
        QCoreApplication app(argc, argv);
        writeRows(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
        return 0;
    }
    QCoreApplication app(argc, argv);
    selfPath = "/proc/self/exe";
    static char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        selfPath = exe;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
