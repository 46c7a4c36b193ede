#pragma once

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;

// The MDI main window: the one database connection of the run, its two
// transactions, the status bar and the menu. Its first show connects; closing it
// writes the logoff, runs the exit survey and ends the program.
class TfrmClassePrincipal : public QMainWindow {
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
    QMenuBar* RxMainMenu1;
    QMenu* mnuArquivo;
    QLabel* sbPainel[3]; // status bar panels 0 (messages), 1 (user), 2 (group)

    void FormShow();
    // Opens IBVeltra from the INI files; false (after its message) when it cannot.
    bool ConectaBanco();
    void AbreAssistente(int usuario);
    void setStatus(int painel, const QString& texto);

    // Run at the close, after the logoff (the exit survey).
    static std::function<void(int usuario)> aoSair;
    // How the program ends when the connection fails (tests replace it).
    static std::function<void()> encerraPrograma;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool mostrado_ = false;
    bool fechado_ = false;
};

class TfrmMenuPrincipal : public TfrmClassePrincipal {
    Q_OBJECT
public:
    explicit TfrmMenuPrincipal(QWidget* parent = nullptr);
};

extern TfrmMenuPrincipal* frmMenuPrincipal;
