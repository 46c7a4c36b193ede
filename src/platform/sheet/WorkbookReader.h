#pragma once

// Reading the first sheet of a workbook: .xlsx (libzip and QXmlStreamReader)
// or .xls (freexl), told apart by the file's content, not its name. The
// operations are those a spreadsheet application offered through automation:
// open, last used row, a cell's text, whether it is blank, whether it is a
// number and its value. Rows and columns count from 1.
//
// Cell text: a text cell as stored; a number as a Brazilian spreadsheet shows
// it in General format ("123", "12,5"); a formula by its stored result.
// Every failure throws SheetError naming the file and the cause; a damaged or
// hostile file ends there too, never in a crash or a hang.

#include "platform/db/Decimal.h"
#include "platform/sheet/SheetError.h"

#include <QString>
#include <memory>
#include <optional>

namespace platform::sheet {

class WorkbookReader {
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Opens the workbook and reads its first sheet (in the workbook's order).
    void open(const QString& path);
    void close();
    bool isOpen() const;
    QString fileName() const;

    // The highest row that holds a cell; 0 for an empty sheet.
    int lastUsedRow() const;
    QString cellText(int row, int column) const;
    // No cell, an empty cell or an empty text.
    bool isBlank(int row, int column) const;
    // A number cell or a formula with a numeric result; a text is not numeric.
    bool isNumeric(int row, int column) const;
    // The value of a numeric cell as the shortest decimal that gives its
    // stored number; nothing when the cell is not numeric. Throws when the
    // number does not fit a Decimal.
    std::optional<platform::db::Decimal> numericValue(int row, int column) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace platform::sheet
