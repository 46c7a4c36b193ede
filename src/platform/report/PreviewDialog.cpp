/*
 * Shows a laid-out Document one page at a time, with navigation, zoom, printing and PDF export.
 * Every navigation or zoom path goes through showPage or setZoom, and both end in atualiza.
 * atualiza hands the current page and a pixels-per-millimetre scale to the PageView, which draws
 * it through paintPage, and sets which buttons are enabled. Printing and saving pass the whole
 * document to the Painter functions; a std::runtime_error from them is shown with Messages::error
 * instead of leaving the slot. When the static run hook is set, preview hands it the dialog
 * instead of calling exec.
 */
#include "PreviewDialog.h"

#include "Painter.h"

#include "platform/widgets/Messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace platform::report {

// Empty unless set; preview checks it on every call.
std::function<void(PreviewDialog&)> PreviewDialog::run;

// One page of the document on a white sheet, at the dialog's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}
    // Keeps a pointer into the dialog's document, so the page must outlive the view. The size is
    // the page in millimetres times the scale, plus Borda on each side. Example: 210 mm at 100% on
    // 96 dpi is 210 × 3.78 ≈ 794 px, giving a widget 818 px wide.
    void set(const Page* page, double pixelsPerMm)
    {
        page_ = page;
        scale_ = pixelsPerMm;
        // A null page keeps the previous size; paintEvent then fills only the dark background.
        if (page_)
            setFixedSize(QSizeF(page_->size * scale_).toSize() + QSize(2 * Borda, 2 * Borda));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().dark());
        if (!page_)
            return;
        QRectF folha(Borda, Borda, page_->size.width() * scale_, page_->size.height() * scale_);
        // The shadow is filled before the sheet, so the white covers it except for a 3 px strip to
        // the bottom right.
        p.fillRect(folha.translated(3, 3), Qt::gray);
        p.fillRect(folha, Qt::white);
        // paintPage draws from the painter's origin, so the origin is moved to the sheet's corner.
        p.translate(folha.topLeft());
        paintPage(p, *page_, scale_);
    }

private:
    // Pixel margin around the sheet, used both in the fixed size and in the sheet rectangle.
    static constexpr int Borda = 12;
    const Page* page_ = nullptr;
    double scale_ = 1;
};

PreviewDialog::PreviewDialog(Document document, QWidget* parent)
    : QDialog(parent), document_(std::move(document))
{
    setWindowTitle(document_.title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto botao = [this, barra](const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        barra->addWidget(b);
        return b;
    };
    btnPrimeira = botao(QStringLiteral("|◀"), QStringLiteral("Primeira página"));
    btnAnterior = botao(QStringLiteral("◀"), QStringLiteral("Página anterior"));
    lblPagina = new QLabel(this);
    lblPagina->setMinimumWidth(110);
    lblPagina->setAlignment(Qt::AlignCenter);
    barra->addWidget(lblPagina);
    btnProxima = botao(QStringLiteral("▶"), QStringLiteral("Próxima página"));
    btnUltima = botao(QStringLiteral("▶|"), QStringLiteral("Última página"));
    barra->addSpacing(12);
    cbZoom = new QComboBox(this);
    // Each item's data holds the factor ("125%" holds 1.25), which the index-changed handler reads
    // back.
    for (int z : {50, 75, 100, 125, 150, 200})
        cbZoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, matching zoom_'s default. It is set before the connect below, so it
    // triggers no setZoom.
    cbZoom->setCurrentIndex(2);
    cbZoom->setToolTip(QStringLiteral("Zoom"));
    barra->addWidget(cbZoom);
    barra->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnSalvarPdf = new QPushButton(QStringLiteral("Salvar PDF"), this);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    barra->addWidget(btnImprimir);
    barra->addWidget(btnSalvarPdf);
    barra->addWidget(btnFechar);
    layout->addLayout(barra);

    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(area_);
    area_->setWidget(view_);
    layout->addWidget(area_, 1);

    connect(btnPrimeira, &QToolButton::clicked, this, [this] { showPage(0); });
    // These handlers may pass −1 or pageCount; showPage clamps them.
    connect(btnAnterior, &QToolButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(btnProxima, &QToolButton::clicked, this, [this] { showPage(current_ + 1); });
    connect(btnUltima, &QToolButton::clicked, this, [this] { showPage(document_.pageCount() - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(cbZoom->itemData(i).toDouble()); });
    connect(btnImprimir, &QPushButton::clicked, this, &PreviewDialog::imprimir);
    connect(btnSalvarPdf, &QPushButton::clicked, this, &PreviewDialog::salvarPdf);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Shortcuts are parented to the dialog, so they go away with it.
    auto atalho = [this](QKeySequence k, auto fn) {
        connect(new QShortcut(k, this), &QShortcut::activated, this, fn);
    };
    atalho(QKeySequence(Qt::Key_PageDown), [this] { showPage(current_ + 1); });
    atalho(QKeySequence(Qt::Key_PageUp), [this] { showPage(current_ - 1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(document_.pageCount() - 1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { imprimir(); });

    resize(900, 1000);
    // Sets the view and the button states for the first page before the dialog is shown.
    atualiza();
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::showPage(int index)
{
    // With no pages the upper bound below would be −1, under the lower bound 0, which std::clamp
    // does not allow.
    if (document_.pages.empty())
        return;
    // With 5 pages, 7 becomes 4 and −1 becomes 0.
    current_ = std::clamp(index, 0, document_.pageCount() - 1);
    atualiza();
}

void PreviewDialog::setZoom(double factor)
{
    // Zero or a negative factor is ignored and the zoom stays as it was.
    if (factor <= 0)
        return;
    zoom_ = factor;
    atualiza();
}

void PreviewDialog::atualiza()
{
    const int n = document_.pageCount();
    const Page* page = n ? &document_.pages[size_t(current_)] : nullptr;
    // Dots per inch divided by 25.4 mm per inch gives pixels per millimetre; for example, 150% at
    // 96 dpi is 1.5 × 96 / 25.4 ≈ 5.67.
    view_->set(page, zoom_ * logicalDpiX() / 25.4);
    lblPagina->setText(n ? QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(n) : QString());
    btnPrimeira->setEnabled(current_ > 0);
    btnAnterior->setEnabled(current_ > 0);
    // With one page, or none (n − 1 = −1), both forward buttons are disabled.
    btnProxima->setEnabled(current_ < n - 1);
    btnUltima->setEnabled(current_ < n - 1);
    btnImprimir->setEnabled(n > 0);
    btnSalvarPdf->setEnabled(n > 0);
}

void PreviewDialog::saveAsPdf(const QString& path)
{
    writePdf(document_, path);
}

void PreviewDialog::imprimir()
{
    if (document_.pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document_.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Limits the page numbers the user can enter to 1..pageCount.
    dialog.setMinMax(1, document_.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // 0 and 0 ask printDocument for every page; the default case keeps them for any other range
    // choice.
    int from = 0, to = 0;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        from = printer.fromPage();
        to = printer.toPage();
        break;
    case QPrinter::CurrentPage:
        // current_ is 0-based and printDocument is 1-based: index 2 prints only page 3.
        from = to = current_ + 1;
        break;
    default:
        break;
    }
    try {
        printDocument(document_, printer, from, to);
    } catch (const std::runtime_error& e) {
        platform::widgets::Messages::error(QString::fromUtf8(e.what()));
    }
}

void PreviewDialog::salvarPdf()
{
    // "relatorio" is used when the title is empty.
    QString nome = document_.title.isEmpty() ? QStringLiteral("relatorio") : document_.title;
    nome.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString caminho = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), pasta + QLatin1Char('/') + nome + QStringLiteral(".pdf"),
                                                   QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty path means the user cancelled.
    if (caminho.isEmpty())
        return;
    // "x" becomes "x.pdf"; "x.PDF" stays as it is.
    if (!caminho.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".pdf");
    try {
        saveAsPdf(caminho);
    } catch (const std::runtime_error& e) {
        platform::widgets::Messages::error(QString::fromUtf8(e.what()));
    }
}

void PreviewDialog::preview(Document document, QWidget* parent)
{
    // The dialog lives on the stack, so the hook's reference is valid only during the call.
    PreviewDialog dialog(std::move(document), parent);
    if (run)
        run(dialog);
    else
        dialog.exec();
}

} // namespace platform::report
