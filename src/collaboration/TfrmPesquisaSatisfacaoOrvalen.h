#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::db {
class Database;
}

// "Pesquisa de Satisfação Orvalen": the one-click opinion asked at every orderly
// close of the program. An answer becomes a one-line file in the folder
// "PESQUISA" of the suite's data folder; "Sair Sem Responder" (which has the
// focus, so Enter and Space choose it) leaves without writing anything. A failed
// attempt to write ends quietly with the window still open.
class TfrmPesquisaSatisfacaoOrvalen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaSatisfacaoOrvalen(QWidget* parent = nullptr);

    int it_iOpcaoEscolhida = 0;
    int it_iIdUsuario = 0;
    QString it_sNomeUsuario;
    QString it_sNomeGrupoUsuario;
    QString it_sCNPJEmpresa;
    QString it_sIPComputador;
    QString it_sNomeArquivo;

    QLabel* lblTitulo;
    QLabel* Label1;
    QPlainTextEdit* meComentario;
    QPushButton* btnGostei;
    QPushButton* btnMaisOuMenos;
    QPushButton* btnGosteiMuito;
    QPushButton* btnNaoGostei;
    QLabel* Label2;
    QPushButton* btnSair;
    QLabel* Image2;
    QPlainTextEdit* meArquivo;

    void FormShow();
    void btnGosteiClick();
    void btnMaisOuMenosClick();
    void btnGosteiMuitoClick();
    void btnNaoGosteiClick();
    void btnSairClick();
    void Image2Click();

    // The comment box's text as the user typed it, its lines joined by CR LF.
    QString TextoComentario() const;
    // Writes the answer file of the chosen answer; throws when a folder cannot be
    // created or the file cannot be written (nothing is left behind then).
    void GravaArquivo();

    // How the window runs (tests drive it instead of a modal loop).
    static std::function<void(TfrmPesquisaSatisfacaoOrvalen&)> executa;
    // Opens an address in the default browser (tests record it instead).
    static std::function<bool(const QString&)> abreEndereco;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Responde(int codigo);
};

// The company whose answers are not recorded (the maker's own installation).
QString CNPJSemRegistro();

// The comment flattened to one line: each CR LF becomes one blank, any other LF
// is dropped, everything else (a lone CR, "|", leading and trailing blanks) is kept.
QString AchataComentario(const QString& comentario);
// The text in Windows-1252, the ANSI code page of the Brazilian workstations;
// a character outside it becomes "?".
QByteArray CodificaWindows1252(const QString& texto);
// The address's part after its last "." (at most three characters).
QString UltimoOctetoIP(const QString& ip);
// "PQS_" + tax number + "_" + last octet + "_" + the number as four digits + "_" +
// ddmmyyyyhhmmss + ".txt".
QString NomeArquivoPesquisa(const QString& cnpj, const QString& ip, int numero, const QDateTime& momento);
// The answer line, without its line end.
QString LinhaPesquisa(const QDateTime& momento, const QString& cnpj, const QString& login, const QString& grupo, const QString& ip,
                      const QString& executavel, int codigo, const QString& comentario);

// The survey for the logged-in user: reads the user's login, group and the
// company's tax number from the database and shows the window modally.
void MostraPesquisaSatisfacao(int idUsuario, platform::db::Database& banco);
