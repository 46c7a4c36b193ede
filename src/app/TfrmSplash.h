#pragma once

#include "common/Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QDialog>
#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace platform::data {
class DataSet;
}

// The login window. It runs the start-up steps before the login (backup
// reminder, connection INI, test connection, version columns, update check),
// identifies the user, lets him change his password, writes the login log and,
// hidden, holds the session values for the whole run.
class TfrmSplash : public QDialog, public SessaoUsuario {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // --- login state (the session values come from SessaoUsuario)
    int tentativa = 0;
    bool AlterarSenha = false;
    // True when a step asked for the end of the program (no main window, no logoff).
    bool encerrar = false;
    // The process exit code when encerrar is set: 0 for Sair, 1 when a start-up step failed.
    int codigoSaida = 0;

    // --- the test connection and its transaction
    platform::db::Database IBD_Teste;
    platform::db::Transaction IBTransaction1;

    // --- controls
    QLabel* Image1;
    QLabel* lblVersao;
    QLabel* RxLabel1;
    QLineEdit* meUsuario;
    QLabel* RxLabel2;
    QLineEdit* meSenha;
    QPushButton* bttEntrar;
    QPushButton* btnAlterarSenha;
    QPushButton* btnCancelar;
    QPushButton* bttSair;
    QFrame* Bevel1;
    QLabel* Label1;
    QLineEdit* mskNovaSenha;
    QLabel* Label2;
    QLineEdit* mskConfirmaSenha;
    QStatusBar* sb;

    // --- steps of the show
    void FormShow();
    void ProcuraLocalIniServidor();
    void ProcuraServicoInterbase();
    void ConectaBanco();
    void PreparaCamposLogin();

    // --- commands
    void bttEntrarClick();
    void btnAlterarSenhaClick();
    void btnCancelarClick();
    void bttSairClick();

    // --- routines
    bool LoginUsuarioWindows();
    static QString UsuarioWindows();
    int IdUsuarioPorAcesso(const QString& nome);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The login checks shared by Entrar and Alterar Senha; false after a counted failure.
    bool ConfereUsuarioSenha();
    void Falha(const QString& mensagem, QWidget* foco);
    void EncerraPrograma(int codigo = 1);
    void AbreUsuarios();

    std::unique_ptr<platform::data::DataSet> IBQ_EXISTE_USUARIO;
    bool mostrado_ = false;
    bool podeFechar_ = false;
};

// The login window of the run; it lives until the process ends.
extern TfrmSplash* frmSplash;
