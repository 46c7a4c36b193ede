/*
 * Lays out a one-message A4 report and fills it from a copied message. The constructor binds the
 * report to the mail dataset when dmPadrao exists, sets portrait and margins, then builds the
 * bands through Layout. Carrega only stores the message. The print callbacks of the detail band
 * and its child band copy that stored message into the text items at print time, so Carrega must
 * be called before the report is printed.
 */
#include "collaboration/TfrmRelCorreioInterno.h"

#include "stock/TdmPadrao.h"

using namespace platform::report;

TfrmRelCorreioInterno* frmRelCorreioInterno = nullptr;

namespace {

// Value columns start at 22 mm, which leaves 192 - 22 = 170 mm each for subject, sender and
// recipient.
constexpr double Largura = 192; // A4 less the 8 mm and 10 mm side margins
constexpr double Altura = 4.5;

// An invalid date or time gives an empty text, so a message never read prints blank after
// "Mensagem Lida em:".
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString hora(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }

} // namespace

TfrmRelCorreioInterno::TfrmRelCorreioInterno(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelCorreioInterno"), parent), qrpRelCorreioInterno(qr)
{
    // Without dmPadrao the report is left with no dataset, and the layout is built anyway.
    if (dmPadrao)
        qr.setDataSet(dmPadrao->IBQ_COMUNICACAO);
    qr.page.orientation = Orientation::Portrait;
    qr.page.margins = QMarginsF(8, 10, 10, 14); // left, top, right, bottom
    Layout();
}

void TfrmRelCorreioInterno::Layout()
{
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 22;
    Logo(titulo, QRectF(0, 0, 40, 18));
    Titulo(titulo, QRectF(45, 5, 102, 9), QStringLiteral("Correio Interno"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    // Rows sit at 0, 6, 12 and 18 mm, with the rule at 24.5 mm, the heading at 26 mm and the memo
    // at 32 mm; 32 + 4.5 = 36.5 fits inside 37.
    detalhe.height = 37;
    Rotulo(detalhe, QStringLiteral("lblCriadaEm"), QRectF(0, 0, 30, Altura), QStringLiteral("Mensagem criada em"));
    qrlData = &Rotulo(detalhe, QStringLiteral("qrlData"), QRectF(30, 0, 18, Altura), {});
    Rotulo(detalhe, QStringLiteral("lblAs"), QRectF(49, 0, 5, Altura), QStringLiteral("às"));
    qrlHora = &Rotulo(detalhe, QStringLiteral("qrlHora"), QRectF(55, 0, 12, Altura), {});
    Rotulo(detalhe, QStringLiteral("lblAssunto"), QRectF(0, 6, 22, Altura), QStringLiteral("Assunto:"), Qt::AlignLeft, true);
    qrlAssunto = &Rotulo(detalhe, QStringLiteral("qrlAssunto"), QRectF(22, 6, Largura - 22, Altura), {});
    Rotulo(detalhe, QStringLiteral("lblRemetente"), QRectF(0, 12, 22, Altura), QStringLiteral("Remetente:"), Qt::AlignLeft, true);
    qrlRemetente = &Rotulo(detalhe, QStringLiteral("qrlRemetente"), QRectF(22, 12, Largura - 22, Altura), {});
    Rotulo(detalhe, QStringLiteral("lblDestinatario"), QRectF(0, 18, 22, Altura), QStringLiteral("Destinatário:"), Qt::AlignLeft, true);
    qrlDestinatario = &Rotulo(detalhe, QStringLiteral("qrlDestinatario"), QRectF(22, 18, Largura - 22, Altura), {});
    detalhe.addLine(QStringLiteral("linMensagem"), QRectF(0, 24.5, Largura, 0));
    Rotulo(detalhe, QStringLiteral("lblConteudo"), QRectF(0, 26, 60, Altura), QStringLiteral("Conteúdo da Mensagem:"), Qt::AlignLeft,
           true);
    qrmMensagem = &detalhe.addMemo(QStringLiteral("qrmMensagem"), QRectF(0, 32, Largura, Altura), {}, Fonte(9));
    // The items are read from mensagem_ when the band prints, not when the layout is built, so the
    // last Carrega before printing decides the content.
    detalhe.beforePrint = [this](Band&) {
        qrlData->text = data(mensagem_.data);
        qrlHora->text = hora(mensagem_.hora);
        qrlAssunto->text = mensagem_.assunto;
        qrlRemetente->text = mensagem_.remetente;
        qrlDestinatario->text = mensagem_.destinatario;
        qrmMensagem->text = mensagem_.conteudo;
        return true;
    };

    // The reading time has its own band of 7 mm (2 + 4.5 = 6.5 used) and its own callback, which
    // also reads the stored message.
    Band& lida = detalhe.child();
    lida.height = 7;
    Rotulo(lida, QStringLiteral("lblLidaEm"), QRectF(0, 2, 28, Altura), QStringLiteral("Mensagem Lida em:"), Qt::AlignLeft, true);
    qrlDataLeitura = &Rotulo(lida, QStringLiteral("qrlDataLeitura"), QRectF(28, 2, 18, Altura), {});
    Rotulo(lida, QStringLiteral("lblAsLeitura"), QRectF(47, 2, 5, Altura), QStringLiteral("às"));
    qrlHoraLeitura = &Rotulo(lida, QStringLiteral("qrlHoraLeitura"), QRectF(53, 2, 12, Altura), {});
    lida.beforePrint = [this](Band&) {
        qrlDataLeitura->text = data(mensagem_.dataLeitura);
        qrlHoraLeitura->text = hora(mensagem_.horaLeitura);
        return true;
    };

    RodapePadrao(false);
}

void TfrmRelCorreioInterno::Carrega(const Mensagem& mensagem)
{
    // The whole message is copied, so the caller's struct may be discarded after this call.
    mensagem_ = mensagem;
}
