#include "shell/TfrmErroSistema.h"

#include "common/Configuracao.h"
#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/net/Mail.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using platform::db::Query;
namespace Messages = platform::widgets::Messages;
namespace os = platform::os;

const QString TfrmErroSistema::textoReinicio = QStringLiteral(
    "Um relatório do erro foi enviado automaticamente para a equipe de suporte da Orvalen. Pedimos desculpas pelo "
    "transtorno. Por favor, reinicie o sistema e tente novamente.");
const QString TfrmErroSistema::textoFalhaInesperada =
    QStringLiteral("Ocorreu uma falha inesperada e para proteger seus dados, a aplicação precisa ser reiniciada.");
const QString TfrmErroSistema::textoNaoTratado =
    QStringLiteral("Ocorreu um problema que não pode ser tratado automaticamente pelo sistema");
const QString TfrmErroSistema::textoEnviando = QStringLiteral("Enviando o relatório à Orvalen...");
const QString TfrmErroSistema::textoEnviado = QStringLiteral("Relatório enviado à Orvalen.");
const QString TfrmErroSistema::textoFalhaAutenticacao = QStringLiteral("Erro de autenticação no envio do email");
const QString TfrmErroSistema::textoFalhaEnvio = QStringLiteral("Não foi possível enviar o email para a Orvalen");

std::function<void(const QString&)> TfrmErroSistema::terminaProcesso = [](const QString& nome) {
    os::terminateFirstProcessNamed(nome);
};
std::function<void(int)> TfrmErroSistema::encerraAplicacao = [](int codigo) { QCoreApplication::exit(codigo); };

namespace {

const QString SolucaoPadrao = QStringLiteral("Entre em contato com o suporte técnico.");

// How the report's sending ended.
enum ResultadoEnvio { Enviado, FalhaAutenticacao, FalhaEnvio };

// The table a constraint message names: the name between the double quotes
// after "on table" (or the word after it when unquoted), whole, whatever
// lines the server adds after it.
QString TabelaDaMensagem(const QString& texto)
{
    const QLatin1String marca("on table");
    const qsizetype on = texto.indexOf(marca);
    if (on < 0)
        return {};
    qsizetype i = on + marca.size();
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    if (i < texto.size() && texto.at(i) == u'"') {
        const qsizetype fim = texto.indexOf(u'"', i + 1);
        return fim < 0 ? QString() : texto.mid(i + 1, fim - i - 1);
    }
    qsizetype fim = i;
    while (fim < texto.size() && !texto.at(fim).isSpace())
        ++fim;
    return texto.mid(i, fim - i);
}

// The connection INI of the session (its folder is the shared server folder).
QString IniConexao()
{
    QString ini = Sessao().localarquivoiniteste;
    if (ini.isEmpty())
        ini = ConfiguracaoPrograma().iniServidor();
    return ini;
}

// The folder of the connection INI as written, with its final separator.
QString PastaServidor()
{
    const QString ini = IniConexao();
    const qsizetype barra = std::max(ini.lastIndexOf(u'/'), ini.lastIndexOf(u'\\'));
    return ini.left(barra + 1);
}

// The text between the first occurrence of `aspa` and the next one, or the last
// one when `ate_ultima` is set; empty when there are not two.
QString EntreAspas(const QString& texto, QChar aspa, bool ateUltima)
{
    const qsizetype a = texto.indexOf(aspa);
    if (a < 0)
        return {};
    const qsizetype b = ateUltima ? texto.lastIndexOf(aspa) : texto.indexOf(aspa, a + 1);
    if (b <= a)
        return {};
    return texto.mid(a + 1, b - a - 1);
}

// A log field on the log's one line: its line breaks become blanks.
QString UmaLinha(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texto;
}

} // namespace

TfrmErroSistema::TfrmErroSistema(TfrmClassePrincipal* principal)
    : QDialog(principal, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), principal_(principal)
{
    setObjectName(QStringLiteral("frmErroSistema"));
    setWindowTitle(QStringLiteral("Sistema Orvalen"));
    resize(560, 400);

    auto* layout = new QVBoxLayout(this);
    pnlTitulo = new QLabel(QStringLiteral("Atenção"), this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    QFont f = pnlTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    pnlTitulo->setFont(f);
    pnlTitulo->setFrameShape(QFrame::Panel);
    pnlTitulo->setMargin(8);
    layout->addWidget(pnlTitulo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    auto* tsAviso = new QWidget;
    tsAviso->setObjectName(QStringLiteral("tsAviso"));
    auto* la = new QVBoxLayout(tsAviso);
    mmErro = new QPlainTextEdit(tsAviso);
    mmErro->setObjectName(QStringLiteral("mmErro"));
    mmErro->setReadOnly(true);
    la->addWidget(mmErro, 1);
    lblComoResolver = new QLabel(QStringLiteral("Como resolver:"), tsAviso);
    lblComoResolver->setObjectName(QStringLiteral("lblComoResolver"));
    la->addWidget(lblComoResolver);
    mmSolucao = new QPlainTextEdit(tsAviso);
    mmSolucao->setObjectName(QStringLiteral("mmSolucao"));
    mmSolucao->setReadOnly(true);
    mmSolucao->setPlainText(SolucaoPadrao);
    PintaSolucao(Qt::blue);
    la->addWidget(mmSolucao, 1);
    PageControl1->addTab(tsAviso, QStringLiteral("1. Aviso"));

    auto* tsDetalhes = new QWidget;
    tsDetalhes->setObjectName(QStringLiteral("tsDetalhes"));
    auto* ld = new QVBoxLayout(tsDetalhes);
    lblDetalhesTecnicos = new QLabel(QStringLiteral("Detalhes Técnicos"), tsDetalhes);
    lblDetalhesTecnicos->setObjectName(QStringLiteral("lblDetalhesTecnicos"));
    ld->addWidget(lblDetalhesTecnicos);
    lblCodigoErro = new QLabel(tsDetalhes);
    lblCodigoErro->setObjectName(QStringLiteral("lblCodigoErro"));
    ld->addWidget(lblCodigoErro);
    memDetalhesTecnicos = new QPlainTextEdit(tsDetalhes);
    memDetalhesTecnicos->setObjectName(QStringLiteral("memDetalhesTecnicos"));
    memDetalhesTecnicos->setReadOnly(true);
    ld->addWidget(memDetalhesTecnicos, 1);
    PageControl1->addTab(tsDetalhes, QStringLiteral("2. Detalhes Técnicos"));

    auto* botoes = new QHBoxLayout;
    lblEnvio = new QLabel(this);
    lblEnvio->setObjectName(QStringLiteral("lblEnvio"));
    lblEnvio->hide();
    botoes->addWidget(lblEnvio, 1);
    bttFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    bttFechar->setObjectName(QStringLiteral("bttFechar"));
    bttFechar->setDefault(true);
    connect(bttFechar, &QPushButton::clicked, this, &TfrmErroSistema::bttFecharClick);
    botoes->addWidget(bttFechar);
    layout->addLayout(botoes);

    connect(&envio_, &QFutureWatcherBase::finished, this, &TfrmErroSistema::EnvioTerminou);
}

TfrmErroSistema::~TfrmErroSistema() = default;

void TfrmErroSistema::PintaSolucao(const QColor& cor)
{
    QPalette p = mmSolucao->palette();
    p.setColor(QPalette::Text, cor);
    mmSolucao->setPalette(p);
}

void TfrmErroSistema::showEvent(QShowEvent* e)
{
    // The texts are ready before the window appears; the report only starts
    // its way here and goes on while the window is open.
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

void TfrmErroSistema::FormShow()
{
    // Nothing raised here may reach the error handler again: the window is the
    // error handler.
    try {
        lblCodigoErro->clear();
        it_LogImportacao.clear();
        it_bEncerrarSistemaAutomaticamente = false;
        bErroReconhecido = false;
        errooriginal = mmErro->toPlainText();
        memDetalhesTecnicos->setPlainText(errooriginal);

        AplicaRegras();
        GravaLog();

        // A primary-key violation outside TAB_ESTADO is recognised but ends the
        // program, and its instruction says that a report was sent: it is sent.
        if (!bErroReconhecido || it_bEncerrarSistemaAutomaticamente)
            EnviaEmail();
        if (!bErroReconhecido)
            mmErro->setPlainText(textoNaoTratado);
        if (it_bEncerrarSistemaAutomaticamente) {
            PintaSolucao(Qt::red);
            mmSolucao->setPlainText(textoReinicio);
        }
    } catch (const std::exception& e) {
        memDetalhesTecnicos->appendPlainText(QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

void TfrmErroSistema::AplicaRegras()
{
    QString aviso = mmErro->toPlainText();
    QString solucao = mmSolucao->toPlainText();
    auto reconhece = [&](const QString& a, const QString& s) {
        aviso = a;
        solucao = s;
        bErroReconhecido = true;
    };
    auto fatal = [&] {
        aviso = textoFalhaInesperada;
        solucao = textoReinicio;
        it_bEncerrarSistemaAutomaticamente = true;
        bErroReconhecido = false;
    };

    // 1
    if (aviso.toLower().contains(QLatin1String("lock conflict")))
        reconhece(QStringLiteral("Não foi possível salvar suas alterações porque outra pessoa já está editando este mesmo registro."),
                  QStringLiteral("Aguarde alguns instantes e tente novamente."));
    // 2: the data layer's refusal to change a field of a record that is not
    // being edited (and the English text of the components it replaces).
    if (aviso.toLower().contains(QLatin1String("dataset not in edit"))
        || aviso.toLower().contains(QStringLiteral("não está em modo de edição")))
        reconhece(QStringLiteral("Algo Inesperado Aconteceu. Não foi possível concluir sua ação agora."),
                  QStringLiteral("Feche esta tela e repita a operação."));
    // 3: the table named after "on table", whole.
    if (aviso.contains(QLatin1String("violation of PRIMARY"))) {
        const QString tabela = TabelaDaMensagem(aviso);
        if (tabela.compare(QLatin1String("TAB_ESTADO"), Qt::CaseInsensitive) != 0) {
            reconhece(QStringLiteral("Houve violação de chave primária na tabela ") + tabela, textoReinicio);
            it_bEncerrarSistemaAutomaticamente = true;
        } else {
            reconhece(QStringLiteral("A sigla que você inseriu já está sendo utilizada por outro estado no cadastro."),
                      QStringLiteral("Verifique a informação e tente novamente com uma sigla diferente."));
        }
    }
    // 4
    if (aviso.contains(QLatin1String("-104")))
        reconhece(QStringLiteral("O campo de busca está vazio."),
                  QStringLiteral("Para pesquisar, por favor, digite o que você procura no campo de busca."));
    // 5: F is the text between the first two single quotes.
    if (aviso.contains(QLatin1String("deve ter um valor")) || aviso.contains(QLatin1String("must have a value"))) {
        const QString campo = EntreAspas(aviso, u'\'', false);
        reconhece(QStringLiteral("O campo ") + campo + QStringLiteral(" é obrigatório."),
                  QStringLiteral("Para continuar, por favor, preencha o campo ") + campo
                      + QStringLiteral(". Ele é essencial para o cadastro."));
    }
    // 6: C runs from the 28th character up to the first comma.
    if (aviso.contains(QLatin1String("validation error for column"))) {
        const qsizetype virgula = aviso.indexOf(u',');
        const QString coluna = virgula > 27 ? aviso.mid(27, virgula - 27) : QString();
        reconhece(QStringLiteral("O Campo ") + coluna + QStringLiteral(" é obrigatório."),
                  QStringLiteral("Para continuar, por favor, preencha o campo ") + coluna
                      + QStringLiteral(". Ele é essencial para o cadastro."));
    }
    // 7: R is the table of the message as received, without its four-letter
    // prefix ("MOV_", "CAD_"); the server's further lines are not part of it.
    if (aviso.contains(QLatin1String("violation of FOREIGN KEY constraint"))) {
        QString referencia = TabelaDaMensagem(errooriginal);
        if (referencia.size() > 4 && referencia.at(3) == u'_')
            referencia.remove(0, 4);
        reconhece(QStringLiteral("Não é possível excluir este item."),
                  QStringLiteral("Este registro não pode ser excluído porque está sendo usado na tabela de ") + referencia);
        // The active screen shows its records again, unless the refusal came on a save: the
        // record then stays as typed, for the user to correct.
        const platform::data::DataSet* ativo = principal_ && principal_->dsAtual ? principal_->dsAtual->dataSet() : nullptr;
        if (principal_ && !(ativo && (ativo->isEditing() || ativo->updatesPending()))) {
            try {
                principal_->bttMostrarTodosClick();
            } catch (...) {
                // Refreshing is a courtesy; a failure here is not a second error.
            }
        }
    }
    // 8: the index named between the first two double quotes, when it exists.
    if (aviso.contains(QLatin1String("attempt to store duplicate value"))) {
        const QString indice = ProcuraIndice(EntreAspas(aviso, u'"', false));
        if (!indice.isNull()) {
            QString nome = indice.trimmed();
            nome.chop(std::min<qsizetype>(5, nome.size()));
            nome.replace(u'_', u' ');
            reconhece(nome + QStringLiteral(" que você está tentando cadastrar já existe no sistema."),
                      QStringLiteral("Para continuar, por favor, informe um outro nome ou cancele esta operação"));
        }
    }
    // 9: the fields of the index named between the first and the last double quote.
    if (aviso.contains(QLatin1String("null segment of UNIQUE KEY"))) {
        const QString campos = CamposIndice(EntreAspas(aviso, u'"', true));
        if (!campos.isEmpty())
            reconhece(campos + QStringLiteral(" que você está tentando cadastrar já existe no sistema."),
                      QStringLiteral("Para continuar, por favor, informe um outro nome ou cancele esta operação."));
    }
    // 10 to 13: the program cannot go on safely.
    if (aviso.toLower().contains(QLatin1String("attempt to get information")))
        fatal();
    if (aviso.toLower().contains(QLatin1String("error reading data")))
        fatal();
    if (aviso.toLower().contains(QLatin1String("error writing data")))
        fatal();
    if (aviso.toLower().contains(QLatin1String("access violation")))
        fatal();

    mmErro->setPlainText(aviso);
    mmSolucao->setPlainText(solucao);
}

QString TfrmErroSistema::ProcuraIndice(const QString& nome)
{
    if (!principal_ || !principal_->IBVeltra.isConnected())
        return {};
    try {
        Query q(principal_->IBT_Gen,
                QStringLiteral(" select rdb$index_name  from rdb$index_segments  where rdb$index_name = :NOME"));
        q.setParam(QStringLiteral("NOME"), nome);
        q.open();
        if (!q.next())
            return {};
        const QString achado = q.value(0).toString();
        return achado.isNull() ? QStringLiteral("") : achado;
    } catch (...) {
        return {}; // the rule then changes nothing
    }
}

QString TfrmErroSistema::CamposIndice(const QString& nome)
{
    if (!principal_ || !principal_->IBVeltra.isConnected())
        return {};
    try {
        Query q(principal_->IBT_Gen, QStringLiteral(" select rdb$field_name  from rdb$index_segments  where rdb$index_name = :NOME"
                                                    " order by rdb$field_position"));
        q.setParam(QStringLiteral("NOME"), nome);
        q.open();
        QStringList campos;
        while (q.next())
            campos << q.value(0).toString().trimmed();
        return campos.join(QStringLiteral(", "));
    } catch (...) {
        return {};
    }
}

void TfrmErroSistema::GravaLog()
{
    QString tela;
    if (principal_) {
        if (QMdiSubWindow* sub = principal_->mdi->currentSubWindow())
            tela = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
    }
    const QString linha = Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ")
                          + UmaLinha(Sessao().Nm_usuario) + QStringLiteral(" - ") + UmaLinha(tela) + QStringLiteral(" - ")
                          + UmaLinha(lblCodigoErro->text()) + QStringLiteral(" - ") + UmaLinha(mmErro->toPlainText());
    QStringList cabecalho;
    // A log that cannot be written loses this line; the warning is still shown.
    if (AcrescentaLogAvisos(ArquivoLogAvisos(), {linha}, &cabecalho))
        it_LogImportacao = cabecalho + QStringList{linha};
}

void TfrmErroSistema::EnviaEmail()
{
    const ConfiguracaoSuporte suporte = ConfiguracaoPrograma().suporte();
    platform::net::MailServer servidor;
    servidor.host = suporte.servidor;
    servidor.smtpPort = suporte.portaSmtp;
    servidor.pop3Port = suporte.portaPop3;
    servidor.user = suporte.email;
    servidor.password = suporte.senha;
    servidor.verifyPeer = suporte.verificarCertificado;
    servidor.caFile = suporte.arquivoCA;
    // An unreachable server gives up after these; nobody waits for it, but the
    // program's end waits for a report still on its way.
    servidor.connectTimeoutSeconds = 10;
    servidor.timeoutSeconds = 60;

    lblEnvio->show();
    if (servidor.host.trimmed().isEmpty() || servidor.user.trimmed().isEmpty()) {
        // Nowhere to send it: said at once, nothing is tried.
        lblEnvio->setText(textoFalhaEnvio);
        return;
    }

    QString empresa;
    if (principal_ && principal_->IBVeltra.isConnected()) {
        try {
            Query q(principal_->IBT_Gen, QStringLiteral(" select nm_empresa from tab_parametro"));
            q.open();
            if (q.next())
                empresa = q.value(0).toString();
        } catch (...) {
            // The report goes without the company's name.
        }
    }

    QStringList telas;
    if (principal_) {
        QList<QMdiSubWindow*> filhas = principal_->mdi->subWindowList(QMdiArea::CreationOrder);
        std::reverse(filhas.begin(), filhas.end());
        for (QMdiSubWindow* sub : filhas)
            if (QWidget* w = sub->widget())
                telas << w->objectName() + QStringLiteral(" - ") + w->windowTitle();
    }
    QList<QWidget*> janelas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = w->windowType();
        if (w == principal_ || w->objectName().isEmpty() || tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::Desktop)
            continue;
        janelas << w;
    }
    std::sort(janelas.begin(), janelas.end(), [](QWidget* a, QWidget* b) { return a->objectName() < b->objectName(); });
    for (QWidget* w : janelas)
        telas << w->objectName() + QStringLiteral(" - ") + w->windowTitle();
    if (principal_)
        telas << principal_->objectName() + QStringLiteral(" - ") + principal_->windowTitle();

    const QString cr(QLatin1Char('\r'));
    platform::net::MailMessage m;
    m.fromAddress = suporte.email;
    m.fromName = suporte.email;
    m.to = QStringList{suporte.email};
    m.subject = QStringLiteral("Avisos do Sistema - ARM - v") + sVersaoERP + QStringLiteral(" - ") + empresa;
    m.bodyLines = QStringList{
        QStringLiteral("Rivarud: ") + empresa,
        QStringLiteral("Pasta do Servidor: ") + PastaServidor(),
        QStringLiteral(" "),
        QStringLiteral("Aviso do Sistema:"),
        Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - Usuário: ") + Sessao().Nm_usuario,
        QStringLiteral("Versão: ") + sVersaoERP,
        QStringLiteral("Versão BD: ") + sScriptRodado,
        QStringLiteral("Telas Abertas: "),
        telas.join(cr),
        lblCodigoErro->text(),
        QStringLiteral(" "),
        QStringLiteral("Motivo do Aviso: ") + cr + mmErro->toPlainText(),
        QStringLiteral("Instruções ao Usuário: ") + cr + mmSolucao->toPlainText(),
        QStringLiteral("Detalhes Técnicos: ") + cr + errooriginal,
    };

    // The message is complete: the exchange with the server (POP3 login, then
    // SMTP) runs on a worker thread and reports back to this window, if it is
    // still open.
    lblEnvio->setText(textoEnviando);
    auto promessa = std::make_shared<QPromise<int>>();
    promessa->start();
    envio_.setFuture(promessa->future());
    QThreadPool::globalInstance()->start([promessa, servidor, m] {
        int resultado = Enviado;
        if (!platform::net::pop3Login(servidor))
            resultado = FalhaAutenticacao;
        else if (!platform::net::sendMail(servidor, m))
            resultado = FalhaEnvio;
        promessa->addResult(resultado);
        promessa->finish();
    });
}

bool TfrmErroSistema::Enviando() const
{
    return envio_.isRunning();
}

void TfrmErroSistema::EnvioTerminou()
{
    const int resultado = envio_.future().resultCount() > 0 ? envio_.result() : int(FalhaEnvio);
    lblEnvio->setText(resultado == Enviado ? textoEnviado : resultado == FalhaAutenticacao ? textoFalhaAutenticacao : textoFalhaEnvio);
    emit envioConcluido(resultado == Enviado);
}

void TfrmErroSistema::AcrescentaDetalhe(const QString& mensagem)
{
    memDetalhesTecnicos->appendPlainText(mensagem);
}

void TfrmErroSistema::bttFecharClick()
{
    if (principal_ && !principal_->jpggerado.isEmpty())
        QFile::remove(principal_->jpggerado);
    close();
}

void TfrmErroSistema::done(int r)
{
    if (!fechado_) {
        fechado_ = true;
        FormClose();
    }
    QDialog::done(r);
}

void TfrmErroSistema::FormClose()
{
    if (principal_ && !principal_->jpggerado.isEmpty())
        QFile::remove(principal_->jpggerado);
    // The log line was appended when the window opened.
    if (it_bEncerrarSistemaAutomaticamente)
        EncerraSistema();
}

void TfrmErroSistema::EncerraSistema()
{
    if (principal_) {
        try {
            principal_->IBVeltra.close();
        } catch (...) {
            // A broken connection is released anyway by ending the program.
        }
    }
    if (terminaProcesso) {
        terminaProcesso(os::executableName(QStringLiteral("orvalenEmpresa4.exe")));
        terminaProcesso(os::executableName(QStringLiteral("orvalenEmpresa.exe")));
    }
    // Every event loop ends (this window's too) and the program leaves through
    // its normal shutdown with a status that tells it did not end well.
    if (encerraAplicacao)
        encerraAplicacao(CodigoSaidaFatal);
}

QString CapturaTela()
{
    try {
        const QImage tela = os::captureScreen();
        if (tela.isNull())
            return {};
        const QDir pasta = QFileInfo(CaminhoExecutavel()).absoluteDir();
        tela.save(pasta.filePath(QStringLiteral("erro.bmp")), "BMP");
        const QString jpg = pasta.filePath(QStringLiteral("orvalenEmpresa") + Agora().toString(QStringLiteral("ddMMyyyyhhmmss"))
                                           + QStringLiteral(".jpg"));
        if (!tela.save(jpg, "JPG", 100))
            return {};
        return jpg;
    } catch (...) {
        return {};
    }
}

QString ArquivoLogAvisos()
{
    const QString pasta = PastaServidor();
    if (pasta.isEmpty())
        return {};
    return QDir(CaminhoLocal(pasta)).filePath(QStringLiteral("Avisos do Sistema.log"));
}

bool AcrescentaLogAvisos(const QString& arquivo, const QStringList& linhas, QStringList* cabecalho)
{
    if (arquivo.isEmpty())
        return false;
    // The lock file beside the log: every workstation appends in turn. A lock
    // left by a workstation that died counts as stale after 30 seconds.
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.setStaleLockTime(30000);
    if (!trava.tryLock(5000))
        return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QStringList todas;
    if (f.size() == 0) {
        const QStringList novo{QStringLiteral("Arquivo de log contendo as informações dos Avisos do Sistema"), QStringLiteral(" "),
                               QStringLiteral("LOG de Avisos: ")};
        todas = novo;
        if (cabecalho)
            *cabecalho = novo;
    }
    todas += linhas;
    QByteArray bytes;
    for (const QString& l : todas)
        bytes += l.toLatin1() + "\r\n";
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}
