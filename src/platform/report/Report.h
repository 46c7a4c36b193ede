#pragma once

// A banded report bound to one dataset. It is laid out into a Document (pages of
// positioned items); painting comes afterwards (Painter.h, PreviewDialog.h).
//
// Bands: page header and page footer (every page, the first and the last
// included), title (once, after the first page header), column header (after the
// page header and title of every page), group headers and footers (nested groups
// on a field or an expression; a group may have no bands and may start a new
// page), detail (once per row), summary (once at the end), and child bands that
// print right after their parent.
//
// Each band's beforePrint handler runs exactly once for each time the band
// prints, and may suppress it by returning false. A band that does not fit the
// rest of the page moves to the next page without its handler running again, so
// running balances and totals never count a row twice. Item handlers run after
// the band's handler and may change the text about to print or hide the item.
//
// Expressions (SUM or COUNT of a field or a function of the row) accumulate once
// per row; an expression with resetAfterPrint starts again from zero after each
// time it prints. A null counts as 0. Sums are Decimal, never double.

#include "Document.h"

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QMarginsF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::data {
class DataSet;
}

namespace platform::report {

class Band;
class Report;

enum class SystemValue { Date, Time, DateTime, PageNumber };
enum class Aggregate { Sum, Count };

class Item {
public:
    ItemKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    Band& band() const { return *band_; }

    // Millimetres from the band's top-left corner (page margins excluded).
    QRectF rect;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Labels: the box follows the text's width, growing from the side the
    // alignment anchors (left, right or both from the centre).
    bool autoWidth = false;
    // A hidden item does not print (until shown again).
    bool visible = true;
    double penWidth = 0.2; // lines and rectangles

    // Labels and memos: the text; images: see setImage.
    QString text;
    // Data texts: the field; Expressions: the field summed (empty with COUNT).
    QString field;
    // Display mask for data texts and expressions ("###,##0", "dd/mm/yy").
    QString mask;
    // Expressions.
    Aggregate aggregate = Aggregate::Sum;
    // Sums this function of the row instead of a field.
    std::function<db::Decimal(data::DataSet&)> term;
    bool resetAfterPrint = false;
    // System data.
    SystemValue system = SystemValue::Date;

    // Runs before the item prints with the text about to print; it may change it
    // or set visible = false.
    std::function<void(Item&, QString& text)> beforePrint;

    // Images: JPEG or PNG bytes; bytes that are no image leave it empty (false).
    bool setImage(const QByteArray& bytes);
    void clearImage() { image_ = QImage(); }
    const QImage& image() const { return image_; }

    // Expressions: the value accumulated so far.
    const db::Decimal& value() const { return total_; }
    void reset() { total_ = db::Decimal(); }

private:
    friend class Band;
    friend class Layout;
    Item(Band* band, ItemKind kind, const QString& name) : kind_(kind), name_(name), band_(band) {}
    ItemKind kind_;
    QString name_;
    Band* band_;
    QImage image_;
    db::Decimal total_;
};

enum class BandType { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, Child };

class Band {
public:
    BandType type() const { return type_; }
    const QString& name() const { return name_; }
    Report& report() const { return *report_; }

    double height = 10; // millimetres, before stretching memos
    // Runs each time the band is about to print; false suppresses it.
    std::function<bool(Band&)> beforePrint;

    Item& addLabel(const QString& name, const QRectF& rect, const QString& text, const Font& font = {},
                   Qt::Alignment alignment = Qt::AlignLeft);
    Item& addDataText(const QString& name, const QRectF& rect, const QString& field, const QString& mask = {},
                      const Font& font = {}, Qt::Alignment alignment = Qt::AlignLeft);
    Item& addExpression(const QString& name, const QRectF& rect, Aggregate aggregate, const QString& field,
                        const QString& mask = {}, bool resetAfterPrint = false, const Font& font = {},
                        Qt::Alignment alignment = Qt::AlignRight);
    Item& addSystemData(const QString& name, const QRectF& rect, SystemValue value, const Font& font = {},
                        Qt::Alignment alignment = Qt::AlignLeft);
    Item& addImage(const QString& name, const QRectF& rect);
    // A line from the rectangle's top-left to its bottom-right (a zero height or width
    // gives a horizontal or vertical line).
    Item& addLine(const QString& name, const QRectF& rect, double penWidth = 0.2);
    Item& addRectangle(const QString& name, const QRectF& rect, double penWidth = 0.2);
    Item& addMemo(const QString& name, const QRectF& rect, const QString& text = {}, const Font& font = {});

    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }
    // The item of that name, or null.
    Item* item(const QString& name) const;

    // A band that prints right after this one (created on first use).
    Band& child();
    Band* childBand() const { return child_.get(); }

private:
    friend class Report;
    friend class Group;
    Band(Report* report, BandType type, const QString& name) : type_(type), name_(name), report_(report) {}
    Item& add(ItemKind kind, const QString& name, const QRectF& rect);
    BandType type_;
    QString name_;
    Report* report_;
    std::vector<std::unique_ptr<Item>> items_;
    std::unique_ptr<Band> child_;
};

class Group {
public:
    const QString& name() const { return name_; }
    // The group breaks when this value changes from one row to the next: a field
    // or an expression of the row.
    QString field;
    std::function<db::Value(data::DataSet&)> expression;
    // The group header starts a new page (not for the first group of the report).
    bool newPage = false;

    Band& header();
    Band& footer();
    Band* headerBand() const { return header_.get(); }
    Band* footerBand() const { return footer_.get(); }

private:
    friend class Report;
    Group(Report* report, const QString& name) : name_(name), report_(report) {}
    QString name_;
    Report* report_;
    std::unique_ptr<Band> header_, footer_;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres: left, top, right, bottom
    QSizeF size() const { return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210); }
};

class Report {
public:
    explicit Report(data::DataSet* dataSet = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    data::DataSet* dataSet() const { return dataSet_; }
    void setDataSet(data::DataSet* ds) { dataSet_ = ds; }

    QString title;
    PageSetup page;
    // The date and time system data print (the caller's clock).
    QDateTime printTime;
    // Runs when the report starts generating, before any band.
    std::function<void(Report&)> beforePrint;

    // The band of that type, created on first use (named after the type unless a
    // name is given the first time). Group bands come from groups, child bands from
    // their parent.
    Band& band(BandType type, const QString& name = {});
    Band* findBand(BandType type) const;
    Band& pageHeader(const QString& name = QStringLiteral("PageHeaderBand")) { return band(BandType::PageHeader, name); }
    Band& titleBand(const QString& name = QStringLiteral("TitleBand")) { return band(BandType::Title, name); }
    Band& columnHeader(const QString& name = QStringLiteral("ColumnHeaderBand")) { return band(BandType::ColumnHeader, name); }
    Band& detail(const QString& name = QStringLiteral("DetailBand")) { return band(BandType::Detail, name); }
    Band& summary(const QString& name = QStringLiteral("SummaryBand")) { return band(BandType::Summary, name); }
    Band& pageFooter(const QString& name = QStringLiteral("PageFooterBand")) { return band(BandType::PageFooter, name); }

    // Groups nest in the order they are added: the first is the outermost.
    Group& addGroup(const QString& name, const QString& field);
    Group& addGroup(const QString& name, std::function<db::Value(data::DataSet&)> expression);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Every item of that name in any band, or null.
    Item* item(const QString& name) const;

    // Lays the report out from its dataset's first row to its last. The dataset
    // must be open; it is left on its last row.
    Document layout();

    // The page number the report's pages start from (composite reports go on counting).
    int firstPageNumber = 1;

private:
    friend class Layout;
    friend class CompositeReport;
    data::DataSet* dataSet_;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
};

// Several reports in one document: each starts on a new page, page numbers go on.
class CompositeReport {
public:
    QString title;
    void add(Report& report) { reports_.push_back(&report); }
    const std::vector<Report*>& reports() const { return reports_; }
    Document layout();

private:
    std::vector<Report*> reports_;
};

} // namespace platform::report
