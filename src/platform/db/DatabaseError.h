#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::db {

// Every failure of the database layer. message() is the server's own text
// (the lines of its status vector joined by line breaks), because callers
// recognise errors by it; kind() tells the common cases apart without parsing.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection,          // cannot attach: no file, no server, wrong password
        LockConflict,        // lock conflict, update conflict, deadlock: another transaction holds the row
        UniqueViolation,     // PRIMARY or UNIQUE KEY
        ForeignKeyViolation,
        ValidationError,     // NOT NULL or CHECK
        Truncation,          // string right truncation, numeric overflow
        Misuse,              // the program used the layer wrongly (unknown parameter, no open cursor)
        Cancelled            // the operation was cancelled (Database::cancelOperation); the message says so in Portuguese
    };

    DatabaseError(const QString& message, Kind kind, std::vector<std::intptr_t> codes = {}, const QString& sql = {});

    const QString& message() const { return message_; }
    Kind kind() const { return kind_; }
    // The statement that failed, when there was one.
    const QString& sql() const { return sql_; }
    // Firebird's error codes (isc_...) in the order the server gave them.
    const std::vector<std::intptr_t>& codes() const { return codes_; }
    bool hasCode(std::intptr_t code) const;

    static DatabaseError misuse(const QString& message, const QString& sql = {});

private:
    QString message_;
    Kind kind_;
    std::vector<std::intptr_t> codes_;
    QString sql_;
};

} // namespace platform::db
