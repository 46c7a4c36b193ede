// Grid benchmarks, under the offscreen platform.
//   BM_GridScrollPage/N: a DBGrid over a memory dataset of N rows (1,000, 10,000,
//     100,000) scrolled from the first row to the last a page at a time, the
//     viewport painted after every step; the time is per page. It must not grow
//     with N: the grid reads only the rows it shows.
//   BM_GridBind/N: binding the dataset to a new grid and painting the first page
//     (the model's reset); it must not grow with N beyond the view's own
//     per-row bookkeeping.
// Compare the sizes as ratios; absolute times depend on the machine.

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/widgets/DBGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <map>
#include <memory>

using namespace platform::data;
using namespace platform::widgets;

namespace {

// One dataset per size, filled once: an id, a code, a name, a quantity and a date.
MemDataSet& items(int rows)
{
    static std::map<int, std::unique_ptr<MemDataSet>> cache;
    auto& ds = cache[rows];
    if (ds)
        return *ds;
    ds = std::make_unique<MemDataSet>();
    ds->addDataField("ID_PRODUTO", FieldType::Integer).setDisplayLabel("Id");
    ds->addDataField("CD_PRODUTO", FieldType::String, 20).setDisplayLabel("Código");
    ds->addDataField("NM_PRODUTO", FieldType::String, 60).setDisplayLabel("Produto");
    ds->addDataField("QT_ESTOQUE", FieldType::Numeric, 0, 3).setDisplayFormat("###,##0.000");
    ds->addDataField("DT_ULTIMA", FieldType::Date);
    ds->open();
    ds->disableControls();
    const QDate base(2026, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        ds->append();
        ds->fieldByName("ID_PRODUTO").setValue(i);
        ds->fieldByName("CD_PRODUTO").setValue(QString("P%1").arg(i, 6, 10, QChar('0')));
        ds->fieldByName("NM_PRODUTO").setValue(QString("Produto de teste número %1").arg(i));
        ds->fieldByName("QT_ESTOQUE").setValue(platform::db::Decimal(std::int64_t(i) * 1234, 3));
        ds->fieldByName("DT_ULTIMA").setValue(base.addDays(i % 365));
        ds->post();
    }
    ds->first();
    ds->enableControls();
    return *ds;
}

void BM_GridScrollPage(benchmark::State& state)
{
    MemDataSet& ds = items(int(state.range(0)));
    DataSource source(&ds);
    DBGrid grid;
    grid.setOptions(DBGrid::ReadOnlyOptions | DBGrid::RowSelect);
    grid.setDataSource(&source);
    grid.resize(900, 600);
    grid.show();
    QApplication::processEvents();
    grid.grab();
    QScrollBar* bar = grid.verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    std::int64_t pages = 0;
    for (auto _ : state) {
        const int next = bar->value() >= bar->maximum() ? 0 : std::min(bar->maximum(), bar->value() + page);
        bar->setValue(next);
        benchmark::DoNotOptimize(grid.grab());
        ++pages;
    }
    state.counters["rows"] = double(ds.recordCount());
    state.counters["rowsPerPage"] = double(page);
    state.SetItemsProcessed(pages);
}

void BM_GridBind(benchmark::State& state)
{
    MemDataSet& ds = items(int(state.range(0)));
    DataSource source(&ds);
    for (auto _ : state) {
        DBGrid grid;
        grid.resize(900, 600);
        grid.setDataSource(&source);
        grid.show();
        benchmark::DoNotOptimize(grid.grab());
    }
}

} // namespace

BENCHMARK(BM_GridScrollPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_GridBind)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
