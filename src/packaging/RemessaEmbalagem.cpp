/*
 * Reads and writes the rows behind the packaging remittance screens: remittance lines in
 * MOV_EMBALAGEM_PRODUTO, the stock documents and lines in mov_armazena and mov_armazena_pro, and
 * one caption column of tab_parametro. Apart from NumaTransacao, every routine works inside the
 * Transaction it is given and commits nothing itself. NumaTransacao opens its own transaction,
 * runs the writes, and commits them together or rolls them all back. Routines that refuse input
 * show a warning and call Messages::abort before anything is written.
 */
#include "packaging/RemessaEmbalagem.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"

using platform::db::Decimal;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

namespace {

Value textoOuNulo(const QString& texto)
{
    // An empty text is bound as NULL, so an empty series or lot is stored as NULL rather than as
    // an empty string.
    return texto.isEmpty() ? Value() : Value(texto);
}

// Shows the warning and then aborts, so this function never returns to its caller.
[[noreturn]] void recusa(const QString& mensagem)
{
    Messages::warning(mensagem);
    Messages::abort();
}

} // namespace

void NumaTransacao(const std::function<void(Transaction&)>& escreve)
{
    // Works on the same database as TransacaoGeral, but as a separate transaction, so these writes
    // are committed on their own.
    Transaction tr(TransacaoGeral().database());
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    try {
        escreve(tr);
        tr.commit();
    } catch (...) {
        // The transaction may no longer be active if the commit itself failed, so rollback is only
        // called on one that is still active.
        if (tr.isActive())
            tr.rollback();
        // Rethrows so the caller still sees the failure, including an abort.
        throw;
    }
}

QString LegendaDefinida(const QString& coluna)
{
    platform::data::DataSet consulta;
    AbreConsulta(consulta, QStringLiteral(" select ") + coluna + QStringLiteral(" from tab_parametro"));
    // Reads the first row only; with no parameter row the result is an empty string.
    const QString texto = consulta.isEmpty() ? QString() : consulta.field(0).asString().trimmed();
    consulta.close();
    return texto;
}

bool LeLinhaRemessa(Transaction& tr, std::int64_t idLinha, LinhaRemessa& linha)
{
    Query q(tr, QStringLiteral(" select ID_EMBALAGEM_PRODUTO, ID_EMBALAGEM, CD_SUBDIVISAO, ID_PRODUTO, ID_APRES_PRODUTO, QT_PRODUTO,"
                               " DS_SERIE, NO_PEDIDO, NO_LOTE from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM_PRODUTO = :id"));
    q.setParam(QStringLiteral("id"), Value(idLinha));
    q.open();
    // An id with no row gives false and leaves `linha` as it was.
    if (!q.next())
        return false;
    linha.id = q.value(0).toInteger();
    linha.idEmbalagem = q.value(1).toInteger();
    linha.caneca = q.value(2).toString();
    linha.idProduto = q.value(3).toInteger();
    linha.idApresentacao = q.value(4).toInteger();
    linha.quantidade = q.value(5).toDecimal();
    linha.serie = q.value(6).toString();
    linha.numero = q.value(7).toInteger();
    // A NULL lot becomes an empty string, which GravaLinhaRemessa stores back as NULL.
    linha.lote = q.value(8).isNull() ? QString() : q.value(8).toString();
    q.close();
    return true;
}

std::int64_t GravaLinhaRemessa(Transaction& tr, const LinhaRemessa& linha)
{
    // The statement is prepared once, outside the lambda, so each call of the lambda only binds
    // parameters and executes.
    Query q(tr, QStringLiteral(" insert into MOV_EMBALAGEM_PRODUTO (ID_EMBALAGEM_PRODUTO, ID_EMBALAGEM, CD_SUBDIVISAO, ID_PRODUTO,"
                               " ID_APRES_PRODUTO, QT_PRODUTO, DS_SERIE, NO_PEDIDO, NO_LOTE) values (:id, :embalagem, :caneca, :produto,"
                               " :apresentacao, :qtde, :serie, :numero, :lote)"));
    // GravaComNovaChave supplies the key to the lambda, and its result is what this function
    // returns.
    return GravaComNovaChave(tr, QStringLiteral("MOV_EMBALAGEM_PRODUTO"), QStringLiteral("ID_EMBALAGEM_PRODUTO"), [&](int id) {
        q.setParam(QStringLiteral("id"), Value(id));
        q.setParam(QStringLiteral("embalagem"), Value(linha.idEmbalagem));
        q.setParam(QStringLiteral("caneca"), Value(linha.caneca));
        q.setParam(QStringLiteral("produto"), Value(linha.idProduto));
        q.setParam(QStringLiteral("apresentacao"), Value(linha.idApresentacao));
        q.setParam(QStringLiteral("qtde"), Value(linha.quantidade));
        q.setParam(QStringLiteral("serie"), textoOuNulo(linha.serie));
        q.setParam(QStringLiteral("numero"), Value(linha.numero));
        q.setParam(QStringLiteral("lote"), textoOuNulo(linha.lote));
        q.execute();
    });
}

std::int64_t GeraTransferenciaParcial(Transaction& tr, std::int64_t idLinha, const Decimal& manter, const QString& destino)
{
    LinhaRemessa linha;
    // A line that no longer exists gives 0, and nothing is written.
    if (!LeLinhaRemessa(tr, idLinha, linha))
        return 0;
    const Decimal um = Decimal::fromInteger(1);
    // `manter` must be at least 1 and below the current quantity. For example, with 10 on the
    // line, 3 keeps 3 here and sends 7 to `destino`, while 10 is refused with the bound 9 shown in
    // the message.
    if (manter < um || !(manter < linha.quantidade))
        recusa(QStringLiteral("Informe a qtde que será mantida neste local, entre 1 e ")
               + platform::data::formatNumber(QStringLiteral("###,##0.###"), linha.quantidade - um));
    if (destino.trimmed().isEmpty())
        recusa(QStringLiteral("Informe o local da transferência."));
    // The copy keeps product, presentation, series, number and lot; only the compartment and the
    // quantity change.
    LinhaRemessa nova = linha;
    nova.caneca = destino;
    nova.quantidade = linha.quantidade - manter;
    // The new line is inserted before the original is lowered. Both writes happen in `tr`, so the
    // quantity is only moved, never lost, once the caller commits.
    const std::int64_t id = GravaLinhaRemessa(tr, nova);
    Query q(tr, QStringLiteral(" UPDATE MOV_EMBALAGEM_PRODUTO SET QT_PRODUTO = :qtde WHERE ID_EMBALAGEM_PRODUTO = :id"));
    q.setParam(QStringLiteral("qtde"), Value(manter));
    q.setParam(QStringLiteral("id"), Value(idLinha));
    q.execute();
    return id;
}

bool LeDocumentoCaptura(Transaction& tr, const QString& serie, std::int64_t numero, DocumentoCaptura& documento)
{
    Query q(tr, QStringLiteral(" select id_armazena, id_vendedor, dt_referencia, ID_CLI_FOR from mov_armazena where tp_documento = :serie"
                               " and no_documento = :numero"));
    q.setParam(QStringLiteral("serie"), Value(serie));
    q.setParam(QStringLiteral("numero"), Value(numero));
    q.open();
    // Only the first matching document is read. The three Values stay raw so that callers can tell
    // a NULL from 0.
    if (!q.next())
        return false;
    documento.idArmazena = q.value(0).toInteger();
    documento.idVendedor = q.value(1);
    documento.dtReferencia = q.value(2);
    documento.idCliFor = q.value(3);
    q.close();
    return true;
}

QList<LinhaDocumento> LinhasDocumento(Transaction& tr, std::int64_t idArmazena)
{
    // The inner joins drop any stock line whose product or presentation has no row. Ordering by
    // the line id keeps the document's own order.
    Query q(tr, QStringLiteral(" select ma.id_armazena, ma.tp_documento, ma.no_documento, map.id_produto, cp.nm_produto,"
                               " tap.sg_apres_produto, map.qt_armazena_pro, map.id_apres_produto, map.no_lote"
                               " from mov_armazena_pro map"
                               " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                               " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
                               " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
                               " where map.id_armazena = :id order by map.id_armazena_pro"));
    q.setParam(QStringLiteral("id"), Value(idArmazena));
    q.open();
    QList<LinhaDocumento> linhas;
    while (q.next()) {
        LinhaDocumento l;
        l.serie = q.value(1).toString();
        l.numero = q.value(2).toInteger();
        l.idProduto = q.value(3).toInteger();
        l.nomeProduto = q.value(4).toString();
        l.apresentacao = q.value(5).toString();
        l.quantidade = q.value(6).toDecimal();
        l.idApresentacao = q.value(7).toInteger();
        // A NULL lot becomes an empty string.
        l.lote = q.value(8).isNull() ? QString() : q.value(8).toString();
        linhas << l;
    }
    q.close();
    return linhas;
}

namespace {

// The remittance's lines joined to their stock documents that are exits.
const char* const LinhasSaida = " from mov_embalagem_produto mep"
                                " inner join mov_armazena ma on (ma.tp_documento = mep.ds_serie and ma.no_documento = mep.no_pedido)"
                                " inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"
                                " where mep.id_embalagem = :id and tmm.tp_mov = 'S'";

} // namespace

// Counts the rows of the LinhasSaida join; returns 0 if the query yields no row.
int ContaLinhasSaida(Transaction& tr, std::int64_t idEmbalagem)
{
    Query q(tr, QStringLiteral(" select count(*)") + QLatin1String(LinhasSaida));
    q.setParam(QStringLiteral("id"), Value(idEmbalagem));
    q.open();
    const int n = q.next() ? int(q.value(0).toInteger()) : 0;
    q.close();
    return n;
}

QList<std::int64_t> DocumentosSaidaNaoRemetidos(Transaction& tr, std::int64_t idEmbalagem)
{
    // The documents are found from the remittance's lines through the document index;
    // an "in (select ...)" over the headers would make the server read all of them.
    Query q(tr, QStringLiteral(" select ma.id_armazena") + QLatin1String(LinhasSaida)
                    + QStringLiteral(" and ma.dt_referencia is null group by ma.id_armazena"));
    q.setParam(QStringLiteral("id"), Value(idEmbalagem));
    q.open();
    QList<std::int64_t> ids;
    while (q.next())
        ids << q.value(0).toInteger();
    q.close();
    return ids;
}

void MarcaDocumentosRemetidos(Transaction& tr, std::int64_t idEmbalagem, const QDate& data)
{
    const QList<std::int64_t> ids = DocumentosSaidaNaoRemetidos(tr, idEmbalagem);
    // The "is null" guard means a document that already has a date keeps it, even if it was dated
    // after the list was read.
    Query q(tr, QStringLiteral(" update mov_armazena set dt_referencia = :data where id_armazena = :id and dt_referencia is null"));
    // The one prepared update is rebound for each id.
    for (std::int64_t id : ids) {
        q.setParam(QStringLiteral("data"), Value(data));
        q.setParam(QStringLiteral("id"), Value(id));
        q.execute();
    }
}

QString DisparaEventoRemessa(Transaction& tr, std::int64_t idEmbalagem)
{
    // Only the first row of this ordering is used. If its commercial document is NULL, nothing
    // fires and an empty string is returned.
    Query q(tr, QStringLiteral(" select ma.id_nf_comercio from mov_embalagem_produto mep"
                               " inner join mov_armazena ma on (ma.tp_documento = mep.ds_serie and ma.no_documento = mep.no_pedido)"
                               " where mep.id_embalagem = :id group by ma.id_nf_comercio order by ma.id_nf_comercio"));
    q.setParam(QStringLiteral("id"), Value(idEmbalagem));
    q.open();
    const Value documento = q.next() ? q.value(0) : Value();
    q.close();
    if (documento.isNull())
        return {};
    Query n(tr, QStringLiteral(" select id_nat_operacao from mov_nf_comercio where id_nf_comercio = :id"));
    n.setParam(QStringLiteral("id"), documento);
    n.open();
    // A commercial document without a natureza row is passed to AtualizaFasePorEvento as natureza
    // 0.
    const Value natureza = n.next() ? n.value(0) : Value();
    n.close();
    return AtualizaFasePorEvento(tr, EventoRemessaEmbalagem, natureza.isNull() ? 0 : int(natureza.toInteger()), int(documento.toInteger()));
}
