#pragma once

// Internal to the spreadsheet library: the cells of a sheet as read from a
// file, sorted by row and column.

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::sheet::detail {

struct ReadCell {
    enum Kind : std::uint8_t { Empty, Text, Number, Boolean, Error };
    std::uint32_t row = 0;    // 1-based
    std::uint32_t column = 0; // 1-based
    Kind kind = Empty;
    std::int32_t text = -1;   // Text, Error: index into SheetCells::texts
    double number = 0;        // Number, Boolean
};

struct SheetCells {
    std::vector<ReadCell> cells;
    std::vector<QString> texts;
    // Index of the first cell of each row (rows 0 to the last, plus one past
    // the end), made by finish().
    std::vector<std::uint32_t> rowStart;
    // Limits against hostile files.
    static constexpr std::size_t MaxCells = 20'000'000;

    // Sorts by position; of two cells at one position the later one stays.
    void finish();
};

// Readers fill cells and throw SheetError on failure.
void readXlsx(const QString& path, SheetCells& sheet);
void readXls(const QString& path, SheetCells& sheet);

} // namespace platform::sheet::detail
