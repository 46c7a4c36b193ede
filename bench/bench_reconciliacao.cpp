// The movement divergences of one product over 365 days on the demo database
// (`armazenagem-db create --demo 2000`, index statistics refreshed), the
// product with the most commercial document lines:
//   BM_Somas: the baseline, the day's four sums (accounting entries and exits,
//     physical entries and exits) each run once for the whole period grouped by
//     day, opened and fetched through a DataSet.
//   BM_Planilha: the whole sheet, from the sums to the saved file (headings,
//     one row per day with movements, totals, result and notes).
//   BM_PlanilhaVazia: the floor of any sheet: the file started, one heading,
//     fitted, saved and closed.
//   BM_PorDia: the same sums run per day, four statements for each of the 365
//     days (what the sheet would cost read day by day), once.
// x_somas is each benchmark's time against the baseline measured right before
// each of its runs. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_reconciliacao

#include "common/Configuracao.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "forms/PlanilhaExcel.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "reports/TfrmDivergenciasMovimentoEstoque.h"
#include "reports/TfrmRelatorioPadrao.h"
#include "DemoData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

using namespace platform::db;
using platform::data::DataSet;

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> geral;
    std::int64_t produto = 0;
    QDate inicial, hoje;
    int linhasDias = 0;

    Fixture()
    {
        const QString path = dir.filePath("demo.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        demo::Options options;
        options.products = 2000;
        demo::fill(*db, options);
        schema::refreshStatistics(*db);
        geral = std::make_unique<Transaction>(*db);
        DefineTransacaoGeral(geral.get());
        DefineExecutavel(dir.filePath("orvalenArmazenagem"));
        Query q(*geral, "select first 1 mci.id_produto, count(*) from mov_nf_comercio_item mci inner join mov_nf_comercio mc on"
                        " (mc.id_nf_comercio = mci.id_nf_comercio) where mc.id_tp_mov_estoque in (1, 2) group by 1 order by 2 desc");
        q.open();
        q.next();
        produto = q.value(0).toInteger();
        q.close();
        Query d(*geral, QStringLiteral("select max(ma.dt_movimento) from mov_armazena_pro map inner join mov_armazena ma on"
                                       " (ma.id_armazena = map.id_armazena) where map.id_produto = %1").arg(produto));
        d.open();
        d.next();
        hoje = d.value(0).toDate();
        d.close();
        inicial = hoje.addDays(-364);
    }

    // The baseline: the four sums, each once for the period, grouped by day.
    int somas()
    {
        const QString periodo = QStringLiteral(" between ") + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ")
            + ConsultaRelatorio::Data(hoje);
        const QString p = QString::number(produto);
        int linhas = 0;
        for (const char* tipo : {"1", "2"}) {
            DataSet ds(*geral, QStringLiteral(" select mc.dt_saida_entrada, Coalesce(Sum(mci.qt_produto), 0) as qt_produto from"
                                              " mov_nf_comercio_item mci inner join mov_nf_comercio mc on (mc.id_nf_comercio ="
                                              " mci.id_nf_comercio) where mci.id_produto = ")
                                   + p + QStringLiteral(" and mc.id_tp_mov_estoque = ") + QLatin1String(tipo)
                                   + QStringLiteral(" and mc.dt_saida_entrada") + periodo + QStringLiteral(" group by mc.dt_saida_entrada"));
            ds.open();
            linhas += ds.recordCount();
        }
        for (const char* fator : {"1", "-1"}) {
            DataSet ds(*geral, QStringLiteral(" select ma.dt_movimento, Coalesce(Sum(map.qt_armazena_pro), 0) as qt_armazena_pro from"
                                              " mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                                              " where map.id_produto = ")
                                   + p + QStringLiteral(" and map.vl_fator_mov = ") + QLatin1String(fator)
                                   + QStringLiteral(" and ma.dt_movimento") + periodo + QStringLiteral(" group by ma.dt_movimento"));
            ds.open();
            linhas += ds.recordCount();
        }
        return linhas;
    }

    double tempoSomas()
    {
        QElapsedTimer t;
        t.start();
        somas();
        return t.nsecsElapsed() / 1e9;
    }
};

Fixture& fixture()
{
    static Fixture f;
    DefineTransacaoGeral(f.geral.get());
    return f;
}

void BM_Somas(benchmark::State& state)
{
    Fixture& f = fixture();
    int linhas = 0;
    for (auto _ : state)
        linhas = f.somas();
    state.counters["day_rows"] = linhas;
}

void BM_Planilha(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0, base = 0;
    int linhas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base += f.tempoSomas();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        PlanilhaExcel p;
        if (!TfrmDivergenciasMovimentoEstoque::Gera(p, QStringLiteral("Divergencias bench"), f.produto, f.inicial, f.hoje, QStringLiteral("###.##0")))
            state.SkipWithError("no sheet");
        linhas = p.it_iLinha;
        total += t.nsecsElapsed() / 1e9;
    }
    state.counters["sheet_rows"] = linhas;
    state.counters["x_somas"] = total / base;
}

// What any sheet costs: the file started, the headings, fitted, saved and closed.
void BM_PlanilhaVazia(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base += f.tempoSomas();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        PlanilhaExcel p;
        if (!p.Inicia(QStringLiteral("Vazia bench"), QStringLiteral(".xlsx")))
            state.SkipWithError("no sheet");
        p.Cabecalho({QStringLiteral("Data")});
        p.Termina();
        total += t.nsecsElapsed() / 1e9;
    }
    state.counters["x_somas"] = total / base;
}

void BM_PorDia(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString p = QString::number(f.produto);
    double total = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base += f.tempoSomas();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        for (QDate d = f.inicial; d <= f.hoje; d = d.addDays(1)) {
            const QString dia = ConsultaRelatorio::Data(d);
            for (const char* tipo : {"1", "2"}) {
                DataSet ds(*f.geral, QStringLiteral(" select Coalesce(Sum(mci.qt_produto), 0) as qt_produto from mov_nf_comercio_item mci"
                                                    " inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio) where"
                                                    " mci.id_produto = ")
                                         + p + QStringLiteral(" and mc.id_tp_mov_estoque = ") + QLatin1String(tipo)
                                         + QStringLiteral(" and mc.dt_saida_entrada = ") + dia);
                ds.open();
            }
            for (const char* fator : {"1", "-1"}) {
                DataSet ds(*f.geral, QStringLiteral(" select Coalesce(Sum(map.qt_armazena_pro), 0) as qt_armazena_pro from mov_armazena_pro map"
                                                    " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena) where map.id_produto = ")
                                         + p + QStringLiteral(" and map.vl_fator_mov = ") + QLatin1String(fator)
                                         + QStringLiteral(" and ma.dt_movimento = ") + dia);
                ds.open();
            }
        }
        total += t.nsecsElapsed() / 1e9;
    }
    state.counters["x_somas"] = total / base;
}

} // namespace

BENCHMARK(BM_Somas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Planilha)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanilhaVazia)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PorDia)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
