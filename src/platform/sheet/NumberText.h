#pragma once

// Number notations shared by the writer and the reader.

#include "platform/db/Decimal.h"

#include <QString>
#include <optional>

namespace platform::sheet {

// A number format in the Brazilian notation ("###.##0,00") in the file's own
// notation ("###,##0.00"): ',' and '.' exchanged outside quoted text and
// outside backslash escapes.
QString fileNumberFormat(const QString& brazilianFormat);

// The value as a double, rounded once from the exact decimal value.
double toDouble(const platform::db::Decimal& value);

// A number as a Brazilian spreadsheet shows it in General format: an integral
// value as its digits ("123"), otherwise the shortest decimal that reads back
// as the same double, with a decimal comma ("12,5").
QString generalText(double value);

// The shortest decimal that reads back as the same double, as a Decimal
// (at most Decimal::MaxScale decimals). Nothing when it does not fit.
std::optional<platform::db::Decimal> toDecimal(double value);

} // namespace platform::sheet
