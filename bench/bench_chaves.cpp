// New keys on a large table.
//   BM_NovaChave vs BM_LeLinhaPelaChave: the next key of a 1,000,000-row table through
//     the program's key routine (ProximoID, "highest key plus one", answered from the
//     descending key index) against reading one row of the same table by its key; each
//     prepares and runs its statement, as the program does. Target: within 2x.
//   BM_NovaChave_SemIndiceDescendente: the same max() on a copy of the table without the
//     descending index (what every new key cost before), for scale.
// Compare as ratios; absolute times depend on the machine.

#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace platform::db;

namespace {

constexpr int Rows = 1000000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;

    Fixture()
    {
        path = dir.filePath("chaves.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        // The login log: one of the tables whose keys are "highest plus one".
        runScript(tr, QStringLiteral(R"(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %1) DO
  BEGIN
    INSERT INTO SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, ID_GR_USUARIO, NM_APLICATIVO, DH_LOGIN, CD_IP)
    VALUES (:I, MOD(:I, 50) + 1, 1, 'Armazenagem', DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 08:00:00'), '192.168.0.10');
    I = I + 1;
  END
END^
SET TERM ; ^
CREATE TABLE LOG_SEM_DESCENDENTE (ID_LOG_LOGIN INTEGER NOT NULL PRIMARY KEY, ID_USUARIO INTEGER, NM_APLICATIVO VARCHAR(40));
INSERT INTO LOG_SEM_DESCENDENTE SELECT ID_LOG_LOGIN, ID_USUARIO, NM_APLICATIVO FROM SIS_LOG_LOGIN;
)").arg(Rows));
        tr.commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_NovaChave(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        const int id = ProximoID(tr, QStringLiteral("SIS_LOG_LOGIN"), QStringLiteral("ID_LOG_LOGIN"));
        if (id != Rows + 1)
            state.SkipWithError("wrong key");
        benchmark::DoNotOptimize(id);
    }
    tr.commit();
}

void BM_LeLinhaPelaChave(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    int i = 0;
    for (auto _ : state) {
        Query q(tr, QStringLiteral(" select * from SIS_LOG_LOGIN where ID_LOG_LOGIN = ") + QString::number(1 + (i++ * 7919) % Rows));
        q.open();
        if (!q.next())
            state.SkipWithError("row not found");
        benchmark::DoNotOptimize(q.value(0).toInteger());
    }
    tr.commit();
}

void BM_NovaChave_SemIndiceDescendente(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        const int id = ProximoID(tr, QStringLiteral("LOG_SEM_DESCENDENTE"), QStringLiteral("ID_LOG_LOGIN"));
        if (id != Rows + 1)
            state.SkipWithError("wrong key");
        benchmark::DoNotOptimize(id);
    }
    tr.commit();
}

} // namespace

BENCHMARK(BM_LeLinhaPelaChave)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_NovaChave)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_NovaChave_SemIndiceDescendente)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
