/*
 * Implements Decimal arithmetic by widening the int64 units to 128-bit integers, so that scale
 * alignment, products and quotients can run past the 64-bit range before being narrowed back.
 * Results that still do not fit in int64 throw std::overflow_error through narrow(), and invalid
 * scales throw std::invalid_argument. Rounding goes through dropDigits, half to even by default
 * and half away from zero for roundedHalfUp. Comparison and addition first bring both operands to
 * the larger scale, so 1.5 and 1.50 compare equal.
 */
#include "Decimal.h"

#include <limits>
#include <stdexcept>

namespace platform::db {

namespace {

using i128 = __int128;

constexpr i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

std::int64_t narrow(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("numeric value out of range");
    return static_cast<std::int64_t>(v);
}

// Divides v by 10^n, rounding the dropped digits half to even (or half away from zero).
i128 dropDigits(i128 v, int n, bool halfEven)
{
    // The quotient truncates toward zero, so r has v's sign; only |r| is compared with half of p.
    // Example: v=-25, n=1 gives q=-2, r=-5; the tie keeps -2 under half to even and becomes -3
    // away from zero.
    if (n <= 0)
        return v;
    const i128 p = pow10(n);
    i128 q = v / p;
    i128 r = v % p;
    const bool neg = r < 0;
    if (neg)
        r = -r;
    const i128 twice = r * 2;
    bool up = false;
    if (twice > p)
        up = true;
    else if (twice == p)
        up = halfEven ? (q % 2 != 0) : true;
    if (up)
        q += (v < 0 ? -1 : 1);
    return q;
}

Decimal makeRescaled(const Decimal& d, int scale, bool halfEven)
{
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("invalid decimal scale");
    if (scale == d.scale())
        return d;
    // Raising the scale only appends zeros, so it is exact but can overflow int64.
    if (scale > d.scale())
        return Decimal(narrow(i128(d.units()) * pow10(scale - d.scale())), scale);
    return Decimal(narrow(dropDigits(d.units(), d.scale() - scale, halfEven)), scale);
}

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    // A sign is accepted only as the first character after trimming.
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    i128 units = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits = true;
        // Scale counts the digits after the point: "-12.50" gives units 1250, scale 2, then -1250.
        if (point) {
            if (scale == MaxScale)
                return std::nullopt;
            ++scale;
        }
        units = units * 10 + (c.unicode() - u'0');
        // Checked after every digit, so the i128 never gets near its own limit.
        if (units > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(neg ? -units : units), scale);
}

Decimal Decimal::rescaled(int scale) const { return makeRescaled(*this, scale, true); }
Decimal Decimal::roundedHalfUp(int scale) const { return makeRescaled(*this, scale, false); }

std::int64_t Decimal::truncated() const
{
    // Integer division of i128 truncates toward zero: -7.9 gives -7.
    return static_cast<std::int64_t>(i128(units_) / pow10(scale_));
}

QString Decimal::toString() const
{
    i128 v = units_;
    const bool neg = v < 0;
    if (neg)
        v = -v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    if (scale_ > 0) {
        // Pads so that at least one digit precedes the point: units 5, scale 3 gives "0005", then
        // "0.005".
        while (digits.size() <= scale_)
            digits.prepend(u'0');
        digits.insert(digits.size() - scale_, u'.');
    }
    if (neg)
        digits.prepend(u'-');
    return digits;
}

QString Decimal::toPlainString() const
{
    QString s = toString();
    if (scale_ > 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

double Decimal::toDouble() const
{
    return double(units_) / double(pow10(scale_));
}

Decimal Decimal::operator-() const
{
    return Decimal(narrow(-i128(units_)), scale_);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    const i128 x = i128(a.units_) * pow10(s - a.scale_);
    const i128 y = i128(b.units_) * pow10(s - b.scale_);
    return Decimal(narrow(x + y), s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    i128 p = i128(a.units_) * i128(b.units_);
    int s = a.scale_ + b.scale_;
    // The exact product has scale sa+sb, up to 36. With scales 10 and 10 the 20 decimals are
    // rounded to 18 first.
    if (s > Decimal::MaxScale) {
        p = dropDigits(p, s - Decimal::MaxScale, true);
        s = Decimal::MaxScale;
    }
    // Drop trailing digits that do not fit, when they are zeros or must be rounded away.
    while (p > std::numeric_limits<std::int64_t>::max() || p < std::numeric_limits<std::int64_t>::min()) {
        // At scale 0 there are no fractional digits left to give up, so the value itself does not
        // fit.
        if (s == 0)
            throw std::overflow_error("numeric value out of range");
        p = dropDigits(p, 1, true);
        --s;
    }
    return Decimal(static_cast<std::int64_t>(p), s);
}

Decimal Decimal::dividedBy(const Decimal& d, int scale) const
{
    if (d.units_ == 0)
        throw std::domain_error("division by zero");
    if (scale < 0 || scale > MaxScale)
        throw std::invalid_argument("invalid decimal scale");
    // (a/10^sa) / (b/10^sb) = a * 10^(sb - sa) / b ; wanted with `scale` decimals plus one guard digit.
    const int shift = scale + d.scale_ - scale_ + 1;
    i128 num = units_;
    i128 den = d.units_;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    // Quotient and remainder truncate toward zero, so guard takes q's sign; only its magnitude is
    // tested.
    i128 q = num / den;
    i128 r = num % den;
    // q carries one guard digit; fold the remainder in so that an exact half is seen only when exact.
    const i128 guard = q % 10;
    q /= 10;
    const bool neg = (num < 0) != (den < 0);
    const i128 g = guard < 0 ? -guard : guard;
    bool up = false;
    // A guard of 5 with a nonzero remainder is above half, so only an exact 5 with zero remainder
    // is a tie settled by parity.
    if (g > 5 || (g == 5 && r != 0))
        up = true;
    else if (g == 5 && r == 0)
        up = (q % 2 != 0);
    if (up)
        q += neg ? -1 : 1;
    return Decimal(narrow(q), scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    const i128 x = i128(a.units_) * pow10(s - a.scale_);
    const i128 y = i128(b.units_) * pow10(s - b.scale_);
    return x <=> y;
}

} // namespace platform::db
