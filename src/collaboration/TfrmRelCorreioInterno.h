#pragma once

#include "reports/TfrmRelatorioPadrao.h"

#include <QDate>
#include <QTime>

// "Relatório de Correio Interno": one message on an A4 page, as the mail screen
// shows it: when it was written, subject, sender, recipient, the content shown
// in the screen's content box (a long one goes on over the next pages) and when
// it was read.
class TfrmRelCorreioInterno : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelCorreioInterno(QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Relatório de Correio Interno"); }

    // The report proper, bound to dmPadrao->IBQ_COMUNICACAO.
    platform::report::Report& qrpRelCorreioInterno;

    // What the detail band prints, taken from the screen's current message.
    struct Mensagem {
        QDate data;
        QTime hora;
        QString assunto;
        QString remetente;
        QString destinatario;
        QString conteudo; // the text of the screen's content box
        QDate dataLeitura;
        QTime horaLeitura;
    };
    void Carrega(const Mensagem& mensagem);

    platform::report::Item *qrlData, *qrlHora, *qrlAssunto, *qrlRemetente, *qrlDestinatario, *qrmMensagem;
    platform::report::Item *qrlDataLeitura, *qrlHoraLeitura;

private:
    void Layout();
    Mensagem mensagem_;
};

extern TfrmRelCorreioInterno* frmRelCorreioInterno;
