/*
 * Draws laid-out Document pages with a QPainter, turning millimetres into device units by a scale
 * factor. paintPage draws one page. printDocument and writePdf set the device to full-page A4
 * layouts, choose the pages and hand them to paintPages, which sets the page layout again before
 * each further page so orientation can change within a document. Failing to start or finish
 * painting throws std::runtime_error.
 */
#include "Painter.h"

#include "Metrics.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <stdexcept>

namespace platform::report {

namespace {

// Always A4 with zero margins, so item coordinates are measured from the paper's corner; a page
// wider than it is tall becomes landscape.
QPageLayout pageLayout(const Page& page)
{
    const bool landscape = page.size.width() > page.size.height();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The font at the painter's scale: `scale` device units per millimetre.
QFont deviceFont(const Font& f, double scale)
{
    // The pixel size replaces the point size so text scales with the device: 8 pt at 600 dpi is 8
    // × 25.4 / 72 ≈ 2.82 mm, times about 23.62 units per mm, giving 67 px; it is never below 1.
    QFont q = metrics::toQFont(f);
    // Points to millimetres to device units.
    q.setPixelSize(std::max(1, qRound(f.pointSize * 25.4 / 72.0 * scale)));
    return q;
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double scale)
{
    // Painter state is saved and restored, so the caller's pen, font and hints are left untouched.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    auto r = [scale](const QRectF& mm) {
        return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
    };
    for (const DocumentItem& i : page.items) {
        switch (i.kind) {
        // A line runs from its rect's top-left to its bottom-right corner, so a zero-height rect
        // gives a horizontal line.
        case ItemKind::Line: {
            painter.setPen(QPen(Qt::black, std::max(0.0, i.penWidth * scale)));
            QRectF d = r(i.rect);
            painter.drawLine(d.topLeft(), d.bottomRight());
            break;
        }
        case ItemKind::Rectangle:
            painter.setPen(QPen(Qt::black, std::max(0.0, i.penWidth * scale)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r(i.rect));
            break;
        case ItemKind::Image:
            if (!i.image.isNull())
                painter.drawImage(r(i.rect), i.image);
            break;
        // Memo lines are drawn one per line height, from the same metrics the layout used, always
        // left-aligned, so the breaks match the layout.
        case ItemKind::Memo: {
            painter.setPen(Qt::black);
            painter.setFont(deviceFont(i.font, scale));
            const double lh = metrics::lineHeight(i.font) * scale;
            const QStringList lines = i.text.split(QLatin1Char('\n'));
            QRectF d = r(i.rect);
            for (int n = 0; n < lines.size(); ++n)
                painter.drawText(QRectF(d.left(), d.top() + n * lh, d.width(), lh),
                                 int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), lines[n]);
            break;
        }
        default:
            // Other text items keep their horizontal alignment but always sit at the top of their
            // rect, on one line.
            if (i.text.isEmpty())
                break;
            painter.setPen(Qt::black);
            painter.setFont(deviceFont(i.font, scale));
            painter.drawText(r(i.rect), int((i.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine),
                             i.text);
            break;
        }
    }
    painter.restore();
}

namespace {

// Pages are 1-based and inclusive; the first page uses the layout set on the device before
// painting began.
void paintPages(const Document& document, QPagedPaintDevice& device, QPainter& painter, int from, int to, double dpi)
{
    const double scale = dpi / 25.4;
    for (int n = from; n <= to; ++n) {
        const Page& page = document.pages[size_t(n - 1)];
        if (n > from) {
            device.setPageLayout(pageLayout(page));
            device.newPage();
        }
        paintPage(painter, page, scale);
    }
}

// Normalizes a 1-based page range. Both bounds <= 0 means every page, and to <= 0 means up to the
// last page; both bounds are then clamped into 1..count with to >= from. With 5 pages, (7, 2)
// becomes (5, 5).
void range(const Document& document, int& from, int& to)
{
    const int count = document.pageCount();
    if (from <= 0 && to <= 0) {
        from = 1;
        to = count;
    }
    from = std::clamp(from, 1, std::max(1, count));
    to = std::clamp(to <= 0 ? count : to, from, std::max(1, count));
}

} // namespace

void printDocument(const Document& document, QPrinter& printer, int fromPage, int toPage)
{
    if (document.pages.empty())
        return;
    range(document, fromPage, toPage);
    // Full page puts the origin at the paper's corner, matching the zero-margin layouts. The first
    // printed page's layout must be set before painting begins.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document.pages[size_t(fromPage - 1)]));
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QStringLiteral("Não foi possível imprimir em %1.").arg(printer.printerName()).toStdString());
    paintPages(document, printer, painter, fromPage, toPage, printer.resolution());
    painter.end();
}

void writePdf(const Document& document, const QString& path)
{
    QPdfWriter writer(path);
    // 1200 units per inch gives about 47.24 units per millimetre.
    writer.setResolution(1200);
    writer.setTitle(document.title);
    if (!document.pages.empty())
        writer.setPageLayout(pageLayout(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).absoluteFilePath()).toStdString());
    if (!document.pages.empty())
        paintPages(document, writer, painter, 1, document.pageCount(), writer.resolution());
    // end can also fail for the file, so both begin and end throw.
    if (!painter.end())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).absoluteFilePath()).toStdString());
}

} // namespace platform::report
