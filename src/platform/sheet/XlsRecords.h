#pragma once

// Internal to the spreadsheet library: the first sheet of an .xls file read
// record by record (see XlsRecords.cpp).

#include "platform/sheet/SheetCells.h"

namespace platform::sheet::detail {

struct XlsContent {
    SheetCells all;      // every cell
    SheetCells formulas; // formula cells with their stored results
};

// Throws SheetError when the file is damaged or not a BIFF8 workbook.
void readXlsRecords(const QString& path, XlsContent& content);

} // namespace platform::sheet::detail
