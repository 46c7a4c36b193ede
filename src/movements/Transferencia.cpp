/*
 * Writes a transfer as two MOV_ARMAZENA headers sharing series and number, one exit and one entry,
 * each with its lines, and saves the reasons in tab_parametro. GravaTransferencia owns the
 * transaction; gravaCabecalho and gravaLinha only insert on it, each through GravaComNovaChave,
 * which hands them the key to use. ProximoNumeroSerie gives the next number for a series.
 */
#include "movements/Transferencia.h"

#include "common/UnFuncoes.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;

// Example: a series with documents 5 and 12 gives "13"; a series with none makes max null, so "1".
QString ProximoNumeroSerie(Transaction& transacao, const QString& serie)
{
    Query q(transacao, QStringLiteral(" select max(no_documento) + 1 as no_documento from mov_armazena where tp_documento = ")
                           + platform::db::quoted(serie));
    q.open();
    if (q.next() && !q.value(0).isNull())
        return QString::number(q.value(0).toInteger());
    return QStringLiteral("1");
}

namespace {

// Returns the key GravaComNovaChave yields, used by the caller as the header id of that half's
// lines.
std::int64_t gravaCabecalho(Transaction& tr, const CabecalhoTransferencia& c, std::int64_t motivo, std::int64_t pessoa)
{
    return GravaComNovaChave(tr, QStringLiteral("mov_armazena"), QStringLiteral("id_armazena"), [&](int id) {
        Query q(tr, QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO,"
                                   " DT_REFERENCIA, ID_CLI_FOR, TX_OBSERVACAO) values (:ID, :SERIE, :NUMERO, :MOTIVO, :DATA, :DATA,"
                                   " :PESSOA, :OBS)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("SERIE"), c.serie.trimmed());
        q.setParam(QStringLiteral("NUMERO"), std::int64_t(c.numero.trimmed().toLongLong()));
        q.setParam(QStringLiteral("MOTIVO"), motivo);
        q.setParam(QStringLiteral("DATA"), c.data);
        q.setParam(QStringLiteral("PESSOA"), pessoa);
        q.setParam(QStringLiteral("OBS"), c.observacao.isEmpty() ? Value() : Value(c.observacao));
        q.execute();
    });
}

// The factor sign marks the half: -1 for exit lines, +1 for entry lines.
void gravaLinha(Transaction& tr, std::int64_t cabecalho, const LinhaTransferencia& l, int fator)
{
    GravaComNovaChave(tr, QStringLiteral("mov_armazena_pro"), QStringLiteral("id_armazena_pro"), [&](int id) {
        Query q(tr, QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                   " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                                   " values (:ID, :CAB, :PRODUTO, :APRES, :LOCAL, :QT, :FATOR, :LOTE, :PADRAO)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("CAB"), cabecalho);
        q.setParam(QStringLiteral("PRODUTO"), l.produto);
        // A presentation or standard that is null or 0 goes in as null, as does an empty lot.
        q.setParam(QStringLiteral("APRES"), l.apresentacao.isNull() || l.apresentacao.toInteger() == 0 ? Value() : l.apresentacao);
        q.setParam(QStringLiteral("LOCAL"), l.local);
        q.setParam(QStringLiteral("QT"), l.quantidade);
        q.setParam(QStringLiteral("FATOR"), fator);
        q.setParam(QStringLiteral("LOTE"), l.lote.isEmpty() ? Value() : Value(l.lote));
        q.setParam(QStringLiteral("PADRAO"), l.padrao.isNull() || l.padrao.toInteger() == 0 ? Value() : l.padrao);
        q.execute();
    });
}

} // namespace

TransferenciaGravada GravaTransferencia(platform::db::Database& db, const CabecalhoTransferencia& c,
                                        const std::vector<LinhaTransferencia>& saidas, const std::vector<LinhaTransferencia>& entradas)
{
    Transaction tr(db);
    // Balances other workstations are moving are waited for, as a line saved on screen is.
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    TransferenciaGravada r;
    try {
        // The exit half carries the destination person and the entry half the origin person.
        r.idSaida = gravaCabecalho(tr, c, c.motivoSaida, c.pessoaDestino);
        for (const LinhaTransferencia& l : saidas)
            gravaLinha(tr, r.idSaida, l, -1);
        r.idEntrada = gravaCabecalho(tr, c, c.motivoEntrada, c.pessoaOrigem);
        for (const LinhaTransferencia& l : entradas)
            gravaLinha(tr, r.idEntrada, l, 1);
        // Saves the reasons used, which FormShow reads back as the next defaults; it has no where
        // clause, so it sets every row.
        Query q(tr, QStringLiteral(" update tab_parametro set id_motivo_saida = :SAIDA,  id_motivo_entrada = :ENTRADA"));
        q.setParam(QStringLiteral("SAIDA"), c.motivoSaida);
        q.setParam(QStringLiteral("ENTRADA"), c.motivoEntrada);
        q.execute();
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return r;
}
