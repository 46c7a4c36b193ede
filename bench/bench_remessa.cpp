// What printing a packaging remittance writes.
//   BM_ImprimeRemessa vs BM_PisoCabecalhos: the remittance's exit lines counted, its
//     ten exit documents marked remitted and the phase event fired for its commercial
//     document (with its log row), on a database of 500,000 stock document headers,
//     against the floor of updating the same ten headers by key through one prepared
//     statement. BM_MarcaPorSubconsulta times the single "id_armazena in (select ...)"
//     update for comparison. Each iteration is rolled back (untimed), so every
//     iteration meets the same database. Target: within 3x of the floor.
// Compare as ratios; absolute times depend on the machine.

#include "db/SchemaInstaller.h"
#include "packaging/RemessaEmbalagem.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace platform::db;

namespace {

// Header ids run from 1 to this count, and each header's document number equals its id; odd ids
// get reason 2 (an exit, 'S'), and ids above this count minus 20 point to commercial document 1.
constexpr int Cabecalhos = 500000;
// Identity of the single packaging row seeded below; its ten lines have order numbers 499,999,
// 499,997 down to 499,981 (count minus 2i plus 1), all odd and all within the last twenty headers.
constexpr int Remessa = 1;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    Fixture()
    {
        const QString path = dir.filePath("remessa.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        runScript(tr, QStringLiteral(R"(
INSERT INTO CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) VALUES (1, '1', 'Cliente', 'CLIENTE');
INSERT INTO TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) VALUES (1, 'UN', 'Unidade');
INSERT INTO TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) VALUES (1, 'Compra', 'E');
INSERT INTO TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) VALUES (2, 'Venda', 'S');
INSERT INTO CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) VALUES (1, 'P1', 'Produto');
INSERT INTO MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_NAT_OPERACAO, ID_SITUACAO_ORCAMENTO) VALUES (1, 1, -3);
INSERT INTO MOV_ATUALIZACAO_FASE_DOC (ID_NAT_OPERACAO, ID_EVENTO_FASE, ID_SITUACAO_ORCAMENTO) VALUES (1, -151, -4);
INSERT INTO MOV_EMBALAGEM (ID_EMBALAGEM, DT_REMESSA, ID_VENDEDOR, ID_TP_EMBALAGEM, NO_EMBALAGEM, OP_RETORNO)
  VALUES (1, '2026-12-01', 1, 1, 'E1', 'S');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %1) DO
  BEGIN
    INSERT INTO MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_NF_COMERCIO)
      VALUES (:I, 'SAI', :I, MOD(:I, 2) + 1, DATEADD(MOD(:I, 700) DAY TO DATE '2024-01-01'), 1, IIF(:I > %1 - 20, 1, NULL));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 10) DO
  BEGIN
    INSERT INTO MOV_EMBALAGEM_PRODUTO (ID_EMBALAGEM_PRODUTO, ID_EMBALAGEM, CD_SUBDIVISAO, ID_PRODUTO, ID_APRES_PRODUTO,
                                       QT_PRODUTO, DS_SERIE, NO_PEDIDO, NO_LOTE)
      VALUES (:I, 1, 'A' || :I, 1, 1, 2, 'SAI', %1 - 2 * :I + 1, NULL);
    I = I + 1;
  END
END^
SET TERM ; ^
)").arg(Cabecalhos));
        tr.commit();
        schema::refreshStatistics(*db);
    }
};

Fixture& fixture()
{
    // Built on the first call, outside any timing loop, and shared by all three benchmarks, so the
    // 500,000 headers are seeded only once per process.
    static Fixture f;
    return f;
}

void BM_ImprimeRemessa(benchmark::State& state)
{
    Fixture& f = fixture();
    // One transaction object is restarted each iteration and rolled back in the paused section, so
    // no iteration's marks survive into the next.
    Transaction tr(*f.db);
    for (auto _ : state) {
        tr.start();
        // Ten because each packaging line matches exactly one exit header, by series 'SAI' and
        // order number.
        if (ContaLinhasSaida(tr, Remessa) != 10)
            state.SkipWithError("wrong number of exit lines");
        MarcaDocumentosRemetidos(tr, Remessa, QDate(2026, 12, 13));
        // The seeded phase row maps nature 1 and event -151 to situation -4, while commercial
        // document 1 starts at -3, so any other result means the phase did not change.
        if (DisparaEventoRemessa(tr, Remessa) != QLatin1String("-4"))
            state.SkipWithError("the phase did not change");
        state.PauseTiming();
        // Checked untimed: no header has DT_REFERENCIA at seeding, so exactly the ten marked
        // headers must have it now.
        Query conta(tr, QStringLiteral("select count(*) from mov_armazena where dt_referencia is not null"));
        conta.open();
        if (!conta.next() || conta.value(0).toInteger() != 10)
            state.SkipWithError("wrong number of documents marked");
        conta.close();
        tr.rollback();
        state.ResumeTiming();
    }
}

void BM_PisoCabecalhos(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        tr.start();
        Query q(tr, QStringLiteral("update mov_armazena set dt_referencia = :data where id_armazena = :id"));
        for (int i = 1; i <= 10; ++i) {
            q.setParam(QStringLiteral("data"), Value(QDate(2026, 12, 13)));
            // For i = 1 to 10 this gives ids 499,999 down to 499,981, the same ten headers the
            // remittance marks, since id equals document number.
            q.setParam(QStringLiteral("id"), Value(Cabecalhos - 2 * i + 1));
            q.execute();
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}

void BM_MarcaPorSubconsulta(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        tr.start();
        // The whole marking as one statement; the join through TAB_MOTIVO_MOV keeps only exit
        // headers, and the filter on a null reference date skips headers already marked.
        Query::exec(tr, QStringLiteral(
                            " update mov_armazena set dt_referencia = current_date where id_armazena in ( select ma.id_armazena from"
                            " mov_embalagem_produto mep inner join mov_armazena ma on (ma.tp_documento = mep.ds_serie and"
                            " ma.no_documento = mep.no_pedido) inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"
                            " where mep.id_embalagem = 1 and ma.dt_referencia is null and tmm.tp_mov = 'S'"
                            " group by mep.ds_serie, mep.no_pedido, ma.id_armazena)"));
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}

} // namespace

// Wall-clock time, so time spent waiting on the database counts, not only this process's CPU time.
BENCHMARK(BM_ImprimeRemessa)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PisoCabecalhos)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at three iterations instead of letting the library choose the count.
BENCHMARK(BM_MarcaPorSubconsulta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
