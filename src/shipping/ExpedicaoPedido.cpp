/*
 * Keeps the shipping batches (mov_expedicao) to which scanned volumes of labelled orders are
 * attached. Each writing method runs its step through numaTransacao, in a unit of its own that is
 * committed once, while ProximoNumero and Pendencias read through the program's general
 * transaction. The expected path is: Grava creates the batch; IncluiVolume and ExcluiVolume attach
 * or release volumes by tracking code; Pendencias lists what blocks the batch; Conclui logs and
 * moves each of its orders to phase -6. Cancela releases the batch's volumes and deletes it. The
 * static hook entreLeituraEGravacao, when set, runs inside IncluiVolume between the read and the
 * update.
 */
#include "shipping/ExpedicaoPedido.h"

#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <type_traits>

using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;

// Empty by default; IncluiVolume calls it only when it is set.
std::function<void()> ExpedicaoPedido::entreLeituraEGravacao;

namespace {

// Runs one step in a unit of its own on the program's connection, committed
// once; a failure leaves nothing of it.
template <class F>
auto numaTransacao(F&& passo)
{
    // A separate unit on the same database as the general transaction, waiting at most
    // EsperaBloqueio on a locked row.
    Transaction tr(TransacaoGeral().database());
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    try {
        // The branch is chosen from the step's return type, so a step that returns nothing and a
        // step that returns a value both commit after the step.
        if constexpr (std::is_void_v<decltype(passo(tr))>) {
            passo(tr);
            tr.commit();
        } else {
            auto resultado = passo(tr);
            tr.commit();
            return resultado;
        }
    } catch (...) {
        // Rolls back only while the unit is still active, then passes the same exception on.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
}

// The series and number of the orders a check statement lists: "PV - 1001".
QString documento(const Query& q)
{
    // Reads by column name, so each statement passed here must select DS_SERIE_NF and
    // NR_NOTA_FISCAL.
    return q.value(QStringLiteral("DS_SERIE_NF")).toString().trimmed() + QStringLiteral(" - ")
        + q.value(QStringLiteral("NR_NOTA_FISCAL")).toString();
}

// The first order a check statement lists, or empty text.
QString primeiroDocumento(Transaction& tr, const QString& comando, int expedicao)
{
    // Only the first row is read; the caller's ORDER BY decides which order is named.
    Query q(tr, comando);
    q.setParam(QStringLiteral("EXPEDICAO"), expedicao);
    q.open();
    const QString doc = q.next() ? documento(q) : QString();
    q.close();
    return doc;
}

// The orders of a batch, each once (its volumes found through their batch's index).
std::vector<std::int64_t> pedidosDaExpedicao(Transaction& tr, int expedicao)
{
    // Distinct, because each order has one row per volume.
    Query q(tr, QStringLiteral(" select distinct mne.id_nf_comercio from mov_nf_expedicao mne where mne.id_expedicao = :EXPEDICAO"));
    q.setParam(QStringLiteral("EXPEDICAO"), expedicao);
    q.open();
    std::vector<std::int64_t> pedidos;
    while (q.next())
        pedidos.push_back(q.value(0).toInteger());
    q.close();
    return pedidos;
}

} // namespace

QString ExpedicaoPedido::Mensagem(Resultado resultado)
{
    // The success results give empty text; every refusal has its message.
    switch (resultado) {
    case Resultado::Incluido:
    case Resultado::Excluido: return {};
    case Resultado::JaNestaExpedicao: return QStringLiteral("Este Código de Rastreamento ja está incluído nesta expedição.");
    case Resultado::Cancelado: return QStringLiteral("Este Código de Rastreamento está CANCELADO.");
    case Resultado::NaoEncontrado: return QStringLiteral("Código de Rastreamento não encontrado.");
    case Resultado::EmOutraExpedicao: return QStringLiteral("Este Código de Rastreamento já esta incluído em outra expedição.");
    case Resultado::ForaDaExpedicao: return QStringLiteral("Este Código de Rastreamento não esta incluído nesta expedição.");
    }
    return {};
}

int ExpedicaoPedido::ProximoNumero()
{
    Transaction& tr = TransacaoGeral();
    // The number is only read, not reserved: Grava does not take it and draws its own key, which
    // it returns.
    const int numero = ProximoID(tr, QStringLiteral("mov_expedicao"), QStringLiteral("id_expedicao"));
    return numero;
}

int ExpedicaoPedido::Grava(const QDateTime& dataHora, const QString& nome, const QString& cpf)
{
    return numaTransacao([&](Transaction& tr) {
        Query insere(tr, QStringLiteral(" insert into mov_expedicao (ID_EXPEDICAO, DH_EXPEDICAO, NM_RESPONSAVEL_COLETA, NO_CPF)"
                                         " values (:ID, :DATAHORA, :NOME, :CPF)"));
        // The statement is prepared once outside the lambda, so each key retry only binds new
        // values.
        return GravaComNovaChave(tr, QStringLiteral("MOV_EXPEDICAO"), QStringLiteral("ID_EXPEDICAO"), [&](int id) {
            insere.setParam(QStringLiteral("ID"), id);
            insere.setParam(QStringLiteral("DATAHORA"), dataHora);
            insere.setParam(QStringLiteral("NOME"), nome);
            insere.setParam(QStringLiteral("CPF"), cpf);
            insere.execute();
        });
    });
}

ExpedicaoPedido::Resultado ExpedicaoPedido::IncluiVolume(int expedicao, const QString& codigo)
{
    return numaTransacao([&](Transaction& tr) {
        {
            Query conta(tr, QStringLiteral(" select count(*) as qtde from mov_nf_expedicao where cd_rastreamento = :CODIGO"
                                           " and id_expedicao = :EXPEDICAO"));
            conta.setParam(QStringLiteral("CODIGO"), codigo);
            conta.setParam(QStringLiteral("EXPEDICAO"), expedicao);
            conta.open();
            // A code already in this batch is reported before anything else is checked.
            if (conta.next() && conta.value(0).toInteger() > 0)
                return Resultado::JaNestaExpedicao;
        }
        // Coalesce lets a volume outside every batch pass the comparison; with batch 0 such a
        // volume is filtered out and reads as NaoEncontrado.
        Query volume(tr, QStringLiteral(" select id_nf_expedicao, st_cancelada, id_expedicao from mov_nf_expedicao"
                                        " where cd_rastreamento = :CODIGO and Coalesce(id_expedicao, 0) <> :EXPEDICAO"
                                        " order by id_nf_expedicao"));
        volume.setParam(QStringLiteral("CODIGO"), codigo);
        volume.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        volume.open();
        if (!volume.next())
            return Resultado::NaoEncontrado;
        // Only the first matching row, the lowest key, decides: a batch on it wins over a
        // cancellation mark.
        if (!volume.value(QStringLiteral("ID_EXPEDICAO")).isNull())
            return Resultado::EmOutraExpedicao;
        if (volume.value(QStringLiteral("ST_CANCELADA")).toString() == QLatin1String("S"))
            return Resultado::Cancelado;
        const std::int64_t id = volume.value(QStringLiteral("ID_NF_EXPEDICAO")).toInteger();
        volume.close();
        if (entreLeituraEGravacao)
            entreLeituraEGravacao();
        // Only while the volume is still outside every batch: a scan of another
        // workstation that took it meanwhile is not undone.
        Query atualiza(tr, QStringLiteral(" update mov_nf_expedicao set id_expedicao = :EXPEDICAO where id_nf_expedicao = :ID"
                                          " and id_expedicao is null"));
        atualiza.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        atualiza.setParam(QStringLiteral("ID"), id);
        atualiza.execute();
        // Zero rows means the volume got a batch between the read and the update.
        return atualiza.rowsAffected() == 1 ? Resultado::Incluido : Resultado::EmOutraExpedicao;
    });
}

ExpedicaoPedido::Resultado ExpedicaoPedido::ExcluiVolume(int expedicao, const QString& codigo)
{
    return numaTransacao([&](Transaction& tr) {
        Query volume(tr, QStringLiteral(" select id_nf_expedicao from mov_nf_expedicao where cd_rastreamento = :CODIGO"
                                        " and st_cancelada <> 'S' and id_expedicao = :EXPEDICAO order by id_nf_expedicao"));
        volume.setParam(QStringLiteral("CODIGO"), codigo);
        volume.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        volume.open();
        // Cancelled volumes and volumes of other batches are both reported as outside this batch.
        if (!volume.next())
            return Resultado::ForaDaExpedicao;
        const std::int64_t id = volume.value(0).toInteger();
        volume.close();
        Query atualiza(tr, QStringLiteral(" update mov_nf_expedicao set id_expedicao = null where id_nf_expedicao = :ID"
                                          " and id_expedicao = :EXPEDICAO"));
        atualiza.setParam(QStringLiteral("ID"), id);
        atualiza.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        atualiza.execute();
        // Excluido is returned even when the guarded update changed no row.
        return Resultado::Excluido;
    });
}

void ExpedicaoPedido::Cancela(int expedicao)
{
    numaTransacao([&](Transaction& tr) {
        // The volumes are released before the header is deleted, in the same unit, so a failure
        // leaves both as they were.
        Query libera(tr, QStringLiteral(" update mov_nf_expedicao set id_expedicao = null where id_expedicao = :EXPEDICAO"));
        libera.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        libera.execute();
        Query exclui(tr, QStringLiteral(" delete from mov_expedicao where id_expedicao = :EXPEDICAO"));
        exclui.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        exclui.execute();
    });
}

// Checks run in order and stop at the first kind of problem: missing volumes name every order
// concerned, while status, phase and finance name only the first order in series and number order.
QStringList ExpedicaoPedido::Pendencias(int expedicao)
{
    Transaction& tr = TransacaoGeral();
    QStringList mensagens;
    {
        // The subquery counts the order's volumes that are in no batch and not cancelled; grouping
        // gives one row per order of the batch.
        Query faltando(tr, QStringLiteral(
            " select (select Coalesce(count(*), 0) from mov_nf_expedicao m1 where m1.id_nf_comercio = mne.id_nf_comercio"
            " and m1.id_expedicao is null and m1.st_cancelada <> 'S') as qtde, mc.ds_serie_nf, mc.nr_nota_fiscal"
            " from mov_nf_expedicao mne"
            " inner join mov_nf_comercio mc on (mc.id_nf_comercio = mne.id_nf_comercio)"
            " where mne.id_expedicao = :EXPEDICAO"
            " and (select Coalesce(count(*), 0) from mov_nf_expedicao m1 where m1.id_nf_comercio = mne.id_nf_comercio"
            " and m1.id_expedicao is null and m1.st_cancelada <> 'S') > 0"
            " group by mne.id_expedicao, mne.id_nf_comercio, mc.ds_serie_nf, mc.nr_nota_fiscal"));
        faltando.setParam(QStringLiteral("EXPEDICAO"), expedicao);
        faltando.open();
        while (faltando.next())
            mensagens << QStringLiteral("Esta faltando ") + faltando.value(QStringLiteral("QTDE")).toString()
                             + QStringLiteral(" volume(s) para expedição do documento ") + documento(faltando) + QStringLiteral(".");
        faltando.close();
    }
    if (!mensagens.isEmpty())
        return mensagens;

    const QString pedidos = QStringLiteral(" select mc.ds_serie_nf, mc.nr_nota_fiscal from mov_nf_expedicao mne"
                                           " inner join mov_nf_comercio mc on (mc.id_nf_comercio = mne.id_nf_comercio)");
    const QString daExpedicao = QStringLiteral(" where mne.id_expedicao = :EXPEDICAO");
    const QString ordem = QStringLiteral(" group by mc.ds_serie_nf, mc.nr_nota_fiscal order by mc.ds_serie_nf, mc.nr_nota_fiscal");

    // A status or phase left empty is neither of the accepted ones.
    QString doc = primeiroDocumento(tr, pedidos + daExpedicao + QStringLiteral(" and (Coalesce(mc.id_st_nf, 0) not in (3, 5))") + ordem,
                                    expedicao);
    if (!doc.isEmpty())
        return {QStringLiteral("O pedido ") + doc + QStringLiteral(" deve estar Impresso ou Arquivado.")};
    // Per the message below, phases -5 and -6 are In Shipping and Fully Dispatched.
    doc = primeiroDocumento(tr, pedidos + daExpedicao + QStringLiteral(" and (Coalesce(mc.id_situacao_orcamento, 0) not in (-5, -6))") + ordem,
                            expedicao);
    if (!doc.isEmpty())
        return {QStringLiteral("O pedido ") + doc + QStringLiteral(" deve estar na fase Em Expedição ou Despacho Completo.")};
    // A payment whose collection situation is missing or carries no flag is not released.
    doc = primeiroDocumento(tr,
                            pedidos
                                + QStringLiteral(" inner join mov_financeiro mf on (mf.id_nf_comercio = mc.id_nf_comercio)"
                                                 " left join tab_situacao_cobranca tsc on (tsc.id_situacao_cobranca = mf.id_situacao_cobranca)")
                                + daExpedicao + QStringLiteral(" and Coalesce(tsc.st_liberado_financeiro, 'N') <> 'S'") + ordem,
                            expedicao);
    if (!doc.isEmpty())
        return {QStringLiteral("O pedido ") + doc + QStringLiteral(" deve estar Liberado pelo Financeiro.")};
    return {};
}

void ExpedicaoPedido::Conclui(int expedicao)
{
    // The user is read before the unit starts and is written on every log row.
    const int usuario = Sessao().codusuario;
    numaTransacao([&](Transaction& tr) {
        // Order by order through their keys: a condition "in (select ...)" on the
        // order table would make the server read all of it.
        Query log(tr, QStringLiteral(
            " insert into mov_log_controle (ID_LOG_EVENTO, DH_LOG_EVENTO, ID_LOG_USUARIO, ID_LOG_REGISTRO, DS_LOG_OBSERVACAO,"
            " ID_NOVO_CONTEUDO) select 13, current_timestamp, :USUARIO, mc.id_nf_comercio,"
            " 'Mudança de Fase de: ' || fso.ds_situacao_orcamento || ' para : ' || fso2.ds_situacao_orcamento, -6"
            " from mov_nf_comercio mc"
            " left join fix_situacao_orcamento fso on (fso.id_situacao_orcamento = mc.id_situacao_orcamento)"
            " left join fix_situacao_orcamento fso2 on (fso2.id_situacao_orcamento = -6)"
            " where mc.id_nf_comercio = :PEDIDO and fso.ds_situacao_orcamento <> fso2.ds_situacao_orcamento"));
        Query fase(tr, QStringLiteral(" update mov_nf_comercio set id_situacao_orcamento = -6 where id_nf_comercio = :PEDIDO"));
        // The orders are read inside the same unit, so the log rows and the phase change all
        // commit together.
        for (const std::int64_t pedido : pedidosDaExpedicao(tr, expedicao)) {
            log.setParam(QStringLiteral("USUARIO"), usuario);
            log.setParam(QStringLiteral("PEDIDO"), pedido);
            log.execute();
            fase.setParam(QStringLiteral("PEDIDO"), pedido);
            fase.execute();
        }
    });
}
