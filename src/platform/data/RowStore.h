#pragma once

// Internal to platform/data: the rows of a dataset in a compact form.
//
// Rows read from the database are kept as packed bytes in large chunks: a null
// bitmap, the fixed-size values as the server sent them, then every text as a
// length and its bytes. Rows created or changed in memory are kept as Values.
// A row costs little more than the size of its values, so that datasets of a
// hundred thousand rows stay small.

#include "platform/db/Query.h"

#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::data {

class RowStore {
public:
    struct Row {
        const char* packed = nullptr;
        quint32 id = 0;
        bool wide = false; // its values live in wide_ (created or changed in memory)
    };

    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Columns described by a statement (rows can be packed) or only counted (rows are Values).
    void setColumns(const std::vector<db::RawColumn>& raw, bool utf8);
    void setColumnCount(int n);
    int columnCount() const { return columnCount_; }

    int size() const { return int(rows_.size()); }
    const Row& row(int i) const { return rows_[size_t(i)]; }
    quint32 idAt(int i) const { return rows_[size_t(i)].id; }

    // Appends the row the query just fetched (nextRaw()).
    void appendFetched(db::Query& q);
    // Inserts a row of values at a position; returns its id.
    quint32 insertValues(int at, std::vector<db::Value> values);
    void setValues(int i, std::vector<db::Value> values);
    void remove(int i);
    void clear();
    // Gives back the spare capacity once every row is in.
    void squeeze();
    void moveRow(int from, int to);
    // Puts the rows in the given order (order[i] is the old index of the new row i); ids stay.
    void reorder(const std::vector<int>& order);

    db::Value value(int row, int col) const;
    std::vector<db::Value> values(int row) const;

    // Bytes held (rows, chunks, side values), for the benchmarks.
    size_t memoryUsed() const;

private:
    struct Col {
        db::Column::Type type = db::Column::Type::Other;
        unsigned width = 0;  // bytes in the fixed part (0 for texts and columns that are always null)
        int scale = 0;
        bool bytes = false;
        bool var = false;
        unsigned offset = 0; // in the fixed part
        unsigned rawWidth = 0;
        unsigned rawOffset = 0;
        unsigned rawNull = 0;
    };
    char* allocate(size_t n);
    db::Value decode(const char* p, int col) const;

    std::vector<Col> cols_;
    int columnCount_ = 0;
    unsigned bitmapBytes_ = 0;
    unsigned fixedBytes_ = 0;
    bool utf8_ = false;
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkUsed_ = 0;
    size_t chunkSize_ = 0;
    size_t chunkBytes_ = 0;
    std::vector<db::Value> blobs_;
    std::unordered_map<quint32, std::vector<db::Value>> wide_;
    quint32 nextId_ = 1;
};

} // namespace platform::data
