#include "shell/TfrmClassePrincipal.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "forms/TfrmCadastroPadrao.h"
#include "shell/MenuPrincipal.h"
#include "shell/Permissoes.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QApplication>

#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace platform;
namespace Messages = platform::widgets::Messages;

TfrmMenuPrincipal* frmMenuPrincipal = nullptr;
std::function<void(int)> TfrmClassePrincipal::aoSair;
std::function<void()> TfrmClassePrincipal::encerraPrograma = [] { std::exit(1); }; // start-up could not go on

TfrmClassePrincipal::TfrmClassePrincipal(QWidget* parent)
    : QMainWindow(parent), IBTransaction(IBVeltra), IBT_Gen(IBVeltra)
{
    setObjectName(QStringLiteral("frmMenuPrincipal"));
    // Both transactions save movement lines (the screens' datasets, and the statements
    // followed by " commit"): a balance row another workstation is moving is waited
    // for a few seconds instead of refused at once.
    IBTransaction.setLockTimeout(EsperaBloqueio);
    IBT_Gen.setLockTimeout(EsperaBloqueio);
    setWindowTitle(QStringLiteral("Orvalen Armazenagem"));
    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("mdi"));
    setCentralWidget(mdi);
    // The control panel covers the empty workspace while no standard screen is open.
    gbpainelcontrole = new QGroupBox(mdi->viewport());
    gbpainelcontrole->setObjectName(QStringLiteral("gbpainelcontrole"));
    mdi->viewport()->installEventFilter(this);
    RxMainMenu1 = menuBar();
    RxMainMenu1->setObjectName(QStringLiteral("RxMainMenu1"));
    mnuArquivo = nullptr; // the menus are built by the menu window from its table of entries
    // The active screen owns the toolbar and the keys, whatever made it active.
    connect(mdi, &QMdiArea::subWindowActivated, this, &TfrmClassePrincipal::TelaAtivada);

    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    const int larguras[3] = {400, 200, 200};
    for (int i = 0; i < 3; ++i) {
        sbPainel[i] = new QLabel(this);
        sbPainel[i]->setObjectName(QStringLiteral("sbPainel%1").arg(i));
        sbPainel[i]->setFixedWidth(larguras[i]);
        sb->addWidget(sbPainel[i]);
    }
    CriaBarraFerramentas();
    // Esc with no screen open closes the main window, wherever the focus is in it (a screen
    // closes on the key's release, through its own key handling).
    // Esc anywhere in the main window: a window shortcut sees it before any control (under X
    // the focus sits in a child, which would swallow a plain key press). With a screen open it
    // closes the screen in front; with none, the main window. A dialog or an open list is a
    // window of its own and keeps its Esc.
    atalhoEsc_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    atalhoEsc_->setObjectName(QStringLiteral("atalhoEsc"));
    connect(atalhoEsc_, &QShortcut::activated, this, [this] {
        if (TelaAberta())
            Executa([this] { bttFecharClick(); });
        else
            close();
    });
    // Ctrl+Tab and Ctrl+F6 go to the next screen.
    for (const QKeySequence& tecla : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)}) {
        auto* proxima = new QShortcut(tecla, this);
        proxima->setContext(Qt::WindowShortcut);
        connect(proxima, &QShortcut::activated, mdi, &QMdiArea::activateNextSubWindow);
    }
    DefinePrincipal(this);
    DefineTransacaoGeral(&IBT_Gen);
    resize(1024, 700);
}

TfrmClassePrincipal::~TfrmClassePrincipal()
{
    // The child forms go first, while the main window can still hear them.
    for (QMdiSubWindow* sub : mdi->subWindowList())
        delete sub;
    if (PrincipalAtual() == this)
        DefinePrincipal(nullptr);
    DefineTransacaoGeral(nullptr);
}

void TfrmClassePrincipal::setStatus(int painel, const QString& texto)
{
    sbPainel[painel]->setText(texto);
    sbPainel[painel]->repaint();
}

void TfrmClassePrincipal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        // Maximised also where no window manager does it (a bare X display).
        if ((windowState() & Qt::WindowMaximized) && QGuiApplication::platformName() == QLatin1String("xcb") && screen()
            && geometry() != screen()->availableGeometry())
            setGeometry(screen()->availableGeometry());
        FormShow();
    }
}

void TfrmClassePrincipal::FormShow()
{
    grupousuario = Sessao().grupousuario;
    codusuario = Sessao().codusuario;
    erroconexao = Sessao().erroconexao;
    loginusuario = Sessao().loginusuario;
    setStatus(1, QStringLiteral("Usuário: ") + Sessao().Nm_usuario);
    setStatus(2, QStringLiteral("Grupo: ") + Sessao().Nm_GrupoUsusario);
    if (!ConectaBanco())
        return;
    MostraBotoesRegistro(false);
    it_iidLogLogin = Sessao().it_iidLogLoginSplash;
    if (dmPadrao) {
        data::DataSet* p = dmPadrao->IBQ_Parametros;
        p->close();
        p->open();
        sMascaraQuantidade = p->fieldByName(QStringLiteral("FM_MASCARA_QUANTIDADE")).asString().trimmed();
        sMascaraValor = p->fieldByName(QStringLiteral("FM_MASCARA_VALOR")).asString().trimmed();
        setWindowTitle(QStringLiteral("Orvalen Armazenagem - ") + p->fieldByName(QStringLiteral("NM_EMPRESA")).asString());
    }
    AbreAssistente(codusuario);
}

bool TfrmClassePrincipal::ConectaBanco()
{
    if (erroconexao == 10)
        return false;
    setStatus(0, QStringLiteral("Efetuando conexão com o banco de dados..."));
    try {
        const QString ini = ConfiguracaoPrograma().iniServidor();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        IBVeltra.close();
        IBVeltra.setDatabaseName(QString());
        const DadosConexao dados = LeConexao(ini);
        IBVeltra.setDatabaseName(NomeBanco(dados.servidor, dados.path, dados.name));
        platform::db::ConnectOptions opcoes = IBVeltra.options();
        opcoes.connectTimeout = EsperaConexao;
        IBVeltra.setOptions(opcoes);
        IBVeltra.open();
        setStatus(0, QString());
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        setStatus(0, QString());
        QApplication::restoreOverrideCursor();
        // The standard message, and on a second line the cause when Firebird tells it.
        QString mensagem = QStringLiteral("Dados do arquivo de inicialização incorreto ou servidor inativo...");
        const QString causa = CausaFalhaConexao(e, IBVeltra.databaseName());
        if (!causa.isEmpty())
            mensagem += QLatin1Char('\n') + causa;
        Messages::error(mensagem);
        encerraPrograma();
        return false;
    }
}

void TfrmClassePrincipal::AbreAssistente(int usuario)
{
    // Looked for on the whole computer, not only among this program's windows.
    if (AssistenteEmExecucao())
        return;
    const QString assistente = QDir(QFileInfo(CaminhoExecutavel()).absolutePath()).filePath(os::executableName(QStringLiteral("orvalenAssistente.exe")));
    if (QFileInfo::exists(assistente))
        os::startDetached(assistente, {QString::number(usuario)}); // nothing is reported when it cannot start
}

bool TfrmClassePrincipal::FechaTelas()
{
    QList<QMdiSubWindow*> telas = mdi->subWindowList(QMdiArea::StackingOrder);
    std::reverse(telas.begin(), telas.end()); // the one in front first
    for (QMdiSubWindow* sub : telas) {
        if (sub->isHidden())
            continue; // closed already, waiting to be freed
        mdi->setActiveSubWindow(sub);
        if (!sub->close())
            return false;
    }
    return true;
}

void TfrmClassePrincipal::closeEvent(QCloseEvent* e)
{
    if (!fechado_) {
        // Every screen closes by its own rule first: a pending change is saved or asked
        // about, and Cancel (or a failed save) keeps the program running.
        if (!FechaTelas()) {
            e->ignore();
            return;
        }
        fechado_ = true;
        try {
            if (IBVeltra.isConnected() && it_iidLogLogin > 0)
                GravaLogLogoff(IBTransaction, it_iidLogLogin);
        } catch (const std::exception&) {
            // The session ends anyway; a lost connection cannot record the logoff.
        }
        if (aoSair)
            aoSair(codusuario);
    }
    QMainWindow::closeEvent(e);
}

void TfrmClassePrincipal::keyPressEvent(QKeyEvent* e)
{
    // Keys pressed inside a screen are the screen's; these are pressed with the focus on the
    // main window itself.
    if (!e->isAutoRepeat() && TeclaDeRegistro(e->key(), int(e->modifiers()))) {
        teclaPressionada_ = e->key();
        modificadoresPressionados_ = int(e->modifiers());
    }
    QMainWindow::keyPressEvent(e);
}

void TfrmClassePrincipal::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Back from another window: the screen in front takes the toolbar again when what the
    // commands act on is no longer its own (a message box closing changes nothing).
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || fechado_)
        return;
    QTimer::singleShot(0, this, [this] {
        QMdiSubWindow* sub = mdi->currentSubWindow();
        if (!sub || sub->isHidden() || !isActiveWindow())
            return;
        auto* cadastro = qobject_cast<TfrmCadastroPadrao*>(sub->widget());
        const bool jaEntregue = cadastro ? DadosAtivos(cadastro->dsPadrao) : dsAtual == nullptr;
        if (!jaEntregue)
            TelaAtivada(sub);
    });
}

void TfrmClassePrincipal::TelaAtivada(QMdiSubWindow* sub)
{
    // No active screen: the main window lost the focus to another window; what it holds stays.
    if (!sub || fechado_)
        return;
    teclaPressionada_ = 0;
    if (auto* tela = dynamic_cast<TelaPadrao*>(sub->widget()))
        Executa([tela] { tela->AtivaTela(); });
    else
        SemDadosAtivos();
}

bool TfrmClassePrincipal::TelaAberta() const
{
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (!s->isHidden())
            return true;
    return false;
}

void TfrmClassePrincipal::SemDadosAtivos()
{
    dsAtual = nullptr;
    PageControl = nullptr;
    mywhere.clear();
    myorderby.clear();
    // The buttons that stay shown act on nothing: only Fechar (the active screen) is left.
    for (QToolButton* b : botoesRegistro())
        b->setEnabled(b == bttFechar);
    setStatus(0, QString());
}

bool TfrmClassePrincipal::SalvaRegistro(platform::data::DataSource* ds)
{
    bool salvo = false;
    platform::data::DataSource* fonte = ds ? ds : dsAtual;
    Executa([&] {
        Salva(fonte ? fonte->dataSet() : nullptr);
        salvo = true;
    });
    return salvo;
}

bool TfrmClassePrincipal::eventFilter(QObject* o, QEvent* e)
{
    if (o == mdi->viewport() && e->type() == QEvent::Resize)
        gbpainelcontrole->setGeometry(mdi->viewport()->rect());
    return QMainWindow::eventFilter(o, e);
}

void TfrmClassePrincipal::RecebeForm(platform::data::DataSource* ds, const QString& where, const QString& orderBy, QTabWidget* pc)
{
    dsAtual = ds;
    mywhere = where;
    myorderby = orderBy;
    PageControl = pc;
}

void TfrmClassePrincipal::LiberaForm(platform::data::DataSource* ds)
{
    if (dsAtual == ds) {
        dsAtual = nullptr;
        PageControl = nullptr;
    }
}

void TfrmClassePrincipal::MostraBotoesRegistro(bool visivel)
{
    for (QToolButton* b : botoesRegistro())
        if (auto* a = tb1->findChild<QAction*>(b->objectName() + QStringLiteral("Acao")))
            a->setVisible(visivel);
    // The separators go with the buttons.
    for (QAction* s : separadores_)
        s->setVisible(visivel);
}

void TfrmClassePrincipal::MostraBotao(const QString& nome, bool visivel)
{
    if (auto* a = tb1->findChild<QAction*>(nome + QStringLiteral("Acao")))
        a->setVisible(visivel);
}

void TfrmClassePrincipal::HabilitaBotao(const QString& nome, bool habilitado)
{
    if (auto* b = findChild<QToolButton*>(nome))
        b->setEnabled(habilitado);
}

bool TfrmClassePrincipal::BotaoHabilitado(const QString& nome) const
{
    auto* b = findChild<QToolButton*>(nome);
    return b && b->isEnabled();
}

void TfrmClassePrincipal::MostraPainelControle(bool visivel)
{
    gbpainelcontrole->setVisible(visivel);
}

QString TfrmClassePrincipal::ConfirmaSair()
{
    if (!dmPadrao)
        return {};
    data::DataSet* p = dmPadrao->IBQ_Parametros;
    if (!p->isActive())
        p->open();
    return p->fieldByName(QStringLiteral("ST_CONFIRMA_SAIR")).asString();
}

QList<QWidget*> TfrmClassePrincipal::FormsAbertos() const
{
    QList<QWidget*> forms;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->widget())
            forms << sub->widget();
    return forms;
}

bool TfrmClassePrincipal::VerificaPermissoes(QWidget* form)
{
    return ::VerificaPermissoes(IBTransaction, Sessao().grupousuario, form->objectName(), form->windowTitle());
}

bool TfrmClassePrincipal::TemDireito(const QString& form, const QString& componente)
{
    return ::TemDireito(IBTransaction, Sessao().grupousuario, form, componente);
}

void TfrmClassePrincipal::PcPermissaoAcesso(QWidget* form, int familia)
{
    ::PcPermissaoAcesso(IBTransaction, form, Sessao().grupousuario, FamiliaTela(familia));
}

void TfrmClassePrincipal::MostraBotaoExcel(bool visivel)
{
    if (auto* a = tb1->findChild<QAction*>(QStringLiteral("bttExcelAcao")))
        a->setVisible(visivel);
}

void TfrmClassePrincipal::IncluiObjetos(QWidget* form)
{
    ::IncluiObjetos(IBTransaction, Sessao().codusuario, form, qobject_cast<TfrmCadastroPadrao*>(form) != nullptr, gbpainelcontrole);
}

const Qt::WindowFlags TfrmClassePrincipal::BordaFicha =
    Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint;

void TfrmClassePrincipal::bttFichaClick()
{
    QMdiSubWindow* sub = mdi->currentSubWindow();
    QWidget* form = sub ? sub->widget() : nullptr;
    if (!form || !PageControl)
        return;
    data::DataSet* ds = dsAtual ? dsAtual->dataSet() : nullptr;
    if (!SalvaNavegacao())
        return;
    auto layout = [form](int tagAntes, int tagDepois) {
        if (auto* cadastro = qobject_cast<TfrmCadastroPadrao*>(form)) {
            cadastro->tag = tagAntes;
            cadastro->AtualizaConfiguracoesTela();
            cadastro->tag = tagDepois;
            cadastro->AtualizaConfiguracoesTela();
        }
    };
    if (sFichaTabela == QLatin1String("T")) {
        for (int i = 2; i < PageControl->count(); ++i)
            PageControl->tabBar()->setTabVisible(i, true);
        layout(-2, 0);
        sub->setWindowFlags(BordaFicha);
        PageControl->setCurrentIndex(0);
        if (ds) {
            ds->cancel();
        }
        // Incluir and Excluir as the group's rights allow.
        auto* tela = dynamic_cast<TelaPadrao*>(form);
        bttIncluir->setEnabled(tela && tela->DireitoIncluir());
        bttExcluir->setEnabled(tela && tela->DireitoExcluir() && ds && ds->isActive() && !ds->isEmpty());
        sFichaTabela = QStringLiteral("F");
        bttFicha->setText(QStringLiteral("Tabela"));
        bttFicha->setToolTip(QStringLiteral("Mostra os Dados no Formato de Tabela (F12)"));
    } else {
        if (ds)
            ds->cancel();
        for (int i = 2; i < PageControl->count(); ++i)
            PageControl->tabBar()->setTabVisible(i, false);
        layout(-1, 1);
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        PageControl->setCurrentIndex(1);
        if (auto* grade = form->findChild<QWidget*>(QStringLiteral("DBGrid1")))
            grade->setFocus();
        bttIncluir->setEnabled(false);
        if (!ds || !ds->isActive() || ds->isEmpty())
            bttExcluir->setEnabled(false);
        sFichaTabela = QStringLiteral("T");
        bttFicha->setText(QStringLiteral("Ficha"));
        bttFicha->setToolTip(QStringLiteral("Mostra os Dados no Formato de Ficha (F12)"));
    }
    sub->show();
    TotalRegistros();
}

void TfrmClassePrincipal::keyReleaseEvent(QKeyEvent* e)
{
    // The record keys of the active screen also work while the focus is on the main window
    // itself (Esc then closes the screen, as its toolbar button does). A key pressed
    // elsewhere (in a dialog that has closed) does nothing when it is released here.
    if (!e->isAutoRepeat() && e->key() == teclaPressionada_) {
        const int modificadores = modificadoresPressionados_;
        teclaPressionada_ = 0;
        // With nothing focused (the screen that had the focus has just closed) Esc reaches
        // the main window here rather than through its shortcut.
        if (e->key() == Qt::Key_Escape && !TelaAberta()) {
            close();
            return;
        }
        if (mdi->currentSubWindow() && ExecutaTecla(e->key(), Qt::KeyboardModifiers(modificadores)))
            return;
    }
    QMainWindow::keyReleaseEvent(e);
}

TfrmMenuPrincipal::TfrmMenuPrincipal(QWidget* parent) : TfrmClassePrincipal(parent)
{
    setWindowTitle(QStringLiteral("Menu Principal"));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The menus and their entries come from one table, in its order; a menu appears once it
    // has an entry.
    for (const QString& titulo : MenusPrincipais()) {
        QMenu* menu = nullptr;
        for (const EntradaMenu& entrada : EntradasMenu()) {
            if (entrada.menu != titulo)
                continue;
            if (!menu) {
                menu = RxMainMenu1->addMenu(titulo);
                menu->setObjectName(QStringLiteral("mnu") + QString(titulo).remove(QLatin1Char('&')));
                menus_ << menu;
            }
            if (entrada.titulo == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            auto* a = menu->addAction(entrada.titulo);
            a->setObjectName(QString(entrada.comando).remove(QStringLiteral("Click")));
            const QString comando = entrada.comando;
            if (!comando.isEmpty())
                connect(a, &QAction::triggered, this, [this, comando] { ExecutaMenu(comando); });
        }
    }
    mnuArquivo = Menu(QStringLiteral("&Arquivo"));
    mnuTabelas = Menu(QStringLiteral("Tabelas"));
}

QMenu* TfrmMenuPrincipal::Menu(const QString& titulo) const
{
    for (QMenu* m : menus_)
        if (m->title() == titulo)
            return m;
    return nullptr;
}

bool TfrmMenuPrincipal::ExecutaMenu(const QString& comando)
{
    if (comando.isEmpty())
        return false; // separators and entries without a handler
    for (const EntradaMenu& entrada : EntradasMenu()) {
        if (entrada.comando != comando)
            continue;
        Executa([this, &entrada] {
            if (entrada.tela.isEmpty()) { // "&Sair"
                close();
                return;
            }
            if (VerificaFormAtivo(entrada.tela))
                return;
            if (!entrada.procura.isEmpty())
                ProcuraRegistro() = entrada.procura;
            QWidget* tela = AbreTela(entrada.tela, entrada.cria, entrada.where, entrada.orderBy);
            // A screen refused at its opening has gone already.
            if (tela && entrada.depois && VerificaFormAtivo(entrada.tela))
                entrada.depois(tela);
        });
        return true;
    }
    return false;
}

bool TfrmMenuPrincipal::VerificaFormAtivo(const QString& nome)
{
    QMdiSubWindow* achado = nullptr;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->widget() && !sub->isHidden() && sub->widget()->objectName().toUpper() == nome.toUpper())
            achado = sub;
    if (!achado)
        return false;
    mdi->setActiveSubWindow(achado);
    achado->raise();
    return true;
}

QWidget* TfrmMenuPrincipal::AbreTela(const QString& nome, const std::function<QWidget*()>& cria, const QString& where,
                                     const QString& orderBy)
{
    if (VerificaFormAtivo(nome))
        return mdi->currentSubWindow()->widget();
    MostraPainelControle(false);
    QWidget* tela = cria();
    tela->setObjectName(nome);
    const QSize tamanho = tela->size();
    QMdiSubWindow* sub = mdi->addSubWindow(tela);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A register screen opens on its record view: system menu and minimise, fixed border.
    if (qobject_cast<TfrmCadastroPadrao*>(tela))
        sub->setWindowFlags(BordaFicha);
    // The screen's design size, plus the frame, until its saved layout is applied.
    const int borda = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int titulo = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    sub->resize(tamanho + QSize(2 * borda, titulo + borda));
    // A screen without a saved place opens cascaded over the others (its first layout is
    // written from here); a saved place is the user's and is kept.
    int abertas = 0;
    for (QMdiSubWindow* outra : mdi->subWindowList())
        if (outra != sub && !outra->isHidden())
            ++abertas;
    const QPoint passo(titulo + borda, titulo + borda);
    QPoint lugar = passo * abertas;
    const QSize area = mdi->viewport()->size();
    if (lugar.x() + sub->width() > area.width() || lugar.y() + sub->height() > area.height())
        lugar = passo * (abertas % 4);
    sub->move(lugar);
    sub->show(); // a standard screen shows and activates as soon as it exists
    if (auto* padrao = dynamic_cast<TelaPadrao*>(tela); padrao && padrao->Recusada())
        return nullptr; // refused at its opening: it is going away
    if (!where.isNull())
        mywhere = where;
    if (!orderBy.isNull())
        myorderby = orderBy;
    return tela;
}
