// The movement history report on a busy product: 20,000 movement lines in one year.
//   BM_Floor: the report's query opened and fetched through a DataSet (what any
//     report of these lines costs at least).
//   BM_QueryFetch: the same statement through platform/db alone.
//   BM_Layout: the report laid out into its document (the query already open).
//   BM_OpenAndLayout: both, as a run of the report does before its preview.
//   BM_Pdf: the laid-out document written as a PDF file.
// The stock by location without filters on the demo database of 20,000 products
// (what `armazenagem-db create --demo 20000` writes, index statistics refreshed):
//   BM_LocalFloor: its statement opened and fetched through a DataSet.
//   BM_LocalImprimir: "&Imprimir" on the parameter screen up to the laid-out
//     document handed to the preview (report form created, query opened, laid
//     out, released); x_floor_paired is its time against the floor opened right
//     before each run.
// Each benchmark carries the counter x_floor: its time per iteration against the
// floor's median, measured in the same run. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_relatorio

#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewDialog.h"
#include "reports/TfrmParRelEstoqueLocal.h"
#include "reports/TfrmRelatorioEstoqueLocal.h"
#include "reports/TfrmRelatorioHistoricoMovimento.h"
#include "DemoData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using namespace platform::db;
using platform::data::DataSet;

namespace {

constexpr int Lines = 20000;
constexpr int LinesPerDocument = 4;
const QDate First(2025, 1, 1), Last(2025, 12, 31);

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> geral;
    QString sql;
    double floorSeconds = 0;

    Fixture()
    {
        const QString path = dir.filePath("bench.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        {
            Transaction tr(*db);
            for (const char* s :
                 {"insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Cliente', 'CLIENTE', 'S')",
                  "insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (2, 'REP-01', 'Representante', 'REP', 'S')",
                  "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P-1', 'Parafuso')",
                  "insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')",
                  "insert into TAB_MOTIVO_MOV values (1, 'Compra', 'E')",
                  "insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')",
                  "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
                  " values (1, 'A01', 'Central', 1, 1)",
                  "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
                  " values (2, 'A02', 'Fundos', 1, 1)"})
                Query(tr, QString::fromUtf8(s)).execute();
            Query cab(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_VENDEDOR)"
                          " values (:ID, :TP, :ID, :MOT, :DT, 1, 2)");
            Query lin(tr, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                          " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (:ID, :DOC, 1, 1, :LOC, :QT, :F, 'L1', -9)");
            const int documents = Lines / LinesPerDocument;
            const int days = int(First.daysTo(Last)) + 1;
            for (int d = 0; d < documents; ++d) {
                const bool entrada = d % 3 != 2;
                cab.setParam("ID", d + 1);
                cab.setParam("TP", entrada ? "NF" : "EX");
                cab.setParam("MOT", entrada ? 1 : 2);
                cab.setParam("DT", First.addDays(qint64(d) * days / documents));
                cab.execute();
                for (int l = 0; l < LinesPerDocument; ++l) {
                    const int id = d * LinesPerDocument + l + 1;
                    lin.setParam("ID", id);
                    lin.setParam("DOC", d + 1);
                    lin.setParam("LOC", 1 + l % 2);
                    lin.setParam("QT", Decimal(1000 + (id * 37) % 50000, 3));
                    lin.setParam("F", entrada ? 1 : -1);
                    lin.execute();
                }
            }
            tr.commit();
        }
        {
            // Index selectivity as a maintained database has it (a restore or a statistics run):
            // the schema creates its indexes on empty tables, and with their selectivity still
            // unknown Firebird joins every header of the year through the product index.
            schema::refreshStatistics(*db);
        }
        geral = std::make_unique<Transaction>(*db);
        DefineTransacaoGeral(geral.get());
        ConsultaRelatorio c(TfrmRelatorioHistoricoMovimento::SelectBase(First, Last, 1));
        c.linha(QStringLiteral(" order by ma.dt_movimento, ma.tp_documento, ma.no_documento"));
        sql = c.sql();

        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            openFloor();
            runs.push_back(t.nsecsElapsed() / 1e9);
        }
        std::sort(runs.begin(), runs.end());
        floorSeconds = runs[runs.size() / 2];
    }
    ~Fixture() { DefineTransacaoGeral(nullptr); }

    int openFloor()
    {
        DataSet ds(*geral, sql);
        ds.open();
        const int n = ds.recordCount();
        ds.close();
        return n;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void relativeToFloor(benchmark::State& state, double seconds)
{
    state.counters["x_floor"] = seconds / double(state.iterations()) / fixture().floorSeconds;
}

void BM_Floor(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (f.openFloor() != Lines)
            state.SkipWithError("wrong row count");
        total += t.nsecsElapsed() / 1e9;
    }
    relativeToFloor(state, total);
}

// The same statement fetched through platform/db alone: what the floor spends in the database.
void BM_QueryFetch(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Query q(*f.geral, f.sql);
        q.open();
        int n = 0;
        while (q.next())
            ++n;
        if (n != Lines)
            state.SkipWithError("wrong row count");
        total += t.nsecsElapsed() / 1e9;
    }
    relativeToFloor(state, total);
}

void BM_Layout(benchmark::State& state)
{
    Fixture& f = fixture();
    TfrmRelatorioHistoricoMovimento form;
    ConsultaRelatorio c;
    c.linha(f.sql);
    form.AbreRelatorio(c);
    double total = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        platform::report::Document doc = form.Gera(QStringLiteral("Histórico do Movimento"));
        total += t.nsecsElapsed() / 1e9;
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    relativeToFloor(state, total);
}

void BM_OpenAndLayout(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TfrmRelatorioHistoricoMovimento form;
        ConsultaRelatorio c;
        c.linha(f.sql);
        form.AbreRelatorio(c);
        benchmark::DoNotOptimize(form.Gera(QStringLiteral("Histórico do Movimento")));
        total += t.nsecsElapsed() / 1e9;
    }
    relativeToFloor(state, total);
}

void BM_Pdf(benchmark::State& state)
{
    Fixture& f = fixture();
    TfrmRelatorioHistoricoMovimento form;
    ConsultaRelatorio c;
    c.linha(f.sql);
    form.AbreRelatorio(c);
    const platform::report::Document doc = form.Gera(QStringLiteral("Histórico do Movimento"));
    const QString path = f.dir.filePath("historico.pdf");
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        platform::report::writePdf(doc, path);
        total += t.nsecsElapsed() / 1e9;
    }
    state.counters["pages"] = doc.pageCount();
    relativeToFloor(state, total);
}

// ------------------------------------------------------------------ stock by location

struct FixtureLocal {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> geral;
    QString sql;
    int rows = 0;
    double floorSeconds = 0;

    FixtureLocal()
    {
        const QString path = dir.filePath("demo.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        demo::Options options;
        options.products = 20000;
        demo::fill(*db, options);
        schema::refreshStatistics(*db);
        geral = std::make_unique<Transaction>(*db);
        DefineTransacaoGeral(geral.get());
        sql = TfrmRelatorioEstoqueLocal::Consulta({}, {}, {}).sql();
        rows = openFloor();
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            openFloor();
            runs.push_back(t.nsecsElapsed() / 1e9);
        }
        std::sort(runs.begin(), runs.end());
        floorSeconds = runs[runs.size() / 2];
    }

    int openFloor()
    {
        DataSet ds(*geral, sql);
        ds.open();
        const int n = ds.recordCount();
        ds.close();
        return n;
    }
};

FixtureLocal& fixtureLocal()
{
    static FixtureLocal f;
    DefineTransacaoGeral(f.geral.get());
    return f;
}

void BM_LocalFloor(benchmark::State& state)
{
    FixtureLocal& f = fixtureLocal();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (f.openFloor() != f.rows)
            state.SkipWithError("wrong row count");
        total += t.nsecsElapsed() / 1e9;
    }
    state.counters["rows"] = f.rows;
    state.counters["x_floor"] = total / double(state.iterations()) / f.floorSeconds;
}

void BM_LocalImprimir(benchmark::State& state)
{
    FixtureLocal& f = fixtureLocal();
    TfrmParRelEstoqueLocal tela;
    int pages = 0;
    platform::report::PreviewDialog::run = [&](platform::report::PreviewDialog& d) { pages = d.document().pageCount(); };
    double total = 0, pares = 0;
    for (auto _ : state) {
        // The floor again right before each run (not timed by the benchmark): on a
        // loaded machine the pair's ratio is steadier than one against the set-up's floor.
        state.PauseTiming();
        QElapsedTimer p;
        p.start();
        f.openFloor();
        pares += p.nsecsElapsed() / 1e9;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        tela.btnConfirmarClick();
        total += t.nsecsElapsed() / 1e9;
    }
    platform::report::PreviewDialog::run = nullptr;
    if (pages == 0)
        state.SkipWithError("no document");
    state.counters["pages"] = pages;
    state.counters["x_floor"] = total / double(state.iterations()) / f.floorSeconds;
    state.counters["x_floor_paired"] = total / pares;
}

} // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueryFetch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LocalFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LocalImprimir)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
