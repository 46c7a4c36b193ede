#pragma once

#include "Field.h"

#include "platform/db/Query.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <vector>

namespace platform::db {
class Database;
class Transaction;
} // namespace platform::db

namespace platform::data {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// The four statements through which a dataset writes its table. Parameters name
// the fields: :FIELD is the current value, :OLD_FIELD the value read from the
// database (before this change).
//
// The modify statement is written in full ("update T set A = :A, B = :B, ...
// where K = :OLD_K"). With changedColumnsOnly (the default) the dataset does not
// run it as written: it keeps only the assignments of the columns the user
// changed and adds, for each of them, the condition that the column still holds
// the value read ("and A is not distinct from :OLD_A"). A record changed in
// nothing writes nothing; an update that finds no row under those conditions
// means someone else changed one of those columns meanwhile (UpdateConflict).
// A modify statement of another shape (an assignment that is not "COLUMN =
// :COLUMN") is run as written.
struct UpdateSql {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString refreshSql;
    bool changedColumnsOnly = true;
};

// A key taken from a database generator when a new record is posted.
struct GeneratorField {
    QString field;
    QString generator;
    int increment = 1;
    bool isSet() const { return !field.isEmpty() && !generator.isEmpty(); }
};

struct Bookmark {
    quint32 id = 0;
    bool isValid() const { return id != 0; }
    friend bool operator==(Bookmark a, Bookmark b) { return a.id == b.id; }
};

enum class LocateOption { None = 0, CaseInsensitive = 1, PartialKey = 2 };
inline LocateOption operator|(LocateOption a, LocateOption b) { return LocateOption(int(a) | int(b)); }
inline bool hasOption(LocateOption set, LocateOption o) { return (int(set) & int(o)) != 0; }

class RowStore;
struct FilterNode;

// A refusal of the data layer (a required field without a value, a value that
// does not fit, an operation on a closed dataset), in the user's language.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A save refused because another user changed, meanwhile, a column this one
// changed too (or removed the record). Nothing of the save was written; the
// record is back in edit with the typed values and shows the other user's
// values in the columns this user left alone.
class UpdateConflict : public DataError {
public:
    UpdateConflict();
};

// Rows of a statement (or, in MemDataSet, rows kept in memory) with a cursor,
// a state and the fields that describe them. Screens rewrite its SQL text, open
// it, move through it, edit it and post; with cached updates the changes wait in
// memory until applyUpdates() writes them through the UpdateSql statements.
//
// Business rules attach through the event callbacks; a callback that refuses
// throws platform::Abort (after showing its message), which ends the action and
// leaves the dataset as it was. Bound controls listen to the signals.
class DataSet : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(DataSet&)>;

    explicit DataSet(QObject* parent = nullptr);
    DataSet(db::Transaction& transaction, const QString& sql = {}, QObject* parent = nullptr);
    ~DataSet() override;

    // --- connection and statement
    db::Transaction* transaction() const { return transaction_; }
    void setTransaction(db::Transaction* t);
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql); // closes the dataset first
    // Named parameters (:NAME) of the statement; values survive reopening.
    void setParam(const QString& name, const db::Value& value);
    db::Value param(const QString& name) const;
    QStringList paramNames() const;
    // Rows are all fetched when the dataset opens (the default) or as the cursor
    // reaches them.
    void setFetchOnDemand(bool onDemand) { fetchOnDemand_ = onDemand; }
    void fetchAll();
    // True when the open dataset holds every row of its statement.
    bool allFetched() const { return isActive() && allFetched_; }

    // --- open and close
    void open();
    // Opens as open() does (fields described, events run, state Browse) without running the
    // statement: for a statement the caller knows returns no row (a " where 0=1 " screen opening).
    void openEmpty();
    // Runs the statement (an insert, update, delete or procedure) without opening the dataset.
    void execSql();
    int rowsAffected() const { return rowsAffected_; }
    void close();
    bool isActive() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    bool isEditing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    // Reopens with the same statement and parameters, staying on the same key when it is still there.
    void reopen();

    // --- fields
    const std::vector<Field*>& fields() const { return fieldList_; }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const; // throws std::runtime_error "Campo 'X' não encontrado"
    Field& field(int index) const { return *fieldList_.at(size_t(index)); }
    int fieldCount() const { return int(fieldList_.size()); }
    // Declares a data field before opening, so that its settings are there from
    // the start; returns the Field (the same object after every open).
    Field& declareField(const QString& name);
    Field& addLookupField(const QString& name, const QString& keyFields, DataSet* lookupDataSet,
                          const QString& lookupKeyFields, const QString& lookupResultField);
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);
    // For MemDataSet and tests: a data field of a given type (no statement describes it).
    Field& addDataField(const QString& name, FieldType type, int size = 0, int scale = 0);

    // --- cursor
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    int recNo() const { return cur_; } // 0-based index of the current record, -1 when empty
    void setRecNo(int index);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    // Finds the first record whose fields (names separated by ';') equal the values; makes it current.
    bool locate(const QString& fields, const QList<db::Value>& values, LocateOption options = LocateOption::None);
    // The value of resultField in the first record matching, without moving the cursor; null when none.
    db::Value lookup(const QString& fields, const QList<db::Value>& values, const QString& resultField);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);

    // --- filter: comparisons (=, <>, <, >, <=, >=) of a field with a number, a quoted
    // text or NULL, joined by and / or, with parentheses: "id_produto = 5 and grupo <> -1".
    void setFilter(const QString& expression);
    const QString& filter() const { return filter_; }
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }

    // --- editing
    void insert();  // a new record before the current one
    void append();  // a new record at the end
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }
    bool modified() const { return modified_; }

    // --- writing to the database
    void setUpdateObject(const UpdateSql* updates) { updateSql_ = updates; }
    const UpdateSql* updateObject() const { return updateSql_; }
    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    bool updatesPending() const;
    // Writes every pending change; on failure nothing of this call was written, the
    // database error (or UpdateConflict) is rethrown, and the record posted last is
    // back in edit (or insert) with its typed values when the cursor is still on it,
    // so that the refused change is on screen, not waiting unseen for the next
    // save. Other rows' changes stay pending.
    void applyUpdates();
    void cancelUpdates();
    void setGeneratorField(const GeneratorField& g) { generator_ = g; }
    const GeneratorField& generatorField() const { return generator_; }
    // Re-reads the current record with the refresh statement (or the one given).
    void refreshRecord();
    void refreshRecord(const QString& sql);

    // --- events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event beforeScroll, afterScroll, onCalcFields;

    // --- for item models: rows by index without moving the cursor.
    db::Value valueAt(int row, const Field& field);
    QString displayTextAt(int row, const Field& field);
    // Keeps the signals back while a batch of changes runs; the last enable sends one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // Bytes the rows take in memory (for the benchmarks).
    size_t rowMemory() const;

    // Internal: current value of a field (used by Field).
    db::Value currentValue(const Field& f);
    void setCurrentValue(Field& f, const db::Value& v);

signals:
    void stateChanged();
    void dataChanged(platform::data::Field* field); // a value of the current record changed; null: all of it
    void scrolled(int row);                         // the current record moved
    void rowsReset();                               // opened, closed, refreshed, filtered
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void updatesApplied(); // applyUpdates() wrote the pending changes

protected:
    // MemDataSet opens without a statement.
    virtual void openRows();
    virtual bool hasStatement() const { return true; }
    // After a record was posted (MemDataSet keeps its order).
    virtual void afterRowsChanged();
    void prepareStore(const std::vector<db::RawColumn>* raw);

protected:
    friend class Field;
    struct Pending;
    void setState(DataSetState s);
    int rowAt(int visibleIndex) const; // store index of a visible record
    int visibleCount();
    void ensureFetched(int visibleIndex);
    bool fetchMore(int count);
    void rebuildView();
    bool matchesFilter(int storeRow);
    void checkActive() const;
    void checkBrowse();
    void doScroll(int newCur, bool force = false);
    void checkRequired();
    void beginInsert(bool atEnd);
    void writeRow(int storeRow, const QString& sql, bool withOld, const std::vector<db::Value>* oldValues);
    void bindFields(db::Query& q, const std::function<db::Value(bool old, size_t column)>& value);
    // Writes a changed row through the modify statement (narrowed to the changed
    // columns when the statement allows it); throws UpdateConflict when the narrowed
    // update finds no row.
    void writeModify(const std::vector<db::Value>& read, const std::vector<db::Value>& values);
    QString narrowedModify(const std::vector<db::Value>& read, const std::vector<db::Value>& values, bool& nothing) const;
    // After a conflict: reads the row again by key (from the values read before) and
    // merges: columns the user changed keep the typed values, the others take the
    // database's. Returns the values now read (or `read` when the row is gone).
    std::vector<db::Value> reread(const std::vector<db::Value>& read, std::vector<db::Value>& values);
    // Gives the record posted last back to the edit buffer after a failed apply.
    bool reopenLastPost();
    // After a failed apply: back to the savepoint, the last post reopened, the
    // conflicting row (store index, or -1) read again.
    void rollbackApply(int conflictRow);
    db::Value rowValue(int storeRow, const Field& f);
    db::Value lookupValue(const Field& f, int storeRow);
    void computeCalculated(int storeRow);
    void emitReset();
    void invalidateLookupIndexes();
    std::vector<Field*> splitFields(const QString& names) const;

    db::Transaction* transaction_ = nullptr;
    int endListener_ = 0;
    QString sql_;
    std::map<QString, db::Value> params_;
    bool fetchOnDemand_ = false;
    bool semLinhas_ = false; // openEmpty(): describe the statement without running it
    std::unique_ptr<db::Query> query_;
    bool allFetched_ = true;
    int rowsAffected_ = 0;

    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> ownedFields_;
    std::vector<Field*> fieldList_;
    std::unique_ptr<RowStore> store_;
    std::vector<int> view_; // store rows in view order (filtered or not)
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    // edit buffer
    std::vector<db::Value> buffer_;
    std::vector<db::Value> calcBuffer_;
    int calcRow_ = -2;
    static constexpr int NoContext = -100;
    int contextRow_ = NoContext; // the row calculated and model reads look at, instead of the cursor
    bool inCalc_ = false;
    bool modified_ = false;
    int insertedAt_ = -1; // view index of the record being inserted

    QString filter_;
    bool filtered_ = false;
    std::shared_ptr<struct FilterNode> filterTree_;

    const UpdateSql* updateSql_ = nullptr;
    bool cachedUpdates_ = false;
    bool autoEdit_ = true;
    GeneratorField generator_;
    std::unique_ptr<Pending> pending_;
    struct LastPost {
        quint32 id = 0;
        bool inserted = false;     // posted from the insert state
        bool newOriginal = false;  // the post created the row's pending entry
        std::vector<db::Value> before; // the row's values before that post
    } lastPost_;

    int disabled_ = 0;
    struct LookupIndex;
    std::map<const Field*, std::shared_ptr<LookupIndex>> lookupIndexes_;
    std::vector<DataSet*> lookupUsers_; // datasets whose lookup fields read this one
};

// A dataset without a statement: declared fields, rows in memory, optionally kept
// ordered by some of its fields.
class MemDataSet : public DataSet {
    Q_OBJECT
public:
    explicit MemDataSet(QObject* parent = nullptr) : DataSet(parent) {}
    // Fields (names separated by ';') the rows are kept ordered by; empty: insertion order.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return indexFields_; }
    void emptyDataSet();

protected:
    void openRows() override;
    bool hasStatement() const override { return false; }
    void afterRowsChanged() override;

private:
    void sortRows();
    QString indexFields_;
};

} // namespace platform::data
