/*
 * Opens a workbook by looking at its first eight bytes, lets the .xlsx or .xls reader collect the
 * first sheet's cells, and then indexes them so that each query is a binary search within one row.
 * SheetCells::finish must run before Impl::find is used, because find relies on cells sorted by
 * row and then column, with one cell per position, and on rowStart giving each row's range. Every
 * query calls requireOpen first, so asking a closed reader throws SheetError instead of returning
 * blanks.
 */
#include "platform/sheet/WorkbookReader.h"

#include "platform/sheet/NumberText.h"
#include "platform/sheet/SheetCells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using platform::db::Decimal;

namespace platform::sheet {

using detail::ReadCell;
using detail::SheetCells;

void SheetCells::finish()
{
    const auto before = [](const ReadCell& a, const ReadCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // stable_sort keeps cells at one position in the order the readers added them. The compaction
    // below then keeps the one added last, such as a formula result appended after freexl's cells:
    // for (2,1,A),(2,1,B) only B survives.
    if (!std::is_sorted(cells.begin(), cells.end(), before))
        std::stable_sort(cells.begin(), cells.end(), before);
    // Of two cells at one position keep the later.
    auto out = cells.begin();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        auto next = it + 1;
        if (next != cells.end() && next->row == it->row && next->column == it->column)
            continue;
        *out++ = *it;
    }
    cells.erase(out, cells.end());
    const std::uint32_t lastRow = cells.empty() ? 0 : cells.back().row;
    // rowStart has lastRow + 2 entries, all first set to cells.size() as the end. With cells in
    // rows 1, 1 and 3, that is five entries of 3.
    rowStart.assign(std::size_t(lastRow) + 2, std::uint32_t(cells.size()));
    // Walking backwards, each row that has cells ends up holding the index of its first cell: row
    // 1 gets 0 and row 3 gets 2, giving 3,0,3,2,3.
    for (std::size_t i = cells.size(); i-- > 0;)
        rowStart[cells[i].row] = std::uint32_t(i);
    // Rows without cells take the start of the next row, giving 0,0,2,2,3. Row r then spans
    // rowStart[r] to rowStart[r + 1], and row 2 is the empty range from 2 to 2.
    for (std::size_t r = lastRow + 1; r-- > 0;)
        rowStart[r] = std::min(rowStart[r], rowStart[r + 1]);
}

struct WorkbookReader::Impl {
    QString path;
    bool open = false;
    SheetCells sheet;

    const ReadCell* find(int row, int column) const
    {
        // Indexes below 1 and rows past the last used row find nothing. An empty sheet has two
        // entries, so every row is refused.
        if (row < 1 || column < 1 || std::size_t(row) + 1 >= sheet.rowStart.size())
            return nullptr;
        const auto begin = sheet.cells.begin() + sheet.rowStart[std::size_t(row)];
        const auto end = sheet.cells.begin() + sheet.rowStart[std::size_t(row) + 1];
        const auto it = std::lower_bound(begin, end, std::uint32_t(column),
                                         [](const ReadCell& c, std::uint32_t col) { return c.column < col; });
        if (it == end || it->column != std::uint32_t(column))
            return nullptr;
        return &*it;
    }

    void requireOpen() const
    {
        if (!open)
            throw SheetError(QStringLiteral("Nenhuma planilha aberta para leitura."));
    }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Impl>()) {}
WorkbookReader::~WorkbookReader() = default;

void WorkbookReader::open(const QString& path)
{
    // Closing first means a failed open leaves the reader closed rather than still on the previous
    // workbook.
    close();
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(shown, file.errorString()));
    const QByteArray magic = file.read(8);
    file.close();
    // Cells go into a local until they are read and indexed, so a reader that throws leaves d as
    // close() left it.
    SheetCells sheet;
    if (magic.startsWith("PK\x03\x04"))
        detail::readXlsx(path, sheet);
    else if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        detail::readXls(path, sheet);
    else
        throw SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel.").arg(shown));
    sheet.finish();
    d->sheet = std::move(sheet);
    d->path = path;
    d->open = true;
}

void WorkbookReader::close()
{
    d->sheet = SheetCells();
    d->path.clear();
    d->open = false;
}

bool WorkbookReader::isOpen() const { return d->open; }
QString WorkbookReader::fileName() const { return d->path; }

int WorkbookReader::lastUsedRow() const
{
    d->requireOpen();
    // After finish, the last cell has the highest row; a cell of any kind counts.
    return d->sheet.cells.empty() ? 0 : int(d->sheet.cells.back().row);
}

QString WorkbookReader::cellText(int row, int column) const
{
    d->requireOpen();
    const ReadCell* c = d->find(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case ReadCell::Empty:
        return {};
    case ReadCell::Text:
    case ReadCell::Error:
        return d->sheet.texts[std::size_t(c->text)];
    case ReadCell::Number:
        return generalText(c->number);
    case ReadCell::Boolean:
        return c->number != 0 ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    }
    return {};
}

bool WorkbookReader::isBlank(int row, int column) const
{
    d->requireOpen();
    const ReadCell* c = d->find(row, column);
    // A text cell holding an empty string counts as blank, such as a formula whose text result was
    // missing; a number never does.
    return !c || c->kind == ReadCell::Empty || (c->kind == ReadCell::Text && d->sheet.texts[std::size_t(c->text)].isEmpty());
}

bool WorkbookReader::isNumeric(int row, int column) const
{
    d->requireOpen();
    const ReadCell* c = d->find(row, column);
    return c && c->kind == ReadCell::Number;
}

std::optional<Decimal> WorkbookReader::numericValue(int row, int column) const
{
    d->requireOpen();
    const ReadCell* c = d->find(row, column);
    if (!c || c->kind != ReadCell::Number)
        return std::nullopt;
    // toDecimal gives nothing for a number a Decimal cannot hold, and that becomes an error naming
    // the cell.
    std::optional<Decimal> value = toDecimal(c->number);
    if (!value) {
        throw SheetError(QStringLiteral("O número da linha %1, coluna %2 do arquivo %3 é grande demais.")
                             .arg(row).arg(column).arg(QDir::toNativeSeparators(d->path)));
    }
    return value;
}

} // namespace platform::sheet
