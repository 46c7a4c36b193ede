#include "shell/TfrmClassePrincipal.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "forms/TfrmCadastroPadrao.h"
#include "shell/Permissoes.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "stock/TfrmMotivoMovimento.h"
#include "stock/TelasSimples.h"
#include "stock/TfrmConfiguracoesGerais.h"
#include "stock/TfrmLocalArmazenagem.h"
#include "stock/TfrmTipoEstoque.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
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
std::function<void()> TfrmClassePrincipal::encerraPrograma = [] { std::exit(0); };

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
    mnuArquivo = RxMainMenu1->addMenu(QStringLiteral("&Arquivo"));
    mnuArquivo->setObjectName(QStringLiteral("mnuArquivo"));
    QAction* sair = mnuArquivo->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("mnuSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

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
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setObjectName(QStringLiteral("atalhoEsc"));
    connect(esc, &QShortcut::activated, this, [this] {
        if (!mdi->currentSubWindow())
            close();
    });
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
        IBVeltra.open();
        setStatus(0, QString());
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception&) {
        setStatus(0, QString());
        QApplication::restoreOverrideCursor();
        Messages::error(QStringLiteral("Dados do arquivo de inicialização incorreto ou servidor inativo..."));
        encerraPrograma();
        return false;
    }
}

void TfrmClassePrincipal::AbreAssistente(int usuario)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("Orvalen Assistente"))
            return;
    const QString assistente = QDir(QFileInfo(CaminhoExecutavel()).absolutePath()).filePath(os::executableName(QStringLiteral("orvalenAssistente.exe")));
    if (QFileInfo::exists(assistente))
        os::startDetached(assistente, {QString::number(usuario)}); // nothing is reported when it cannot start
}

void TfrmClassePrincipal::closeEvent(QCloseEvent* e)
{
    if (!fechado_) {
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
    QMainWindow::keyPressEvent(e);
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
        bttIncluir->setEnabled(true);
        bttExcluir->setEnabled(ds && ds->isActive() && !ds->isEmpty());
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
    // The record keys of the active screen also work while the focus is outside it
    // (Esc then closes the screen, as its toolbar button does).
    if (mdi->currentSubWindow() && ExecutaTecla(e->key(), e->modifiers()))
        return;
    QMainWindow::keyReleaseEvent(e);
}

TfrmMenuPrincipal::TfrmMenuPrincipal(QWidget* parent) : TfrmClassePrincipal(parent)
{
    setWindowTitle(QStringLiteral("Menu Principal"));
    // Menus in their order; each screen's issue adds its entry in its place.
    auto entrada = [this](QMenu* menu, const QString& titulo, const char* nome, void (TfrmMenuPrincipal::*comando)(), QAction* antes = nullptr) {
        auto* a = new QAction(titulo, menu);
        a->setObjectName(QString::fromLatin1(nome));
        menu->insertAction(antes, a);
        connect(a, &QAction::triggered, this, [this, comando] { Executa([this, comando] { (this->*comando)(); }); });
    };
    entrada(mnuArquivo, QStringLiteral("Configurações da Armazenagem"), "ConfiguraesGerais1", &TfrmMenuPrincipal::ConfiguraesGerais1Click,
            mnuArquivo->actions().value(0));
    mnuTabelas = RxMainMenu1->addMenu(QStringLiteral("Tabelas"));
    mnuTabelas->setObjectName(QStringLiteral("mnuTabelas"));
    entrada(mnuTabelas, QStringLiteral("Motivos de Movimento"), "MotivosdeMovimento1", &TfrmMenuPrincipal::MotivosdeMovimento1Click);
    entrada(mnuTabelas, QStringLiteral("Tipos de Estoque"), "TiposdeEstoque1", &TfrmMenuPrincipal::TiposdeEstoque1Click);
    entrada(mnuTabelas, QStringLiteral("Locais de Armazenagem"), "LocaisdeArmazenagem1", &TfrmMenuPrincipal::LocaisdeArmazenagem1Click);
    entrada(mnuTabelas, QStringLiteral("Apresentações do Produto"), "ApresentaesdoProduto1", &TfrmMenuPrincipal::ApresentaesdoProduto1Click);
    entrada(mnuTabelas, QStringLiteral("Padrões de Qualidade"), "PadresdeQualidade1", &TfrmMenuPrincipal::PadresdeQualidade1Click);
    entrada(mnuTabelas, QStringLiteral("Imprimir Etiqueda do Volume"), "ImprimirEtiquedadoVolume1",
            &TfrmMenuPrincipal::ImprimirEtiquedadoVolume1Click);
    mnuAjuda = RxMainMenu1->addMenu(QStringLiteral("A&juda"));
    mnuAjuda->setObjectName(QStringLiteral("mnuAjuda"));
}

bool TfrmMenuPrincipal::VerificaFormAtivo(const QString& nome)
{
    QMdiSubWindow* achado = nullptr;
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->widget() && sub->widget()->objectName().toUpper() == nome.toUpper())
            achado = sub;
    if (!achado)
        return false;
    mdi->setActiveSubWindow(achado);
    achado->raise();
    return true;
}

QWidget* TfrmMenuPrincipal::AbreTela(const QString& nome, const std::function<QWidget*()>& cria, const QString& where,
                                     const QString& orderBy, bool defineWhere, bool defineOrderBy)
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
    sub->show(); // a standard screen shows and activates as soon as it exists
    if (defineWhere)
        mywhere = where;
    if (defineOrderBy)
        myorderby = orderBy;
    return tela;
}

void TfrmMenuPrincipal::MotivosdeMovimento1Click()
{
    AbreTela(QStringLiteral("frmMotivoMovimento"), [] { return new TfrmMotivoMovimento(); }, {}, QStringLiteral("order by ds_motivo_mov"),
             false, true);
}

void TfrmMenuPrincipal::TiposdeEstoque1Click()
{
    AbreTela(QStringLiteral("frmTipoEstoque"), [] { return new TfrmTipoEstoque(); });
}

void TfrmMenuPrincipal::LocaisdeArmazenagem1Click()
{
    AbreTela(QStringLiteral("frmLocalArmazenagem"), [] { return new TfrmLocalArmazenagem(); }, {}, QStringLiteral("order by ds_local_armazena"),
             false, true);
}

void TfrmMenuPrincipal::ApresentaesdoProduto1Click()
{
    AbreTela(QStringLiteral("frmApresentacaoProduto"), [] { return new TfrmApresentacaoProduto(); }, {},
             QStringLiteral("order by ds_apres_produto"), false, true);
}

void TfrmMenuPrincipal::PadresdeQualidade1Click()
{
    AbreTela(QStringLiteral("frmPadraoQualidade"), [] { return new TfrmPadraoQualidade(); }, QStringLiteral("where id_tabela = 51"),
             QStringLiteral("order by cd_opcao_tabela"), true, true);
}

void TfrmMenuPrincipal::ConfiguraesGerais1Click()
{
    if (VerificaFormAtivo(QStringLiteral("frmConfiguracoesGerais")))
        return;
    // The screen opens on the single settings row.
    ProcuraRegistro() = QStringLiteral("id_parametro, 1");
    auto* tela = static_cast<TfrmConfiguracoesGerais*>(
        AbreTela(QStringLiteral("frmConfiguracoesGerais"), [] { return new TfrmConfiguracoesGerais(); }));
    tela->DesabilitaBotoes(false);
}

void TfrmMenuPrincipal::ImprimirEtiquedadoVolume1Click()
{
    AbreTela(QStringLiteral("frmParImprimirEtiquetaVolume"), [] { return new TfrmParImprimirEtiquetaVolume(); });
}
