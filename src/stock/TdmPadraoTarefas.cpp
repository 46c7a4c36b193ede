// The task agenda's dataset of TdmPadrao.

#include "stock/TdmPadrao.h"

#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/Abort.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmLookUp.h"

using platform::data::DataSet;

namespace {

// Every column written by the insert and set by the update, the key ID_TAREFA included.
const char* const ColunasTarefa[] = {"ID_TAREFA",      "ID_USUARIO_CRIACAO", "DH_CRIACAO",        "DS_TAREFA",     "TX_DETALHE",
                                     "ID_PESSOA",      "ID_NF_COMERCIO",     "ST_COMERCIAL",      "ST_OPERACIONAL", "ST_ADMINISTRATIVO",
                                     "ST_FINANCEIRO",  "ST_COMPRAS",         "ID_USUARIO_AVISO",  "DT_AVISO",      "DH_INICIO",
                                     "ID_USUARIO_INICIO", "DH_CONCLUSAO",    "ID_USUARIO_CONCLUSAO"};

// The five department flags; a task warns its departments when any of them holds 'S'.
const char* const Departamentos[] = {"ST_COMERCIAL", "ST_OPERACIONAL", "ST_ADMINISTRATIVO", "ST_FINANCEIRO", "ST_COMPRAS"};

} // namespace

// Builds the task dataset, its update statements, captions, formats, user lookups and the rules
// for new and posted records.
void TdmPadrao::CriaAgendaTarefas()
{
    // For "DS_TAREFA" the three lists gain "DS_TAREFA", ":DS_TAREFA" and "DS_TAREFA = :DS_TAREFA",
    // kept in the same order.
    QStringList colunas, parametros, atribuicoes;
    for (const char* c : ColunasTarefa) {
        const QString coluna = QString::fromLatin1(c);
        colunas << coluna;
        parametros << QLatin1Char(':') + coluna;
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    }
    // Insert, update, delete and refresh statements. Update and delete find the row through
    // OLD_ID_TAREFA, the key as it was loaded; unlike the mail's statements, they carry no extra
    // condition.
    IBU_AgendaTarefas = {
        QStringLiteral("insert into tab_tarefa (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
        QStringLiteral("update tab_tarefa set %1 where ID_TAREFA = :OLD_ID_TAREFA").arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("delete from tab_tarefa where ID_TAREFA = :OLD_ID_TAREFA"),
        QStringLiteral("select * from tab_tarefa where ID_TAREFA = :ID_TAREFA")};
    IBQ_AgendaTarefas = new DataSet(transacao_, QStringLiteral("select * from tab_tarefa order by dh_criacao desc"), this);
    IBQ_AgendaTarefas->setObjectName(QStringLiteral("IBQ_AgendaTarefas"));
    IBQ_AgendaTarefas->setUpdateObject(&IBU_AgendaTarefas);
    // Changes stay held in the dataset until they are applied, rather than being written on each
    // post.
    IBQ_AgendaTarefas->setCachedUpdates(true);

    // The user keys carry their lookup's caption, so that the filter offers each once, as the name.
    const std::pair<const char*, const char*> legendas[] = {
        {"ID_USUARIO_CRIACAO", "Criado por:"},         {"DH_CRIACAO", "Data/Hora da Criação"},
        {"DS_TAREFA", "Assunto"},                       {"TX_DETALHE", "Detalhes"},
        {"ID_PESSOA", "Ref. à Pessoa"},                 {"ST_COMERCIAL", "Comercial"},
        {"ST_OPERACIONAL", "Operacional"},              {"ST_ADMINISTRATIVO", "Administrativo"},
        {"ST_FINANCEIRO", "Financeiro"},                {"ST_COMPRAS", "Compras"},
        {"ID_USUARIO_AVISO", "Avisar Usuário:"},        {"DT_AVISO", "Data do Aviso"},
        {"DH_INICIO", "Data/Hora do Início"},           {"ID_USUARIO_INICIO", "Iniciado por:"},
        {"DH_CONCLUSAO", "Data/Hora da Conclusão "},    {"ID_USUARIO_CONCLUSAO", "Concluído por:"}};
    for (const auto& [campo, legenda] : legendas)
        IBQ_AgendaTarefas->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    for (const char* c : {"DH_CRIACAO", "DH_INICIO", "DH_CONCLUSAO"})
        IBQ_AgendaTarefas->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
    IBQ_AgendaTarefas->declareField(QStringLiteral("DT_AVISO")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));

    // IBQ_Usuarios is passed as it stands now, so CriaCorreioInterno must already have created it.
    const std::pair<const char*, const char*> usuarios[] = {{"NM_UsuarioCriacao", "ID_USUARIO_CRIACAO"},
                                                            {"NM_UsuarioInicio", "ID_USUARIO_INICIO"},
                                                            {"NM_UsuarioConclusao", "ID_USUARIO_CONCLUSAO"},
                                                            {"NM_UsuarioAviso", "ID_USUARIO_AVISO"}};
    for (const auto& [campo, chave] : usuarios) {
        const QString chaveCampo = QString::fromLatin1(chave);
        // Each name field takes its key's caption, e.g. NM_UsuarioAviso shows "Avisar Usuário:".
        IBQ_AgendaTarefas
            ->addLookupField(QString::fromLatin1(campo), chaveCampo, IBQ_Usuarios, QStringLiteral("ID_USUARIO"), QStringLiteral("NM_USUARIO"))
            .setDisplayLabel(IBQ_AgendaTarefas->declareField(chaveCampo).displayLabel());
    }
    // Adds the person lookup only if the lookup module exists; otherwise it is added on a later
    // call.
    CamposListaTarefas();

    // ID_USUARIO_AVISO stays null and every department starts as 'N', so a new task posted
    // unchanged is refused by beforePost.
    IBQ_AgendaTarefas->onNewRecord = [](DataSet& d) {
        d.fieldByName(QStringLiteral("DH_CRIACAO")).setValue(Agora());
        d.fieldByName(QStringLiteral("ID_USUARIO_CRIACAO")).setValue(Sessao().codusuario);
        for (const char* c : Departamentos)
            d.fieldByName(QString::fromLatin1(c)).setValue(QStringLiteral("N"));
        d.fieldByName(QStringLiteral("DT_AVISO")).setValue(Hoje());
    };
    // The warning check runs before the subject check, so a task that warns nobody is refused
    // first even when its subject is blank.
    IBQ_AgendaTarefas->beforePost = [](DataSet& d) {
        const platform::data::Field& aviso = d.fieldByName(QStringLiteral("ID_USUARIO_AVISO"));
        bool departamento = false;
        for (const char* c : Departamentos)
            departamento = departamento || d.fieldByName(QString::fromLatin1(c)).asString() == QLatin1String("S");
        // A warned user of 0 counts as none, just like null.
        if ((aviso.isNull() || aviso.asInteger() == 0) && !departamento) {
            platform::widgets::Messages::warning(QStringLiteral("Indique os Departamentos Interessados ou Usuário para Avisar"));
            // The warning has already been shown, so the post ends here through a silent abort.
            throw platform::Abort();
        }
        // A subject of blanks is no subject: refused as the required check refuses an
        // empty one, and the typed text stays as it is.
        const platform::data::Field& assunto = d.fieldByName(QStringLiteral("DS_TAREFA"));
        // A null subject is left to the data layer's required check; only text made of blanks is
        // refused here.
        if (!assunto.isNull() && assunto.asString().trimmed().isEmpty())
            throw platform::data::DataError(QStringLiteral("Campo '%1' deve ter um valor").arg(assunto.displayLabel()));
    };
}

void TdmPadrao::CamposListaTarefas()
{
    // NM_Pessoa marks that the lookup exists, so calling this again never adds a duplicate field.
    if (!dmLookUp || IBQ_AgendaTarefas->findField(QStringLiteral("NM_Pessoa")))
        return;
    IBQ_AgendaTarefas
        ->addLookupField(QStringLiteral("NM_Pessoa"), QStringLiteral("ID_PESSOA"), dmLookUp->IBQ_Pessoas, QStringLiteral("ID_PESSOA"),
                         QStringLiteral("NM_PESQUISA"))
        .setDisplayLabel(QStringLiteral("Ref. à Pessoa"));
}
