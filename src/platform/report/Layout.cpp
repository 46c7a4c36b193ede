/*
 * Turns a Report's bands and items into Document pages. The data set is walked row by row: title,
 * column header, group headers, detail, group footers and summary print in that order, and a page
 * breaks whenever a body band would pass the top of the page footer. Each band goes through
 * printBand, which runs handlers, then prepare, which derives each item's text and size, then
 * place, which positions it at the running y_ and may split a tall memo across pages. Expression
 * totals live in the report's items and grow once per detail row. A CompositeReport lays several
 * reports into one document with continuing page numbers.
 */
#include "Metrics.h"
#include "Report.h"

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

#include <cmath>

namespace platform::report {

using data::DataSet;
using data::Field;
using db::Decimal;
using db::Value;

namespace {

// Text for a data value: null gives an empty string, and no mask defers to the field's own display
// text (or the value's text when there is no field). Otherwise numbers and dates are formatted
// through the mask according to the value's kind.
QString textoValor(const Value& v, const QString& mask, const Field* f)
{
    if (v.isNull())
        return {};
    if (mask.isEmpty())
        return f ? f->displayText(v) : v.toString();
    switch (v.kind()) {
    case Value::Kind::Integer:
        return data::formatNumber(mask, v.integer());
    case Value::Kind::Decimal:
        return data::formatNumber(mask, v.decimal());
    case Value::Kind::Double: {
        // A double goes through a 9-decimal string into a Decimal so the number mask can format
        // it; if that string cannot be parsed, the plain text is used.
        auto d = Decimal::parse(QString::number(v.real(), 'f', 9));
        return d ? data::formatNumber(mask, *d) : v.toString();
    }
    case Value::Kind::Date:
        return data::formatDateTime(mask, QDateTime(v.date(), QTime(0, 0)));
    case Value::Kind::Time:
        // A time alone is paired with a fixed date so the date-time formatter can take it.
        return data::formatDateTime(mask, QDateTime(QDate(1899, 12, 30), v.time()));
    case Value::Kind::Timestamp:
        return data::formatDateTime(mask, v.timestamp());
    default:
        return v.toString();
    }
}

} // namespace

// Lays one report out into a document, page after page.
class Layout {
public:
    // pageNo_ starts one below the first page because beginPage increments it before use.
    // footerTop_ is the lowest y a body band may reach: page height minus bottom margin minus the
    // page footer's height, e.g. 297 - 10 - 15 = 272.
    Layout(Report& report, Document& document, int firstPage)
        : r_(report), doc_(document), pageNo_(firstPage - 1), ds_(report.dataSet())
    {
        size_ = r_.page.size();
        const QMarginsF& m = r_.page.margins;
        left_ = m.left();
        top_ = m.top();
        pageHeader_ = r_.findBand(BandType::PageHeader);
        pageFooter_ = r_.findBand(BandType::PageFooter);
        footerTop_ = size_.height() - m.bottom() - (pageFooter_ ? pageFooter_->height : 0);
    }

    int lastPage() const { return pageNo_; }

    // Expressions are reset before the report's beforePrint handler runs, so the handler sees
    // fresh totals. Without an active data set only the title, column header and summary print.
    void run()
    {
        collectExpressions();
        if (r_.beforePrint)
            r_.beforePrint(r_);
        beginPage();
        printBand(r_.findBand(BandType::Title));
        printColumnHeader();
        if (ds_ && ds_->isActive())
            rows();
        printBand(r_.findBand(BandType::Summary));
        endPage();
    }

private:
    // One visible item ready to place: its final text and rect, which may differ from the item's
    // own after handlers, auto width or memo growth.
    struct Prepared {
        Item* item;
        QString text;
        QRectF rect;           // relative to the band
        QStringList lines;     // memos
        double lineHeight = 0; // memos
    };

    // Finds every Expression item in the report's bands, their child bands and the group header
    // and footer bands. It resets each item's total and resolves its field once when it has no
    // term; the pairs drive accumulate.
    void collectExpressions()
    {
        auto take = [this](Band* b) {
            for (; b; b = b->childBand())
                for (const auto& i : b->items())
                    if (i->kind() == ItemKind::Expression) {
                        i->reset();
                        Field* f = nullptr;
                        if (!i->term && !i->field.isEmpty() && ds_)
                            f = &ds_->fieldByName(i->field);
                        expressions_.push_back({i.get(), f});
                    }
        };
        for (const auto& b : r_.bands_)
            take(b.get());
        for (const auto& g : r_.groups_) {
            take(g->headerBand());
            take(g->footerBand());
        }
    }

    // Runs once per detail row, before the detail band prints. Count adds one; otherwise the
    // term's result or the field's non-null value is added, and a null field value adds a default
    // Decimal.
    void accumulate()
    {
        for (auto& [item, field] : expressions_) {
            if (item->aggregate == Aggregate::Count) {
                item->total_ += Decimal::fromInteger(1);
                continue;
            }
            Decimal add;
            if (item->term)
                add = item->term(*ds_);
            else if (field) {
                Value v = field->value();
                if (!v.isNull())
                    add = v.toDecimal();
            }
            item->total_ += add;
        }
    }

    // A group's expression wins over its field; a group with neither gives a null Value.
    Value groupKey(const Group& g)
    {
        if (g.expression)
            return g.expression(*ds_);
        if (!g.field.isEmpty())
            return ds_->fieldByName(g.field).value();
        return {};
    }

    // Groups nest in list order, index 0 outermost. After each row the first group whose key
    // changed is found, and it and every group inside it close and reopen. For groups [region,
    // city], going from (N, A) to (N, B) closes and reopens only city; going from (N, B) to (S, B)
    // closes city then region and reopens region then city.
    void rows()
    {
        const auto& groups = r_.groups_;
        const size_t n = groups.size();
        ds_->first();
        // An empty data set prints no group bands and no detail.
        if (ds_->eof())
            return;
        std::vector<Value> keys(n);
        for (size_t g = 0; g < n; ++g)
            keys[g] = groupKey(*groups[g]);
        openGroups(0);
        Band* detail = r_.findBand(BandType::Detail);
        for (;;) {
            accumulate();
            printBand(detail);
            ds_->next();
            if (ds_->eof()) {
                closeGroups(0);
                break;
            }
            std::vector<Value> next(n);
            size_t changed = n;
            for (size_t g = 0; g < n; ++g) {
                next[g] = groupKey(*groups[g]);
                if (changed == n && !(next[g] == keys[g]))
                    changed = g;
            }
            if (changed < n) {
                // Footers print with the row that ended the group.
                ds_->prior();
                closeGroups(changed);
                ds_->next();
                openGroups(changed, true);
            }
            keys = std::move(next);
        }
    }

    // Prints group headers from `from` inward. A group's newPage break applies only when reopening
    // after a change (mayBreak) and when the page already holds body bands, so no blank page is
    // left.
    void openGroups(size_t from, bool mayBreak = false)
    {
        for (size_t g = from; g < r_.groups_.size(); ++g) {
            Group& group = *r_.groups_[g];
            if (group.newPage && mayBreak && placedOnPage_) {
                endPage();
                beginPage();
                printColumnHeader();
            }
            printBand(group.headerBand());
        }
    }

    // Footers print innermost first, down to and including group `to`.
    void closeGroups(size_t to)
    {
        for (size_t g = r_.groups_.size(); g-- > to;)
            printBand(r_.groups_[g]->footerBand());
    }

    // Column headers count as page furniture: they never trigger a page break or mark the page as
    // used.
    void printColumnHeader() { printBand(r_.findBand(BandType::ColumnHeader), true); }

    // Runs the band's handler and its items' handlers once, then places the band.
    void printBand(Band* band, bool pageFurniture = false)
    {
        if (!band)
            return;
        // A handler returning false suppresses the band and its child bands.
        if (band->beforePrint && !band->beforePrint(*band))
            return;
        // height can grow inside prepare when a memo needs more room than the band has.
        double height = band->height;
        std::vector<Prepared> items = prepare(*band, height);
        place(*band, items, height, pageFurniture);
        // Expressions marked resetAfterPrint restart their totals each time their band has been
        // placed.
        for (auto& p : items)
            if (p.item->kind() == ItemKind::Expression && p.item->resetAfterPrint)
                p.item->reset();
        // Child bands follow their parent with the same furniture flag.
        printBand(band->childBand(), pageFurniture);
    }

    // System texts use the report's printTime, so every page shows the same moment; PageNumber is
    // the page being laid out.
    QString systemText(const Item& i) const
    {
        switch (i.system) {
        case SystemValue::Date:
            return data::formatDateTime(i.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : i.mask, r_.printTime);
        case SystemValue::Time:
            return data::formatDateTime(i.mask.isEmpty() ? QStringLiteral("hh:nn:ss") : i.mask, r_.printTime);
        case SystemValue::DateTime:
            return data::formatDateTime(i.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : i.mask,
                                        r_.printTime);
        case SystemValue::PageNumber:
            return i.mask.isEmpty() ? QString::number(pageNo_) : data::formatNumber(i.mask, std::int64_t(pageNo_));
        }
        return {};
    }

    // Each item's beforePrint handler may change the text and the visible flag; hidden items are
    // dropped after their handler has run.
    std::vector<Prepared> prepare(Band& band, double& height)
    {
        std::vector<Prepared> out;
        out.reserve(band.items().size());
        for (const auto& up : band.items()) {
            Item& i = *up;
            QString text;
            switch (i.kind()) {
            case ItemKind::Label:
            case ItemKind::Memo:
                text = i.text;
                break;
            case ItemKind::DataText:
                // Data texts stay empty when there is no active data set or no current record.
                if (ds_ && ds_->isActive() && ds_->recNo() >= 0) {
                    const Field& f = ds_->fieldByName(i.field);
                    text = textoValor(f.value(), i.mask, &f);
                }
                break;
            case ItemKind::Expression:
                // Count totals are truncated to a whole number before formatting.
                text = i.aggregate == Aggregate::Count ? data::formatNumber(i.mask, i.value().truncated())
                                                        : data::formatNumber(i.mask, i.value());
                break;
            case ItemKind::SystemData:
                text = systemText(i);
                break;
            default:
                break;
            }
            if (i.beforePrint)
                i.beforePrint(i, text);
            if (!i.visible)
                continue;
            Prepared p{&i, std::move(text), i.rect, {}, 0};
            // Auto-width labels take their text's measured width and keep the right edge, centre
            // or left edge according to alignment: a right-aligned 10..50 mm rect with a 12 mm
            // text becomes 38..50.
            if (i.kind() == ItemKind::Label && i.autoWidth) {
                double w = metrics::textWidth(i.font, p.text);
                if (i.alignment & Qt::AlignRight)
                    p.rect.setLeft(p.rect.right() - w);
                else if (i.alignment & Qt::AlignHCenter)
                    p.rect = QRectF(p.rect.center().x() - w / 2, p.rect.top(), w, p.rect.height());
                else
                    p.rect.setWidth(w);
            } else if (i.kind() == ItemKind::Memo) {
                // Memos wrap to their rect's width and grow downward to fit every line: 5 lines of
                // 4 mm in a 10 mm rect make it 20 mm, and the band's height grows to the memo's
                // bottom if needed.
                p.lines = metrics::wrap(i.font, p.text, p.rect.width());
                p.lineHeight = metrics::lineHeight(i.font);
                double h = p.lines.size() * p.lineHeight;
                if (h > p.rect.height())
                    p.rect.setHeight(h);
                height = std::max(height, p.rect.bottom());
            }
            out.push_back(std::move(p));
        }
        return out;
    }

    double bottom() const { return footerTop_; }

    // page_ points into doc_.pages and is renewed here, since emplace_back can move earlier pages.
    // y_ starts at the top margin and the page header prints first, with inFurniture_ keeping memo
    // splitting off.
    void beginPage()
    {
        doc_.pages.emplace_back();
        page_ = &doc_.pages.back();
        page_->size = size_;
        page_->number = ++pageNo_;
        y_ = top_;
        placedOnPage_ = false;
        inFurniture_ = true;
        printBand(pageHeader_, true);
        inFurniture_ = false;
    }

    // The page footer always sits at footerTop_, however much of the page the body used.
    void endPage()
    {
        if (pageFooter_) {
            y_ = footerTop_;
            inFurniture_ = true;
            printBand(pageFooter_, true);
            inFurniture_ = false;
        }
    }

    // The column header repeats on every continuation page. placedOnPage_ is cleared after it so
    // the next body band cannot break again at once.
    void newPageForBody()
    {
        endPage();
        beginPage();
        printColumnHeader();
        placedOnPage_ = false;
    }

    // x is shifted by the left margin, while top is already absolute. height is passed separately
    // so memo pieces can be shorter than the whole memo.
    void put(const Band& band, const Prepared& p, double top, const QString& text, double height)
    {
        DocumentItem d;
        d.kind = p.item->kind();
        d.rect = QRectF(left_ + p.rect.left(), top, p.rect.width(), height);
        d.text = text;
        d.font = p.item->font;
        d.alignment = p.item->alignment;
        d.name = p.item->name();
        d.band = band.name();
        d.penWidth = p.item->penWidth;
        if (d.kind == ItemKind::Image) {
            const QImage& img = p.item->image();
            if (img.isNull())
                return;
            // Centred in its box, stretched as far as the box allows without distorting it.
            QSizeF s = QSizeF(img.size()).scaled(d.rect.size(), Qt::KeepAspectRatio);
            // A 100x50 image in a 40x40 mm box becomes 40x20 mm, with 10 mm above and below.
            d.rect = QRectF(d.rect.center().x() - s.width() / 2, d.rect.center().y() - s.height() / 2, s.width(),
                            s.height());
            d.image = img;
        }
        page_->items.push_back(std::move(d));
    }

    // A body band starts a new page when it would pass footerTop_ and the page already holds body
    // content. On an empty page a band is placed even when too tall, which avoids endless breaks.
    void place(Band& band, std::vector<Prepared>& items, double height, bool pageFurniture)
    {
        if (!pageFurniture) {
            if (y_ + height > bottom() && placedOnPage_)
                newPageForBody();
            placedOnPage_ = true;
        }
        const bool furniture = pageFurniture || inFurniture_;
        // A memo that does not fit even a page of its own continues on the next pages.
        Prepared* memo = nullptr;
        // Only in that case is the memo with the most lines split; every other item is placed at
        // once on the current page.
        if (!furniture && y_ + height > bottom())
            for (auto& p : items)
                if (p.item->kind() == ItemKind::Memo && (!memo || p.lines.size() > memo->lines.size()))
                    memo = &p;
        for (auto& p : items) {
            if (&p == memo)
                continue;
            if (p.item->kind() == ItemKind::Memo)
                put(band, p, y_ + p.rect.top(), p.lines.join(QLatin1Char('\n')), p.rect.height());
            else
                put(band, p, y_ + p.rect.top(), p.text, p.rect.height());
        }
        if (!memo) {
            y_ += height;
            return;
        }
        qsizetype done = 0;
        double memoTop = y_ + memo->rect.top();
        while (done < memo->lines.size()) {
            // Counts the lines that fit between memoTop and footerTop_; the small epsilon keeps an
            // exact fit from rounding down. With footerTop_ 280, memoTop 270 and 4 mm lines, 2
            // lines fit.
            qsizetype fit = qsizetype(std::floor((bottom() - memoTop) / memo->lineHeight + 1e-9));
            // When not even one line fits, the memo moves to a new page, and at least one line
            // goes on each page.
            if (fit < 1) {
                newPageForBody();
                placedOnPage_ = true;
                memoTop = y_;
                fit = std::max<qsizetype>(1, qsizetype(std::floor((bottom() - memoTop) / memo->lineHeight + 1e-9)));
            }
            qsizetype count = std::min(fit, memo->lines.size() - done);
            put(band, *memo, memoTop, memo->lines.mid(done, count).join(QLatin1Char('\n')),
                 count * memo->lineHeight);
            done += count;
            // y_ follows the last piece so later bands start below it.
            y_ = memoTop + count * memo->lineHeight;
            if (done < memo->lines.size()) {
                newPageForBody();
                placedOnPage_ = true;
                memoTop = y_;
            }
        }
        // What the band had below its memo.
        y_ = std::max(y_, y_ + (height - memo->rect.bottom()));
    }

    Report& r_;
    Document& doc_;
    int pageNo_;
    // May be null; rows, accumulate and groupKey use it unchecked because they only run with an
    // active data set.
    DataSet* ds_;
    QSizeF size_;
    // y_ is the top of the next band, in millimetres from the page's top edge.
    double left_ = 0, top_ = 0, footerTop_ = 0, y_ = 0;
    Band* pageHeader_ = nullptr;
    Band* pageFooter_ = nullptr;
    Page* page_ = nullptr;
    // True once a body band sits on the current page; page furniture never sets it.
    bool placedOnPage_ = false;
    bool inFurniture_ = false;
    std::vector<std::pair<Item*, Field*>> expressions_;
};

// Page numbering starts at the report's firstPageNumber.
Document Report::layout()
{
    Document doc;
    doc.title = title;
    Layout l(*this, doc, firstPageNumber);
    l.run();
    return doc;
}

// Each report continues the page numbers of the one before it. The document takes the first
// report's title when it has none of its own.
Document CompositeReport::layout()
{
    Document doc;
    doc.title = title;
    int next = 1;
    for (Report* r : reports_) {
        Layout l(*r, doc, next);
        l.run();
        next = l.lastPage() + 1;
    }
    if (doc.title.isEmpty() && !reports_.empty())
        doc.title = reports_.front()->title;
    return doc;
}

} // namespace platform::report
