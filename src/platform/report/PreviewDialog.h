#pragma once

// The modal print preview of a laid-out document: page navigation, zoom,
// "Imprimir" (printer and page range chosen by the user) and "Salvar PDF".
// Printing prints this document; nothing is laid out again.

#include "Document.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace platform::report {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(Document document, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    const Document& document() const { return document_; }
    // Writes the document to a PDF file (see writePdf).
    void saveAsPdf(const QString& path);

    int currentPage() const { return current_; } // 0-based
    void showPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double factor);

    // Shows the document: through the hook when set (tests), otherwise exec().
    static void preview(Document document, QWidget* parent = nullptr);
    static std::function<void(PreviewDialog&)> run;

    QToolButton *btnPrimeira, *btnAnterior, *btnProxima, *btnUltima;
    QLabel* lblPagina;
    QComboBox* cbZoom;
    QPushButton* btnImprimir;
    QPushButton* btnSalvarPdf;
    QPushButton* btnFechar;

    // "Imprimir": the printer dialog (printer and page range), then the pages chosen.
    void imprimir();
    // "Salvar PDF": asks for a file name, then writes it.
    void salvarPdf();

private:
    void atualiza();
    Document document_;
    int current_ = 0;
    double zoom_ = 1.0;
    QScrollArea* area_;
    PageView* view_;
};

} // namespace platform::report
