/*
 * Builds the About window: the name, the version, the executable's update time and three labels
 * styled as links. Clicks on those labels arrive through this window's event filter, which sends a
 * left-button release to the matching click handler. Each handler builds an address and hands it
 * to the replaceable abreEndereco. FormShow starts a background request whose shared result
 * EnderecoSite later reads, so that request must have been made, or left unmade, before the site
 * link is used.
 */
#include "collaboration/TfrmSobre.h"

#include "collaboration/EnderecosOrvalen.h"
#include "common/Configuracao.h"
#include "forms/Principal.h"
#include "platform/net/Http.h"
#include "platform/os/System.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

// By default addresses go to the platform's shell open; tests replace this static to record them
// instead.
std::function<bool(const QString&)> TfrmSobre::abreEndereco = [](const QString& endereco) {
    return platform::os::shellOpen(endereco);
};

namespace {

// The label only looks like a link: it is underlined, has blue text and a hand cursor. It becomes
// clickable only once this window installs its event filter on it.
QLabel* link(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

const QString AssuntoSuporte = QStringLiteral("Dúvidas Orvalen Rivarud");
const QString AssuntoInformacoes = QStringLiteral("Orvalen Rivarud");

} // namespace

TfrmSobre::TfrmSobre(QWidget* parent) : TfrmFormPadrao(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre o Orvalen Armazenagem"));

    lblNomeSistema = new QLabel(QStringLiteral("Orvalen Armazenagem"), this);
    lblNomeSistema->setObjectName(QStringLiteral("lblNomeSistema"));
    QFont titulo = lblNomeSistema->font();
    titulo.setPointSize(titulo.pointSize() + 6);
    titulo.setBold(true);
    lblNomeSistema->setFont(titulo);
    lblVersaoSistema = new QLabel(QStringLiteral("Versão 1.0"), this);
    lblVersaoSistema->setObjectName(QStringLiteral("lblVersaoSistema"));
    lbVersao = new QLabel(this);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));

    lblContato = new QLabel(QStringLiteral("Entre em Contato Conosco"), this);
    lblContato->setObjectName(QStringLiteral("lblContato"));
    QFont negrito = lblContato->font();
    negrito.setBold(true);
    lblContato->setFont(negrito);

    const EnderecosOrvalen& e = Enderecos();
    // A full site address shows only its host name; when parsing yields no host, the stored text
    // is shown as it is.
    const QString host = QUrl(e.site).host();
    lblSite = link(this, "lblSite", host.isEmpty() ? e.site : host);
    lblEmailSuporte = link(this, "lblEmailSuporte", e.emailSuporte);
    lblEmailInformacoes = link(this, "lblEmailInformacoes", e.emailInformacoes);
    for (QLabel* l : {lblSite, lblEmailSuporte, lblEmailInformacoes})
        l->installEventFilter(this);

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Closes the window returned by JanelaDoForm rather than this form widget alone.
    connect(btnFechar, &QPushButton::clicked, this, [this] { JanelaDoForm(this)->close(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNomeSistema);
    layout->addWidget(lblVersaoSistema);
    layout->addWidget(lbVersao);
    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    layout->addWidget(linha);
    layout->addWidget(lblContato);
    auto* contatos = new QGridLayout;
    contatos->addWidget(new QLabel(QStringLiteral("Visite nosso site:"), this), 0, 0);
    contatos->addWidget(lblSite, 0, 1);
    contatos->addWidget(new QLabel(QStringLiteral("Em caso de dúvidas:"), this), 1, 0);
    contatos->addWidget(lblEmailSuporte, 1, 1);
    contatos->addWidget(new QLabel(QStringLiteral("Mais informações:"), this), 2, 0);
    contatos->addWidget(lblEmailInformacoes, 2, 1);
    contatos->setColumnStretch(1, 1);
    layout->addLayout(contatos);
    layout->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    resize(380, 260);
}

void TfrmSobre::FormShow()
{
    TfrmFormPadrao::FormShow();
    // If PermissaoAcesso is false after the base FormShow, no text is filled and no request
    // starts. On a first show siteSeguro_ then stays invalid, and EnderecoSite falls back to the
    // plain site.
    if (!PermissaoAcesso)
        return;
    // The date and time of the executable, with the workstation's short date and long
    // time, without the seconds.
    const QDateTime data = platform::os::fileModified(CaminhoExecutavel());
    QString texto = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    // Formatting with seconds and then dropping the last three characters turns "dd/MM/yyyy
    // HH:mm:ss" into "dd/MM/yyyy HH:mm". An invalid time stays empty, so the label reads just
    // "Atualização: ".
    texto.chop(3);
    lbVersao->setText(QStringLiteral("Atualização: ") + texto);

    // Whether the secure site answers is asked now, away from the window, so that a
    // click on the site never waits longer than that request may take.
    auto resposta = std::make_shared<std::promise<bool>>();
    // The promise is held by a shared pointer so that the pooled task can own a copy. The shared
    // future lets EnderecoSite call get on every click, and each new show replaces it.
    siteSeguro_ = resposta->get_future().share();
    platform::net::HttpOptions opcoes;
    opcoes.timeoutSeconds = Enderecos().esperaSiteSeguro;
    QThreadPool::globalInstance()->start([resposta, endereco = Enderecos().siteSeguro, opcoes] {
        bool ok = false;
        // Every failure becomes false and set_value is always reached, so the future never ends in
        // a broken promise or a stored exception.
        try {
            ok = platform::net::getOk(endereco, opcoes);
        } catch (...) {
        }
        resposta->set_value(ok);
    });
}

QString TfrmSobre::EnderecoSite()
{
    const EnderecosOrvalen& e = Enderecos();
    // get blocks until the background request finishes; the request is bounded by esperaSiteSeguro
    // seconds.
    if (siteSeguro_.valid() && siteSeguro_.get())
        return e.siteSeguro;
    return e.site;
}

QString TfrmSobre::EnderecoEmail(const QString& caixa, const QString& assunto)
{
    // Only the subject is encoded, as UTF-8, with the mailbox inserted as it is; "Dúvidas Orvalen
    // Rivarud" becomes "D%C3%BAvidas%20Orvalen%20Rivarud".
    return QStringLiteral("mailto:") + caixa + QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(assunto));
}

void TfrmSobre::lblSiteClick()
{
    abreEndereco(EnderecoSite());
}

void TfrmSobre::lblEmailSuporteClick()
{
    abreEndereco(EnderecoEmail(Enderecos().emailSuporte, AssuntoSuporte));
}

void TfrmSobre::lblEmailInformacoesClick()
{
    abreEndereco(EnderecoEmail(Enderecos().emailInformacoes, AssuntoInformacoes));
}

bool TfrmSobre::eventFilter(QObject* o, QEvent* e)
{
    // Only a left-button release counts as a click; it is consumed by returning true, and every
    // other event goes to the base filter.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == lblSite) {
            lblSiteClick();
            return true;
        }
        if (o == lblEmailSuporte) {
            lblEmailSuporteClick();
            return true;
        }
        if (o == lblEmailInformacoes) {
            lblEmailInformacoesClick();
            return true;
        }
    }
    return TfrmFormPadrao::eventFilter(o, e);
}
