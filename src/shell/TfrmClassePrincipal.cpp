#include "shell/TfrmClassePrincipal.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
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
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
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
    setWindowTitle(QStringLiteral("Orvalen Armazenagem"));
    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("mdi"));
    setCentralWidget(mdi);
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
    DefineTransacaoGeral(&IBT_Gen);
    resize(1024, 700);
}

TfrmClassePrincipal::~TfrmClassePrincipal()
{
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
    for (QToolButton* b : botoesRegistro())
        b->setVisible(false);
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
    // Esc on the main window itself (not inside a child) closes it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !mdi->activeSubWindow()) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

TfrmMenuPrincipal::TfrmMenuPrincipal(QWidget* parent) : TfrmClassePrincipal(parent) {}
