#pragma once

#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace platform::db {

class Database;
class Query;

// A transaction on one attachment: read committed, record version, and by
// default no wait (a row held by another transaction fails at once).
// setLockTimeout(seconds) makes it wait up to that long for the other
// transaction to end instead; it applies from the next start. It starts on demand (the first statement run on it starts it), and several
// transactions may be active on the same attachment at once.
// A commit or rollback closes every cursor still open on it; a commit
// retaining keeps the transaction and its cursors.
// Destroying an active transaction rolls it back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const { return *db_; }

    void start();            // throws when already active
    void ensureStarted();    // starts when not active
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return tra_ != nullptr; }

    // 0 (the default) is no wait; more waits up to that many seconds for a row
    // or key held by another transaction. Takes effect when the transaction next starts.
    void setLockTimeout(int seconds);
    int lockTimeout() const { return lockTimeout_; }

    Firebird::ITransaction* handle();

    // Called when the transaction ends (commit or rollback, not the retaining
    // kinds, nor the end of the attachment): datasets bound to it close then.
    int addEndListener(std::function<void()> listener);
    void removeEndListener(int id);

private:
    friend class Database;
    friend class Query;
    void registerCursor(Query* q);
    void unregisterCursor(Query* q);
    void closeCursors();
    void lostAttachment(); // the attachment went away: forget the handle

    Database* db_;
    Firebird::ITransaction* tra_ = nullptr;
    int lockTimeout_ = 0;
    std::vector<Query*> cursors_;
    std::vector<std::pair<int, std::function<void()>>> endListeners_;
    int nextListener_ = 1;
    void notifyEnd();
};

} // namespace platform::db
