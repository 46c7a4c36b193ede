/*
 * Provides lookups on laid-out pages (by item name, by band, and texts in reading order), plus the
 * builder side of a report definition. Band's add methods create Items that the band owns through
 * unique_ptr and return them by reference. Report::band, Group's header and footer, and
 * Band::child create their band on first use and return the same one afterwards. Report::item
 * searches the top-level bands, including their child chains, then each group's header and footer,
 * and returns the first item with the name.
 */
#include "Report.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace platform::report {

// --- Document

const DocumentItem* Page::find(const QString& name) const
{
    // Returns the first match in item order, so later duplicates are never found.
    for (const auto& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

// Pointers into this page's items, in item order; they stay valid only while the items vector is
// not changed.
std::vector<const DocumentItem*> Page::findAll(const QString& name) const
{
    std::vector<const DocumentItem*> r;
    for (const auto& i : items)
        if (i.name == name)
            r.push_back(&i);
    return r;
}

namespace {
// Images, lines and rectangles carry no text and are left out.
bool temTexto(ItemKind k)
{
    return k == ItemKind::Label || k == ItemKind::DataText || k == ItemKind::Expression || k == ItemKind::SystemData
           || k == ItemKind::Memo;
}
} // namespace

QStringList Page::texts() const
{
    std::vector<const DocumentItem*> v;
    for (const auto& i : items)
        if (temTexto(i.kind))
            v.push_back(&i);
    // Top to bottom, then left to right; items of one line may differ by a fraction of a millimetre.
    std::stable_sort(v.begin(), v.end(), [](const DocumentItem* a, const DocumentItem* b) {
        // Tops of 20.0 and 20.3 mm count as one line and are ordered by left edge; 20.0 and 21.0
        // are ordered by top.
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList r;
    for (auto* i : v)
        r << i->text;
    return r;
}

bool Page::hasText(const QString& text) const
{
    // Needs an exact match of the whole text, and looks only at kinds that carry text.
    return std::any_of(items.begin(), items.end(),
                       [&](const DocumentItem& i) { return temTexto(i.kind) && i.text == text; });
}

// Walks pages in order, so results come page by page.
std::vector<const DocumentItem*> Document::findAll(const QString& name) const
{
    std::vector<const DocumentItem*> r;
    for (const auto& p : pages)
        for (const auto& i : p.items)
            if (i.name == name)
                r.push_back(&i);
    return r;
}

// Matches the band name each DocumentItem records, across all pages.
std::vector<const DocumentItem*> Document::inBand(const QString& band) const
{
    std::vector<const DocumentItem*> r;
    for (const auto& p : pages)
        for (const auto& i : p.items)
            if (i.band == band)
                r.push_back(&i);
    return r;
}

QStringList Document::texts() const
{
    QStringList r;
    // Appends each page's reading-order list in turn.
    for (const auto& p : pages)
        r << p.texts();
    return r;
}

// --- Item and Band

bool Item::setImage(const QByteArray& bytes)
{
    // Cleared first so a failed load leaves no image rather than the previous one.
    image_ = QImage();
    if (bytes.isEmpty())
        return false;
    // The reader detects JPEG or PNG from the bytes themselves.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The logo of a company, not a poster: refuse absurd sizes a damaged blob may claim.
    reader.setAllocationLimit(256);
    QImage img;
    if (!reader.read(&img) || img.isNull())
        return false;
    image_ = std::move(img);
    return true;
}

Item& Band::add(ItemKind kind, const QString& name, const QRectF& rect)
{
    // Items are held through unique_ptr, so references already returned stay valid as the vector
    // grows.
    items_.push_back(std::unique_ptr<Item>(new Item(this, kind, name)));
    Item& i = *items_.back();
    i.rect = rect;
    return i;
}

Item& Band::addLabel(const QString& name, const QRectF& rect, const QString& text, const Font& font,
                     Qt::Alignment alignment)
{
    Item& i = add(ItemKind::Label, name, rect);
    i.text = text;
    i.font = font;
    i.alignment = alignment;
    return i;
}

Item& Band::addDataText(const QString& name, const QRectF& rect, const QString& field, const QString& mask,
                        const Font& font, Qt::Alignment alignment)
{
    // An empty name takes the field's: field "total" gives an item named "total".
    Item& i = add(ItemKind::DataText, name.isEmpty() ? field : name, rect);
    i.field = field;
    i.mask = mask;
    i.font = font;
    i.alignment = alignment;
    return i;
}

Item& Band::addExpression(const QString& name, const QRectF& rect, Aggregate aggregate, const QString& field,
                          const QString& mask, bool resetAfterPrint, const Font& font, Qt::Alignment alignment)
{
    Item& i = add(ItemKind::Expression, name, rect);
    i.aggregate = aggregate;
    i.field = field;
    i.mask = mask;
    i.resetAfterPrint = resetAfterPrint;
    i.font = font;
    i.alignment = alignment;
    return i;
}

Item& Band::addSystemData(const QString& name, const QRectF& rect, SystemValue value, const Font& font,
                          Qt::Alignment alignment)
{
    Item& i = add(ItemKind::SystemData, name, rect);
    i.system = value;
    i.font = font;
    i.alignment = alignment;
    return i;
}

Item& Band::addImage(const QString& name, const QRectF& rect)
{
    return add(ItemKind::Image, name, rect);
}

Item& Band::addLine(const QString& name, const QRectF& rect, double penWidth)
{
    Item& i = add(ItemKind::Line, name, rect);
    i.penWidth = penWidth;
    return i;
}

Item& Band::addRectangle(const QString& name, const QRectF& rect, double penWidth)
{
    Item& i = add(ItemKind::Rectangle, name, rect);
    i.penWidth = penWidth;
    return i;
}

Item& Band::addMemo(const QString& name, const QRectF& rect, const QString& text, const Font& font)
{
    Item& i = add(ItemKind::Memo, name, rect);
    i.text = text;
    i.font = font;
    return i;
}

Item* Band::item(const QString& name) const
{
    for (const auto& i : items_)
        if (i->name() == name)
            return i.get();
    // A band's own items are searched before its child chain.
    return child_ ? child_->item(name) : nullptr;
}

Band& Band::child()
{
    // Named after the parent: "DetailBand" gets "DetailBandChild".
    if (!child_)
        child_.reset(new Band(report_, BandType::Child, name_ + QStringLiteral("Child")));
    return *child_;
}

// --- Group

Band& Group::header()
{
    // A group "Totais" gets "TotaisHeader"; the footer below gets "TotaisFooter".
    if (!header_)
        header_.reset(new Band(report_, BandType::GroupHeader, name_ + QStringLiteral("Header")));
    return *header_;
}

Band& Group::footer()
{
    if (!footer_)
        footer_.reset(new Band(report_, BandType::GroupFooter, name_ + QStringLiteral("Footer")));
    return *footer_;
}

// --- Report

Report::Report(data::DataSet* dataSet) : printTime(QDateTime::currentDateTime()), dataSet_(dataSet) {}

Report::~Report() = default;

Band& Report::band(BandType type, const QString& name)
{
    // Group and child bands come from their owners; this check runs only in debug builds.
    Q_ASSERT(type != BandType::GroupHeader && type != BandType::GroupFooter && type != BandType::Child);
    // A later call with the same type returns the existing band, and its name argument is ignored.
    if (Band* b = findBand(type))
        return *b;
    // An empty name becomes "Band".
    bands_.push_back(std::unique_ptr<Band>(new Band(this, type, name.isEmpty() ? QStringLiteral("Band") : name)));
    return *bands_.back();
}

Band* Report::findBand(BandType type) const
{
    for (const auto& b : bands_)
        if (b->type() == type)
            return b.get();
    return nullptr;
}

Group& Report::addGroup(const QString& name, const QString& field)
{
    // Each call appends a new group, even with a repeated name; the order of calls is the nesting
    // order.
    groups_.push_back(std::unique_ptr<Group>(new Group(this, name)));
    groups_.back()->field = field;
    return *groups_.back();
}

Group& Report::addGroup(const QString& name, std::function<db::Value(data::DataSet&)> expression)
{
    groups_.push_back(std::unique_ptr<Group>(new Group(this, name)));
    // A group built this way keeps an empty field.
    groups_.back()->expression = std::move(expression);
    return *groups_.back();
}

Item* Report::item(const QString& name) const
{
    // Searches top-level bands in creation order, then each group's header before its footer; the
    // first match wins.
    for (const auto& b : bands_)
        if (Item* i = b->item(name))
            return i;
    for (const auto& g : groups_) {
        if (g->headerBand())
            if (Item* i = g->headerBand()->item(name))
                return i;
        if (g->footerBand())
            if (Item* i = g->footerBand()->item(name))
                return i;
    }
    return nullptr;
}

} // namespace platform::report
