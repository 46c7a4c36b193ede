#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::db {

class Transaction;

// What the server says about one output column.
struct Column {
    enum class Type { Smallint, Integer, Bigint, Numeric, Char, Varchar, Date, Time, Timestamp, TextBlob, BinaryBlob, Boolean, Double, Null, Other };

    QString name;      // the alias, as the select list names it (upper case unless quoted)
    QString field;     // the table column it comes from, empty for expressions
    QString relation;  // the table it comes from, empty for expressions
    Type type = Type::Other;
    int scale = 0;     // decimals of a NUMERIC/DECIMAL column
    int length = 0;    // characters of CHAR/VARCHAR, bytes otherwise
    bool nullable = true;
};

using Row = std::vector<Value>;

// Where a column sits in the fetched message, for callers that keep rows in a
// compact form of their own (datasets) instead of decoding every value.
struct RawColumn {
    Column::Type type = Column::Type::Other;
    unsigned width = 0;      // bytes of the value in the message (VARCHAR: its maximum, without the length word)
    int scale = 0;           // decimals of a scaled integer
    bool bytes = false;      // binary character data (OCTETS): decoded as bytes, not text
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// A statement on a transaction.
//
// Parameters are named in the text as :NAME (letters, digits, _ and $; outside
// string literals and comments); a name used twice takes the same value. With
// setParamCheck(false) the text goes to the server as written (for PSQL bodies).
//
// The texts " commit", "Commit", "commit work", "commit retain[ing]",
// "rollback" and "rollback retain" are transaction control: they act on the
// query's transaction, as the server would.
class Query {
public:
    explicit Query(Transaction& tr);
    Query(Transaction& tr, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Transaction& transaction() const { return *tr_; }
    void setTransaction(Transaction& tr);

    void setSql(const QString& sql);   // closes the query; parameter values are dropped
    const QString& sql() const { return sql_; }
    void setParamCheck(bool check);

    // Prepares now (otherwise done on first use). Throws DatabaseError.
    void prepare();
    bool isPrepared() const;

    QStringList paramNames();
    bool hasParam(const QString& name);
    void setParam(const QString& name, const Value& value); // throws Misuse for an unknown name
    void setParam(int index, const Value& value);
    void clearParams();

    // Runs the statement. A select is opened as by open(); an EXECUTE PROCEDURE
    // leaves its output row as the current row.
    void execute();
    // Opens the cursor of a select; the first row is not fetched yet: call next().
    void open();
    // Fetches the next row. Returns false at the end (the cursor stays open until close()).
    bool next();
    // Fetches every remaining row.
    std::vector<Row> fetchAll();
    void close();

    bool isOpen() const;
    bool eof() const { return eof_; }

    // Rows inserted, updated or deleted by the last execute().
    int rowsAffected() const { return rowsAffected_; }

    int columnCount();
    const Column& column(int index);
    int indexOf(const QString& name) const; // -1 when there is no such column (compared without case)

    const Row& row() const { return row_; }
    const Value& value(int index) const;
    const Value& value(const QString& name) const;

    // Low-level reading. nextRaw() fetches the next row without decoding it;
    // rawRow() is the message it came in (laid out as rawColumns() says) and
    // decode(i) turns one column of it into a Value (reading blobs).
    // Dates are days as the server counts them (ISC_DATE, day 0 = 17.11.1858),
    // times tenths of milliseconds since midnight, timestamps a date then a time.
    bool nextRaw();
    const std::vector<RawColumn>& rawColumns();
    const unsigned char* rawRow() const;
    Value decode(int index) const;
    static QDate dateFromServer(std::int32_t days) { return QDate::fromJulianDay(days + 2400001); }
    static QTime timeFromServer(std::uint32_t tenthsOfMs) { return QTime::fromMSecsSinceStartOfDay(int(tenthsOfMs / 10)); }

    // Runs one statement and returns nothing; convenience for scripts and tests.
    static void exec(Transaction& tr, const QString& sql);

private:
    struct Impl;
    void ensurePrepared();
    void fetchRow();
    bool runTransactionControl();
    friend class Transaction;
    void cursorLost();

    Transaction* tr_;
    QString sql_;
    bool paramCheck_ = true;
    bool eof_ = true;
    int rowsAffected_ = 0;
    Row row_;
    std::unique_ptr<Impl> d_;
};

// Quotes a text as an SQL string literal, doubling the quotes inside it.
QString quoted(const QString& text);

} // namespace platform::db
