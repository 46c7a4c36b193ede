/*
 * Shows rendered label jobs in a modal dialog with paging, and sends them to the label port on
 * "&Imprimir". The constructor renders every job once with RenderizaEtiqueta, builds the widgets,
 * and starts watching the program INI so the port text and button state follow PortaEtiquetas()
 * while the dialog is open; window activation and each print click refresh them too.
 * btnImprimirClick counts accepted jobs in enviados_ and closes with accept() once enviado()
 * holds. The static Visualiza functions build the dialog, run it through executa and report what
 * was sent.
 */
#include "printing/TfrmVisualizaEtiqueta.h"

#include "common/Configuracao.h"
#include "platform/os/System.h"
#include "printing/RenderizaEtiqueta.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

// Defaults to exec(); being a static std::function it can be replaced, so the Visualiza functions
// can run the dialog without a modal loop.
std::function<void(TfrmVisualizaEtiqueta&)> TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta& d) { d.exec(); };

TfrmVisualizaEtiqueta::TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, QWidget* parent)
    : TfrmVisualizaEtiqueta(QList<QByteArray>{trabalho}, QStringList(), arquivo, parent)
{
}

TfrmVisualizaEtiqueta::TfrmVisualizaEtiqueta(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo,
                                             QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), trabalhos_(trabalhos), nomes_(nomes), arquivo_(arquivo)
{
    // An empty list becomes one empty job, so page 0 always exists and shows a blank label.
    if (trabalhos_.isEmpty())
        trabalhos_ << QByteArray();
    // Rendered up front, index-aligned with trabalhos_, so MostraPagina only swaps pixmaps.
    for (const QByteArray& t : trabalhos_)
        imagens_ << RenderizaEtiqueta(t);
    setObjectName(QStringLiteral("frmVisualizaEtiqueta"));
    setWindowTitle(QStringLiteral("Visualizar Etiqueta"));
    auto* layout = new QVBoxLayout(this);
    lblEtiqueta = new QLabel(this);
    lblEtiqueta->setObjectName(QStringLiteral("lblEtiqueta"));
    lblEtiqueta->setFrameShape(QFrame::Box); // the label's edge
    lblEtiqueta->setAlignment(Qt::AlignCenter);
    auto* area = new QScrollArea(this);
    area->setWidget(lblEtiqueta);
    area->setAlignment(Qt::AlignCenter);
    area->setMinimumSize(LarguraEtiqueta + 24, AlturaEtiqueta + 24);
    layout->addWidget(area, 1);
    auto* paginacao = new QHBoxLayout;
    btnAnterior = new QPushButton(QStringLiteral("<"), this);
    btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
    btnAnterior->setToolTip(QStringLiteral("Etiqueta anterior"));
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setAlignment(Qt::AlignCenter);
    btnProxima = new QPushButton(QStringLiteral(">"), this);
    btnProxima->setObjectName(QStringLiteral("btnProxima"));
    btnProxima->setToolTip(QStringLiteral("Próxima etiqueta"));
    paginacao->addStretch();
    paginacao->addWidget(btnAnterior);
    paginacao->addWidget(lblPagina);
    paginacao->addWidget(btnProxima);
    paginacao->addStretch();
    layout->addLayout(paginacao);
    // With one label the paging controls stay hidden.
    const bool variasPaginas = trabalhos_.size() > 1;
    btnAnterior->setVisible(variasPaginas);
    btnProxima->setVisible(variasPaginas);
    lblPagina->setVisible(variasPaginas);
    // Stepping past either end is clamped in MostraPagina.
    connect(btnAnterior, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ - 1); });
    connect(btnProxima, &QPushButton::clicked, this, [this] { MostraPagina(pagina_ + 1); });
    lblPorta = new QLabel(this);
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    lblPorta->setWordWrap(true);
    layout->addWidget(lblPorta);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmVisualizaEtiqueta::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    // A port written into the program INI while the preview is open enables "&Imprimir".
    vigia_ = new QFileSystemWatcher(this);
    // Both signals rerun vigiaIni, since a removed or replaced file leaves the watch list and a
    // new INI appears only as a directory change.
    connect(vigia_, &QFileSystemWatcher::fileChanged, this, [this] {
        vigiaIni();
        AtualizaPorta();
    });
    connect(vigia_, &QFileSystemWatcher::directoryChanged, this, [this] {
        vigiaIni();
        AtualizaPorta();
    });
    vigiaIni();
    AtualizaPorta();
    MostraPagina(0);
}

void TfrmVisualizaEtiqueta::MostraPagina(int pagina)
{
    // With 3 jobs, a request for page 5 shows page 2 and −1 shows page 0.
    pagina_ = std::clamp(pagina, 0, int(trabalhos_.size()) - 1);
    lblEtiqueta->setPixmap(QPixmap::fromImage(imagens_[pagina_]));
    QString texto = QStringLiteral("Etiqueta %1 de %2").arg(pagina_ + 1).arg(trabalhos_.size());
    // nomes_ may be shorter than trabalhos_; a missing or empty name adds no parentheses.
    if (pagina_ < nomes_.size() && !nomes_[pagina_].isEmpty())
        texto += QStringLiteral(" (") + nomes_[pagina_] + QLatin1Char(')');
    lblPagina->setText(texto);
    btnAnterior->setEnabled(pagina_ > 0);
    btnProxima->setEnabled(pagina_ + 1 < trabalhos_.size());
}

void TfrmVisualizaEtiqueta::vigiaIni()
{
    // The folder too: an INI written by replacing the file, or created only now.
    const QString ini = platform::os::programIniPath(CaminhoExecutavel());
    const QString pasta = QFileInfo(ini).absolutePath();
    // Paths are added only when not yet watched and present on disk.
    if (!vigia_->directories().contains(pasta) && QFileInfo(pasta).isDir())
        vigia_->addPath(pasta);
    if (!vigia_->files().contains(ini) && QFileInfo::exists(ini))
        vigia_->addPath(ini);
}

void TfrmVisualizaEtiqueta::AtualizaPorta()
{
    // Reread on every call; an empty port disables printing.
    porta_ = PortaEtiquetas();
    lblPorta->setText(porta_.isEmpty()
                          ? QStringLiteral("Nenhuma impressora de etiquetas configurada: informe a porta no arquivo INI do programa"
                                           " (seção [Etiquetas], chave porta).")
                          : QStringLiteral("Impressora de etiquetas na porta %1.").arg(porta_));
    btnImprimir->setEnabled(!porta_.isEmpty());
}

bool TfrmVisualizaEtiqueta::event(QEvent* e)
{
    // A port written while another window was active shows on return.
    if (e->type() == QEvent::WindowActivate)
        AtualizaPorta();
    return QDialog::event(e);
}

void TfrmVisualizaEtiqueta::btnImprimirClick()
{
    // Refreshed first, so a port removed since the last check sends nothing.
    AtualizaPorta();
    if (porta_.isEmpty())
        return;
    if (trabalhos_.size() == 1) {
        if (EnviaTrabalho(trabalhos_.first(), arquivo_, porta_))
            enviados_ = 1;
    } else {
        // Only the labels the port has not accepted yet go again.
        enviados_ += EnviaTrabalhos(trabalhos_.mid(enviados_), nomes_.mid(enviados_), arquivo_, porta_);
    }
    // Otherwise the dialog stays open so printing can be tried again.
    if (enviado())
        accept();
}

bool TfrmVisualizaEtiqueta::Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo)
{
    TfrmVisualizaEtiqueta d(trabalho, arquivo);
    executa(d);
    return d.enviado();
}

int TfrmVisualizaEtiqueta::Visualiza(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo)
{
    TfrmVisualizaEtiqueta d(trabalhos, nomes, arquivo);
    executa(d);
    return d.enviados();
}

} // namespace printing
