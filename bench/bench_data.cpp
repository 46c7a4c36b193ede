// Dataset benchmarks.
//   BM_OpenDataSet vs BM_QueryFetch: 100,000 balance rows, all fetched, through a
//     DataSet against platform/db's own fetch (Query::next) of the same statement.
//   The counter bytes_per_row of BM_OpenDataSet against raw_bytes_per_row (the
//     size of the row's values: integers and dates at their width, texts at their
//     length) gives the memory ratio.

#include "db/SchemaInstaller.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace platform::db;
using platform::data::DataSet;

namespace {

constexpr int Rows = 100000;
// Both benchmarks run this exact text, so any difference between them comes from how the rows are
// fetched.
const char* Statement =
    "select ID_EST_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE,"
    " QT_EST_ARMAZENA, DT_LOTE from MOV_EST_ARMAZENA where 0=0";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Fixture()
    {
        const QString path = dir.filePath("bench.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        Query ins(tr, "insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                      " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA, DT_LOTE) values (:P, 1, :L, :LOTE, -9, :QT, :DT)");
        for (int i = 0; i < Rows; ++i) {
            // Products cycle through 1 to 5000 and locations through 1 to 40, with lots LT0 to
            // LT9972.
            ins.setParam("P", 1 + i % 5000);
            ins.setParam("L", 1 + i % 40);
            ins.setParam("LOTE", QStringLiteral("LT%1").arg(i % 9973));
            ins.setParam("QT", Decimal(i * 7 % 100000, 3));
            // Rows with i divisible by 3 get a null date, which the raw-size count skips.
            ins.setParam("DT", i % 3 ? Value(QDate(2026, 1 + i % 12, 1 + i % 28)) : Value());
            ins.execute();
        }
        tr.commit();
    }
};

// The function-local static builds the database once, on the first benchmark that calls it, and
// both benchmarks read the same rows.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_QueryFetch(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Transaction tr(*f.db);
        Query q(tr, Statement);
        q.open();
        int n = 0;
        while (q.next())
            ++n;
        if (n != Rows)
            state.SkipWithError("wrong row count");
        tr.commit();
    }
}

void BM_OpenDataSet(benchmark::State& state)
{
    Fixture& f = fixture();
    double bytes = 0;
    // bytes is overwritten on every iteration, so the counter reports the last iteration's memory
    // per row.
    for (auto _ : state) {
        Transaction tr(*f.db);
        DataSet ds(tr, Statement);
        ds.open();
        if (ds.recordCount() != Rows)
            state.SkipWithError("wrong row count");
        bytes = double(ds.rowMemory()) / Rows;
        ds.close();
        tr.commit();
    }
    // The size of the values themselves.
    Transaction tr(*f.db);
    Query q(tr, Statement);
    q.open();
    double raw = 0;
    const auto& cols = q.rawColumns();
    // Sizes each decoded value: a text counts its length, any other type its column width, and a
    // null counts nothing.
    while (q.nextRaw()) {
        for (int c = 0; c < int(cols.size()); ++c) {
            const Value v = q.decode(c);
            if (v.isNull())
                continue;
            raw += v.kind() == Value::Kind::Text ? v.text().size() : cols[size_t(c)].width;
        }
    }
    state.counters["bytes_per_row"] = bytes;
    state.counters["raw_bytes_per_row"] = raw / Rows;
}

} // namespace

BENCHMARK(BM_QueryFetch)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenDataSet)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
