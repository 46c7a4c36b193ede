#pragma once

#include "Decimal.h"

#include <QByteArray>
#include <QMetaType>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

namespace platform::db {

// One column or parameter value. Text blobs arrive as Text, binary blobs as Bytes.
class Value {
public:
    enum class Kind { Null, Integer, Decimal, Text, Date, Time, Timestamp, Bytes, Boolean, Double };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(db::Decimal v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(QString&& v) : v_(std::move(v)) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(QStringView v) : v_(v.toString()) {}
    Value(const QDate& v) { if (v.isValid()) v_ = v; }
    Value(const QTime& v) { if (v.isValid()) v_ = v; }
    Value(const QDateTime& v) { if (v.isValid()) v_ = v; }
    Value(const QByteArray& v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(double v) : v_(v) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    // Strict accessors: the value must be of that kind.
    std::int64_t integer() const { return std::get<std::int64_t>(v_); }
    const db::Decimal& decimal() const { return std::get<db::Decimal>(v_); }
    const QString& text() const { return std::get<QString>(v_); }
    const QDate& date() const { return std::get<QDate>(v_); }
    const QTime& time() const { return std::get<QTime>(v_); }
    const QDateTime& timestamp() const { return std::get<QDateTime>(v_); }
    const QByteArray& bytes() const { return std::get<QByteArray>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    double real() const { return std::get<double>(v_); }

    // Lenient conversions, as a dataset field's AsString/AsInteger would do.
    // Null gives "", 0, a zero Decimal, an invalid date.
    QString toString() const;
    std::int64_t toInteger() const;   // Decimal and Double are truncated; text is parsed (0 when it is not a number)
    db::Decimal toDecimal() const;    // Integer exact; text parsed with a point
    QDate toDate() const;
    QDateTime toDateTime() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, std::int64_t, db::Decimal, QString, QDate, QTime, QDateTime, QByteArray, bool, double> v_;
};

} // namespace platform::db

Q_DECLARE_METATYPE(platform::db::Value)
