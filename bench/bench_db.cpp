// Database layer benchmarks.
//   BM_FetchBalances/Layer vs BM_FetchBalances/RawApi: 200,000 rows of a balance query
//     read through platform/db against a minimal loop over Firebird's OO API.
//   BM_FetchBalances/LayerGuarded vs BM_FetchBalances/Layer: the same with a long-wait
//     handler installed, as in the program: every call of the client library crosses to
//     the helper thread and back (platform/db/LongWait.h).
//   BM_InsertLines/WithTriggers vs BM_InsertLines/NoTriggers: 100,000 movement lines in
//     one transaction, with the balance upkeep against a copy of the table without it.
//   BM_InsertLines/WithTriggers vs BM_InsertLines/EarlierUpkeep: the same lines moving the
//     balances through this upkeep (unique balance key, update first, retries) against
//     the earlier one (read, then insert or update by identity; no unique key), each on
//     its own copy of the 200,000 balance rows. BM_InsertLines/...: nearly every line
//     opens a new balance row; BM_InsertLinesExisting/...: every line moves an existing one.
// Compare the pairs as ratios; absolute times depend on the machine.

#include "db/SchemaInstaller.h"
#include "platform/db/Database.h"
#include "platform/db/LongWait.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QTemporaryDir>

#include <cstring>
#include <string_view>

using namespace platform::db;

namespace {

constexpr int BalanceRows = 200000;
constexpr int Lines = 100000;
// 5000 products times 40 locations gives exactly the 200,000 balance rows, one for each
// product-location pair.
constexpr int Products = 5000;
constexpr int Locations = 40;

// The raw loop reads columns by position (0 the balance key, 2 the product code, 5 the lot, 7 the
// quantity), so reordering this select list changes what both loops sum.
const char* BalanceQuery =
    "select mea.ID_EST_ARMAZENA, mea.ID_PRODUTO, cp.CD_PRODUTO, cp.NM_PRODUTO, tla.SG_LOCAL_ARMAZENA,"
    " mea.NO_LOTE, mea.ID_PADRAO_QUALIDADE, mea.QT_EST_ARMAZENA"
    " from MOV_EST_ARMAZENA mea"
    " inner join CAD_PRODUTO cp on (cp.ID_PRODUTO = mea.ID_PRODUTO)"
    " inner join TAB_LOCAL_ARMAZENA tla on (tla.ID_LOCAL_ARMAZENA = mea.ID_LOCAL_ARMAZENA)"
    " where 0=0";

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;

    Fixture()
    {
        path = dir.filePath("bench.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        Query::exec(tr, "insert into CAD_PESSOA (ID_PESSOA, NM_PESSOA) values (1, 'Empresa')");
        Query::exec(tr, "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        Query::exec(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        // The only header; every line inserted by insertLines points to document 1.
        Query::exec(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                        " values (1, 'NF', 1, 1, current_date, 1)");
        Query prod(tr, "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (:ID, :CD, :NM)");
        for (int i = 1; i <= Products; ++i) {
            prod.setParam("ID", i);
            prod.setParam("CD", QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            prod.setParam("NM", QStringLiteral("Parafuso Sextavado Inox %1 mm").arg(i));
            prod.execute();
        }
        Query loc(tr, "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                      " ID_RESPONSAVEL) values (:ID, :SG, :DS, 1, 1)");
        for (int i = 1; i <= Locations; ++i) {
            loc.setParam("ID", i);
            loc.setParam("SG", QStringLiteral("A%1-01").arg(i, 2, 10, QLatin1Char('0')));
            loc.setParam("DS", QStringLiteral("Corredor %1").arg(i));
            loc.execute();
        }
        Query bal(tr, "insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                      " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) values (:P, 1, :L, :LOTE, -9, :QT)");
        for (int i = 0; i < BalanceRows; ++i) {
            bal.setParam("P", 1 + i % Products);
            // For i below 200,000, i / 5000 runs from 0 to 39, so each product-location pair
            // appears once; lot L<i> gives each row its own lot.
            bal.setParam("L", 1 + (i / Products) % Locations);
            bal.setParam("LOTE", QStringLiteral("L%1").arg(i));
            bal.setParam("QT", Decimal(i * 7 % 100000, 3));
            bal.execute();
        }
        // The copy of the line table without the balance triggers.
        Query::exec(tr, "create table MOV_ARMAZENA_PRO_COPIA (ID_ARMAZENA_PRO integer not null primary key,"
                        " ID_ARMAZENA integer, ID_PRODUTO integer not null, ID_APRES_PRODUTO integer not null,"
                        " ID_LOCAL_ARMAZENA integer not null, QT_ARMAZENA_PRO numeric(9,3) not null,"
                        " VL_FATOR_MOV integer, NO_LOTE varchar(20), ID_PADRAO_QUALIDADE integer)");
        // The copy is committed first; its foreign keys and index are then added in a separate
        // transaction.
        tr.commit();
        // ... with the same foreign keys and indexes as the real one.
        Query::exec(tr, "alter table MOV_ARMAZENA_PRO_COPIA add foreign key (ID_ARMAZENA) references MOV_ARMAZENA (ID_ARMAZENA) on delete cascade");
        Query::exec(tr, "alter table MOV_ARMAZENA_PRO_COPIA add foreign key (ID_PRODUTO) references CAD_PRODUTO (ID_PRODUTO)");
        Query::exec(tr, "alter table MOV_ARMAZENA_PRO_COPIA add foreign key (ID_APRES_PRODUTO) references TAB_APRES_PRODUTO (ID_APRES_PRODUTO)");
        Query::exec(tr, "alter table MOV_ARMAZENA_PRO_COPIA add foreign key (ID_LOCAL_ARMAZENA) references TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA)");
        Query::exec(tr, "create index IX_COPIA_QUALIDADE on MOV_ARMAZENA_PRO_COPIA (ID_PADRAO_QUALIDADE)");
        tr.commit();
        // Runs after the commit above, so the earlier tables are built in a new transaction.
        earlierUpkeep(tr);
    }

    // The earlier balance upkeep, on copies of the line and balance tables with the
    // indexes of that time (no unique balance key).
    static void earlierUpkeep(Transaction& tr)
    {
        // The procedure finds a balance with IS NOT DISTINCT FROM, so null lots and standards
        // still match; it inserts when no row is found and otherwise adds the delta, and it skips
        // a null or zero delta. The old balance table starts as a copy of the current balances,
        // and its sequence is moved past 1,000,000 for the keys the insert trigger assigns.
        runScript(tr, R"(
CREATE TABLE MOV_EST_ARMAZENA_ANTIGA (
    ID_EST_ARMAZENA INTEGER NOT NULL PRIMARY KEY, ID_PRODUTO INTEGER, ID_APRES_PRODUTO INTEGER,
    ID_LOCAL_ARMAZENA INTEGER, NO_LOTE VARCHAR(20), ID_PADRAO_QUALIDADE INTEGER, QT_EST_ARMAZENA NUMERIC(9,3), DT_LOTE DATE);
CREATE INDEX IX_ANTIGA_CHAVE ON MOV_EST_ARMAZENA_ANTIGA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE);
CREATE INDEX IX_ANTIGA_LOCAL ON MOV_EST_ARMAZENA_ANTIGA (ID_LOCAL_ARMAZENA, ID_APRES_PRODUTO);
CREATE INDEX IX_ANTIGA_QTDE ON MOV_EST_ARMAZENA_ANTIGA (QT_EST_ARMAZENA);
CREATE SEQUENCE GEN_ANTIGA;
CREATE TABLE MOV_ARMAZENA_PRO_ANTIGA (ID_ARMAZENA_PRO integer not null primary key,
    ID_ARMAZENA integer references MOV_ARMAZENA (ID_ARMAZENA) on delete cascade,
    ID_PRODUTO integer not null references CAD_PRODUTO (ID_PRODUTO),
    ID_APRES_PRODUTO integer not null references TAB_APRES_PRODUTO (ID_APRES_PRODUTO),
    ID_LOCAL_ARMAZENA integer not null references TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA),
    QT_ARMAZENA_PRO numeric(9,3) not null, VL_FATOR_MOV integer, NO_LOTE varchar(20), ID_PADRAO_QUALIDADE integer);
CREATE INDEX IX_ANTIGA_QUALIDADE ON MOV_ARMAZENA_PRO_ANTIGA (ID_PADRAO_QUALIDADE);
CREATE DESCENDING INDEX DX_ANTIGA ON MOV_ARMAZENA_PRO_ANTIGA (ID_ARMAZENA_PRO);
SET TERM ^ ;
CREATE TRIGGER MOV_EST_ARMAZENA_ANTIGA_BI FOR MOV_EST_ARMAZENA_ANTIGA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_EST_ARMAZENA IS NULL) THEN
    NEW.ID_EST_ARMAZENA = NEXT VALUE FOR GEN_ANTIGA;
END^
CREATE PROCEDURE SP_MOVE_ANTIGA (P_ID_PRODUTO INTEGER, P_ID_APRES_PRODUTO INTEGER, P_ID_LOCAL_ARMAZENA INTEGER,
  P_NO_LOTE VARCHAR(20), P_ID_PADRAO_QUALIDADE INTEGER, P_DELTA NUMERIC(18,3))
AS
DECLARE VARIABLE V_ID INTEGER;
BEGIN
  IF (P_DELTA IS NULL OR P_DELTA = 0) THEN
    EXIT;
  V_ID = NULL;
  SELECT FIRST 1 ID_EST_ARMAZENA FROM MOV_EST_ARMAZENA_ANTIGA
   WHERE ID_PRODUTO IS NOT DISTINCT FROM :P_ID_PRODUTO
     AND ID_APRES_PRODUTO IS NOT DISTINCT FROM :P_ID_APRES_PRODUTO
     AND ID_LOCAL_ARMAZENA IS NOT DISTINCT FROM :P_ID_LOCAL_ARMAZENA
     AND NO_LOTE IS NOT DISTINCT FROM :P_NO_LOTE
     AND ID_PADRAO_QUALIDADE IS NOT DISTINCT FROM :P_ID_PADRAO_QUALIDADE
    INTO :V_ID;
  IF (V_ID IS NULL) THEN
    INSERT INTO MOV_EST_ARMAZENA_ANTIGA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,
                                  ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA)
    VALUES (:P_ID_PRODUTO, :P_ID_APRES_PRODUTO, :P_ID_LOCAL_ARMAZENA, :P_NO_LOTE,
            :P_ID_PADRAO_QUALIDADE, :P_DELTA);
  ELSE
    UPDATE MOV_EST_ARMAZENA_ANTIGA SET QT_EST_ARMAZENA = COALESCE(QT_EST_ARMAZENA, 0) + :P_DELTA
     WHERE ID_EST_ARMAZENA = :V_ID;
END^
CREATE TRIGGER MOV_ARMAZENA_PRO_ANTIGA_AI FOR MOV_ARMAZENA_PRO_ANTIGA ACTIVE AFTER INSERT POSITION 0 AS
BEGIN
  EXECUTE PROCEDURE SP_MOVE_ANTIGA(NEW.ID_PRODUTO, NEW.ID_APRES_PRODUTO, NEW.ID_LOCAL_ARMAZENA,
    NEW.NO_LOTE, NEW.ID_PADRAO_QUALIDADE, NEW.QT_ARMAZENA_PRO * NEW.VL_FATOR_MOV);
END^
SET TERM ; ^
INSERT INTO MOV_EST_ARMAZENA_ANTIGA SELECT * FROM MOV_EST_ARMAZENA;
SET GENERATOR GEN_ANTIGA TO 1000000;
)");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Never told: the delay is longer than any round.
struct SilentHandler : LongWaitHandler {
    void longWaitStarted(LongCall&) override {}
    void longWaitFinished(LongCall&) override {}
};

// Declared ahead because the guarded variant, defined first, calls it.
void BM_FetchBalances_Layer(benchmark::State& state);

void BM_FetchBalances_LayerGuarded(benchmark::State& state)
{
    SilentHandler handler;
    // With a one-hour delay no round lasts long enough to trigger the handler; it is removed
    // afterwards so the benchmarks that follow run unguarded.
    setLongWaitHandler(&handler, std::chrono::hours(1));
    BM_FetchBalances_Layer(state);
    setLongWaitHandler(nullptr);
}

void BM_FetchBalances_Layer(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Transaction tr(*f.db);
        Query q(tr, BalanceQuery);
        q.open();
        std::int64_t rows = 0;
        std::int64_t sum = 0;
        while (q.next()) {
            const Row& r = q.row();
            // Uses the same four columns the raw loop reads, so both loops decode comparable work
            // and the fetch results are consumed.
            sum += r[0].integer() + r[7].decimal().units() + r[2].text().size() + r[5].text().size();
            ++rows;
        }
        if (rows != BalanceRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
        tr.commit();
    }
    state.SetItemsProcessed(state.iterations() * BalanceRows);
}

void BM_FetchBalances_RawApi(benchmark::State& state)
{
    using namespace Firebird;
    Fixture& f = fixture();
    IMaster* master = fb_get_master_interface();
    for (auto _ : state) {
        ThrowStatusWrapper st(master->getStatus());
        // Read committed, record version and no wait, built once and reused on every iteration.
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        IAttachment* att = f.db->attachment();
        ITransaction* tra = att->startTransaction(&st, sizeof tpb, tpb);
        // Dialect 3; the output metadata is fetched while the statement is prepared.
        IStatement* stmt = att->prepare(&st, tra, 0, BalanceQuery, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned off[8], nul[8];
        for (unsigned i = 0; i < 8; ++i) {
            off[i] = meta->getOffset(&st, i);
            nul[i] = meta->getNullOffset(&st, i);
        }
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        std::int64_t rows = 0;
        std::int64_t sum = 0;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            const unsigned char* b = buf.data();
            std::int32_t id, qt;
            // Copies the raw 32-bit key and the quantity's unscaled integer, which matches units()
            // in the layer loop.
            std::memcpy(&id, b + off[0], 4);
            std::memcpy(&qt, b + off[7], 4);
            std::uint16_t len2, len5;
            // Each varchar begins with a two-byte length, followed by its bytes.
            std::memcpy(&len2, b + off[2], 2);
            std::memcpy(&len5, b + off[5], 2);
            std::string_view cd(reinterpret_cast<const char*>(b + off[2] + 2), len2);
            // A lot whose null indicator is set counts as length 0.
            std::string_view lote(reinterpret_cast<const char*>(b + off[5] + 2), *reinterpret_cast<const short*>(b + nul[5]) ? 0 : len5);
            sum += id + qt + std::int64_t(cd.size()) + std::int64_t(lote.size());
            ++rows;
        }
        // Releases in reverse order of acquisition: cursor, metadata, statement, then the commit,
        // and the status last.
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
        st.dispose();
        if (rows != BalanceRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * BalanceRows);
}

// existing: every line moves one of the 200,000 balance rows already there (the common
// case: exits, entries into known lots); otherwise nearly every line opens a new balance.
void insertLines(benchmark::State& state, const QString& table, bool existing = false)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Transaction tr(*f.db);
        Query ins(tr, "insert into " + table + " (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                      " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                      " values (:ID, 1, :P, 1, :L, :QT, :F, :LOTE, -9)");
        for (int i = 1; i <= Lines; ++i) {
            ins.setParam("ID", i);
            // j sweeps the balance rows in a scattered order; in the existing case i = 1 gives j =
            // 7919, which is product 2920 at location 2 with lot L7919, exactly the fixture's row
            // 7919.
            const int j = int((std::int64_t(i) * 7919) % BalanceRows);
            // Without existing, product, location and the lot B<i % 997> never repeat together
            // within 100,000 lines, and no B lot exists beforehand, so the lines find no balance
            // to move.
            ins.setParam("P", existing ? 1 + j % Products : 1 + i % Products);
            ins.setParam("L", existing ? 1 + (j / Products) % Locations : 1 + i % Locations);
            // Quantities run from 1.000 to 5.999, and every third line carries factor -1, an exit.
            ins.setParam("QT", Decimal(1000 + i % 5000, 3));
            ins.setParam("F", i % 3 == 0 ? -1 : 1);
            ins.setParam("LOTE", existing ? QStringLiteral("L%1").arg(j) : QStringLiteral("B%1").arg(i % 997));
            ins.execute();
        }
        tr.rollback(); // leave the tables as they were for the next round
    }
    // Items are lines, so the reported rates compare directly across the upkeep variants.
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_InsertLines_WithTriggers(benchmark::State& state) { insertLines(state, "MOV_ARMAZENA_PRO"); }
void BM_InsertLines_NoTriggers(benchmark::State& state) { insertLines(state, "MOV_ARMAZENA_PRO_COPIA"); }
void BM_InsertLines_EarlierUpkeep(benchmark::State& state) { insertLines(state, "MOV_ARMAZENA_PRO_ANTIGA"); }
void BM_InsertLinesExisting_WithTriggers(benchmark::State& state) { insertLines(state, "MOV_ARMAZENA_PRO", true); }
void BM_InsertLinesExisting_EarlierUpkeep(benchmark::State& state) { insertLines(state, "MOV_ARMAZENA_PRO_ANTIGA", true); }

} // namespace

BENCHMARK(BM_FetchBalances_RawApi)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FetchBalances_Layer)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FetchBalances_LayerGuarded)->Unit(benchmark::kMillisecond)->MinTime(3);
// A fixed three iterations, because each round inserts and rolls back 100,000 lines.
BENCHMARK(BM_InsertLines_NoTriggers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertLines_EarlierUpkeep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertLines_WithTriggers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertLinesExisting_EarlierUpkeep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertLinesExisting_WithTriggers)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
