// Packaging numbers still out with a remittance.

#include "common/UnFuncoes.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"

// Counts other rows with the same packaging number whose return date is still null. idEmbalagem is
// left out, so a row never counts against itself.
int ContaEmbalagemEmTransito(platform::db::Transaction& transacao, std::int64_t idEmbalagem, const QString& numero)
{
    // The number goes in as a parameter: a number with a quote in it is data.
    platform::db::Query q(transacao, QStringLiteral(" select count(*) as qtde from mov_embalagem me where me.ID_EMBALAGEM <> :id"
                                                    " and me.NO_EMBALAGEM = :numero and me.DT_RETORNO is null"));
    q.setParam(QStringLiteral("id"), platform::db::Value(idEmbalagem));
    q.setParam(QStringLiteral("numero"), platform::db::Value(numero));
    q.open();
    // count(*) yields one row; the 0 covers a cursor that returns none.
    const int qtde = q.next() ? int(q.value(0).toInteger()) : 0;
    q.close();
    return qtde;
}

void VerificaEmbalagemEmTransito(std::int64_t idEmbalagem, const QString& numero)
{
    // A positive count shows the warning and then calls Messages::abort; zero returns with no
    // effect.
    if (ContaEmbalagemEmTransito(TransacaoGeral(), idEmbalagem, numero) > 0) {
        platform::widgets::Messages::warning(
            QStringLiteral("Este Nº Embalagem ainda está em trânsito e não pode ser remetida novamente. Caso já tenha retornado,"
                           " preencha a data que retornou na remessa anterior."));
        platform::widgets::Messages::abort();
    }
}
