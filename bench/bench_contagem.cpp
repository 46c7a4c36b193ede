// The exit written at the end of an item count without divergence.
//   BM_SaidaContagem vs BM_PisoLinhas: GravaSaidaContagem for a separation location
//     with 200 balance rows (reading the order, the header under a new key, the
//     balances, and one line per balance row under new keys) on a database holding
//     1,000,000 movement lines, against the floor of the same 200 line inserts with
//     their keys known beforehand through one prepared statement. The balance
//     triggers fire in both; each iteration is rolled back (untimed), so every
//     iteration meets the same database. Target: within 1.5x.
// Compare as ratios; absolute times depend on the machine.

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"
#include "shipping/ContagemConferencia.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace platform::db;

namespace {

constexpr int Linhas = 1000000;
constexpr int Saldos = 200;
constexpr int Pedido = 1;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    Fixture()
    {
        const QString path = dir.filePath("contagem.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        // The history is filled with the upkeep off (as a restore leaves it), then
        // the balances of the separation location are written as the upkeep would.
        for (const char* t : {"MOV_ARMAZENA_PRO_AI", "MOV_ARMAZENA_PRO_AU", "MOV_ARMAZENA_PRO_AD"})
            Query::exec(tr, QStringLiteral("alter trigger %1 inactive").arg(QString::fromLatin1(t)));
        tr.commit();
        runScript(tr, QStringLiteral(R"(
INSERT INTO CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) VALUES (1, '1', 'Cliente', 'CLIENTE');
INSERT INTO TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) VALUES (1, 'UN', 'Unidade');
INSERT INTO TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) VALUES (1, 'Compra', 'E');
INSERT INTO TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) VALUES (2, 'Expedição', 'S');
UPDATE TAB_PARAMETRO SET ID_MOTIVO_SAIDA = 2;
INSERT INTO TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)
  VALUES (1, 'SEP', 'Separação', 1, 1);
INSERT INTO TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)
  VALUES (2, 'DEP', 'Depósito', 1, 1);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 1000) DO
  BEGIN
    INSERT INTO CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) VALUES (:I, 'P' || :I, 'Produto ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %1 / 10) DO
  BEGIN
    INSERT INTO MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)
      VALUES (:I, 'NF', :I, 1, DATEADD(MOD(:I, 700) DAY TO DATE '2024-01-01'), 1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %1) DO
  BEGIN
    INSERT INTO MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,
                                  QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)
      VALUES (:I, (:I - 1) / 10 + 1, MOD(:I, 1000) + 1, 1, 2, 5, 1, 'L' || MOD(:I, 7), -9);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO
  BEGIN
    INSERT INTO MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA)
      VALUES (MOD(:I, 100) + 1, 1, 1, 'S' || :I, -9, 2.125);
    I = I + 1;
  END
END^
SET TERM ; ^
INSERT INTO MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_ST_NF, ID_SITUACAO_ORCAMENTO, ID_LOCAL_ARMAZENA,
  ID_DESTINATARIO_REMETENTE) VALUES (1, 'PED', 4521, 3, -4, 1, 1);
)").arg(Linhas).arg(Saldos));
        tr.commit();
        for (const char* t : {"MOV_ARMAZENA_PRO_AI", "MOV_ARMAZENA_PRO_AU", "MOV_ARMAZENA_PRO_AD"})
            Query::exec(tr, QStringLiteral("alter trigger %1 active").arg(QString::fromLatin1(t)));
        tr.commit();
        schema::refreshStatistics(*db);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SaidaContagem(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        tr.start();
        const int cabecalho = GravaSaidaContagem(tr, Pedido, 2);
        state.PauseTiming();
        Query conta(tr, QStringLiteral("select count(*) from mov_armazena_pro where id_armazena = %1").arg(cabecalho));
        conta.open();
        if (!conta.next() || conta.value(0).toInteger() != Saldos)
            state.SkipWithError("wrong number of lines");
        conta.close();
        tr.rollback();
        state.ResumeTiming();
    }
}

void BM_PisoLinhas(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    for (auto _ : state) {
        state.PauseTiming();
        tr.start();
        const int cabecalho = Linhas / 10 + 1;
        Query::exec(tr, QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                                       " values (%1, 'EX', 4521, 2, '2026-03-14', 1)")
                            .arg(cabecalho));
        std::vector<Row> saldos;
        {
            Query q(tr, QStringLiteral("select id_produto, id_apres_produto, id_local_armazena, qt_est_armazena, no_lote, id_padrao_qualidade"
                                       " from mov_est_armazena where id_local_armazena = 1 order by id_est_armazena"));
            q.open();
            saldos = q.fetchAll();
        }
        int chave = Linhas + 1;
        state.ResumeTiming();
        Query insere(tr, QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                        " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                                        " values (:ID, :CAB, :PR, :AP, :LOC, :QT, -1, :LOTE, :PAD)"));
        for (const Row& s : saldos) {
            insere.setParam(QStringLiteral("ID"), chave++);
            insere.setParam(QStringLiteral("CAB"), cabecalho);
            insere.setParam(QStringLiteral("PR"), s[0]);
            insere.setParam(QStringLiteral("AP"), s[1]);
            insere.setParam(QStringLiteral("LOC"), s[2]);
            insere.setParam(QStringLiteral("QT"), s[3]);
            insere.setParam(QStringLiteral("LOTE"), s[4]);
            insere.setParam(QStringLiteral("PAD"), s[5]);
            insere.execute();
        }
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaidaContagem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PisoLinhas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
