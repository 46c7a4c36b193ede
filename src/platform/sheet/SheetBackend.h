#pragma once

// Internal to the spreadsheet library: the cells a Workbook hands to the
// writer of one file format, row by row, top to bottom.

#include "platform/db/Decimal.h"

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace platform::sheet::detail {

struct CellStyle {
    bool bold = false;
    int fontSize = 0;        // points; 0 = the workbook's default font
    int alignment = 0;       // 0 general, 2 left, 3 centre, 4 right
    QString numberFormat;    // in the file's own notation
    bool quotePrefix = false;

    bool isDefault() const
    {
        return !bold && fontSize == 0 && alignment == 0 && numberFormat.isEmpty() && !quotePrefix;
    }
    bool operator==(const CellStyle& o) const
    {
        return bold == o.bold && fontSize == o.fontSize && alignment == o.alignment && quotePrefix == o.quotePrefix
            && numberFormat == o.numberFormat;
    }
};

// The few distinct styles of a workbook, each with what a backend made of it.
// Cells mostly repeat the style of the cell before in their column, so the
// last hit is tried first.
template <typename T>
class StyleTable {
public:
    // The entry of a style, or nullptr.
    T* find(const CellStyle& style)
    {
        if (last_ < entries_.size() && entries_[last_].first == style)
            return &entries_[last_].second;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == style) {
                last_ = i;
                return &entries_[i].second;
            }
        }
        return nullptr;
    }
    T& add(const CellStyle& style, T value)
    {
        entries_.emplace_back(style, std::move(value));
        last_ = entries_.size() - 1;
        return entries_.back().second;
    }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<CellStyle, T>> entries_;
    std::size_t last_ = 0;
};

struct CellData {
    enum Kind { Empty, Text, Number, Date, Formula };
    int column = 0;
    Kind kind = Empty;
    QString text;                 // Text: the text; Formula: the formula with its "="
    platform::db::Decimal number; // Number, Formula (its result, unless textResult)
    bool textResult = false;      // Formula: its result is the text `result`
    QString result;
    QDate date;
    CellStyle style;
};

class SheetBackend {
public:
    virtual ~SheetBackend() = default;
    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;
    virtual int defaultFontSize() const = 0;
    // Called once, before the first row: the workbook and its first sheet.
    virtual void begin(const QString& sheetName) = 0;
    // The sheets after the first, each begun when the one before has all its
    // rows; later rows go to it.
    virtual void nextSheet(const QString& sheetName) = 0;
    // Rows of the current sheet come in ascending order, cells in ascending
    // column order (1-based).
    virtual void writeRow(int row, const std::vector<CellData>& cells) = 0;
    // Writes the file. widths, one map per sheet begun, in sheet order:
    // column (1-based) -> width in characters.
    virtual void finish(const std::vector<std::map<int, double>>& widths) = 0;
};

// filePath is where the backend writes; shownPath is the name used in messages.
std::unique_ptr<SheetBackend> makeXlsxBackend(const QString& filePath, const QString& shownPath);
std::unique_ptr<SheetBackend> makeBiffBackend(const QString& filePath, const QString& shownPath);

// Days since 30/12/1899, the spreadsheet's date serial number.
inline double dateSerial(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

} // namespace platform::sheet::detail
