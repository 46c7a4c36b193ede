// Phase changes of commercial documents and their log rows.

#include "common/UnFuncoes.h"

#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using platform::db::Query;
using platform::db::Transaction;

namespace {

// Gives digits only (and a minus sign), so the values spliced into the SQL below are plain
// integers.
QString numero(std::int64_t valor)
{
    return QString::number(valor);
}

// The first column of the statement's first row; null when there is no row.
platform::db::Value primeiroValor(Transaction& transacao, const QString& comando)
{
    Query q(transacao, comando);
    q.open();
    platform::db::Value valor;
    if (q.next())
        valor = q.value(0);
    q.close();
    return valor;
}

// The document's current phase; a null phase (or no document) reads as 0.
std::int64_t faseAtual(Transaction& transacao, int documento)
{
    // Reads inside the caller's transaction, so an uncommitted phase written earlier in it is what
    // is seen.
    const platform::db::Value fase = primeiroValor(
        transacao, QStringLiteral(" select mc.id_situacao_orcamento from mov_nf_comercio mc where mc.id_nf_comercio = ") + numero(documento));
    return fase.isNull() ? 0 : fase.toInteger();
}

// The phase's description, or `semLinha` when the phase has no row.
QString descricaoFase(Transaction& transacao, std::int64_t fase, const QString& semLinha)
{
    // Two columns are selected; only the description is used.
    Query q(transacao, QStringLiteral(" select fso.ds_situacao_orcamento, fso.id_situacao_orcamento from fix_situacao_orcamento fso "
                                      " where fso.id_situacao_orcamento = ")
                           + numero(fase));
    q.open();
    const QString descricao = q.next() ? q.value(0).toString() : semLinha;
    q.close();
    return descricao;
}

// Runs a statement that returns no rows.
void executa(Transaction& transacao, const QString& comando)
{
    Query q(transacao, comando);
    q.execute();
}

// Runs `passos` as one unit inside the transaction: when a step fails, what the
// earlier steps wrote is undone and the failure goes on to the caller.
template <typename F>
void numaUnidade(Transaction& transacao, F passos)
{
    // The savepoint lets a failure undo only this unit's writes, while earlier uncommitted work in
    // the same transaction survives.
    executa(transacao, QStringLiteral("SAVEPOINT FASE_DOCUMENTO"));
    try {
        passos();
    } catch (...) {
        try {
            executa(transacao, QStringLiteral("ROLLBACK TO SAVEPOINT FASE_DOCUMENTO"));
        } catch (...) {
            // The first failure is the one the caller must see.
        }
        // A bare throw rethrows the original exception with its own type.
        throw;
    }
    // On success the writes stay in the transaction uncommitted; committing is the caller's job.
    executa(transacao, QStringLiteral("RELEASE SAVEPOINT FASE_DOCUMENTO"));
}

void mudaFase(Transaction& transacao, int documento, std::int64_t novaFase, std::int64_t faseAnterior)
{
    // The update runs first, so the log row written next shares its savepoint and is undone with
    // it on failure.
    executa(transacao, QStringLiteral(" update mov_nf_comercio mc set mc.id_situacao_orcamento = ") + numero(novaFase)
                           + QStringLiteral(" where mc.id_nf_comercio = ") + numero(documento));
    GravaLogMudancaFase(transacao, EventoMudancaFase, int(novaFase), int(faseAnterior), documento);
}

} // namespace

void GravaLogMudancaFase(Transaction& transacao, int evento, int novaFase, int faseAnterior, int documento)
{
    // A phase with no row, such as 0 from a null phase, reads as "NENHUM" on the old side but as
    // empty on the new side. E.g. from 0 to a phase described "D": "Mudança de Fase de: NENHUM
    // para : D".
    const QString anterior = descricaoFase(transacao, faseAnterior, QStringLiteral("NENHUM"));
    const QString nova = descricaoFase(transacao, novaFase, QString());
    const QString observacao = QStringLiteral("Mudança de Fase de: ") + anterior + QStringLiteral(" para : ") + nova;
    executa(transacao,
            QStringLiteral(" insert into mov_log_controle (ID_LOG_EVENTO, DH_LOG_EVENTO, ID_LOG_USUARIO, ID_LOG_REGISTRO,"
                           " DS_LOG_OBSERVACAO,id_novo_conteudo) values (")
                + numero(evento) + QLatin1Char(',')
                + platform::db::quoted(Agora().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))) + QLatin1Char(',')
                + numero(Sessao().codusuario) + QLatin1Char(',') + numero(documento) + QLatin1Char(',')
                + platform::db::quoted(observacao) + QLatin1Char(',') + numero(novaFase) + QLatin1Char(')'));
}

void GravaLogMudancaFase(int evento, int novaFase, int faseAnterior, int documento)
{
    Transaction& transacao = TransacaoGeral();
    GravaLogMudancaFase(transacao, evento, novaFase, faseAnterior, documento);
    // Commits everything pending in the general transaction, not only this row.
    transacao.commit();
}

void AlteraFaseDocumento(Transaction& transacao, int documento, int novaFase)
{
    // The current phase is read before the update, so the log records the phase that was replaced.
    numaUnidade(transacao, [&] { mudaFase(transacao, documento, novaFase, faseAtual(transacao, documento)); });
}

void AlteraFaseDocumento(int documento, int novaFase)
{
    Transaction& transacao = TransacaoGeral();
    AlteraFaseDocumento(transacao, documento, novaFase);
    transacao.commit();
}

QString AtualizaFasePorEvento(Transaction& transacao, int evento, int natureza, int documento)
{
    QString resultado;
    numaUnidade(transacao, [&] {
        const std::int64_t anterior = faseAtual(transacao, documento);
        // The target phase is looked up by natureza and event; no row and a null column both read
        // as 0.
        const platform::db::Value alvo =
            primeiroValor(transacao, QStringLiteral(" select maf.id_situacao_orcamento from mov_atualizacao_fase_doc maf where maf.id_nat_operacao = ")
                                         + numero(natureza) + QStringLiteral(" and maf.id_evento_fase = ") + numero(evento));
        const std::int64_t fase = alvo.isNull() ? 0 : alvo.toInteger();
        // Returning from the lambda ends the unit normally: the savepoint is released with nothing
        // written, and resultado stays empty.
        if (fase == 0)
            return;
        mudaFase(transacao, documento, fase, anterior);
        // The new phase id as text, e.g. "5".
        resultado = numero(fase);
    });
    return resultado;
}

QString AtualizaFasePorEvento(int evento, int natureza, int documento)
{
    Transaction& transacao = TransacaoGeral();
    const QString resultado = AtualizaFasePorEvento(transacao, evento, natureza, documento);
    // Commits only when a phase changed; otherwise the general transaction, with any uncommitted
    // work, is left as it was.
    if (!resultado.isEmpty())
        transacao.commit();
    return resultado;
}
