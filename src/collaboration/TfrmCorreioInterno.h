#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <QHash>

class QLabel;
class QPushButton;

namespace platform::widgets {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
} // namespace platform::widgets

// "Correio Interno": short messages between the suite's users. The recipient
// sees the subject at once and the content after "Ler Mensagem", which stamps
// the reading; only the sender changes or deletes a message, and only while it
// is unread; a read message can be printed.
class TfrmCorreioInterno : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCorreioInterno(QWidget* parent = nullptr);
    ~TfrmCorreioInterno() override;

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    void dsPadraoStateChange() override;

    // "S" while the screen itself stamps the reading.
    QString editar;

    platform::widgets::DBEdit *dbeData, *dbeHora, *dbeRemetente, *dbeAssunto, *dbeDataLeitura, *dbeHoraLeitura;
    platform::widgets::DBLookupComboBox* cbDestinatario;
    platform::widgets::DBMemo* dbmMensagem;
    platform::widgets::DBGrid* DBGrid1;
    QPushButton *btnMensagemRecebida, *BitBtn4, *BitBtn5, *btnLerMensagem, *btnImprimir, *BitBtn2;

    // The three lists of the user's messages.
    static QString SqlNaoLidas();
    static QString SqlRecebidas();
    static QString SqlEnviadas();

    void btnMensagemRecebidaClick();
    void BitBtn4Click();
    void BitBtn5Click();
    void btnLerMensagemClick();
    void btnImprimirClick();

private:
    void AbreLista(const QString& sql);
    // The rules of the current message: its content shown or hidden, the buttons.
    void MostraMensagem();
    // Cancels an edit nobody may make (only the sender changes an unread message).
    void GuardaEdicao();
    bool PodeAlterar() const;
    void LigaConteudo(bool ligado);
    void Habilita(QWidget* controle, bool regra);
    QHash<QWidget*, bool> direitos_;
};

extern TfrmCorreioInterno* frmCorreioInterno;
