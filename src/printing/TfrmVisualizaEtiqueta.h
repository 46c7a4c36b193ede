#pragma once

#include "printing/Transporte.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;

namespace printing {

// The label preview: the job drawn as the printer would print it (see
// RenderizaEtiqueta.h), with "&Imprimir" to send it to the label port (enabled
// only when a port is configured) and "&Fechar".
class TfrmVisualizaEtiqueta : public QDialog {
    Q_OBJECT
public:
    TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta, QWidget* parent = nullptr);

    QLabel* lblEtiqueta;
    QLabel* lblPorta;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    const QImage& imagem() const { return imagem_; }
    const QByteArray& trabalho() const { return trabalho_; }
    // True once the port accepted the job.
    bool enviado() const { return enviado_; }

    // Shows the preview modally; true when the user sent the job and the port accepted it.
    static bool Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta);
    // How the preview runs (tests drive it instead of a modal loop).
    static std::function<void(TfrmVisualizaEtiqueta&)> executa;

    void btnImprimirClick();

private:
    QByteArray trabalho_;
    ArquivoTrabalho arquivo_;
    QString porta_;
    QImage imagem_;
    bool enviado_ = false;
};

} // namespace printing
