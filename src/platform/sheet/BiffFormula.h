#pragma once

// Internal to the spreadsheet library: formulas as BIFF8 tokens.

#include <QByteArray>
#include <QString>

namespace platform::sheet::detail {

// The token array (reverse Polish) of a formula such as "=SUM(C2:C10)" or
// "=(B5-C5)*2": numbers, cell references ($ allowed), + - * /, unary minus,
// parentheses and SUM of ranges and expressions. Throws SheetError for
// anything else.
QByteArray compileBiffFormula(const QString& formula);

} // namespace platform::sheet::detail
