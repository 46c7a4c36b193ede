// Printing a shipment batch: the checks and the completion of its orders.
//   BM_ImprimeExpedicao vs BM_PisoPedidos: ExpedicaoPedido::Pendencias (the four
//     checks) and ExpedicaoPedido::Conclui (phase -6 and the log rows, one
//     commit), then the receipt's two statements opened, for a batch of 20
//     orders (40 volumes) on a database of 200,000 commercial documents, 200,000
//     payments, 100,000 volumes in 2,500 batches and 200,000 log rows; against
//     the floor of the same 20 orders updated by key and their 20 log rows
//     inserted through prepared statements with the keys known beforehand, and
//     one commit. Each iteration puts the orders back in phase -5 and removes
//     their log rows (untimed). Target: within 3x.
//   BM_ConclusaoEmConjunto: the completion alone as two set-based statements whose
//     condition is "id_nf_comercio in (select ... group by ...)", for comparison.
// Compare as ratios; absolute times depend on the machine.

#include "common/UnFuncoes.h"
#include "db/SchemaInstaller.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"
#include "shipping/ExpedicaoPedido.h"
#include "shipping/TfrmRelatorioExpedicaoPedido.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace platform::db;

namespace {

// Documents up to 50,000 start in phase -6 and the rest in -3, except the batch's 20 orders, which
// the script sets to -5.
constexpr int Documentos = 200000;
constexpr int PrimeiroPedido = 150001; // the batch's 20 orders: 150001 to 150020
constexpr int Pedidos = 20;
// Regular volumes get batch MOD(order, 2499) + 2, which is between 2 and 2500. So batch 1 holds
// only the 40 volumes of the batch's 20 orders.
constexpr int Lote = 1;

// Builds the database once and keeps its connection. It also keeps a general transaction
// registered through DefineTransacaoGeral for the code being measured.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Transaction> geral;

    Fixture()
    {
        const QString path = dir.filePath("expedicao.fdb");
        schema::createDatabase(path);
        db = std::make_unique<Database>(path);
        db->open();
        Transaction tr(*db);
        // %1 to %4 become Documentos, Pedidos, PrimeiroPedido and Lote. Regular volumes go two per
        // order, because (I + 1) / 2 maps volumes 1 and 2 to order 1, and they are numbered 1 and
        // 2 by 2 - MOD(I, 2). Each document also gets one payment and one log row with -5. The -5
        // log rows are never removed by restaura.
        runScript(tr, QStringLiteral(R"(
INSERT INTO CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, NO_CNPJ_CPF) VALUES (1, '1', 'Empresa', 'EMPRESA', '12345678000195');
INSERT INTO CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NO_CEP) VALUES (1, 1, '01310100');
INSERT INTO TAB_MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, NM_MODALIDADE) VALUES (1, 'SEDEX');
INSERT INTO TAB_SITUACAO_COBRANCA (ID_SITUACAO_COBRANCA, DS_SITUACAO_COBRANCA, ST_LIBERADO_FINANCEIRO) VALUES (1, 'Liberada', 'S');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 2500) DO
  BEGIN
    INSERT INTO MOV_EXPEDICAO (ID_EXPEDICAO, DH_EXPEDICAO, NM_RESPONSAVEL_COLETA, NO_CPF)
      VALUES (:I, DATEADD(:I HOUR TO TIMESTAMP '2024-01-01 08:00:00'), 'Coletor ' || :I, '52998224725');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %1) DO
  BEGIN
    INSERT INTO MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_ST_NF, ID_SITUACAO_ORCAMENTO, ID_EMPRESA,
                                 ID_DESTINATARIO_REMETENTE, ID_END_ENTREGA, VL_TOTAL_NF)
      VALUES (:I, 'PV', :I, 3, IIF(:I <= 50000, -6, -3), 1, 1, 1, 100.25);
    INSERT INTO MOV_FINANCEIRO (ID_FINANCEIRO, ID_NF_COMERCIO, ID_SITUACAO_COBRANCA) VALUES (:I, :I, 1);
    INSERT INTO MOV_LOG_CONTROLE (ID_LOG_EVENTO, DH_LOG_EVENTO, ID_LOG_USUARIO, ID_LOG_REGISTRO, DS_LOG_OBSERVACAO, ID_NOVO_CONTEUDO)
      VALUES (13, TIMESTAMP '2024-01-01 08:00:00', 1, :I, 'Mudança de Fase de: Em Contagem para : Em Expedição', -5);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100000) DO
  BEGIN
    INSERT INTO MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, ID_MODALIDADE_TRANSPORTE, ST_AR,
                                  QT_VOLUME, ST_CANCELADA, ID_EXPEDICAO)
      VALUES (:I, (:I + 1) / 2, 'SS' || LPAD(:I, 9, '0') || 'BR', 2 - MOD(:I, 2), 1, 'N', 2, 'N', MOD((:I + 1) / 2, 2499) + 2);
    I = I + 1;
  END
  I = 0;
  WHILE (I < %2) DO
  BEGIN
    UPDATE MOV_NF_COMERCIO SET ID_SITUACAO_ORCAMENTO = -5 WHERE ID_NF_COMERCIO = %3 + :I;
    INSERT INTO MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, ID_MODALIDADE_TRANSPORTE, ST_AR,
                                  QT_VOLUME, ST_CANCELADA, ID_EXPEDICAO)
      VALUES (200001 + 2 * :I, %3 + :I, 'PX' || LPAD(2 * :I, 9, '0') || 'BR', 1, 1, 'S', 2, 'N', %4);
    INSERT INTO MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, ID_MODALIDADE_TRANSPORTE, ST_AR,
                                  QT_VOLUME, ST_CANCELADA, ID_EXPEDICAO)
      VALUES (200002 + 2 * :I, %3 + :I, 'PX' || LPAD(2 * :I + 1, 9, '0') || 'BR', 2, 1, 'S', 2, 'N', %4);
    I = I + 1;
  END
END^
SET TERM ; ^
)")
                          .arg(Documentos)
                          .arg(Pedidos)
                          .arg(PrimeiroPedido)
                          .arg(Lote));
        tr.commit();
        // Statistics are refreshed after the fill, so the plans match a database in regular use.
        schema::refreshStatistics(*db);
        geral = std::make_unique<Transaction>(*db);
        DefineTransacaoGeral(geral.get());
    }

    // The batch's orders back in phase -5, without the log rows a run wrote.
    void restaura()
    {
        Transaction tr(*db);
        // Puts the 20 orders back in phase -5 and deletes only their -6 log rows, which a run
        // adds. The original -5 rows stay.
        Query::exec(tr, QStringLiteral("update MOV_NF_COMERCIO set ID_SITUACAO_ORCAMENTO = -5 where ID_NF_COMERCIO between %1 and %2")
                            .arg(PrimeiroPedido)
                            .arg(PrimeiroPedido + Pedidos - 1));
        Query::exec(tr, QStringLiteral("delete from MOV_LOG_CONTROLE where ID_LOG_REGISTRO between %1 and %2 and ID_NOVO_CONTEUDO = -6")
                            .arg(PrimeiroPedido)
                            .arg(PrimeiroPedido + Pedidos - 1));
        tr.commit();
        // Ending the general transaction makes the code under test start from a snapshot that sees
        // the restore.
        if (geral->isActive())
            geral->commit();
    }

    // Each completion must leave exactly one -6 log row per order, that is 20.
    std::int64_t logsDaExpedicao()
    {
        Transaction tr(*db);
        Query q(tr, QStringLiteral("select count(*) from MOV_LOG_CONTROLE where ID_LOG_REGISTRO between %1 and %2 and ID_NOVO_CONTEUDO = -6")
                        .arg(PrimeiroPedido)
                        .arg(PrimeiroPedido + Pedidos - 1));
        q.open();
        q.next();
        return q.value(0).toInteger();
    }
};

Fixture& fixture()
{
    // Built on first use and shared by all three benchmarks, so the fill is paid once.
    static Fixture f;
    return f;
}

void BM_ImprimeExpedicao(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.restaura();
        state.ResumeTiming();
        // An empty list from Pendencias means the batch passed the four checks. Otherwise the
        // benchmark stops, because the timing would not include the completion.
        if (!ExpedicaoPedido::Pendencias(Lote).isEmpty()) {
            state.SkipWithError("the batch was refused");
            break;
        }
        ExpedicaoPedido::Conclui(Lote);
        // The receipt is built and loaded inside the timer. Passing its row count through
        // DoNotOptimize keeps that work from being dropped.
        TfrmRelatorioExpedicaoPedido recibo;
        recibo.Carrega(Lote);
        benchmark::DoNotOptimize(recibo.IBQ_Relatorio->recordCount());
        state.PauseTiming();
        if (f.logsDaExpedicao() != Pedidos)
            state.SkipWithError("wrong number of log rows");
        state.ResumeTiming();
    }
}

void BM_PisoPedidos(benchmark::State& state)
{
    Fixture& f = fixture();
    // One transaction is started and committed on each iteration.
    Transaction tr(*f.db);
    for (auto _ : state) {
        state.PauseTiming();
        f.restaura();
        state.ResumeTiming();
        tr.start();
        // The statements are created inside the timed part on each iteration, then run once per
        // order with only the key changing.
        Query log(tr, QStringLiteral("insert into MOV_LOG_CONTROLE (ID_LOG_EVENTO, DH_LOG_EVENTO, ID_LOG_USUARIO, ID_LOG_REGISTRO,"
                                     " DS_LOG_OBSERVACAO, ID_NOVO_CONTEUDO) values (13, current_timestamp, 1, :PEDIDO,"
                                     " 'Mudança de Fase de: Em Expedição para : Despacho Completo', -6)"));
        Query fase(tr, QStringLiteral("update MOV_NF_COMERCIO set ID_SITUACAO_ORCAMENTO = -6 where ID_NF_COMERCIO = :PEDIDO"));
        // The keys are the known range of 20 orders. The floor never reads the volumes to find
        // them.
        for (int p = PrimeiroPedido; p < PrimeiroPedido + Pedidos; ++p) {
            log.setParam(QStringLiteral("PEDIDO"), p);
            log.execute();
            fase.setParam(QStringLiteral("PEDIDO"), p);
            fase.execute();
        }
        tr.commit();
        state.PauseTiming();
        if (f.logsDaExpedicao() != Pedidos)
            state.SkipWithError("wrong number of log rows");
        state.ResumeTiming();
    }
}

// For comparison: the completion written as one set-based statement each, with the
// condition "id_nf_comercio in (select ... group by ...)" that Firebird 3 answers by
// reading the whole order table.
void BM_ConclusaoEmConjunto(benchmark::State& state)
{
    Fixture& f = fixture();
    Transaction tr(*f.db);
    // The shared condition picks the batch's orders. The group by yields each order once, although
    // it has two volumes.
    const QString pedidosDoLote = QStringLiteral(" where mc.id_nf_comercio in (select mne.id_nf_comercio from mov_nf_expedicao mne"
                                                 " where mne.id_expedicao = %1 group by mne.id_nf_comercio)")
                                      .arg(Lote);
    for (auto _ : state) {
        state.PauseTiming();
        f.restaura();
        state.ResumeTiming();
        tr.start();
        // The log insert runs before the update. It logs only when the old phase description
        // differs from that of -6, and once the update has run they would be equal, so no rows
        // would be logged.
        Query::exec(tr, QStringLiteral("insert into mov_log_controle (ID_LOG_EVENTO, DH_LOG_EVENTO, ID_LOG_USUARIO, ID_LOG_REGISTRO,"
                                       " DS_LOG_OBSERVACAO, ID_NOVO_CONTEUDO) select 13, current_timestamp, 1, mc.id_nf_comercio,"
                                       " 'Mudança de Fase de: ' || fso.ds_situacao_orcamento || ' para : ' || fso2.ds_situacao_orcamento, -6"
                                       " from mov_nf_comercio mc"
                                       " left join fix_situacao_orcamento fso on (fso.id_situacao_orcamento = mc.id_situacao_orcamento)"
                                       " left join fix_situacao_orcamento fso2 on (fso2.id_situacao_orcamento = -6)")
                            + pedidosDoLote + QStringLiteral(" and fso.ds_situacao_orcamento <> fso2.ds_situacao_orcamento"));
        Query::exec(tr, QStringLiteral("update mov_nf_comercio mc set mc.id_situacao_orcamento = -6") + pedidosDoLote);
        tr.commit();
        state.PauseTiming();
        if (f.logsDaExpedicao() != Pedidos)
            state.SkipWithError("wrong number of log rows");
        state.ResumeTiming();
    }
}

} // namespace

// Times are shown in milliseconds of wall-clock time, so waits outside this thread's CPU are
// counted.
BENCHMARK(BM_ConclusaoEmConjunto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImprimeExpedicao)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PisoPedidos)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The Qt application object exists before any benchmark runs the Qt-based code under test.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
