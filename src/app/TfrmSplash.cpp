/*
 * The login window, shown modally before the main window exists. Its first show queues FormShow,
 * which in order shows the backup reminder and finds the connection INI. It then opens the
 * database once as a test, upgrades it and reads its version columns, fills the login fields, and
 * runs the update check. Any step may end the program through EncerraPrograma, which records
 * encerrar and codigoSaida for IniciaPrograma and rejects the dialog. Entrar checks the user and
 * password with parameterized queries, optionally changes the password, logs the login and
 * accepts. Every failed attempt counts in tentativa, and the fourth ends the program.
 */
#include "app/TfrmSplash.h"

#include "app/Atualizacao.h"
#include "common/Configuracao.h"
#include "app/TfrmLocalIni.h"
#include "common/Relogio.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

using namespace platform;
using platform::db::DatabaseError;
using platform::db::Query;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

// Set by IniciaPrograma; it also registers itself as the session in its constructor.
TfrmSplash* frmSplash = nullptr;

namespace {

const QString NomeAplicativo = QStringLiteral("Orvalen Armazenagem");
// The window's height without the new-password rows; AlturaTroca is the height with them.
constexpr int AlturaNormal = 405;
constexpr int AlturaTroca = 470;
// The longest new password accepted by bttEntrarClick.
constexpr int TamanhoSenha = 15;

// Helpers with fixed geometry: labels are 21 high, fields 200 by 24, buttons 100 by 30.
QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w = 80)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 21);
    return l;
}

QLineEdit* campo(QWidget* pai, const QString& nome, int x, int y, bool senha)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y, 200, 24);
    if (senha)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, y, 100, 30);
    // Without auto-default, a focused button does not take Enter; keyPressEvent sends Enter to
    // bttEntrarClick instead.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      IBTransaction1(IBD_Teste)
{
    setObjectName(QStringLiteral("frmSplash"));
    DefineSessao(this);
    setWindowTitle(NomeAplicativo);
    setFixedSize(520, AlturaNormal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 10, 500, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("<span style='font-size:26pt; font-weight:600; color:#1f4e79'>Orvalen</span><br>"
                                   "<span style='font-size:16pt; color:#555'>Armazenagem</span>"));
    lblVersao = rotulo(this, QStringLiteral("lblVersao"), QStringLiteral("Atualização 00/00/0000 00:00"), 10, 165, 300);

    RxLabel1 = rotulo(this, QStringLiteral("RxLabel1"), QStringLiteral("Usuário:"), 110, 200);
    meUsuario = campo(this, QStringLiteral("meUsuario"), 200, 198, false);
    RxLabel2 = rotulo(this, QStringLiteral("RxLabel2"), QStringLiteral("Senha:"), 110, 232);
    meSenha = campo(this, QStringLiteral("meSenha"), 200, 230, true);

    bttEntrar = botao(this, QStringLiteral("bttEntrar"), QStringLiteral("Entrar"), 95, 280);
    btnAlterarSenha = botao(this, QStringLiteral("btnAlterarSenha"), QStringLiteral("Alterar Senha"), 210, 280);
    // Placed where Alterar Senha is; only one of the two is visible at a time.
    btnCancelar = botao(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 210, 280);
    bttSair = botao(this, QStringLiteral("bttSair"), QStringLiteral("Sair"), 325, 280);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setGeometry(10, 322, 500, 4);
    Label1 = rotulo(this, QStringLiteral("Label1"), QStringLiteral("Nova Senha:"), 110, 332, 90);
    mskNovaSenha = campo(this, QStringLiteral("mskNovaSenha"), 200, 330, true);
    Label2 = rotulo(this, QStringLiteral("Label2"), QStringLiteral("Repetir Senha:"), 110, 362, 90);
    mskConfirmaSenha = campo(this, QStringLiteral("mskConfirmaSenha"), 200, 360, true);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);

    // Hidden until PreparaCamposLogin decides what a connected database needs.
    for (QWidget* w : {static_cast<QWidget*>(RxLabel1), static_cast<QWidget*>(meUsuario), static_cast<QWidget*>(RxLabel2),
                       static_cast<QWidget*>(meSenha), static_cast<QWidget*>(btnCancelar), static_cast<QWidget*>(mskNovaSenha),
                       static_cast<QWidget*>(mskConfirmaSenha), static_cast<QWidget*>(Bevel1)})
        w->hide();
    // Disabled until PreparaCamposLogin. The click handlers check isEnabled, so Enter or Escape
    // before the connection does nothing.
    for (QPushButton* b : {bttEntrar, btnAlterarSenha, bttSair})
        b->setEnabled(false);
    // The new-password rows sit below the visible area until the window grows.
    Label1->move(110, AlturaNormal + 10);
    Label2->move(110, AlturaNormal + 40);

    connect(bttEntrar, &QPushButton::clicked, this, [this] { bttEntrarClick(); });
    connect(btnAlterarSenha, &QPushButton::clicked, this, [this] { btnAlterarSenhaClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(bttSair, &QPushButton::clicked, this, [this] { bttSairClick(); });
    setTabOrder(mskNovaSenha, mskConfirmaSenha);
    setTabOrder(mskConfirmaSenha, bttEntrar);
}

TfrmSplash::~TfrmSplash()
{
    // Clears the session only while it still points to this window, so one set by another object
    // is kept.
    if (&Sessao() == this)
        DefineSessao(nullptr);
    // The user list uses IBTransaction1 and is released here, in the body, before the members
    // themselves are destroyed.
    IBQ_EXISTE_USUARIO.reset();
}

void TfrmSplash::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centered in the screen's available area on every show.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // mostrado_ makes FormShow run only on the first show, so showing the window again does not
    // repeat the login setup.
    if (!mostrado_) {
        mostrado_ = true;
        // The show's steps run inside the modal loop, once the window is painted.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TfrmSplash::FormShow()
{
    QCoreApplication::processEvents();
    // Reset on every run: the password-change mode, the failed-login count and the
    // connection-error mark.
    AlterarSenha = false;
    tentativa = 0;
    erroconexao = 0;
    try {
        ProcuraLocalIniServidor();
        // The steps before this point end the program by setting encerrar and returning normally,
        // so the flag must be checked before going on.
        if (encerrar)
            return;
        ProcuraServicoInterbase();
        ConectaBanco();
        if (encerrar)
            return;
        sb->showMessage(QStringLiteral("Identificação do Usuário para Entrar no Sistema"));
        PreparaCamposLogin();
        const QDateTime data = os::fileModified(CaminhoExecutavel());
        lblVersao->setText(QStringLiteral("Atualização: ") + data.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        // Mode 1 is the full check; false means a message was shown or the updater was started.
        if (!VerificaAtualizacao(IBD_Teste, 1)) {
            EncerraPrograma();
            return;
        }
    } catch (const DatabaseError& e) {
        Messages::error(e.message());
        EncerraPrograma();
    }
}

void TfrmSplash::ProcuraLocalIniServidor()
{
    // Backup reminder.
    const QString ibutil = QDir(QFileInfo(CaminhoExecutavel()).absolutePath()).filePath(QStringLiteral("IBUtil.INI"));
    if (QFileInfo::exists(ibutil)) {
        IniFile ini(ibutil);
        if (ini.readString(QStringLiteral("Parametros"), QStringLiteral("MensagemAlerta")) == QLatin1String("S")) {
            bool ok = false;
            // A date-and-time text is cut to its first 10 characters, the date part.
            const int dias = ini.readString(QStringLiteral("Parametros"), QStringLiteral("DiasMensagem")).trimmed().toInt(&ok);
            const QDate ultimo = QDate::fromString(ini.readString(QStringLiteral("Parametros"), QStringLiteral("UltimoBackup")).left(10),
                                                   QStringLiteral("dd/MM/yyyy"));
            // Values that are not a number or a date skip the reminder.
            if (ok && ultimo.isValid()) {
                const qint64 passados = ultimo.daysTo(Hoje());
                // Example: with DiasMensagem 7, a last backup 9 days before today shows the
                // reminder with 9, and one 6 days before shows nothing; with DiasMensagem 0 every
                // start reminds.
                if (passados >= dias)
                    Messages::information(QStringLiteral("ATENÇÃO: O Backup da Base de dados não está atualizado há ")
                                          + QString::number(passados) + QStringLiteral(" dias"));
            }
        }
    }
    // The program INI names the connection INI; when it is set, that file is also the one
    // connected with.
    localiniservidor = ConfiguracaoPrograma().iniServidor();
    if (!localiniservidor.isEmpty()) {
        localarquivoiniteste = localiniservidor;
        return;
    }
    {
        // The notice dialog does not change localarquivoiniteste, so the program ends when it
        // closes unless the path was already set.
        TfrmLocalIni aviso;
        aviso.exec();
    }
    if (localarquivoiniteste.isEmpty())
        EncerraPrograma();
}

void TfrmSplash::ProcuraServicoInterbase()
{
    QCoreApplication::processEvents();
}

void TfrmSplash::ConectaBanco()
{
    // After a failed connection (erroconexao 10) further calls do nothing until FormShow resets
    // the mark.
    if (erroconexao == 10)
        return;
    sb->showMessage(QStringLiteral("Aguarde Conexão..."));
    sb->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        IBD_Teste.close();
        // The old name is cleared before the INI is read, so a failure in LeConexao leaves no
        // stale name for CausaFalhaConexao.
        IBD_Teste.setDatabaseName(QString());
        const DadosConexao dados = LeConexao(localarquivoiniteste);
        servidor = dados.servidor;
        path = dados.path;
        name = dados.name;
        IBD_Teste.setDatabaseName(NomeBanco(servidor, path, name));
        platform::db::ConnectOptions o;
        o.user = QStringLiteral("sysdba");
        o.connectTimeout = EsperaConexao;
        IBD_Teste.setOptions(o);
        // A test open: it proves the INI right and lets PreparaCaminhosAtualizacao compute the
        // update paths. Only after it succeeds is the INI's path written back to the program INI.
        IBD_Teste.open();
        PreparaCaminhosAtualizacao(IBD_Teste.databaseName(), localiniservidor);
        IBD_Teste.close();
        ConfiguracaoPrograma().gravaIniServidor(localarquivoiniteste);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        erroconexao = 10;
        // The standard message, and on a second line the cause when Firebird tells it.
        QString mensagem = QStringLiteral("Dados do arquivo de inicialização incorreto ou servidor inativo...");
        const QString causa = CausaFalhaConexao(e, IBD_Teste.databaseName());
        if (!causa.isEmpty())
            mensagem += QLatin1Char('\n') + causa;
        Messages::error(mensagem);
        EncerraPrograma();
        return;
    }
    // Opened again outside the try, so a failure here or in VerificaVersaoBanco reaches FormShow's
    // handler as a DatabaseError.
    IBD_Teste.open();
    VerificaVersaoBanco(IBD_Teste);
}

void TfrmSplash::AbreUsuarios()
{
    // Replaced on every call, which releases the previous dataset. The list is ordered by id,
    // highest first, so first() is the highest id.
    IBQ_EXISTE_USUARIO = std::make_unique<platform::data::DataSet>(IBTransaction1);
    IBQ_EXISTE_USUARIO->setObjectName(QStringLiteral("IBQ_EXISTE_USUARIO"));
    IBQ_EXISTE_USUARIO->setSql(QStringLiteral("select U.*, G.nm_Gr_usuario\nfrom sis_usuario U\nleft join sis_gr_usuario G on U.id_gr_usuario = G.id_gr_usuario\norder by U.id_usuario desc"));
    IBQ_EXISTE_USUARIO->open();
}

bool TfrmSplash::LoginUsuarioWindows()
{
    // Windows login is on only when row 1 of TAB_PARAMETRO holds 'S'; no row or any other value
    // means off.
    Query q(IBTransaction1, QStringLiteral(" select ST_LOGIN_USUARIO_WINDOWS from TAB_PARAMETRO where ID_PARAMETRO = 1"));
    q.open();
    return q.next() && q.value(0).toString() == QLatin1String("S");
}

QString TfrmSplash::UsuarioWindows()
{
    return os::accountName().left(255);
}

int TfrmSplash::IdUsuarioPorAcesso(const QString& nome)
{
    Query q(IBTransaction1, QStringLiteral(" select id_usuario, nm_usuario from sis_usuario where nm_acesso = ") + platform::db::quoted(nome));
    q.open();
    // 0 when no user has that access name; PreparaCamposLogin treats 0 as "not found".
    return q.next() ? int(q.value(0).toInteger()) : 0;
}

void TfrmSplash::PreparaCamposLogin()
{
    auto mostraCampos = [this] {
        for (QWidget* w : {static_cast<QWidget*>(RxLabel1), static_cast<QWidget*>(meUsuario), static_cast<QWidget*>(RxLabel2),
                           static_cast<QWidget*>(meSenha)})
            w->show();
    };
    // When the account matches a user, the name and password are filled into the hidden fields and
    // only Entrar and Sair are enabled; when it does not match, the normal fields are shown.
    if (LoginUsuarioWindows()) {
        // The account name is cut to 15 characters before it is looked up as an access name.
        const QString nome = UsuarioWindows().left(15);
        const int id = IdUsuarioPorAcesso(nome);
        AbreUsuarios();
        if (id != 0) {
            IBQ_EXISTE_USUARIO->locate(QStringLiteral("ID_USUARIO"), {id});
            meUsuario->setText(IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("NM_ACESSO")).asString());
            meSenha->setText(IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("DS_SENHA")).asString());
            sb->showMessage(QStringLiteral("Usuário: ") + UsuarioWindows());
            bttEntrar->setEnabled(true);
            bttSair->setEnabled(true);
            bttEntrar->setFocus();
        } else {
            mostraCampos();
            bttEntrar->setEnabled(true);
            bttSair->setEnabled(true);
            btnAlterarSenha->setEnabled(true);
            meUsuario->setFocus();
        }
        return;
    }
    AbreUsuarios();
    int reais = 0;
    // Counts the users with positive ids; ids of 0 and below are built-in.
    for (IBQ_EXISTE_USUARIO->first(); !IBQ_EXISTE_USUARIO->eof(); IBQ_EXISTE_USUARIO->next())
        if (IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("ID_USUARIO")).asInteger() > 0)
            ++reais;
    IBQ_EXISTE_USUARIO->first();
    if (reais > 0) {
        mostraCampos();
    } else if (!IBQ_EXISTE_USUARIO->isEmpty()) {
        // Only built-in users (ids 0 or below): the first one by key, from 0 down
        // (the administrator, -1, on a new database), is filled in.
        grupousuario = int(IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("ID_GR_USUARIO")).asInteger());
        codusuario = int(IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("ID_USUARIO")).asInteger());
        loginusuario = IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("NM_ACESSO")).asString();
        meUsuario->setText(loginusuario);
        meSenha->setText(IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("DS_SENHA")).asString());
        sb->showMessage(QStringLiteral("Selecione a opção desejada"));
    }
    bttEntrar->setEnabled(true);
    bttSair->setEnabled(true);
    btnAlterarSenha->setEnabled(true);
    if (meUsuario->isVisible())
        meUsuario->setFocus();
    else
        bttEntrar->setFocus();
}

void TfrmSplash::Falha(const QString& mensagem, QWidget* foco)
{
    // Every failure counts, empty fields included. The fourth one (tentativa 4) ends the program;
    // the first three keep the window open with focus on the field at fault.
    ++tentativa;
    Messages::warning(mensagem);
    if (tentativa > 3) {
        EncerraPrograma();
        return;
    }
    if (foco && foco->isVisible())
        foco->setFocus();
}

bool TfrmSplash::ConfereUsuarioSenha()
{
    if (meUsuario->text().isEmpty()) {
        Falha(QStringLiteral("Informe o Usuário!"), meUsuario);
        return false;
    }
    if (meSenha->text().isEmpty()) {
        Falha(QStringLiteral("Informe a Senha!"), meSenha);
        return false;
    }
    // The typed texts go to the server as parameters: a quote in them is just a character.
    // A text longer than its column cannot match any row: the server refuses the
    // parameter as truncated, and the user hears the login's own message.
    auto acha = [](Query& q) {
        try {
            q.open();
            return q.next();
        } catch (const DatabaseError& e) {
            // Only a truncation is turned into "not found"; every other database error goes on to
            // the caller's handler.
            if (e.kind() == DatabaseError::Kind::Truncation)
                return false;
            throw;
        }
    };
    const QString base = QStringLiteral(" select id_gr_usuario, id_usuario  from sis_usuario  where nm_acesso = :NM_ACESSO");
    Query usuario(IBTransaction1, base);
    usuario.setParam(QStringLiteral("NM_ACESSO"), meUsuario->text());
    if (!acha(usuario)) {
        Falha(QStringLiteral("Usuário incorreto!"), meUsuario);
        return false;
    }
    // The name condition is repeated, so the password is compared only against that user's row.
    Query senha(IBTransaction1, base + QStringLiteral(" and ds_senha = :DS_SENHA"));
    senha.setParam(QStringLiteral("NM_ACESSO"), meUsuario->text());
    senha.setParam(QStringLiteral("DS_SENHA"), meSenha->text());
    if (!acha(senha)) {
        meSenha->clear();
        Falha(QStringLiteral("Senha incorreta !"), meSenha);
        return false;
    }
    // Read from the row found by acha: column 0 is id_gr_usuario and column 1 is id_usuario, in
    // the select's order.
    grupousuario = int(senha.value(0).toInteger());
    codusuario = int(senha.value(1).toInteger());
    return true;
}

void TfrmSplash::bttEntrarClick()
{
    // Needed because keyPressEvent calls this directly for Enter, even while the button is
    // disabled.
    if (!bttEntrar->isEnabled())
        return;
    try {
        if (!ConfereUsuarioSenha())
            return;
        loginusuario = meUsuario->text();
        // The list may already have been released or never opened, as in the Windows-login path
        // with no match.
        if (!IBQ_EXISTE_USUARIO || !IBQ_EXISTE_USUARIO->isActive())
            AbreUsuarios();
        // When the id is not in the list, the two names keep whatever they held before.
        if (IBQ_EXISTE_USUARIO->locate(QStringLiteral("ID_USUARIO"), {codusuario})) {
            Nm_usuario = IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("NM_USUARIO")).asString();
            Nm_GrupoUsusario = IBQ_EXISTE_USUARIO->fieldByName(QStringLiteral("NM_GR_USUARIO")).asString();
        }
        if (AlterarSenha) {
            if (mskNovaSenha->text().isEmpty()) {
                Messages::warning(QStringLiteral("Informe a Nova Senha"));
                mskNovaSenha->setFocus();
                return;
            }
            if (mskConfirmaSenha->text().isEmpty()) {
                Messages::warning(QStringLiteral("Confirme a senha"));
                mskConfirmaSenha->setFocus();
                return;
            }
            if (mskNovaSenha->text() != mskConfirmaSenha->text()) {
                Messages::warning(QStringLiteral("As senhas não conferem"));
                mskConfirmaSenha->setFocus();
                return;
            }
            // With TamanhoSenha 15, a 16-character password is refused before any update runs.
            if (mskNovaSenha->text().size() > TamanhoSenha) {
                Messages::warning(QStringLiteral("A nova senha deve ter no máximo %1 caracteres").arg(TamanhoSenha));
                mskNovaSenha->setFocus();
                return;
            }
            Query troca(IBTransaction1, QStringLiteral(" update sis_usuario set  ds_senha = :DS_SENHA where id_usuario = :ID_USUARIO"));
            troca.setParam(QStringLiteral("DS_SENHA"), mskNovaSenha->text());
            troca.setParam(QStringLiteral("ID_USUARIO"), codusuario);
            troca.execute();
            Query(IBTransaction1, QStringLiteral("Commit")).execute();
        }
        // The login is logged in the same transaction, and the log's id is kept in
        // it_iidLogLoginSplash.
        it_iidLogLoginSplash = GravaLogLogin(IBTransaction1, codusuario, grupousuario, NomeAplicativo);
        IBQ_EXISTE_USUARIO.reset();
        if (IBTransaction1.isActive())
            IBTransaction1.commit();
        IBD_Teste.close();
        // Set before the dialog ends, so closeEvent no longer ignores a close.
        podeFechar_ = true;
        accept();
    } catch (const DatabaseError& e) {
        // The window stays open; the user may try again.
        Messages::error(e.message());
    }
}

void TfrmSplash::btnAlterarSenhaClick()
{
    if (!btnAlterarSenha->isEnabled())
        return;
    try {
        if (!ConfereUsuarioSenha())
            return;
    } catch (const DatabaseError& e) {
        Messages::error(e.message());
        return;
    }
    // Reached only after the current user and password pass. The window grows to AlturaTroca, the
    // labels move into view, and Entrar becomes Confirmar; AlterarSenha makes the next Entrar
    // apply the change.
    setFixedSize(width(), AlturaTroca);
    Label1->move(110, 332);
    Label2->move(110, 362);
    mskNovaSenha->show();
    mskConfirmaSenha->show();
    Bevel1->show();
    btnAlterarSenha->hide();
    btnCancelar->show();
    btnCancelar->setEnabled(true);
    bttEntrar->setText(QStringLiteral("Confirmar"));
    AlterarSenha = true;
    mskNovaSenha->setFocus();
}

void TfrmSplash::btnCancelarClick()
{
    // Reverses btnAlterarSenhaClick: clears and hides the new-password rows, restores the height,
    // parks the labels below the visible area and turns Confirmar back into Entrar.
    mskNovaSenha->clear();
    mskConfirmaSenha->clear();
    mskNovaSenha->hide();
    mskConfirmaSenha->hide();
    setFixedSize(width(), AlturaNormal);
    Label1->move(110, AlturaNormal + 10);
    Label2->move(110, AlturaNormal + 40);
    Bevel1->hide();
    btnCancelar->hide();
    btnAlterarSenha->show();
    btnAlterarSenha->setFocus();
    bttEntrar->setText(QStringLiteral("Entrar"));
    AlterarSenha = false;
}

void TfrmSplash::bttSairClick()
{
    // The user's own choice: not a failure.
    EncerraPrograma(0);
}

void TfrmSplash::EncerraPrograma(int codigo)
{
    // IniciaPrograma reads encerrar and codigoSaida after exec returns. This method returns
    // normally, so callers must test encerrar themselves.
    encerrar = true;
    codigoSaida = codigo;
    podeFechar_ = true;
    IBQ_EXISTE_USUARIO.reset();
    IBD_Teste.close();
    reject();
}

void TfrmSplash::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape run Entrar and Sair instead of QDialog's default button and reject; Escape
    // therefore ends the program with code 0.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bttEntrarClick();
        return;
    case Qt::Key_Escape:
        bttSairClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TfrmSplash::closeEvent(QCloseEvent* e)
{
    // Alt+F4 and the window manager's close are ignored: Sair ends the program.
    if (!podeFechar_) {
        // Ignored until podeFechar_ is set by Entrar or EncerraPrograma.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
