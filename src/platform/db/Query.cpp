/*
 * Runs one SQL statement through the Firebird OO API: named :NAME parameters are rewritten to
 * positional ?, and the text is prepared lazily against the current database generation. Parameter
 * values are packed into an input message buffer, and results are read from an open cursor or from
 * a single output message. Any value that does not fit its server-described slot has that slot
 * redescribed by the value's own type through a metadata builder, so the server converts it or
 * refuses it. Rows land in outBuf, and decode() turns each column into a Value for row_. Callers
 * set the SQL and parameters, call execute() or open(), then call next() and value() until next()
 * returns false.
 */
#include "Query.h"

#include "Database.h"
#include "FbApi.h"
#include "Transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <optional>
#include <limits>

namespace platform::db {

using namespace Firebird;

namespace {

// Firebird character set ids as they appear in the metadata's charset field.
constexpr unsigned CS_NONE = 0;
constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UTF8 = 4;
constexpr unsigned CS_ISO8859_1 = 21;

// Where one value sits in a message buffer and how it is coded.
struct Slot {
    // The server reports an odd type code when the column is nullable. slotsOf clears that bit, so
    // switches compare against the plain SQL_* codes.
    unsigned type = 0;     // SQL_* without the nullable bit
    int scale = 0;         // as the server gives it: negative for decimals
    unsigned length = 0;   // bytes
    unsigned subType = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Reads the layout of every field in a message description into Slots, indexed like the server's
// fields. A null description, such as for a statement without input, gives an empty vector.
std::vector<Slot> slotsOf(IMessageMetadata* meta)
{
    std::vector<Slot> out;
    if (!meta)
        return out;
    fb::Status st;
    const unsigned n = meta->getCount(&st);
    fb::check(st);
    out.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        Slot& s = out[i];
        s.type = meta->getType(&st, i) & ~1u;
        s.scale = meta->getScale(&st, i);
        s.length = meta->getLength(&st, i);
        s.subType = unsigned(meta->getSubType(&st, i));
        s.charset = meta->getCharSet(&st, i);
        s.offset = meta->getOffset(&st, i);
        s.nullOffset = meta->getNullOffset(&st, i);
        fb::check(st);
    }
    return out;
}

// Recognises a bare COMMIT or ROLLBACK, optionally followed by WORK and RETAIN or RETAINING and a
// trailing semicolon. For example, "rollback work retain;" sets commit=false and retaining=true.
// On a match these statements run on the Transaction instead of being prepared.
bool isTransactionControl(const QString& sql, bool& commit, bool& retaining)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(commit|rollback)(\\s+work)?(\\s+(retain|retaining))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    commit = m.captured(1).compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0;
    // Group 3 is the whole optional RETAIN clause, so it is non-empty exactly when either spelling
    // was given.
    retaining = !m.captured(3).isEmpty();
    return true;
}

// Replaces :NAME by ? outside literals, identifiers and comments; returns the names in order.
QString parseParams(const QString& sql, QStringList& names)
{
    // As an example, "a = :id and b = ':x'" becomes "a = ? and b = ':x'" and names becomes ["ID"].
    // Repeated names are kept once per occurrence, so the list lines up with the ? marks.
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    auto identStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto identChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Copies a quoted literal or identifier unchanged. A doubled quote inside it is an escaped
        // quote, not the end, so 'it''s' stays a single token. An unterminated literal runs to the
        // end of the text.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i;
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start + 1);
            continue;
        }
        // A line comment is copied up to, but not including, the newline. Setting i to stop-1 lets
        // the loop's ++i land on the newline, which is then copied as ordinary text.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // A colon only starts a parameter when a letter or underscore follows. This keeps "::" or
        // a lone ':' as plain text. Names are uppercased, so :id and :ID are the same parameter.
        if (c == u':' && i + 1 < n && identStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && identChar(sql[j]))
                ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// memcpy is used rather than casting a pointer, because message offsets are not guaranteed to suit
// the alignment of T.
template <typename T> T readAt(const unsigned char* buf, unsigned off)
{
    T v;
    std::memcpy(&v, buf + off, sizeof v);
    return v;
}

template <typename T> void writeAt(unsigned char* buf, unsigned off, T v)
{
    std::memcpy(buf + off, &v, sizeof v);
}

// Returns 10 to the power n by repeated multiplication, and 1 for n <= 0. For example, pow10i(3)
// is 1000.
std::int64_t pow10i(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

struct Query::Impl {
    IStatement* stmt = nullptr;
    // Checked in isPrepared: a statement handle from an earlier generation cannot be used and may
    // only be released.
    unsigned preparedOn = 0; // the database generation the statement belongs to
    IResultSet* rs = nullptr;
    // The server's statement type. execute() opens a cursor for selects and runs anything else
    // once.
    unsigned stmtType = 0;
    QStringList paramNames;
    // Parallel to paramNames when names are checked, or to the input slots when only positional ?
    // are used. paramSet records which entries were assigned.
    std::vector<Value> params;
    std::vector<bool> paramSet;

    IMessageMetadata* inMeta = nullptr;   // as described by the server
    // The server's layout of the input message. execute() may replace it with a redescribed copy
    // for a single run.
    std::vector<Slot> inSlots;
    IMessageMetadata* outMeta = nullptr;
    std::vector<Slot> outSlots;
    // Holds the current row in the output message layout. It is sized once at prepare time from
    // the output metadata.
    std::vector<unsigned char> outBuf;
    // Rows fetched ahead in one call while the calls cross to the long-wait helper
    // thread (one handover per batch instead of one per row): the messages one after
    // another, the next to hand out, and what ended the batch early.
    std::vector<unsigned char> ahead;
    size_t aheadCount = 0;
    size_t aheadNext = 0;
    bool aheadEnd = false;
    std::optional<DatabaseError> aheadError;
    // Forgets the read-ahead rows and any end or error recorded with them. It runs whenever a
    // cursor is opened or closed, so a stale batch is never served.
    void dropAhead()
    {
        ahead.clear();
        aheadCount = aheadNext = 0;
        aheadEnd = false;
        aheadError.reset();
    }
    std::vector<Column> columns;
    // Parallel to columns. It gives raw-access readers each column's type, width and buffer
    // offsets into outBuf.
    std::vector<RawColumn> raw;
    // Chosen from the database options at prepare time. It decides whether text is encoded as
    // UTF-8 or Latin-1 in both directions.
    bool utf8 = false;

    // Closes the cursor, drops both message descriptions and frees the statement, then clears all
    // derived layout. When a close or free fails on the server, the interface is released instead,
    // so the pointer can still be dropped.
    void releaseAll(Database* db)
    {
        fb::Status st;
        if (rs) {
            fb::blocking(db, [&] { rs->close(&st); });
            if (st.failed()) {
                rs->release();
                st.init();
            }
            rs = nullptr;
        }
        if (inMeta) {
            inMeta->release();
            inMeta = nullptr;
        }
        if (outMeta) {
            outMeta->release();
            outMeta = nullptr;
        }
        if (stmt) {
            fb::blocking(db, [&] { stmt->free(&st); });
            if (st.failed())
                stmt->release();
            stmt = nullptr;
        }
        preparedOn = 0;
        inSlots.clear();
        outSlots.clear();
        columns.clear();
        raw.clear();
    }

    QByteArray encode(const QString& s) const { return utf8 ? s.toUtf8() : s.toLatin1(); }
    QString decode(const char* p, int len) const
    {
        return utf8 ? QString::fromUtf8(p, len) : QString::fromLatin1(p, len);
    }
};

// Impl is created here and is never replaced, so d_ is non-null for the Query's whole life.
Query::Query(Transaction& tr) : tr_(&tr), d_(std::make_unique<Impl>()) {}

Query::Query(Transaction& tr, const QString& sql) : Query(tr)
{
    setSql(sql);
}

// close() comes first so the cursor is unregistered from the transaction before the statement is
// released.
Query::~Query()
{
    close();
    if (d_->stmt && !isPrepared()) {
        // The attachment went away: the statement can only be released.
        d_->stmt->release();
        d_->stmt = nullptr;
    }
    d_->releaseAll(&tr_->database());
}

// Switching transactions closes any open cursor, because it belongs to the old transaction. The
// prepared statement is kept.
void Query::setTransaction(Transaction& tr)
{
    if (&tr == tr_)
        return;
    close();
    tr_ = &tr;
}

// Drops the prepared statement and all parameter state. Names are parsed only when paramCheck_ is
// on; otherwise params stay empty until ensurePrepared sizes them from the server's input count.
void Query::setSql(const QString& sql)
{
    close();
    if (d_->stmt && !isPrepared()) {
        d_->stmt->release();
        d_->stmt = nullptr;
    }
    d_->releaseAll(&tr_->database());
    sql_ = sql;
    d_->paramNames.clear();
    d_->params.clear();
    d_->paramSet.clear();
    if (paramCheck_)
        parseParams(sql_, d_->paramNames);
    d_->params.resize(d_->paramNames.size());
    d_->paramSet.assign(d_->paramNames.size(), false);
}

// Re-running setSql re-parses the same text under the new mode. Parameter values set before the
// change are discarded.
void Query::setParamCheck(bool check)
{
    if (paramCheck_ == check)
        return;
    paramCheck_ = check;
    setSql(sql_);
}

// A statement counts as prepared only while the database is connected and still on the generation
// it was prepared under. After a reconnect this turns false even though stmt is still set.
bool Query::isPrepared() const
{
    const Database& db = tr_->database();
    return d_->stmt != nullptr && db.isConnected() && d_->preparedOn == db.generation();
}

void Query::prepare()
{
    ensurePrepared();
}

// Does nothing while isPrepared() holds. Otherwise it re-parses the text, prepares it with
// prefetched metadata, and caches the input and output layouts, the column descriptions and the
// raw-column table.
void Query::ensurePrepared()
{
    IAttachment* att = tr_->database().attachment();
    if (isPrepared())
        return;
    // The old handle is released rather than freed, because its attachment no longer exists.
    if (d_->stmt) {
        d_->stmt->release(); // prepared on an attachment that is gone
        d_->stmt = nullptr;
    }
    d_->releaseAll(&tr_->database());
    QStringList names;
    const QString text = paramCheck_ ? parseParams(sql_, names) : sql_;
    const QByteArray bytes = d_->encode(text);
    d_->utf8 = tr_->database().options().charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
    fb::Status st;
    ITransaction* tra = tr_->handle();
    IStatement* stmt = fb::blocking(&tr_->database(), [&] {
        return att->prepare(&st, tra, bytes.size(), bytes.constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    });
    if (st.failed()) {
        if (stmt)
            stmt->release();
        throw fb::toError(st, sql_);
    }
    d_->stmt = stmt;
    d_->preparedOn = tr_->database().generation();
    d_->stmtType = stmt->getType(&st);
    d_->inMeta = stmt->getInputMetadata(&st);
    d_->outMeta = stmt->getOutputMetadata(&st);
    fb::check(st, sql_);
    d_->inSlots = slotsOf(d_->inMeta);
    d_->outSlots = slotsOf(d_->outMeta);
    // The count of names from the text must equal the server's count of ? markers. For example, "a
    // = :x and b = :x" gives two names and two markers.
    if (d_->inSlots.size() != size_t(d_->paramNames.size()) && paramCheck_)
        throw DatabaseError::misuse(QStringLiteral("Parameter count mismatch"), sql_);
    if (!paramCheck_) {
        // Positional parameters only (the text carries '?').
        d_->params.resize(d_->inSlots.size());
        d_->paramSet.assign(d_->inSlots.size(), false);
    }

    unsigned outLen = 0;
    if (d_->outMeta) {
        outLen = d_->outMeta->getMessageLength(&st);
        fb::check(st, sql_);
    }
    d_->outBuf.assign(outLen, 0);
    d_->columns.clear();
    for (unsigned i = 0; i < d_->outSlots.size(); ++i) {
        const Slot& s = d_->outSlots[i];
        Column c;
        c.name = QString::fromLatin1(d_->outMeta->getAlias(&st, i));
        c.field = QString::fromLatin1(d_->outMeta->getField(&st, i));
        c.relation = QString::fromLatin1(d_->outMeta->getRelation(&st, i));
        c.nullable = d_->outMeta->isNullable(&st, i);
        fb::check(st, sql_);
        // The server's scale is negative for decimals, so it is negated into a count of fractional
        // digits. For example, NUMERIC(9,2) reports -2 and is stored here as 2.
        c.scale = -s.scale;
        c.length = int(s.length);
        switch (s.type) {
        // An integer storage type with a non-zero scale is a NUMERIC/DECIMAL column. With scale
        // zero it keeps its plain integer type.
        case SQL_SHORT: c.type = s.scale ? Column::Type::Numeric : Column::Type::Smallint; break;
        case SQL_LONG: c.type = s.scale ? Column::Type::Numeric : Column::Type::Integer; break;
        case SQL_INT64: c.type = s.scale ? Column::Type::Numeric : Column::Type::Bigint; break;
        case SQL_TEXT: c.type = Column::Type::Char; break;
        case SQL_VARYING: c.type = Column::Type::Varchar; break;
        case SQL_TYPE_DATE: c.type = Column::Type::Date; break;
        case SQL_TYPE_TIME: c.type = Column::Type::Time; break;
        case SQL_TIMESTAMP: c.type = Column::Type::Timestamp; break;
        case SQL_BLOB: c.type = s.subType == 1 ? Column::Type::TextBlob : Column::Type::BinaryBlob; break;
        case SQL_BOOLEAN: c.type = Column::Type::Boolean; break;
        case SQL_DOUBLE:
        case SQL_FLOAT:
        case SQL_D_FLOAT: c.type = Column::Type::Double; break;
        case SQL_NULL: c.type = Column::Type::Null; break;
        default: c.type = Column::Type::Other; break;
        }
        // For UTF8 text the server gives the length in bytes at up to 4 bytes per character, so
        // VARCHAR(10) reports 40. Dividing by 4 gives the declared 10 characters.
        if ((c.type == Column::Type::Char || c.type == Column::Type::Varchar) && s.charset == CS_UTF8)
            c.length = int(s.length / 4);
        RawColumn r;
        r.type = c.type;
        r.width = s.length;
        r.scale = -s.scale;
        // OCTETS text is binary data, so raw readers must not decode it as characters.
        r.bytes = s.charset == CS_OCTETS;
        r.offset = s.offset;
        r.nullOffset = s.nullOffset;
        d_->raw.push_back(r);
        d_->columns.push_back(std::move(c));
    }
}

// Lists each name once, in order of first appearance, even when the text uses it several times.
QStringList Query::paramNames()
{
    QStringList unique;
    for (const QString& n : d_->paramNames)
        if (!unique.contains(n))
            unique << n;
    return unique;
}

bool Query::hasParam(const QString& name)
{
    return d_->paramNames.contains(name.toUpper());
}

// Assigns every occurrence of the name, so a parameter used twice gets the same value at both
// positions. A name that is not present throws.
void Query::setParam(const QString& name, const Value& value)
{
    const QString key = name.toUpper();
    bool found = false;
    for (qsizetype i = 0; i < d_->paramNames.size(); ++i) {
        if (d_->paramNames[i] == key) {
            d_->params[i] = value;
            d_->paramSet[i] = true;
            found = true;
        }
    }
    if (!found)
        throw DatabaseError::misuse(QStringLiteral("Parameter %1 not found").arg(name), sql_);
}

// With name checking off, the parameter count is known only from the server, so the statement is
// prepared first. With it on, the count comes from the parsed names.
void Query::setParam(int index, const Value& value)
{
    if (!paramCheck_)
        ensurePrepared();
    if (index < 0 || size_t(index) >= d_->params.size())
        throw DatabaseError::misuse(QStringLiteral("Parameter index %1 out of range").arg(index), sql_);
    d_->params[index] = value;
    d_->paramSet[index] = true;
}

// Keeps the parameter count but resets every value to an empty Value and marks all entries as
// unset.
void Query::clearParams()
{
    for (auto& p : d_->params)
        p = Value();
    d_->paramSet.assign(d_->params.size(), false);
}

namespace {

// Can `v` be written into a slot of this type as it is, without a conversion the server should make?
bool fits(const Value& v, const Slot& s, const QByteArray* encoded)
{
    using K = Value::Kind;
    // A null only sets the null indicator, so it fits any slot.
    if (v.isNull() || s.type == SQL_NULL)
        return true;
    switch (s.type) {
    case SQL_BLOB:
        return v.kind() == K::Text || v.kind() == K::Bytes;
    case SQL_TEXT:
    case SQL_VARYING:
        if (v.kind() == K::Text)
            return encoded && unsigned(encoded->size()) <= s.length;
        if (v.kind() == K::Bytes)
            return unsigned(v.bytes().size()) <= s.length;
        return false;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        Decimal d;
        if (v.kind() == K::Integer)
            d = Decimal::fromInteger(v.integer());
        else if (v.kind() == K::Decimal)
            d = v.decimal();
        else
            return false;
        // Worked case: the slot has server scale -2, so 2 fractional digits. A Decimal with scale
        // 3 fits only when rescaling it to scale 2 compares equal, meaning its third fractional
        // digit is zero. The rescaled unit count must then fall within the slot's 16- or 32-bit
        // range; INT64 accepts any count that rescales without an exception.
        const int scale = -s.scale;
        if (d.scale() > scale) {
            // Fits only when the dropped digits are zeros; otherwise the server rounds.
            try {
                if (d.rescaled(scale) != d)
                    return false;
            } catch (...) {
                return false;
            }
        }
        std::int64_t units;
        try {
            units = d.rescaled(scale).units();
        } catch (...) {
            return false;
        }
        if (s.type == SQL_SHORT)
            return units >= std::numeric_limits<std::int16_t>::min() && units <= std::numeric_limits<std::int16_t>::max();
        if (s.type == SQL_LONG)
            return units >= std::numeric_limits<std::int32_t>::min() && units <= std::numeric_limits<std::int32_t>::max();
        return true;
    }
    case SQL_TYPE_DATE:
        return v.kind() == K::Date;
    case SQL_TYPE_TIME:
        return v.kind() == K::Time;
    case SQL_TIMESTAMP:
        // A Date fits a timestamp slot; execute writes it as midnight on that date.
        return v.kind() == K::Timestamp || v.kind() == K::Date;
    case SQL_BOOLEAN:
        return v.kind() == K::Boolean;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_D_FLOAT:
        return v.kind() == K::Double || v.kind() == K::Integer;
    default:
        return false;
    }
}

// Times go to the server in units of 1/10000 second, hence msec * 10. For example, 250 ms is
// written as 2500.
ISC_TIMESTAMP encodeTimestamp(const QDateTime& dt)
{
    ISC_TIMESTAMP ts;
    const QDate d = dt.date();
    const QTime t = dt.time();
    ts.timestamp_date = fb::util()->encodeDate(d.year(), d.month(), d.day());
    ts.timestamp_time = fb::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
    return ts;
}

} // namespace

void Query::execute()
{
    // A bare COMMIT or ROLLBACK acts on the transaction and never prepares or runs a statement.
    if (runTransactionControl())
        return;
    close();
    ensurePrepared();
    Impl& d = *d_;

    // With names checked, every named parameter must have been set. Positional-only parameters are
    // not checked here.
    for (size_t i = 0; i < d.params.size(); ++i) {
        if (!d.paramSet[i] && paramCheck_)
            throw DatabaseError::misuse(QStringLiteral("No value for parameter %1").arg(d.paramNames[int(i)]), sql_);
    }

    // Encode texts once; decide whether the described input message takes every value as it is.
    std::vector<QByteArray> encoded(d.params.size());
    // Text is encoded once here, and the same bytes are used both for the size test in fits and
    // for writing the buffer.
    bool allFit = true;
    for (size_t i = 0; i < d.params.size(); ++i) {
        if (d.params[i].kind() == Value::Kind::Text)
            encoded[i] = d.encode(d.params[i].text());
        if (!fits(d.params[i], d.inSlots[i], &encoded[i]))
            allFit = false;
    }

    fb::Status st;
    IMessageMetadata* inMeta = d.inMeta;
    std::vector<Slot> msgSlots = d.inSlots;
    IMessageMetadata* ownMeta = nullptr;
    // Only misfitting values change their slot's description. Fitting ones keep the server's
    // layout, and the new description yields new offsets, so msgSlots is re-read from it.
    if (!allFit) {
        // Describe the misfits by what they are and let the server convert (and refuse) them.
        IMetadataBuilder* b = d.inMeta->getBuilder(&st);
        fb::check(st, sql_);
        const unsigned textCs = d.utf8 ? CS_UTF8 : CS_ISO8859_1;
        for (size_t i = 0; i < d.params.size(); ++i) {
            const Value& v = d.params[i];
            if (fits(v, d.inSlots[i], &encoded[i]))
                continue;
            const unsigned idx = unsigned(i);
            switch (v.kind()) {
            case Value::Kind::Integer:
                b->setType(&st, idx, SQL_INT64);
                b->setScale(&st, idx, 0);
                break;
            case Value::Kind::Decimal:
                b->setType(&st, idx, SQL_INT64);
                // The SQL scale is the negated digit count. For example, a Decimal with scale 3 is
                // sent as INT64 with scale -3.
                b->setScale(&st, idx, -v.decimal().scale());
                break;
            case Value::Kind::Date:
                b->setType(&st, idx, SQL_TYPE_DATE);
                break;
            case Value::Kind::Time:
                b->setType(&st, idx, SQL_TYPE_TIME);
                break;
            case Value::Kind::Timestamp:
                b->setType(&st, idx, SQL_TIMESTAMP);
                break;
            case Value::Kind::Boolean:
                b->setType(&st, idx, SQL_BOOLEAN);
                break;
            case Value::Kind::Double:
                b->setType(&st, idx, SQL_DOUBLE);
                b->setScale(&st, idx, 0);
                break;
            case Value::Kind::Bytes:
                b->setType(&st, idx, SQL_VARYING);
                b->setCharSet(&st, idx, CS_OCTETS);
                // The length is the value's own byte size, and at least 1 so an empty value still
                // gets a non-zero length.
                b->setLength(&st, idx, std::max<unsigned>(1, unsigned(v.bytes().size())));
                break;
            case Value::Kind::Text:
                b->setType(&st, idx, SQL_VARYING);
                b->setCharSet(&st, idx, textCs);
                b->setLength(&st, idx, std::max<unsigned>(1, unsigned(encoded[i].size())));
                break;
            case Value::Kind::Null:
                break;
            }
            fb::check(st, sql_);
        }
        ownMeta = b->getMetadata(&st);
        b->release();
        fb::check(st, sql_);
        inMeta = ownMeta;
        msgSlots = slotsOf(ownMeta);
    }

    // Releases the redescribed metadata on every exit from execute, including the throws below.
    // The server's own inMeta is not touched because ownMeta stays null then.
    struct MetaGuard {
        IMessageMetadata* m;
        ~MetaGuard()
        {
            if (m)
                m->release();
        }
    } guard{ownMeta};

    std::vector<unsigned char> inBuf;
    if (inMeta) {
        const unsigned len = inMeta->getMessageLength(&st);
        fb::check(st, sql_);
        inBuf.assign(len, 0);
    }
    ITransaction* tra = tr_->handle();
    for (size_t i = 0; i < d.params.size(); ++i) {
        const Value& v = d.params[i];
        const Slot& s = msgSlots[i];
        unsigned char* buf = inBuf.data();
        const bool null = v.isNull();
        // The null indicator is an int16 where -1 means NULL. Every slot gets it, and null values
        // get no data.
        writeAt<std::int16_t>(buf, s.nullOffset, null ? -1 : 0);
        if (null || s.type == SQL_NULL)
            continue;
        switch (s.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const Decimal dec = v.kind() == Value::Kind::Integer ? Decimal::fromInteger(v.integer()) : v.decimal();
            const std::int64_t units = dec.rescaled(-s.scale).units();
            if (s.type == SQL_SHORT)
                writeAt<std::int16_t>(buf, s.offset, std::int16_t(units));
            else if (s.type == SQL_LONG)
                writeAt<std::int32_t>(buf, s.offset, std::int32_t(units));
            else
                writeAt<std::int64_t>(buf, s.offset, units);
            break;
        }
        case SQL_TEXT: {
            const QByteArray& bytes = v.kind() == Value::Kind::Text ? encoded[i] : v.bytes();
            // CHAR slots are space-padded to their full length first. fits has already ensured the
            // bytes are no longer than the slot.
            std::memset(buf + s.offset, ' ', s.length);
            std::memcpy(buf + s.offset, bytes.constData(), bytes.size());
            break;
        }
        case SQL_VARYING: {
            const QByteArray& bytes = v.kind() == Value::Kind::Text ? encoded[i] : v.bytes();
            // VARCHAR is a 2-byte length followed by the bytes.
            writeAt<std::uint16_t>(buf, s.offset, std::uint16_t(bytes.size()));
            std::memcpy(buf + s.offset + 2, bytes.constData(), bytes.size());
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate dt = v.date();
            writeAt<ISC_DATE>(buf, s.offset, fb::util()->encodeDate(dt.year(), dt.month(), dt.day()));
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.time();
            writeAt<ISC_TIME>(buf, s.offset, fb::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10));
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.kind() == Value::Kind::Date ? QDateTime(v.date(), QTime(0, 0)) : v.timestamp();
            writeAt<ISC_TIMESTAMP>(buf, s.offset, encodeTimestamp(dt));
            break;
        }
        case SQL_BOOLEAN:
            writeAt<FB_BOOLEAN>(buf, s.offset, v.boolean() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            writeAt<double>(buf, s.offset, v.kind() == Value::Kind::Double ? v.real() : double(v.integer()));
            break;
        case SQL_FLOAT:
            writeAt<float>(buf, s.offset, float(v.kind() == Value::Kind::Double ? v.real() : double(v.integer())));
            break;
        // Blob values are written as a new blob in segments of up to 32 KB, and the slot receives
        // only the blob id. If a segment write fails, the blob is cancelled and the first error is
        // thrown.
        case SQL_BLOB: {
            const QByteArray& bytes = v.kind() == Value::Kind::Text ? encoded[i] : v.bytes();
            ISC_QUAD id;
            Database* db = &tr_->database();
            IAttachment* att = db->attachment();
            IBlob* blob = fb::blocking(db, [&] { return att->createBlob(&st, tra, &id, 0, nullptr); });
            fb::check(st, sql_);
            const char* p = bytes.constData();
            qsizetype left = bytes.size();
            while (left > 0 && !st.failed()) {
                const unsigned chunk = unsigned(std::min<qsizetype>(left, 32768));
                fb::blocking(db, [&] { blob->putSegment(&st, chunk, p); });
                p += chunk;
                left -= chunk;
            }
            if (st.failed()) {
                DatabaseError e = fb::toError(st, sql_);
                fb::blocking(db, [&] { blob->cancel(&st); });
                throw e;
            }
            fb::blocking(db, [&] { blob->close(&st); });
            fb::check(st, sql_);
            writeAt<ISC_QUAD>(buf, s.offset, id);
            break;
        }
        default:
            throw DatabaseError::misuse(QStringLiteral("Unsupported parameter type %1").arg(s.type), sql_);
        }
    }

    const unsigned char* in = inBuf.empty() ? nullptr : inBuf.data();
    // A select opens a cursor. Its rows are read later through next(), and the cursor is
    // registered so the transaction can end it through cursorLost().
    if (d.stmtType == isc_info_sql_stmt_select || d.stmtType == isc_info_sql_stmt_select_for_upd) {
        IResultSet* rs = fb::blocking(&tr_->database(), [&] {
            return d.stmt->openCursor(&st, tra, inMeta, const_cast<unsigned char*>(in), d.outMeta, 0);
        });
        if (st.failed()) {
            if (rs)
                rs->release();
            throw fb::toError(st, sql_);
        }
        d.rs = rs;
        d.dropAhead();
        eof_ = false;
        rowsAffected_ = 0;
        // row_ is filled with nulls, so value() works before the first next() and returns NULL.
        row_.assign(d.columns.size(), Value());
        tr_->registerCursor(this);
        return;
    }

    // A statement with output but no cursor returns a single row in outBuf. That row is decoded
    // into row_ right away, and eof_ is set false so value() reads it.
    const bool hasOutput = !d.outSlots.empty();
    ISC_UINT64 affected = 0;
    fb::blocking(&tr_->database(), [&] {
        d.stmt->execute(&st, tra, inMeta, const_cast<unsigned char*>(in), hasOutput ? d.outMeta : nullptr,
                        hasOutput ? d.outBuf.data() : nullptr);
        if (st.failed())
            return;
        fb::Status ast;
        // A separate status keeps a failed count lookup from being raised as a failure of the
        // statement.
        affected = d.stmt->getAffectedRecords(&ast); // a count that cannot be read is zero
    });
    fb::check(st, sql_);
    rowsAffected_ = int(affected);
    if (hasOutput) {
        fetchRow();
        eof_ = false;
    } else {
        row_.clear();
        eof_ = true;
    }
}

void Query::open()
{
    // A statement that is not a select leaves no cursor; next() then returns false.
    execute();
}

bool Query::runTransactionControl()
{
    bool commit = false, retaining = false;
    if (!isTransactionControl(sql_, commit, retaining))
        return false;
    close();
    if (commit)
        retaining ? tr_->commitRetaining() : tr_->commit();
    else
        retaining ? tr_->rollbackRetaining() : tr_->rollback();
    return true;
}

// Advances the cursor and decodes the new row into row_. It returns false at the end and leaves
// row_ unchanged then.
bool Query::next()
{
    if (!nextRaw())
        return false;
    fetchRow();
    return true;
}

// Moves the next row into outBuf without decoding it. Rows already fetched ahead are served first,
// then an error or end that stopped the batch is reported once. Only when nothing is buffered does
// it go to the server.
bool Query::nextRaw()
{
    if (!d_->rs || eof_) {
        eof_ = true;
        return false;
    }
    Impl& d = *d_;
    const size_t len = d.outBuf.size();
    if (d.aheadNext < d.aheadCount) {
        std::memcpy(d.outBuf.data(), d.ahead.data() + d.aheadNext * len, len);
        ++d.aheadNext;
        return true;
    }
    if (d.aheadError) {
        DatabaseError e = *d.aheadError;
        d.dropAhead();
        throw e;
    }
    if (d.aheadEnd) {
        d.dropAhead();
        eof_ = true;
        return false;
    }
    fb::Status st;
    IResultSet* rs = d.rs;
    // Rows are fetched one per call unless fb::guarded() holds and this is a plain select with a
    // non-empty row. FOR UPDATE cursors always take this path.
    if (!fb::guarded() || d.stmtType != isc_info_sql_stmt_select || len == 0) {
        unsigned char* buf = d.outBuf.data();
        const int r = fb::blocking(&tr_->database(), [&] { return rs->fetchNext(&st, buf); });
        fb::check(st, sql_);
        if (r != IStatus::RESULT_OK) {
            eof_ = true;
            return false;
        }
        return true;
    }
    // Up to 256 rows or 1 MB in one call (a select without FOR UPDATE: nothing
    // depends on which rows the server has produced so far).
    const size_t batch = std::clamp<size_t>((1u << 20) / len, 1, 256);
    d.ahead.resize(batch * len);
    size_t count = 0;
    int r = IStatus::RESULT_OK;
    fb::blocking(&tr_->database(), [&] {
        while (count < batch) {
            r = rs->fetchNext(&st, d.ahead.data() + count * len);
            if (st.failed() || r != IStatus::RESULT_OK)
                break;
            ++count;
        }
    });
    // An error with no rows fetched is thrown at once. Otherwise it is kept and thrown after the
    // buffered rows have been handed out.
    if (st.failed()) {
        if (count == 0)
            throw fb::toError(st, sql_);
        d.aheadError = fb::toError(st, sql_); // after the rows that came
    } else if (r != IStatus::RESULT_OK) {
        d.aheadEnd = true;
    }
    d.aheadCount = count;
    d.aheadNext = 0;
    // The recursion ends one level down: it either copies the first buffered row or, with count 0,
    // finds aheadEnd set.
    return nextRaw();
}

const std::vector<RawColumn>& Query::rawColumns()
{
    ensurePrepared();
    return d_->raw;
}

// Points at the current row in the output message layout, described by rawColumns(). The next
// fetch overwrites it.
const unsigned char* Query::rawRow() const
{
    return d_->outBuf.data();
}

void Query::fetchRow()
{
    const size_t n = d_->outSlots.size();
    row_.resize(n);
    for (size_t i = 0; i < n; ++i)
        row_[i] = decode(int(i));
}

// Reads one column of outBuf into a Value. A non-zero null indicator gives an empty Value.
Value Query::decode(int index) const
{
    const Impl& d = *d_;
    const unsigned char* buf = d.outBuf.data();
    const Slot& s = d.outSlots.at(size_t(index));
    if (readAt<std::int16_t>(buf, s.nullOffset))
        return Value();
    switch (s.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const std::int64_t v = s.type == SQL_SHORT ? readAt<std::int16_t>(buf, s.offset)
                             : s.type == SQL_LONG  ? readAt<std::int32_t>(buf, s.offset)
                                                   : readAt<std::int64_t>(buf, s.offset);
        // A negative scale gives a Decimal of the raw units with -scale fractional digits. A
        // positive scale multiplies the value out; for example, units 5 at scale 2 gives 500.
        if (s.scale < 0)
            return Decimal(v, -s.scale);
        if (s.scale > 0)
            return Value(v * pow10i(s.scale));
        return Value(v);
    }
    case SQL_TEXT: {
        const char* p = reinterpret_cast<const char*>(buf + s.offset);
        if (s.charset == CS_OCTETS)
            return QByteArray(p, int(s.length));
        // CHAR values arrive space-padded to the slot length, and the padding is trimmed before
        // decoding. OCTETS values keep every byte.
        int len = int(s.length);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return d.decode(p, len);
    }
    case SQL_VARYING: {
        const std::uint16_t len = readAt<std::uint16_t>(buf, s.offset);
        const char* p = reinterpret_cast<const char*>(buf + s.offset + 2);
        if (s.charset == CS_OCTETS)
            return QByteArray(p, len);
        return d.decode(p, len);
    }
    case SQL_TYPE_DATE:
        return dateFromServer(readAt<ISC_DATE>(buf, s.offset));
    case SQL_TYPE_TIME:
        return timeFromServer(readAt<ISC_TIME>(buf, s.offset));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = readAt<ISC_TIMESTAMP>(buf, s.offset);
        return QDateTime(dateFromServer(ts.timestamp_date), timeFromServer(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return readAt<FB_BOOLEAN>(buf, s.offset) != FB_FALSE;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAt<double>(buf, s.offset);
    case SQL_FLOAT:
        return double(readAt<float>(buf, s.offset));
    // Blobs are read through the current transaction in 32 KB segments until RESULT_NO_DATA.
    // Sub-type 1 is decoded as text and every other sub-type is returned as bytes.
    case SQL_BLOB: {
        ISC_QUAD id = readAt<ISC_QUAD>(buf, s.offset);
        fb::Status st;
        Database* db = &tr_->database();
        IAttachment* att = db->attachment();
        ITransaction* tra = tr_->handle();
        IBlob* blob = fb::blocking(db, [&] { return att->openBlob(&st, tra, &id, 0, nullptr); });
        fb::check(st, sql_);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = fb::blocking(db, [&] { return blob->getSegment(&st, sizeof chunk, chunk, &got); });
            if (st.failed()) {
                DatabaseError e = fb::toError(st, sql_);
                blob->release();
                throw e;
            }
            if (r == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, int(got));
        }
        fb::blocking(db, [&] { blob->close(&st); });
        if (st.failed())
            blob->release();
        if (s.subType == 1)
            return d.decode(data.constData(), int(data.size()));
        return data;
    }
    case SQL_NULL:
        return Value();
    default:
        throw DatabaseError::misuse(QStringLiteral("Unsupported column type %1").arg(s.type), sql_);
    }
}

// Collects the remaining rows of an open cursor. It returns an empty vector when no cursor is
// open.
std::vector<Row> Query::fetchAll()
{
    std::vector<Row> rows;
    while (next())
        rows.push_back(row_);
    return rows;
}

// Closes the cursor on the server and unregisters it from the transaction. It is called before
// every re-prepare, execute and transaction switch, so at most one cursor is open per Query.
void Query::close()
{
    if (d_->rs) {
        fb::Status st;
        IResultSet* rs = d_->rs;
        fb::blocking(&tr_->database(), [&] { rs->close(&st); });
        if (st.failed())
            rs->release();
        d_->rs = nullptr;
        tr_->unregisterCursor(this);
    }
    d_->dropAhead();
    eof_ = true;
}

// Used when the cursor can no longer be closed on the server. It only releases the handle and
// neither calls the server nor unregisters from the transaction.
void Query::cursorLost()
{
    if (d_->rs) {
        d_->rs->release();
        d_->rs = nullptr;
    }
    d_->dropAhead();
    eof_ = true;
}

bool Query::isOpen() const
{
    return d_->rs != nullptr;
}

int Query::columnCount()
{
    ensurePrepared();
    return int(d_->columns.size());
}

const Column& Query::column(int index)
{
    ensurePrepared();
    return d_->columns.at(size_t(index));
}

// Matches column aliases case-insensitively and returns the first match, or -1. Preparing on
// demand lets this work before execute().
int Query::indexOf(const QString& name) const
{
    const_cast<Query*>(this)->ensurePrepared();
    for (size_t i = 0; i < d_->columns.size(); ++i)
        if (d_->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Indexes the current row. After a non-select with no output, row_ is empty, so every index
// throws.
const Value& Query::value(int index) const
{
    if (index < 0 || size_t(index) >= row_.size())
        throw DatabaseError::misuse(QStringLiteral("Column index %1 out of range").arg(index), sql_);
    return row_[size_t(index)];
}

const Value& Query::value(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DatabaseError::misuse(QStringLiteral("Column %1 not found").arg(name), sql_);
    return value(i);
}

// Runs a statement once in a temporary Query. Any cursor it opens is closed by the destructor.
void Query::exec(Transaction& tr, const QString& sql)
{
    Query q(tr, sql);
    q.execute();
}

// Makes an SQL string literal by doubling each single quote. For example, it's becomes 'it''s'.
QString quoted(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace platform::db
