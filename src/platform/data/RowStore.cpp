/*
 * Keeps dataset rows either packed in arena chunks, copied from the query's raw row buffer, or as
 * vectors of Values in wide_ keyed by row id. setColumns must run before appendFetched, since it
 * computes each column's offset in the fixed part and the size of the null bitmap. A packed row is
 * the bitmap, then the fixed part, then a length-prefixed entry for each non-null text column;
 * decode reads it back, and blobs live in blobs_ by index. Editing a row moves its values to
 * wide_, and rows_ holds only the pointer, id and flag, so moving and reordering rows copies no
 * values.
 */
#include "RowStore.h"

#include <cstring>

namespace platform::data {

using db::Column;
using db::Value;

namespace {

// A row larger than this gets a chunk of exactly its own size.
constexpr size_t ChunkSize = 256 * 1024;

// memcpy reads values that may sit at unaligned offsets in the packed bytes.
template <typename T> T readAt(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Multiplies by ten n times, so n <= 0 gives 1.
std::int64_t pow10i(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

} // namespace

RowStore::~RowStore() = default;

// CHAR and VARCHAR are var and take no fixed bytes, blobs take a 4-byte index into blobs_, Null
// and Other take none, and other types keep their raw width. Example: INTEGER, VARCHAR and DATE
// with raw widths 4 get offsets 0, 4 and 4, fixedBytes_ 8 and bitmapBytes_ 1.
void RowStore::setColumns(const std::vector<db::RawColumn>& raw, bool utf8)
{
    // Clearing comes first because packed rows laid out for the old columns cannot be decoded with
    // the new ones.
    clear();
    utf8_ = utf8;
    cols_.clear();
    columnCount_ = int(raw.size());
    bitmapBytes_ = unsigned((raw.size() + 7) / 8);
    unsigned off = 0;
    for (const db::RawColumn& r : raw) {
        Col c;
        c.type = r.type;
        c.scale = r.scale;
        c.bytes = r.bytes;
        c.rawOffset = r.offset;
        c.rawWidth = r.width;
        c.rawNull = r.nullOffset;
        switch (r.type) {
        case Column::Type::Char:
        case Column::Type::Varchar:
            c.var = true;
            break;
        case Column::Type::TextBlob:
        case Column::Type::BinaryBlob:
            c.width = 4; // index into the side values
            break;
        case Column::Type::Null:
        case Column::Type::Other:
            c.width = 0;
            break;
        default:
            c.width = r.width;
            break;
        }
        c.offset = off;
        off += c.width;
        cols_.push_back(c);
    }
    fixedBytes_ = off;
}

// Leaves cols_ empty, so only rows added through insertValues can be held.
void RowStore::setColumnCount(int n)
{
    clear();
    cols_.clear();
    columnCount_ = n;
}

// Bump allocation: a new chunk starts when the current one cannot hold n, and the old chunk's tail
// stays unused. chunkUsed_ and chunkSize_ always describe the last chunk.
char* RowStore::allocate(size_t n)
{
    if (chunks_.empty() || chunkUsed_ + n > chunkSize_) {
        const size_t size = std::max(ChunkSize, n);
        chunks_.push_back(std::make_unique<char[]>(size));
        chunkUsed_ = 0;
        chunkSize_ = size;
        chunkBytes_ += size;
    }
    char* p = chunks_.back().get() + chunkUsed_;
    chunkUsed_ += n;
    return p;
}

void RowStore::appendFetched(db::Query& q)
{
    const unsigned char* msg = q.rawRow();
    // Size first: the texts' lengths.
    size_t size = bitmapBytes_ + fixedBytes_;
    for (const Col& c : cols_) {
        if (!c.var || readAt<std::int16_t>(reinterpret_cast<const char*>(msg + c.rawNull)))
            continue;
        size += 2;
        if (c.type == Column::Type::Varchar) {
            size += readAt<std::uint16_t>(reinterpret_cast<const char*>(msg + c.rawOffset));
        } else {
            // CHAR is counted at its full raw width here; trailing blanks are trimmed during the
            // copy.
            size += c.rawWidth; // trimmed below; an upper bound is enough here
        }
    }
    char* out = allocate(size);
    // Only the bitmap is zeroed, because each non-null column's fixed slot is written below and
    // slots of null columns are not read.
    std::memset(out, 0, bitmapBytes_);
    char* fixed = out + bitmapBytes_;
    char* var = fixed + fixedBytes_;
    for (size_t i = 0; i < cols_.size(); ++i) {
        const Col& c = cols_[i];
        const char* src = reinterpret_cast<const char*>(msg + c.rawOffset);
        if (readAt<std::int16_t>(reinterpret_cast<const char*>(msg + c.rawNull))) {
            // A null column sets bit i % 8 of byte i / 8 and writes nothing else, so a null text
            // adds no entry to the var part.
            out[i / 8] |= char(1 << (i % 8));
            continue;
        }
        if (c.var) {
            std::uint16_t len;
            const char* text;
            if (c.type == Column::Type::Varchar) {
                len = readAt<std::uint16_t>(src);
                text = src + 2;
            } else {
                len = std::uint16_t(c.rawWidth);
                text = src;
                // Trailing blanks are trimmed from CHAR text, except in bytes columns, which keep
                // them.
                if (!c.bytes)
                    while (len > 0 && text[len - 1] == ' ')
                        --len;
            }
            std::memcpy(var, &len, 2);
            std::memcpy(var + 2, text, len);
            var += 2 + len;
        } else if (c.type == Column::Type::TextBlob || c.type == Column::Type::BinaryBlob) {
            // Blobs are decoded at fetch time into blobs_, and the row stores only their index.
            const std::int32_t idx = std::int32_t(blobs_.size());
            blobs_.push_back(q.decode(int(i)));
            std::memcpy(fixed + c.offset, &idx, 4);
        } else if (c.width) {
            std::memcpy(fixed + c.offset, src, c.width);
        }
    }
    // Give back what the upper bound of trimmed CHAR columns did not use.
    chunkUsed_ -= size - size_t(var - out);
    // Every fetched or inserted row draws a new id from nextId_.
    rows_.push_back(Row{out, nextId_++, false});
}

// A text column is found by stepping past the entries of earlier non-null text columns, 2 length
// bytes plus the text each, so the cost grows with the column index.
Value RowStore::decode(const char* p, int col) const
{
    const Col& c = cols_[size_t(col)];
    if (p[col / 8] & (1 << (col % 8)))
        return Value();
    const char* fixed = p + bitmapBytes_;
    if (c.var) {
        const char* v = fixed + fixedBytes_;
        for (int i = 0; i < col; ++i) {
            const Col& o = cols_[size_t(i)];
            if (!o.var || (p[i / 8] & (1 << (i % 8))))
                continue;
            v += 2 + readAt<std::uint16_t>(v);
        }
        const std::uint16_t len = readAt<std::uint16_t>(v);
        if (c.bytes)
            return QByteArray(v + 2, len);
        return utf8_ ? QString::fromUtf8(v + 2, len) : QString::fromLatin1(v + 2, len);
    }
    const char* s = fixed + c.offset;
    switch (c.type) {
    case Column::Type::Smallint:
    case Column::Type::Integer:
    case Column::Type::Bigint:
    case Column::Type::Numeric: {
        // Integer-like values are widened to int64 according to their width; a positive scale
        // gives a Decimal, and a negative one multiplies, so raw 12 with scale -2 gives 1200.
        const std::int64_t v = c.width == 2 ? readAt<std::int16_t>(s) : c.width == 4 ? readAt<std::int32_t>(s) : readAt<std::int64_t>(s);
        if (c.scale > 0)
            return db::Decimal(v, c.scale);
        if (c.scale < 0)
            return Value(v * pow10i(-c.scale));
        return Value(v);
    }
    case Column::Type::Date:
        return db::Query::dateFromServer(readAt<std::int32_t>(s));
    case Column::Type::Time:
        return db::Query::timeFromServer(readAt<std::uint32_t>(s));
    case Column::Type::Timestamp:
        // A timestamp is two 4-byte halves, the date at s and the time at s + 4.
        return QDateTime(db::Query::dateFromServer(readAt<std::int32_t>(s)), db::Query::timeFromServer(readAt<std::uint32_t>(s + 4)));
    case Column::Type::Boolean:
        return *s != 0;
    case Column::Type::Double:
        return c.width == 4 ? double(readAt<float>(s)) : readAt<double>(s);
    case Column::Type::TextBlob:
    case Column::Type::BinaryBlob:
        return blobs_[size_t(readAt<std::int32_t>(s))];
    default:
        return Value();
    }
}

Value RowStore::value(int row, int col) const
{
    const Row& r = rows_[size_t(row)];
    // wide_.at() throws when no entry exists for the id.
    if (r.wide)
        return wide_.at(r.id)[size_t(col)];
    return decode(r.packed, col);
}

std::vector<Value> RowStore::values(int row) const
{
    const Row& r = rows_[size_t(row)];
    if (r.wide)
        return wide_.at(r.id);
    std::vector<Value> out;
    out.resize(size_t(columnCount_));
    for (int c = 0; c < columnCount_; ++c)
        out[size_t(c)] = decode(r.packed, c);
    return out;
}

quint32 RowStore::insertValues(int at, std::vector<Value> values)
{
    // Resizing pads with default Values or drops extra values; the new row is always wide.
    values.resize(size_t(columnCount_));
    Row r{nullptr, nextId_++, true};
    wide_[r.id] = std::move(values);
    rows_.insert(rows_.begin() + at, r);
    return r.id;
}

void RowStore::setValues(int i, std::vector<Value> values)
{
    values.resize(size_t(columnCount_));
    Row& r = rows_[size_t(i)];
    // An edited packed row becomes wide; its packed bytes stay in their chunk until clear().
    wide_[r.id] = std::move(values);
    r.wide = true;
}

void RowStore::remove(int i)
{
    if (rows_[size_t(i)].wide)
        wide_.erase(rows_[size_t(i)].id);
    rows_.erase(rows_.begin() + i);
}

void RowStore::moveRow(int from, int to)
{
    if (from == to)
        return;
    const Row r = rows_[size_t(from)];
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, r);
}

void RowStore::reorder(const std::vector<int>& order)
{
    // Each entry of order must be a valid old index; ids stay with their rows.
    std::vector<Row> rows;
    rows.reserve(rows_.size());
    for (int i : order)
        rows.push_back(rows_[size_t(i)]);
    rows_.swap(rows);
}

void RowStore::squeeze()
{
    rows_.shrink_to_fit();
    blobs_.shrink_to_fit();
}

void RowStore::clear()
{
    wide_.clear();
    rows_.clear();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = chunkBytes_ = 0;
    blobs_.clear();
}

size_t RowStore::memoryUsed() const
{
    // Counts the chunks' bytes minus the unused tail of the last chunk; each wide_ entry is
    // estimated, adding two pointers for the map node.
    size_t n = rows_.capacity() * sizeof(Row) + chunkBytes_ - (chunkSize_ - chunkUsed_);
    for (const auto& [id, v] : wide_)
        n += sizeof(id) + sizeof(std::vector<Value>) + v.capacity() * sizeof(Value) + 2 * sizeof(void*);
    n += blobs_.capacity() * sizeof(Value);
    return n;
}

} // namespace platform::data
