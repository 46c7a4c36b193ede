/*
 * Internal mail between the suite's users, on the shared message dataset of dmPadrao. AbreLista
 * swaps that dataset's SQL for one of three lists, always with the session user as the usuario
 * parameter. MostraMensagem runs after every record or state change: it binds or unbinds the
 * content memo and sets Ler Mensagem, Imprimir and the main window's delete button. Each button is
 * also capped by the right recorded in direitos_ when the form is shown. The dataset hooks and
 * GuardaEdicao keep unread messages editable only by their sender. The reading stamp goes through
 * only while editar holds "S".
 */
#include "collaboration/TfrmCorreioInterno.h"

#include "collaboration/TfrmRelCorreioInterno.h"
#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using namespace platform::widgets;

TfrmCorreioInterno* frmCorreioInterno = nullptr;

namespace {

// Builds a field box bound to field on ds. Read-only boxes also lose keyboard focus, so tabbing
// skips the stamps and lookups.
DBEdit* campo(QWidget* pai, DataSource* ds, const char* nome, const char* field, bool somenteLeitura, bool negrito = false)
{
    auto* e = new DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(field));
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    if (negrito) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}

// Buttons never take focus, so a click leaves focus on the box being edited.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Messages to the user with no reading date, newest first by date and then time.
QString TfrmCorreioInterno::SqlNaoLidas()
{
    return QStringLiteral(" select * from sis_comunicacao  where id_destinatario = :usuario  and dt_receb is null  order by dt_comunicacao DESC, ho_comunicacao DESC");
}

// Every message to the user, read or not.
QString TfrmCorreioInterno::SqlRecebidas()
{
    return QStringLiteral(" select * from sis_comunicacao  where id_destinatario = :usuario  order by dt_comunicacao DESC, ho_comunicacao DESC");
}

// Every message the user sent, whatever its reading state.
QString TfrmCorreioInterno::SqlEnviadas()
{
    return QStringLiteral(" select * from sis_comunicacao  where id_remetente = :usuario  order by dt_comunicacao DESC, ho_comunicacao DESC");
}

TfrmCorreioInterno::TfrmCorreioInterno(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmCorreioInterno"));
    setWindowTitle(QStringLiteral("Correio Interno"));
    // With no dmPadrao the form has no dataset, and the hooks further down are not installed.
    NomeDataSet = dmPadrao ? dmPadrao->IBQ_CorreioInterno : nullptr;

    auto* ficha = new QGridLayout(tsFicha);
    dbeData = campo(tsFicha, dsPadrao, "dbeData", "DT_COMUNICACAO", true, true);
    dbeHora = campo(tsFicha, dsPadrao, "dbeHora", "HO_COMUNICACAO", true, true);
    ficha->addWidget(new QLabel(QStringLiteral("Data"), tsFicha), 0, 0);
    ficha->addWidget(dbeData, 0, 1);
    ficha->addWidget(new QLabel(QStringLiteral("Hora"), tsFicha), 0, 2);
    ficha->addWidget(dbeHora, 0, 3);
    // Bound to the lookup field lkRemetente, so the sender's name is shown and never typed.
    dbeRemetente = campo(tsFicha, dsPadrao, "dbeRemetente", "lkRemetente", true);
    ficha->addWidget(new QLabel(QStringLiteral("Remetente"), tsFicha), 1, 0);
    ficha->addWidget(dbeRemetente, 1, 1, 1, 3);
    // Lists IBQ_Usuarios by NM_USUARIO and writes the chosen ID_USUARIO into ID_DESTINATARIO.
    cbDestinatario = new DBLookupComboBox(tsFicha);
    cbDestinatario->setObjectName(QStringLiteral("cbDestinatario"));
    if (dmPadrao)
        cbDestinatario->setListDataSet(dmPadrao->IBQ_Usuarios);
    cbDestinatario->setKeyField(QStringLiteral("ID_USUARIO"));
    cbDestinatario->setListField(QStringLiteral("NM_USUARIO"));
    cbDestinatario->setDataSource(dsPadrao);
    cbDestinatario->setDataField(QStringLiteral("ID_DESTINATARIO"));
    ficha->addWidget(new QLabel(QStringLiteral("Destinatario"), tsFicha), 2, 0);
    ficha->addWidget(cbDestinatario, 2, 1, 1, 3);
    dbeAssunto = campo(tsFicha, dsPadrao, "dbeAssunto", "DS_ASSUNTO", false);
    dbeAssunto->setMaxLength(50);
    ficha->addWidget(new QLabel(QStringLiteral("Assunto"), tsFicha), 3, 0);
    ficha->addWidget(dbeAssunto, 3, 1, 1, 3);
    ficha->addWidget(new QLabel(QStringLiteral("Conteudo da Mensagem:"), tsFicha), 4, 0, 1, 4);
    dbmMensagem = new DBMemo(tsFicha);
    dbmMensagem->setObjectName(QStringLiteral("dbmMensagem"));
    // No data field yet: LigaConteudo binds DS_COMUNICACAO only when the content may be seen.
    dbmMensagem->setDataSource(dsPadrao);
    ficha->addWidget(dbmMensagem, 5, 0, 1, 4);
    auto* leitura = new QHBoxLayout();
    dbeDataLeitura = campo(tsFicha, dsPadrao, "dbeDataLeitura", "DT_RECEB", true);
    dbeHoraLeitura = campo(tsFicha, dsPadrao, "dbeHoraLeitura", "HO_RECEB", true);
    leitura->addWidget(new QLabel(QStringLiteral("Mensagem lida em:"), tsFicha));
    leitura->addWidget(dbeDataLeitura);
    leitura->addWidget(new QLabel(QStringLiteral("as"), tsFicha));
    leitura->addWidget(dbeHoraLeitura);
    leitura->addStretch();
    ficha->addLayout(leitura, 6, 0, 1, 4);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("DT_COMUNICACAO"), QStringLiteral("Data"), 70);
    DBGrid1->addColumn(QStringLiteral("HO_COMUNICACAO"), QStringLiteral("Hora"), 45);
    DBGrid1->addColumn(QStringLiteral("DS_ASSUNTO"), QStringLiteral("Assunto"), 200);
    DBGrid1->addColumn(QStringLiteral("lkRemetente"), QStringLiteral("Remetente"), 140);
    DBGrid1->addColumn(QStringLiteral("lkDestinatario"), QStringLiteral("Destinatário"), 140);
    DBGrid1->addColumn(QStringLiteral("DT_RECEB"), QStringLiteral("Data do Recebimento"), 110);
    DBGrid1->addColumn(QStringLiteral("HO_RECEB"), QStringLiteral("Hora do Recebimento"), 110);
    tabela->addWidget(DBGrid1);

    auto* botoes = new QHBoxLayout();
    btnMensagemRecebida = botao(this, "btnMensagemRecebida", QStringLiteral("Mensagens não lidas"));
    BitBtn4 = botao(this, "BitBtn4", QStringLiteral("Mensagens Recebidas"));
    BitBtn5 = botao(this, "BitBtn5", QStringLiteral("Mensagens Enviadas"));
    btnLerMensagem = botao(this, "btnLerMensagem", QStringLiteral("Ler Mensagem"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"));
    BitBtn2 = botao(this, "BitBtn2", QStringLiteral("Fechar"));
    for (QPushButton* b : {btnMensagemRecebida, BitBtn4, BitBtn5, btnLerMensagem, btnImprimir, BitBtn2})
        botoes->addWidget(b);
    // The button row is appended below the form's own vertical layout; this cast requires the base
    // form's layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(botoes);

    // Refusals end the click quietly, whoever dispatches it; other errors go on to the handler.
    auto acao = [this](void (TfrmCorreioInterno::*f)()) { return [this, f] { platform::runIgnoringAbort([this, f] { (this->*f)(); }); }; };
    connect(btnMensagemRecebida, &QPushButton::clicked, this, acao(&TfrmCorreioInterno::btnMensagemRecebidaClick));
    connect(BitBtn4, &QPushButton::clicked, this, acao(&TfrmCorreioInterno::BitBtn4Click));
    connect(BitBtn5, &QPushButton::clicked, this, acao(&TfrmCorreioInterno::BitBtn5Click));
    connect(btnLerMensagem, &QPushButton::clicked, this, acao(&TfrmCorreioInterno::btnLerMensagemClick));
    connect(btnImprimir, &QPushButton::clicked, this, acao(&TfrmCorreioInterno::btnImprimirClick));
    // Fechar closes the window that holds the form, not only the form widget.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { JanelaDoForm(this)->close(); });

    // Every change of the shown message runs its rules; every state change and every
    // change in the subject or recipient boxes runs the editing guard.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](platform::data::Field* f) {
        // Only a change with no field, meaning the whole record (for example a scroll), reruns the
        // rules. Typing in single fields does not.
        if (!f)
            MostraMensagem();
    });
    connect(dsPadrao, &DataSource::stateChanged, this, [this] {
        GuardaEdicao();
        MostraMensagem();
    });
    connect(dbeAssunto, &QLineEdit::textChanged, this, [this] {
        GuardaEdicao();
        // A new message takes its content once it has a subject.
        DataSet* ds = dsPadrao->dataSet();
        // During an insert, typing the first non-blank subject character makes MostraMensagem bind
        // the content memo.
        if (ds && ds->state() == DataSetState::Insert)
            MostraMensagem();
    });
    connect(cbDestinatario, &DBLookupComboBox::keyValueChanged, this, [this] { GuardaEdicao(); });

    if (DataSet* ds = NomeDataSet) {
        // A new message is the user's, written now.
        ds->afterInsert = [](DataSet& d) {
            const QDateTime agora = Agora();
            d.fieldByName(QStringLiteral("DT_COMUNICACAO")).setValue(agora.date());
            // The time is rebuilt from hour, minute and second, so milliseconds are never stored.
            d.fieldByName(QStringLiteral("HO_COMUNICACAO")).setValue(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
            d.fieldByName(QStringLiteral("ID_REMETENTE")).setValue(Sessao().codusuario);
        };
        // Only the sender changes an unread message; the reading stamp is the screen's own.
        ds->beforeEdit = [this](DataSet&) {
            // The refusal is a platform::Abort, so the click that tried to edit ends quietly.
            // btnLerMensagemClick sets editar first so its own stamp passes.
            if (!PodeAlterar() && editar != QLatin1String("S"))
                throw platform::Abort();
        };
    }
    resize(640, 480);
}

TfrmCorreioInterno::~TfrmCorreioInterno()
{
    // The hooks are cleared only when the dataset is still the shared one, since other screens may
    // use it after this form.
    if (dmPadrao && NomeDataSet == dmPadrao->IBQ_CorreioInterno) {
        NomeDataSet->afterInsert = nullptr;
        NomeDataSet->beforeEdit = nullptr;
    }
    if (frmCorreioInterno == this)
        frmCorreioInterno = nullptr;
}

void TfrmCorreioInterno::FormShow()
{
    // The global pointer is set on show and cleared in the destructor only if it still points
    // here.
    frmCorreioInterno = this;
    if (dmPadrao) {
        // The users list is closed and reopened so the recipient box reads it afresh.
        dmPadrao->IBQ_Usuarios->close();
        dmPadrao->IBQ_Usuarios->open();
    }
    TfrmCadastroPadrao::FormShow();
    // The permission layer has just set each button by the group's rights: the
    // message's rules never turn on a button the user has no right to.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->objectName().isEmpty())
            direitos_.insert(b, b->isEnabled());
}

void TfrmCorreioInterno::FormActivate()
{
    // Without access permission neither the lists nor the rules are refreshed.
    if (!PermissaoAcesso)
        return;
    DataSet* ds = dsPadrao->dataSet();
    // pendente is true while the current message is being edited or has unapplied updates. Then
    // the users list is left open and the list is not replaced.
    const bool pendente = ds && ds->isActive() && (ds->isEditing() || ds->updatesPending());
    if (dmPadrao && !pendente) {
        dmPadrao->IBQ_Usuarios->close();
        dmPadrao->IBQ_Usuarios->open();
    }
    TfrmCadastroPadrao::FormActivate();
    // A message being written stays as it is; otherwise the unread list is shown again.
    if (ds && !pendente)
        AbreLista(SqlNaoLidas());
    else
        MostraMensagem();
}

bool TfrmCorreioInterno::FormClose()
{
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    if (QWidget* principal = window())
        if (auto* entrada = principal->findChild<QAction*>(QStringLiteral("miCorreioInterno")))
            entrada->setEnabled(true);
    return true;
}

void TfrmCorreioInterno::dsPadraoStateChange()
{
    TfrmCadastroPadrao::dsPadraoStateChange();
    MostraMensagem();
}

void TfrmCorreioInterno::Habilita(QWidget* controle, bool regra)
{
    // The rule is ANDed with the recorded right. For example, if Imprimir was disabled by the
    // group's rights, a read message still leaves it disabled.
    controle->setEnabled(regra && direitos_.value(controle, true));
}

void TfrmCorreioInterno::AbreLista(const QString& sql)
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds)
        return;
    // If SalvaRegistro refuses (returns false), the list stays as it was.
    Principal* p = PrincipalAtual();
    // A message being written is saved before another list replaces it.
    if (ds->isActive() && (ds->isEditing() || ds->updatesPending()) && p && !p->SalvaRegistro(dsPadrao))
        return;
    ds->close();
    ds->setSql(sql);
    ds->setParam(QStringLiteral("usuario"), Sessao().codusuario);
    ds->open();
    // Field masks are applied again because reopening the dataset recreates its fields.
    AlteraMascaraCampos();
    MostraMensagem();
    // The record count is refreshed only when the main window reports this source as its active
    // data.
    if (p && p->DadosAtivos(dsPadrao))
        p->TotalRegistros();
}

void TfrmCorreioInterno::btnMensagemRecebidaClick() { AbreLista(SqlNaoLidas()); }
void TfrmCorreioInterno::BitBtn4Click() { AbreLista(SqlRecebidas()); }
void TfrmCorreioInterno::BitBtn5Click() { AbreLista(SqlEnviadas()); }

bool TfrmCorreioInterno::PodeAlterar() const
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds || !ds->isActive())
        return false;
    // A message being inserted is always the user's own.
    if (ds->state() == DataSetState::Insert)
        return true;
    if (ds->isEmpty())
        return false;
    // Example: session user 7 on a message with ID_REMETENTE 7 and no DT_RECEB gets true; once
    // DT_RECEB is stamped it gets false.
    return ds->fieldByName(QStringLiteral("ID_REMETENTE")).asInteger() == Sessao().codusuario
           && ds->fieldByName(QStringLiteral("DT_RECEB")).isNull();
}

void TfrmCorreioInterno::GuardaEdicao()
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds || PodeAlterar())
        return;
    // Only Edit is cancelled. Inserts pass, and the reading stamp passes while editar is "S".
    if (ds->state() == DataSetState::Edit && editar != QLatin1String("S"))
        ds->cancel();
}

void TfrmCorreioInterno::LigaConteudo(bool ligado)
{
    // The content is hidden by unbinding the box: the field itself is never touched.
    const QString campo = ligado ? QStringLiteral("DS_COMUNICACAO") : QString();
    // The field is rebound only on a real change, so repeated calls leave the memo as it is.
    if (dbmMensagem->dataField() != campo)
        dbmMensagem->setDataField(campo);
    dbmMensagem->setReadOnly(!ligado);
}

void TfrmCorreioInterno::MostraMensagem()
{
    DataSet* ds = dsPadrao->dataSet();
    const bool inserindo = ds && ds->state() == DataSetState::Insert;
    const bool temMensagem = ds && ds->isActive() && (inserindo || !ds->isEmpty());
    Principal* p = PrincipalAtual();
    const bool ativa = p && p->DadosAtivos(dsPadrao);
    // No open dataset, or an empty one outside insert: content hidden, reading, printing and
    // deleting all off.
    if (!temMensagem) {
        LigaConteudo(false);
        Habilita(btnLerMensagem, false);
        Habilita(btnImprimir, false);
        if (ativa)
            p->HabilitaBotao(QStringLiteral("bttExcluir"), false);
        return;
    }
    const int usuario = Sessao().codusuario;
    const bool lida = !ds->fieldByName(QStringLiteral("DT_RECEB")).isNull();
    const bool remetente = ds->fieldByName(QStringLiteral("ID_REMETENTE")).asInteger() == usuario;
    const bool destinatario = ds->fieldByName(QStringLiteral("ID_DESTINATARIO")).asInteger() == usuario;
    // A read message shows its content to anyone who can list it and may be printed, but not read
    // again.
    if (lida) {
        LigaConteudo(true);
        Habilita(btnLerMensagem, false);
        Habilita(btnImprimir, true);
    } else {
        if (inserindo)
            LigaConteudo(!dbeAssunto->text().trimmed().isEmpty() || !ds->fieldByName(QStringLiteral("DS_ASSUNTO")).asString().trimmed().isEmpty());
        else
            LigaConteudo(remetente);
        // Example: the recipient of an unread message gets Ler Mensagem; a user who sent a message
        // to themselves gets both the content and the button.
        Habilita(btnLerMensagem, destinatario && !inserindo);
        Habilita(btnImprimir, false);
    }
    if (ativa)
        p->HabilitaBotao(QStringLiteral("bttExcluir"), excluir && remetente && !lida && !inserindo);
}

void TfrmCorreioInterno::btnLerMensagemClick()
{
    DataSet* ds = dsPadrao->dataSet();
    // Nothing to stamp on an empty list or a message still being written.
    if (!ds || !ds->isActive() || ds->isEmpty() || ds->state() == DataSetState::Insert)
        return;
    // Set before edit() so the beforeEdit hook accepts the edit.
    editar = QStringLiteral("S");
    try {
        if (ds->state() == DataSetState::Browse)
            ds->edit();
        const QDateTime agora = Agora();
        ds->fieldByName(QStringLiteral("DT_RECEB")).setValue(agora.date());
        ds->fieldByName(QStringLiteral("HO_RECEB")).setValue(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
        // The stamp is posted, then applied inside a started transaction. commitRetaining keeps
        // the transaction and the open list usable afterwards.
        ds->post();
        if (ds->transaction())
            ds->transaction()->ensureStarted();
        ds->applyUpdates();
        if (ds->transaction())
            ds->transaction()->commitRetaining();
    } catch (const platform::data::UpdateConflict& e) {
        // Someone wrote the stamp (or removed the message) meanwhile: what is stored shows.
        editar.clear();
        ds->cancel();
        platform::widgets::Messages::warning(e.message());
        // The stored record is reread so the stamp or absence written by another user shows; the
        // Abort then ends the click without the generic handler.
        ds->refreshRecord();
        MostraMensagem();
        throw platform::Abort();
    } catch (...) {
        // Any other error clears the flag and drops the edit, then rethrows for the handler.
        editar.clear();
        if (ds->state() == DataSetState::Edit)
            ds->cancel();
        MostraMensagem();
        throw;
    }
    editar.clear();
    // The content shown is the one stored, whatever the copy read earlier held.
    ds->refreshRecord();
    // The content is bound even if MostraMensagem would find the stamp missing after the refresh.
    LigaConteudo(true);
    Habilita(btnLerMensagem, false);
    MostraMensagem();
}

void TfrmCorreioInterno::btnImprimirClick()
{
    DataSet* ds = dsPadrao->dataSet();
    Principal* p = PrincipalAtual();
    // An edit in progress is saved first; if the save is refused, nothing prints.
    if (ds && ds->isEditing() && p && !p->SalvaRegistro(dsPadrao))
        return;
    // An inactive or empty list gives id 0, which ends the print with a warning.
    const std::int64_t id = ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("ID_COMUNICACAO")).asInteger() : 0;
    if (id == 0) {
        platform::widgets::Messages::warning(QStringLiteral("Não existem dados para serem impressos !"));
        return;
    }
    DataSet* comunicacao = dmPadrao->IBQ_COMUNICACAO;
    comunicacao->close();
    // The print dataset is opened for this message alone and closed again after the preview.
    comunicacao->setParam(QStringLiteral("idComunicacao"), id);
    comunicacao->open();
    RelatorioEmExecucao<TfrmRelCorreioInterno> relatorio(frmRelCorreioInterno);
    TfrmRelCorreioInterno::Mensagem m;
    m.data = ds->fieldByName(QStringLiteral("DT_COMUNICACAO")).asDate();
    // A null time becomes an invalid QTime rather than midnight.
    m.hora = ds->fieldByName(QStringLiteral("HO_COMUNICACAO")).value().isNull() ? QTime()
                                                                                : ds->fieldByName(QStringLiteral("HO_COMUNICACAO")).value().time();
    m.assunto = ds->fieldByName(QStringLiteral("DS_ASSUNTO")).asString();
    m.remetente = ds->fieldByName(QStringLiteral("lkRemetente")).asString();
    // The recipient and content come from what the screen shows, not from the raw fields.
    m.destinatario = cbDestinatario->displayValue();
    m.conteudo = dbmMensagem->toPlainText();
    m.dataLeitura = ds->fieldByName(QStringLiteral("DT_RECEB")).asDate();
    m.horaLeitura = ds->fieldByName(QStringLiteral("HO_RECEB")).value().isNull() ? QTime() : ds->fieldByName(QStringLiteral("HO_RECEB")).value().time();
    relatorio->Carrega(m);
    relatorio->Visualiza(QStringLiteral("Correio Interno"), this);
    comunicacao->close();
}
