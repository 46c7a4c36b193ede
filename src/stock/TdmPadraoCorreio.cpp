// The internal mail's datasets of TdmPadrao.

#include "stock/TdmPadrao.h"

#include "platform/Abort.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"

using platform::data::DataSet;
using platform::data::DataSetState;

namespace {

const QString MensagemLida = QStringLiteral("Esta mensagem já foi lida pelo destinatário e não pode mais ser alterada.");
const QString MensagemExcluida = QStringLiteral("Esta mensagem foi excluída e não pode mais ser alterada.");

} // namespace

void TdmPadrao::CriaCorreioInterno()
{
    IBQ_Usuarios = new DataSet(transacao_, QStringLiteral("select * from sis_usuario"), this);
    IBQ_Usuarios->setObjectName(QStringLiteral("IBQ_Usuarios"));

    const QStringList colunas = {QStringLiteral("ID_COMUNICACAO"), QStringLiteral("DT_COMUNICACAO"), QStringLiteral("HO_COMUNICACAO"),
                                 QStringLiteral("ID_REMETENTE"),   QStringLiteral("ID_DESTINATARIO"), QStringLiteral("DS_ASSUNTO"),
                                 QStringLiteral("DS_COMUNICACAO"), QStringLiteral("DT_RECEB"),       QStringLiteral("HO_RECEB")};
    QStringList parametros, atribuicoes;
    for (const QString& c : colunas) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // A change and a deletion apply only while the message is unread. Changes are
    // written column by column (the data layer narrows the update), so the reading
    // writes DT_RECEB and HO_RECEB alone, and only while they are still null.
    IBU_CorreioInterno = {
        QStringLiteral("insert into sis_comunicacao (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
        QStringLiteral("update sis_comunicacao set %1 where ID_COMUNICACAO = :OLD_ID_COMUNICACAO and DT_RECEB is null")
            .arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("delete from sis_comunicacao where ID_COMUNICACAO = :OLD_ID_COMUNICACAO and DT_RECEB is null"),
        QStringLiteral("select * from sis_comunicacao where ID_COMUNICACAO = :ID_COMUNICACAO")};
    IBQ_CorreioInterno = new DataSet(transacao_, QStringLiteral("select * from sis_comunicacao"), this);
    IBQ_CorreioInterno->setObjectName(QStringLiteral("IBQ_CorreioInterno"));
    IBQ_CorreioInterno->setUpdateObject(&IBU_CorreioInterno);
    IBQ_CorreioInterno->setCachedUpdates(true);
    const std::pair<const char*, const char*> legendas[] = {
        {"DT_COMUNICACAO", "Data da Emissão"}, {"HO_COMUNICACAO", "Hora"}, {"ID_REMETENTE", "Remetente"},
        {"ID_DESTINATARIO", "Destinatário"},   {"DS_ASSUNTO", "Assunto"},  {"DS_COMUNICACAO", "Conteúdo da Mensagem"},
        {"DT_RECEB", "Data da Leitura"},       {"HO_RECEB", "Hora da Leitura"}};
    for (const auto& [campo, legenda] : legendas)
        IBQ_CorreioInterno->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    for (const char* c : {"DT_COMUNICACAO", "DT_RECEB"})
        IBQ_CorreioInterno->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    for (const char* c : {"HO_COMUNICACAO", "HO_RECEB"})
        IBQ_CorreioInterno->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("hh:mm"));
    IBQ_CorreioInterno->addLookupField(QStringLiteral("lkRemetente"), QStringLiteral("ID_REMETENTE"), IBQ_Usuarios,
                                       QStringLiteral("ID_USUARIO"), QStringLiteral("NM_USUARIO"))
        .setDisplayLabel(QStringLiteral("Remetente"));
    IBQ_CorreioInterno->addLookupField(QStringLiteral("lkDestinatario"), QStringLiteral("ID_DESTINATARIO"), IBQ_Usuarios,
                                       QStringLiteral("ID_USUARIO"), QStringLiteral("NM_USUARIO"))
        .setDisplayLabel(QStringLiteral("Destinatário"));

    IBQ_CorreioInterno->beforePost = [this](DataSet& d) {
        // A subject of blanks is no subject: refused as the required check refuses
        // an empty one, and the typed text stays as it is.
        const platform::data::Field& assunto = d.fieldByName(QStringLiteral("DS_ASSUNTO"));
        if (!assunto.isNull() && assunto.asString().trimmed().isEmpty())
            throw platform::data::DataError(QStringLiteral("Campo '%1' deve ter um valor").arg(assunto.displayLabel()));
        if (d.state() != DataSetState::Edit)
            return;
        // The data layer's own check first, so that a refused save holds no lock on the row.
        for (const platform::data::Field* f : d.fields())
            if (f->kind() == platform::data::FieldKind::Data && f->required() && f->isNull())
                throw platform::data::DataError(QStringLiteral("Campo '%1' deve ter um valor").arg(f->displayLabel()));
        VerificaMensagemNaoLida(d);
    };
    IBQ_CorreioInterno->beforeDelete = [this](DataSet& d) { VerificaMensagemNaoLida(d); };

    IBQ_COMUNICACAO = new DataSet(
        transacao_,
        QStringLiteral("select * from sis_comunicacao where id_comunicacao = :idComunicacao order by dt_comunicacao, ho_comunicacao"), this);
    IBQ_COMUNICACAO->setObjectName(QStringLiteral("IBQ_COMUNICACAO"));
    for (const char* c : {"DT_COMUNICACAO", "DT_RECEB"})
        IBQ_COMUNICACAO->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    for (const char* c : {"HO_COMUNICACAO", "HO_RECEB"})
        IBQ_COMUNICACAO->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("hh:mm"));
}

void TdmPadrao::VerificaMensagemNaoLida(DataSet& d)
{
    const std::int64_t id = d.fieldByName(QStringLiteral("ID_COMUNICACAO")).asInteger();
    if (id == 0)
        return;
    // An unread row stays locked by this transaction until the save commits, so the
    // recipient's reading cannot slip in between this check and the write. A read
    // row is not locked (the condition leaves it out), so a refusal holds nothing.
    transacao_.ensureStarted();
    platform::db::Query q(transacao_,
                          QStringLiteral("select id_comunicacao from sis_comunicacao where id_comunicacao = :id and dt_receb is null with lock"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    const bool naoLida = q.next();
    q.close();
    if (naoLida)
        return;
    platform::db::Query c(transacao_, QStringLiteral("select count(*) from sis_comunicacao where id_comunicacao = :id"));
    c.setParam(QStringLiteral("id"), id);
    c.open();
    const bool existe = c.next() && c.value(0).toInteger() > 0;
    c.close();
    platform::widgets::Messages::warning(existe ? MensagemLida : MensagemExcluida);
    d.cancel();
    if (existe)
        d.refreshRecord();
    else
        d.reopen();
    throw platform::Abort();
}
