#pragma once

#include "printing/Transporte.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;

namespace printing {

// The label preview: the job drawn as the printer would print it (see
// RenderizaEtiqueta.h), with "&Imprimir" to send it to the label port and
// "&Fechar". Without a port "&Imprimir" is disabled and the preview says where
// to configure one; the preview watches the program INI, so the button is
// enabled as soon as a port is written there. The labels of one run are shown
// together, one page each ("<" and ">" go through them); "&Imprimir" sends
// every label of the run not yet accepted by the port, in order.
class TfrmVisualizaEtiqueta : public QDialog {
    Q_OBJECT
public:
    TfrmVisualizaEtiqueta(const QByteArray& trabalho, ArquivoTrabalho arquivo, QWidget* parent = nullptr);
    // The jobs of one run, one page each; `nomes` name them in the page line and in messages.
    TfrmVisualizaEtiqueta(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo,
                          QWidget* parent = nullptr);

    QLabel* lblEtiqueta;
    QLabel* lblPagina;
    QPushButton* btnAnterior;
    QPushButton* btnProxima;
    QLabel* lblPorta;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    // The page shown.
    const QImage& imagem() const { return imagens_[pagina_]; }
    const QByteArray& trabalho() const { return trabalhos_[pagina_]; }
    const QList<QByteArray>& trabalhos() const { return trabalhos_; }
    int pagina() const { return pagina_; }
    int paginas() const { return int(trabalhos_.size()); }
    void MostraPagina(int pagina);
    // True once the port accepted every job.
    bool enviado() const { return enviados_ == trabalhos_.size(); }
    // How many jobs the port accepted (in order).
    int enviados() const { return enviados_; }
    // The label port the preview would send to; empty when none is configured.
    const QString& porta() const { return porta_; }

    // Shows the preview modally; true when the user sent the job and the port accepted it.
    static bool Visualiza(const QByteArray& trabalho, ArquivoTrabalho arquivo);
    // Shows the jobs of one run modally; returns how many the port accepted.
    static int Visualiza(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo);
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
    QList<QByteArray> trabalhos_;
    QStringList nomes_;
    ArquivoTrabalho arquivo_;
    QString porta_;
    QList<QImage> imagens_;
    int pagina_ = 0;
    int enviados_ = 0;
};

} // namespace printing
