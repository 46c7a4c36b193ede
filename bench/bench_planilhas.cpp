// The stock value spreadsheet on the demo database of 20,000 products (what
// `armazenagem-db create --demo 20000` writes, index statistics refreshed):
//   BM_ValorFloor: its statement opened and fetched, then the unit cost of every
//     row asked of the server's cost procedure, as the sheet does, writing nothing.
//   BM_ValorGerar: "&Gerar Arquivo" on the parameter screen up to the saved .xls
//     (statement, cost calls, cells, progress window, save); x_floor_paired is its
//     time against the floor run right before each run.
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_planilhas

#include "common/Configuracao.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "forms/PlanilhaExcel.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParEstoqueArmazenagem.h"
#include "DemoData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace platform::db;
using platform::data::DataSet;

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> geral;
    int rows = 0;

    Fixture()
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
        DefineExecutavel(dir.filePath("orvalenArmazenagem"));
        rows = floor();
    }

    // The statement and the cost of each row, nothing written.
    int floor()
    {
        DataSet ds;
        AbreConsulta(ds, TfrmParEstoqueArmazenagem::ComandoEstoque());
        Query custo(*geral, TfrmParEstoqueArmazenagem::ComandoCusto());
        custo.prepare();
        Decimal soma;
        int n = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            custo.setParam("ID_EMPRESA", Value());
            custo.setParam("ID_PRODUTO", ds.fieldByName("ID_PRODUTO").value());
            custo.open();
            if (custo.next())
                soma += custo.value(0).toDecimal();
            custo.close();
            ++n;
        }
        benchmark::DoNotOptimize(soma);
        ds.close();
        return n;
    }
};

Fixture& fixture()
{
    static Fixture f;
    DefineTransacaoGeral(f.geral.get());
    return f;
}

void BM_ValorFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        if (f.floor() != f.rows)
            state.SkipWithError("wrong row count");
    state.counters["rows"] = f.rows;
}

void BM_ValorGerar(benchmark::State& state)
{
    Fixture& f = fixture();
    platform::widgets::RecordingMessages msgs;
    PlanilhaExcel::abreArquivo = [](const QString&) { return true; };
    TfrmParEstoqueArmazenagem tela;
    double total = 0, pares = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer p;
        p.start();
        f.floor();
        pares += p.nsecsElapsed() / 1e9;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        try {
            tela.btnConfirmarClick();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        total += t.nsecsElapsed() / 1e9;
    }
    if (msgs.count() != int(state.iterations()) || !msgs.last().text.startsWith("O arquivo"))
        state.SkipWithError("the sheet was not written");
    state.counters["rows"] = f.rows;
    state.counters["MB"] = QFileInfo(PlanilhaExcel::PastaExcel() + "/Planilha de Valor do Estoque Físico.xls").size() / 1e6;
    state.counters["x_floor_paired"] = total / pares;
}

} // namespace

BENCHMARK(BM_ValorFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ValorGerar)->Unit(benchmark::kMillisecond)->UseRealTime();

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
