#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform::db {

// Fixed-point number: an integer count of units of 10^-scale.
// Quantities and money travel as Decimal from the database to the screen;
// nothing on that road goes through a double.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    static constexpr Decimal fromInteger(std::int64_t v) { return Decimal(v, 0); }

    // Parses "-1234.5678" (point as decimal separator, no grouping).
    // Returns nothing for text that is not a plain number or does not fit.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(const QString& text) { return parse(QStringView(text)); }

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // The same value with another scale. Digits dropped are rounded half to even.
    // Throws std::overflow_error when the result does not fit.
    Decimal rescaled(int scale) const;
    Decimal roundedHalfEven(int scale) const { return rescaled(scale); }
    // Rounding with halves away from zero, as the server does when it casts.
    Decimal roundedHalfUp(int scale) const;

    // The integer part, truncated toward zero.
    std::int64_t truncated() const;

    // "-1234.500" with exactly scale() decimals.
    QString toString() const;
    // Shortest text without trailing zeros after the point ("1234.5", "12").
    QString toPlainString() const;
    double toDouble() const; // only for things that are not money or quantities (chart scales)

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // Exact product: the scale is the sum of the scales (capped at MaxScale, rounded half to even).
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

    // Quotient with the given scale, rounded half to even. Throws on division by zero.
    Decimal dividedBy(const Decimal& d, int scale) const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace platform::db
