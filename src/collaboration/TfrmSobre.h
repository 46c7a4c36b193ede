#pragma once

#include "forms/TfrmParametros.h"

#include <functional>
#include <future>

class QLabel;
class QPushButton;

// "Sobre o Orvalen Armazenagem": the program's name and version, the date of the
// executable the workstation runs, and the maker's site and mailboxes as links.
class TfrmSobre : public TfrmFormPadrao {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget* parent = nullptr);

    QLabel* lblNomeSistema;
    QLabel* lblVersaoSistema;
    QLabel* lbVersao;
    QLabel* lblContato;
    QLabel* lblSite;
    QLabel* lblEmailSuporte;
    QLabel* lblEmailInformacoes;
    QPushButton* btnFechar;

    void FormShow() override;
    void lblSiteClick();
    void lblEmailSuporteClick();
    void lblEmailInformacoesClick();

    // The site's address to open: the secure one when the trial request made when
    // the window was shown succeeded, else the plain one. Waits for that request at
    // most as long as it may take.
    QString EnderecoSite();
    // "mailto:" + mailbox + "?subject=" + the subject percent-encoded.
    static QString EnderecoEmail(const QString& caixa, const QString& assunto);

    // Opens an address through the shell (tests record it instead).
    static std::function<bool(const QString&)> abreEndereco;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::shared_future<bool> siteSeguro_;
};
