#include "platform/sheet/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

using platform::db::Decimal;

namespace platform::sheet {

// Swaps ',' and '.' everywhere except inside quoted text and in the character after a backslash,
// which are copied unchanged. For example, "#.##0,00" becomes "#,##0.00".
QString fileNumberFormat(const QString& brazilianFormat)
{
    QString out;
    out.reserve(brazilianFormat.size());
    bool quoted = false;
    for (qsizetype i = 0; i < brazilianFormat.size(); ++i) {
        const QChar c = brazilianFormat.at(i);
        if (quoted) {
            out += c;
            if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
            out += c;
        } else if (c == u'\\') {
            out += c;
            if (i + 1 < brazilianFormat.size())
                out += brazilianFormat.at(++i);
        } else if (c == u',') {
            out += u'.';
        } else if (c == u'.') {
            out += u',';
        } else {
            out += c;
        }
    }
    return out;
}

double toDouble(const Decimal& value)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const std::int64_t units = value.units();
    // Takes the fast path when units lies within ±2^53 and the scale is 0 to 18; for example,
    // units 12345 with scale 2 gives 12345/100 = 123.45. Any other Decimal goes through its text
    // and strtod.
    constexpr std::int64_t exactLimit = std::int64_t(1) << 53;
    if (units > -exactLimit && units < exactLimit && value.scale() >= 0 && value.scale() <= 18)
        // Both operands are exact doubles, so the quotient is correctly rounded.
        return double(units) / powers[value.scale()];
    const QByteArray text = value.toString().toLatin1();
    return std::strtod(text.constData(), nullptr);
}

// Without a precision, to_chars gives the shortest text that reads back as the same double. The
// 17-digit fallback is used only if the conversion reports an error.
static QByteArray shortest(double value, std::chars_format format)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (result.ec != std::errc())
        return QByteArray::number(value, 'g', 17);
    return QByteArray(buffer, int(result.ptr - buffer));
}

// The shortest decimal with at most 15 decimals that reads back as value,
// found without text: most numbers in a sheet are short decimals.
static bool shortDecimal(double value, std::int64_t& units, int& scale)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    for (int s = 0; s <= 15; ++s) {
        const double scaled = value * powers[s];
        // Stops once value·10^s reaches 9e15, where exact rounding is no longer assured; NaN and
        // infinities also stop here. For 0.1, s=0 gives 0, which misses, and s=1 gives 1, so the
        // result is units 1, scale 1.
        if (!(std::fabs(scaled) < 9.0e15))
            return false;
        const std::int64_t candidate = std::llround(scaled);
        if (double(candidate) / powers[s] == value) {
            units = candidate;
            scale = s;
            return true;
        }
    }
    return false;
}

QString generalText(double value)
{
    std::int64_t units = 0;
    int scale = 0;
    // Values below 1e-9 skip the short form, so 1e-12 comes out as "1E-12" instead of a long fixed
    // decimal.
    if (std::fabs(value) >= 1e-9 && shortDecimal(value, units, scale)) {
        QString text = Decimal(units, scale).toPlainString();
        if (scale > 0)
            text.replace(u'.', u',');
        return text;
    }
    if (!std::isfinite(value))
        return QStringLiteral("#NÚM!");
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // Between 1e-9 and 1e15, integral values print as integers and others in fixed notation.
    // Larger values use scientific notation, so 1e20 gives "1E+20".
    if (magnitude >= 1e-9 && magnitude < 1e15) {
        if (value == std::trunc(value))
            return QString::number(qint64(value));
        QByteArray text = shortest(value, std::chars_format::fixed);
        text.replace('.', ',');
        return QString::fromLatin1(text);
    }
    QByteArray text = shortest(value, std::chars_format::scientific);
    text.replace('.', ',');
    text.replace('e', 'E');
    return QString::fromLatin1(text);
}

std::optional<Decimal> toDecimal(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::int64_t units = 0;
    int scale = 0;
    if (shortDecimal(value, units, scale))
        return Decimal(units, scale);
    // Integral values too large for shortDecimal but inside the int64 range become integers
    // directly.
    if (value == std::trunc(value)) {
        if (std::fabs(value) >= 9.2e18)
            return std::nullopt;
        return Decimal::fromInteger(std::int64_t(value));
    }
    QByteArray text = shortest(value, std::chars_format::fixed);
    const qsizetype point = text.indexOf('.');
    // With more decimals than MaxScale, one extra digit is kept so that rounding to MaxScale can
    // see it.
    if (point >= 0 && text.size() - point - 1 > Decimal::MaxScale) {
        // Keep MaxScale decimals, rounded half away from zero on the text.
        std::optional<Decimal> wide = Decimal::parse(QString::fromLatin1(text.left(point + 1 + Decimal::MaxScale + 1)));
        if (!wide) {
            // Too many integer digits for this many decimals: fewer decimals.
            for (int scale = Decimal::MaxScale - 1; scale >= 0; --scale) {
                std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(text.left(point + 1 + scale + 1)));
                if (d)
                    return d->roundedHalfUp(scale);
            }
            return std::nullopt;
        }
        return wide->roundedHalfUp(Decimal::MaxScale);
    }
    std::optional<Decimal> d = Decimal::parse(QString::fromLatin1(text));
    if (d)
        return d;
    // More digits than a Decimal holds at this scale: drop decimals until it fits.
    for (int scale = Decimal::MaxScale; scale >= 0 && point >= 0; --scale) {
        const qsizetype keep = std::min<qsizetype>(text.size(), point + 1 + scale + 1);
        std::optional<Decimal> t = Decimal::parse(QString::fromLatin1(text.left(keep)));
        if (t) {
            try {
                return t->roundedHalfUp(std::min(scale, t->scale()));
            } catch (const std::overflow_error&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

} // namespace platform::sheet
