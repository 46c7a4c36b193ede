#pragma once

#include "forms/Principal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QGroupBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolBar;
class QShortcut;
class QToolButton;
class TfrmErroSistema;

namespace platform::data {
class DataSet;
class DataSource;
}

// The MDI main window: the one database connection of the run, its two
// transactions, the status bar and the menu. Its first show connects; closing it
// writes the logoff, runs the exit survey and ends the program.
class TfrmClassePrincipal : public QMainWindow, public Principal {
    Q_OBJECT
public:
    explicit TfrmClassePrincipal(QWidget* parent = nullptr);
    ~TfrmClassePrincipal() override;

    // --- session copies and shared values
    int grupousuario = 0;
    int codusuario = 0;
    QString loginusuario;
    int erroconexao = 0;
    int it_iidLogLogin = 0;
    QString sMascaraQuantidade;
    QString sMascaraValor;

    // --- the connection and its transactions
    platform::db::Database IBVeltra;
    platform::db::Transaction IBTransaction;
    platform::db::Transaction IBT_Gen;

    QMdiArea* mdi;
    QGroupBox* gbpainelcontrole;
    QMenuBar* RxMainMenu1;
    QMenu* mnuArquivo;
    QLabel* sbPainel[3]; // status bar panels 0 (messages), 1 (user), 2 (group)

    // --- what the active child handed over
    platform::data::DataSource* dsAtual = nullptr;
    QTabWidget* PageControl = nullptr;
    QString mywhere;
    QString myorderby;
    QString sFichaTabela = QStringLiteral("F");
    QString jpggerado;
    int nTotalRegistros = 0;

    // --- the toolbar, its buttons in order
    QToolBar* tb1;
    QToolButton *bttIncluir, *bttSalvar, *bttAtualiza, *bttExcluir, *bttCancelar;
    QToolButton *bttMostrarTodos, *bttPesquisa, *bttOrdena, *bttFicha, *bttExcel;
    QToolButton *bttPrimeiro, *bttAnterior, *bttSeguinte, *bttUltimo, *bttFechar;
    QList<QToolButton*> botoesRegistro() const;

    // --- record commands
    int AdicionaID(const QString& Tabela, const QString& Campo);
    void bttIncluirClick();
    void bttSalvarClick();
    // The Save command on a given dataset (bttSalvarClick saves the active one).
    void Salva(platform::data::DataSet* ds);
    void bttAtualizaClick();
    void bttExcluirClick();
    void bttCancelarClick();
    void bttMostrarTodosClick();
    // The filter and sort dialogs on the active screen's dataset, shown modally.
    void bttPesquisaClick();
    void bttOrdenaClick();
    // The spreadsheet export of the active screen's table grid, shown modally.
    void bttExcelClick();
    void bttPrimeiroClick();
    void bttAnteriorClick();
    void bttSeguinteClick();
    void bttUltimoClick();
    void bttFecharClick();
    // Asks to save a pending change; false when the user cancelled.
    bool SalvaNavegacao();
    void Navegacao();
    void TotalRegistros();
    // A key pressed in a child form: runs its command when the rules allow it.
    bool ExecutaTecla(int tecla, Qt::KeyboardModifiers modificadores);

    // Record / table view of the active child.
    void bttFichaClick();
    // The frame of a register screen's record view.
    static const Qt::WindowFlags BordaFicha;

    // --- what the child forms ask of the main window
    void RecebeForm(platform::data::DataSource* ds, const QString& where, const QString& orderBy, QTabWidget* pc) override;
    bool DadosAtivos(const platform::data::DataSource* ds) const override { return ds && ds == dsAtual; }
    void SemDadosAtivos() override;
    void LiberaForm(platform::data::DataSource* ds) override;
    void MostraBotoesRegistro(bool visivel) override;
    void HabilitaBotao(const QString& nome, bool habilitado) override;
    void MostraBotao(const QString& nome, bool visivel) override;
    void FichaClick() override { Executa([this] { bttFichaClick(); }); }
    bool BotaoHabilitado(const QString& nome) const override;
    void MostraPainelControle(bool visivel) override;
    void LimpaStatus() override { setStatus(0, QString()); }
    bool SalvaRegistro(platform::data::DataSource* ds = nullptr) override;
    void IncluiRegistro() override { bttIncluirClick(); }
    void MostraTodos() override { Executa([this] { bttMostrarTodosClick(); }); }
    bool ExecutaTecla(int tecla, int modificadores) override { return ExecutaTecla(tecla, Qt::KeyboardModifiers(modificadores)); }
    QString& ProcuraRegistro() override { return procuraRegistro_; }
    QString& FichaTabela() override { return sFichaTabela; }
    QString ConfirmaSair() override;
    QString MascaraValor() const override { return sMascaraValor; }
    QString MascaraQuantidade() const override { return sMascaraQuantidade; }
    QList<QWidget*> FormsAbertos() const override;
    bool VerificaPermissoes(QWidget* form) override;
    bool TemDireito(const QString& form, const QString& componente) override;
    void PcPermissaoAcesso(QWidget* form, int familia = 0) override;
    void MostraBotaoExcel(bool visivel) override;
    void IncluiObjetos(QWidget* form) override;

    // The application-wide handler of unexpected errors: shows the warning
    // window with the message. An error raised while the window handles
    // another one joins that one's technical details instead.
    void ErroSistema(QObject* sender, const QString& mensagem);
    // How ErroSistema shows the warning window: modally when empty (tests set
    // it to drive the window without a modal loop).
    static std::function<void(TfrmErroSistema&)> mostraAviso;
    // Runs a command; a silent abort ends it, any other error goes to ErroSistema.
    void Executa(const std::function<void()>& comando);

    void FormShow();
    // Closes every open screen by its own close rule, the active one first; false
    // when one of them stays open (its user cancelled, or its save failed).
    bool FechaTelas();
    // Opens IBVeltra from the INI files; false (after its message) when it cannot.
    bool ConectaBanco();
    void AbreAssistente(int usuario);
    void setStatus(int painel, const QString& texto);

    // Run at the close, after the logoff (the exit survey).
    static std::function<void(int usuario)> aoSair;
    // How the program ends when the connection fails or a fatal error is
    // closed (tests replace it).
    static std::function<void()> encerraPrograma;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The MDI area's active screen changed: it takes over the toolbar and the keys.
    void TelaAtivada(QMdiSubWindow* sub);
    QString procuraRegistro_;
    QShortcut* atalhoEsc_ = nullptr;
    // Some screen is open (not one closed already and waiting to be freed).
    bool TelaAberta() const;
    int teclaPressionada_ = 0; // a record key pressed on the main window itself
    int modificadoresPressionados_ = 0;
    void CriaBarraFerramentas();
    void mostraTotal(int total);
    // Saves a pending change (asking when the settings say so), moves, then enables the navigation buttons.
    void Navega(void (platform::data::DataSet::*mover)());
    QList<QAction*> separadores_;
    bool mostrado_ = false;
    bool fechado_ = false;
    bool tratandoErro_ = false;
    QPointer<TfrmErroSistema> avisoAberto_;
};

class TfrmMenuPrincipal : public TfrmClassePrincipal {
    Q_OBJECT
public:
    explicit TfrmMenuPrincipal(QWidget* parent = nullptr);

    // True when a screen with that component name is open (compared without
    // case); the last one found is brought to the front.
    bool VerificaFormAtivo(const QString& nome) override;
    // Opens a screen once: creates it with `cria`, sets the fixed filter and
    // ordering, shows it. Returns the screen (the open one when it was open).
    // A null `where` or `orderBy` leaves what the screen handed over.
    QWidget* AbreTela(const QString& nome, const std::function<QWidget*()>& cria, const QString& where = {},
                      const QString& orderBy = {}) override;
    // Runs the menu entry whose handler is named `comando` ("MotivosdeMovimento1Click");
    // false when there is no such entry.
    bool ExecutaMenu(const QString& comando) override;
    // The menu (by its caption, "Tabelas") or null when it has no entry yet.
    QMenu* Menu(const QString& titulo) const;

    QMenu* mnuTabelas = nullptr;

private:
    QList<QMenu*> menus_;
};

extern TfrmMenuPrincipal* frmMenuPrincipal;
