#pragma once

#include "printing/Transporte.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;

namespace printing {

// The label preview: the job drawn as the printer would print it (see
// RenderizaEtiqueta.h), with "&Imprimir" to send it to the label port and
// "&Fechar". Without a port "&Imprimir" is disabled and the preview says where
// to configure one; the preview watches the program INI, so the button is
// enabled as soon as a port is written there.
class TfrmVisualizaEtiqueta : public QDialog {
    Q_OBJECT
public:
    TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, QWidget* parent = nullptr);

    QLabel* lblEtiqueta;
    QLabel* lblPorta;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    const QImage& imagem() const { return imagem_; }
    const QByteArray& trabalho() const { return trabalho_; }
    // True once the port accepted the job.
    bool enviado() const { return enviado_; }
    // The label port the preview would send to; empty when none is configured.
    const QString& porta() const { return porta_; }

    // Shows the preview modally; true when the user sent the job and the port accepted it.
    static bool Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo);
    // How the preview runs (tests drive it instead of a modal loop).
    static std::function<void(TfrmVisualizaEtiqueta&)> executa;

    void btnImprimirClick();
    // Reads the label port again and shows it.
    void AtualizaPorta();

protected:
    bool event(QEvent* e) override;

private:
    void vigiaIni();

    QFileSystemWatcher* vigia_;
    QByteArray trabalho_;
    ArquivoTrabalho arquivo_;
    QString porta_;
    QImage imagem_;
    bool enviado_ = false;
};

} // namespace printing
