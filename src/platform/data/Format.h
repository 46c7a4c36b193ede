#pragma once

// Display formats with the format-mask rules of the platform the suite was
// written on, always with the Brazilian separators (decimal comma, grouping
// point, "/" between date parts, ":" between time parts), whatever the
// machine's locale.

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform::data {

// Formats a number with a display mask such as "###,##0.00".
//
// - '0' is a digit placeholder that always shows a digit; '#' shows one only
//   when the number has it. The leftmost '0' before the decimal point and the
//   rightmost '0' after it fix the digits that always show.
// - The first '.' marks the decimal point, shown as ','; it is left out when
//   no decimal digit follows it. Further '.' are ignored.
// - Any ',' turns on grouping: a '.' every three integer digits. Its position
//   in the mask does not matter.
// - Integer digits beyond the placeholders come before the first placeholder.
// - Text in single or double quotes, and every other character, is copied as
//   it is (letters included: no scientific notation).
// - ';' separates the sections positive;negative;zero. A value that is zero
//   after rounding takes the zero section and never shows a minus sign. The
//   negative section gets no minus sign; when there is none (or it is empty)
//   the positive section is used with '-' in front of the whole text. An
//   empty zero section also falls back to the positive one.
// - The number is rounded to as many decimals as there are placeholders
//   after the decimal point, halves away from zero (as the original
//   formatter did): "0.00" gives 0,01 for 0.005 and -0,01 for -0.005.
// - An empty mask (or an empty positive section) gives the plain number with
//   a decimal comma, no grouping and no trailing decimal zeros ("1234,5").
//
// Parsed masks are cached per thread, so formatting every cell of a grid
// costs no mask parsing.
QString formatNumber(const QString& mascara, const platform::db::Decimal& valor);
QString formatNumber(const QString& mascara, std::int64_t valor);

// Formats a date and time with a display mask such as "dd/mm/yyyy hh:nn".
// Tokens (letters in any case): d, dd (day), ddd, dddd (Portuguese day name,
// short or long), ddddd (dd/mm/yyyy), dddddd (long date); m, mm (month),
// mmm, mmmm (Portuguese month name); yy (two-digit year; also y), yyyy (also
// yyy); h, hh; n, nn (minutes); s, ss; z (milliseconds), zzz (three digits);
// c (date, and the time when it is not midnight); t (hh:nn), tt (hh:nn:ss).
// "m" or "mm" right after an "h" token means minutes ("hh:mm"). '/' and ':'
// are copied; text in single or double quotes is copied without the quotes;
// every other character is copied. An invalid value gives an empty text.
QString formatDateTime(const QString& mascara, const QDateTime& valor);

// Reads a number typed in Brazilian notation: optional sign, digits with
// optional grouping points (one to three digits, then groups of exactly
// three), optional decimal comma and decimals ("1.234,56", "-0,5", "12",
// ",5", "12,"). Blanks around it are allowed. Anything else, or a number that
// does not fit a Decimal, gives nothing.
std::optional<platform::db::Decimal> parseNumber(const QString& texto);

} // namespace platform::data
