/*
 * Measures text in millimetres by resolving fonts against a 1x1 image at a fixed 600 dpi, so
 * layout and every painter get the same widths and line heights whatever the screen. A QFont and
 * its metrics are built once for each distinct Font value and cached for the process. Widths, line
 * spacing and wrapping all read that cache and convert pixels to millimetres by 25.4 / 600.
 */
#include "Metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <map>
#include <memory>
#include <tuple>

namespace platform::report::metrics {

namespace {

constexpr double Dpi = 600;
constexpr double MmPerPixel = 25.4 / Dpi;

QPaintDevice* device()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per metre for 600 dpi: 600 / 0.0254, rounded, is about 23622.
        i.setDotsPerMeterX(int(Dpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(Dpi / 0.0254 + 0.5));
        return i;
    }();
    return &image;
}

struct Entry {
    QFont font;
    QFontMetricsF metrics;
};

const Entry& entry(const Font& f)
{
    using Key = std::tuple<QString, double, bool, bool, bool>;
    // Keyed by every Font field, so fonts that differ in any attribute get separate entries.
    // Returned references stay valid because entries are never removed.
    static std::map<Key, std::unique_ptr<Entry>> cache;
    Key k{f.family, f.pointSize, f.bold, f.italic, f.underline};
    auto it = cache.find(k);
    if (it == cache.end()) {
        QFont q = toQFont(f);
        it = cache.emplace(k, std::make_unique<Entry>(Entry{q, QFontMetricsF(q, device())})).first;
    }
    return *it->second;
}

} // namespace

QFont toQFont(const Font& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

double textWidth(const Font& font, const QString& text)
{
    return entry(font).metrics.horizontalAdvance(text) * MmPerPixel;
}

double lineHeight(const Font& font)
{
    return entry(font).metrics.lineSpacing() * MmPerPixel;
}

// CRLF and lone CR become LF first, and each paragraph is laid out on its own: an empty paragraph
// gives an empty line, and every line is trimmed. A final newline would add an empty paragraph, so
// the last line is dropped: "a\n" gives ["a"].
QStringList wrap(const Font& font, const QString& text, double width)
{
    QStringList lines;
    const Entry& e = entry(font);
    // The width in the 600 dpi pixels the metrics work in.
    const double px = width / MmPerPixel;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(para, e.font, device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(px);
            lines << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (!text.isEmpty() && text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

} // namespace platform::report::metrics
