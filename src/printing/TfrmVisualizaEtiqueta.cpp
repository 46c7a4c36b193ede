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

namespace printing {

std::function<void(TfrmVisualizaEtiqueta&)> TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta& d) { d.exec(); };

TfrmVisualizaEtiqueta::TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), trabalho_(trabalho), arquivo_(arquivo),
      imagem_(RenderizaEtiqueta(trabalho))
{
    setObjectName(QStringLiteral("frmVisualizaEtiqueta"));
    setWindowTitle(QStringLiteral("Visualizar Etiqueta"));
    auto* layout = new QVBoxLayout(this);
    lblEtiqueta = new QLabel(this);
    lblEtiqueta->setObjectName(QStringLiteral("lblEtiqueta"));
    lblEtiqueta->setPixmap(QPixmap::fromImage(imagem_));
    lblEtiqueta->setFrameShape(QFrame::Box); // the label's edge
    lblEtiqueta->setAlignment(Qt::AlignCenter);
    auto* area = new QScrollArea(this);
    area->setWidget(lblEtiqueta);
    area->setAlignment(Qt::AlignCenter);
    area->setMinimumSize(LarguraEtiqueta + 24, AlturaEtiqueta + 24);
    layout->addWidget(area, 1);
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
}

void TfrmVisualizaEtiqueta::vigiaIni()
{
    // The folder too: an INI written by replacing the file, or created only now.
    const QString ini = platform::os::programIniPath(CaminhoExecutavel());
    const QString pasta = QFileInfo(ini).absolutePath();
    if (!vigia_->directories().contains(pasta) && QFileInfo(pasta).isDir())
        vigia_->addPath(pasta);
    if (!vigia_->files().contains(ini) && QFileInfo::exists(ini))
        vigia_->addPath(ini);
}

void TfrmVisualizaEtiqueta::AtualizaPorta()
{
    porta_ = PortaEtiquetas();
    lblPorta->setText(porta_.isEmpty()
                          ? QStringLiteral("Nenhuma impressora de etiquetas configurada: informe a porta no arquivo INI do programa"
                                           " (seção [Etiquetas], chave porta).")
                          : QStringLiteral("Impressora de etiquetas na porta %1.").arg(porta_));
    btnImprimir->setEnabled(!porta_.isEmpty());
}

bool TfrmVisualizaEtiqueta::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        AtualizaPorta();
    return QDialog::event(e);
}

void TfrmVisualizaEtiqueta::btnImprimirClick()
{
    AtualizaPorta();
    if (porta_.isEmpty())
        return;
    enviado_ = EnviaTrabalho(trabalho_, arquivo_, porta_);
    if (enviado_)
        accept();
}

bool TfrmVisualizaEtiqueta::Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo)
{
    TfrmVisualizaEtiqueta d(trabalho, arquivo);
    executa(d);
    return d.enviado();
}

} // namespace printing
