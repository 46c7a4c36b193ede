#pragma once

// A laid-out report: pages of positioned primitives, in millimetres from the
// page's top-left corner. Layout produces it; painters draw it to the screen, a
// printer or a PDF file; tests read it.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <Qt>

#include <vector>

namespace platform::report {

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class ItemKind { Label, DataText, Expression, SystemData, Image, Line, Rectangle, Memo };

struct DocumentItem {
    ItemKind kind = ItemKind::Label;
    QRectF rect;        // millimetres from the page's top-left corner
    QString text;       // texts as printed; a memo's lines joined by '\n'
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString name;       // the component's name (the field name of a data text without one)
    QString band;       // the name of the band it was printed in
    QImage image;       // Image items
    double penWidth = 0.2; // Line and Rectangle items, millimetres
};

struct Page {
    QSizeF size;        // millimetres (A4: 210 x 297, or 297 x 210 in landscape)
    int number = 0;     // page number as printed
    std::vector<DocumentItem> items;

    // The first item of that name on this page, or null.
    const DocumentItem* find(const QString& name) const;
    // Every item of that name on this page.
    std::vector<const DocumentItem*> findAll(const QString& name) const;
    // The texts of the items of a band, top to bottom then left to right.
    QStringList texts() const;
    // True when a text item on this page shows exactly that text.
    bool hasText(const QString& text) const;
};

struct Document {
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Every item of that name, page after page.
    std::vector<const DocumentItem*> findAll(const QString& name) const;
    // Every item printed in a band of that name, page after page.
    std::vector<const DocumentItem*> inBand(const QString& band) const;
    // Every text of the document, page after page, top to bottom, left to right.
    QStringList texts() const;
};

} // namespace platform::report
