#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfrmClassePrincipal;

// The system-warning window. Shown modally by the main window's ErroSistema
// with the error's message in mmErro. On show it turns the known server and
// framework messages into plain instructions, appends the warning to the
// shared log, mails a report for errors it does not recognise, and for the
// fatal kinds ends the program when it is closed.
//
// The report travels on a worker thread once the window is shown: the window
// never waits for the mail server, and a line under the pages (lblEnvio) tells
// how the sending went, without a message box.
class TfrmErroSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmErroSistema(TfrmClassePrincipal* principal);
    ~TfrmErroSistema() override;

    QLabel* pnlTitulo;
    QTabWidget* PageControl1;
    QPlainTextEdit* mmErro;
    QLabel* lblComoResolver;
    QPlainTextEdit* mmSolucao;
    QLabel* lblDetalhesTecnicos;
    QLabel* lblCodigoErro;
    QPlainTextEdit* memDetalhesTecnicos;
    // How the report's sending went; hidden when no report is sent.
    QLabel* lblEnvio;
    QPushButton* bttFechar;

    // The message as received, before any rule.
    QString errooriginal;
    // Set by the fatal rules: the program ends when the window closes.
    bool it_bEncerrarSistemaAutomaticamente = false;
    // The log lines this window wrote (the file's header when it created it).
    QStringList it_LogImportacao;
    // True when a rule recognised the error (no report is mailed).
    bool bErroReconhecido = false;

    void FormShow();
    void bttFecharClick();
    // An error that arrived while this window was handling another one: kept
    // with the technical details instead of opening a second window.
    void AcrescentaDetalhe(const QString& mensagem);

    // True while the report is on its way to the mail server.
    bool Enviando() const;

    // Ends a running process by its executable name (the suite's programs are
    // ended after a fatal error). Tests replace it.
    static std::function<void(const QString& nomeExecutavel)> terminaProcesso;
    // Ends the program after a fatal error with this exit status: leaves every
    // running event loop (QCoreApplication::exit), so that the program goes
    // through Qt's normal shutdown. Tests replace it.
    static std::function<void(int codigo)> encerraAplicacao;
    static constexpr int CodigoSaidaFatal = 1;

    // The texts the window uses.
    static const QString textoReinicio;
    static const QString textoFalhaInesperada;
    static const QString textoNaoTratado;
    static const QString textoEnviando;
    static const QString textoEnviado;
    static const QString textoFalhaAutenticacao;
    static const QString textoFalhaEnvio;

signals:
    // The report's sending ended (sent or not), the window still open.
    void envioConcluido(bool enviado);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void AplicaRegras();
    void GravaLog();
    void EnviaEmail();
    void FormClose();
    void EncerraSistema();
    QString ProcuraIndice(const QString& nome);
    QString CamposIndice(const QString& nome);
    void PintaSolucao(const QColor& cor);
    void EnvioTerminou();

    TfrmClassePrincipal* principal_;
    QFutureWatcher<int> envio_;
    bool mostrado_ = false;
    bool fechado_ = false;
};

// Copies the screen to "erro.bmp" in the program's folder (overwritten each
// time) and to a JPEG of quality 100 named "orvalenEmpresa" + ddmmyyyyhhmmss +
// ".jpg" there; returns the JPEG's path. Empty, without raising, when the
// screen cannot be captured or written.
QString CapturaTela();

// The shared warning log "Avisos do Sistema.log" in the folder of the
// connection INI (empty when that is not known).
QString ArquivoLogAvisos();

// Appends lines to the warning log under a lock file beside it, so that
// workstations writing at the same time all keep their lines; a new (or empty)
// file first gets its three header lines, which are then returned in
// `cabecalho`. ISO 8859-1, CR LF. False, without raising, when the file
// cannot be locked or written.
bool AcrescentaLogAvisos(const QString& arquivo, const QStringList& linhas, QStringList* cabecalho = nullptr);
