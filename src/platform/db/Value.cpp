/*
 * Converts a Value leniently between its kinds, with Null and kinds that have no sensible
 * conversion giving empty results, and compares Values by kind and content.
 */
#include "Value.h"

namespace platform::db {

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(integer());
    case Kind::Decimal: return decimal().toString();
    case Kind::Text: return text();
    // Day/month/year order, the same pattern toDate parses text back with.
    case Kind::Date: return date().toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::Time: return time().toString(QStringLiteral("hh:mm:ss"));
    case Kind::Timestamp: return timestamp().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Kind::Bytes: return QString::fromLatin1(bytes());
    case Kind::Boolean: return boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Double: return QString::number(real(), 'g', 15);
    }
    return {};
}

std::int64_t Value::toInteger() const
{
    switch (kind()) {
    case Kind::Integer: return integer();
    case Kind::Decimal: return decimal().truncated();
    case Kind::Double: return static_cast<std::int64_t>(real());
    case Kind::Boolean: return boolean() ? 1 : 0;
    case Kind::Text: {
        // Text goes through Decimal parsing, so "12.9" gives 12 and a non-number gives 0.
        const auto d = Decimal::parse(text());
        return d ? d->truncated() : 0;
    }
    default: return 0;
    }
}

Decimal Value::toDecimal() const
{
    switch (kind()) {
    case Kind::Integer: return Decimal::fromInteger(integer());
    case Kind::Decimal: return decimal();
    case Kind::Text: return Decimal::parse(text()).value_or(Decimal());
    // Formatted with nine decimals first, so 0.1 gives 0.100000000 at scale 9.
    case Kind::Double: return Decimal::parse(QString::number(real(), 'f', 9)).value_or(Decimal()).rescaled(9);
    case Kind::Boolean: return Decimal::fromInteger(boolean() ? 1 : 0);
    default: return {};
    }
}

QDate Value::toDate() const
{
    switch (kind()) {
    case Kind::Date: return date();
    case Kind::Timestamp: return timestamp().date();
    case Kind::Text: return QDate::fromString(text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    default: return {};
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    // A date becomes midnight of that day.
    case Kind::Date: return QDateTime(date(), QTime(0, 0));
    case Kind::Timestamp: return timestamp();
    default: return {};
    }
}

bool operator==(const Value& a, const Value& b)
{
    // Compares the variants, so kind and content must both match: Integer 1 differs from Decimal
    // 1, and two Nulls are equal.
    return a.v_ == b.v_;
}

} // namespace platform::db
