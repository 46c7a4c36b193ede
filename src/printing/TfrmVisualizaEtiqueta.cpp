#include "printing/TfrmVisualizaEtiqueta.h"

#include "printing/RenderizaEtiqueta.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace printing {

std::function<void(TfrmVisualizaEtiqueta&)> TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta& d) { d.exec(); };

TfrmVisualizaEtiqueta::TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), trabalho_(trabalho), arquivo_(arquivo), porta_(porta),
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
    lblPorta->setText(porta.isEmpty()
                          ? QStringLiteral("Nenhuma impressora de etiquetas configurada: informe a porta no arquivo INI do programa"
                                           " (seção [Etiquetas], chave porta).")
                          : QStringLiteral("Impressora de etiquetas na porta %1.").arg(porta));
    layout->addWidget(lblPorta);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setEnabled(!porta.isEmpty());
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmVisualizaEtiqueta::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVisualizaEtiqueta::btnImprimirClick()
{
    if (porta_.isEmpty())
        return;
    enviado_ = EnviaTrabalho(trabalho_, arquivo_, porta_);
    if (enviado_)
        accept();
}

bool TfrmVisualizaEtiqueta::Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta)
{
    TfrmVisualizaEtiqueta d(trabalho, arquivo, porta);
    executa(d);
    return d.enviado();
}

} // namespace printing
