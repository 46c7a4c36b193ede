/*
 * Manages one server transaction handle for a Database, started on demand and ended by commit or
 * rollback. Ending it runs the end listeners, then closes the registered queries, then asks the
 * server; the retaining variants leave the handle, the cursors and the listeners as they are.
 * Queries register while they hold a cursor, so the transaction can close them or, when the
 * attachment is lost or the object is destroyed, tell them their cursor is gone.
 */
#include "Transaction.h"

#include "Database.h"
#include "FbApi.h"
#include "Query.h"

#include <algorithm>

namespace platform::db {

using namespace Firebird;

Transaction::Transaction(Database& db) : db_(&db)
{
    db_->registerTransaction(this);
}

Transaction::~Transaction()
{
    try {
        if (isActive())
            rollback();
        else
            notifyEnd(); // datasets bound to it close
    } catch (...) {
    }
    // A copy is walked because cursorLost may remove the query from cursors_.
    for (Query* q : std::vector<Query*>(cursors_))
        q->cursorLost();
    db_->unregisterTransaction(this);
}

void Transaction::start()
{
    if (tra_)
        throw DatabaseError::misuse(QStringLiteral("Transaction is already active"));
    // Then either a lock wait with a four-byte little-endian timeout, or no wait. Example: 300
    // seconds is 0x12C, written as 44, 1, 0, 0.
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version};
    if (lockTimeout_ > 0) {
        const unsigned v = unsigned(lockTimeout_);
        tpb.insert(tpb.end(), {isc_tpb_wait, isc_tpb_lock_timeout, 4, (unsigned char)(v & 0xff), (unsigned char)((v >> 8) & 0xff),
                               (unsigned char)((v >> 16) & 0xff), (unsigned char)((v >> 24) & 0xff)});
    } else {
        tpb.push_back(isc_tpb_nowait);
    }
    fb::Status st;
    IAttachment* att = db_->attachment();
    ITransaction* t = fb::blocking(db_, [&] { return att->startTransaction(&st, unsigned(tpb.size()), tpb.data()); });
    fb::check(st);
    tra_ = t;
}

void Transaction::setLockTimeout(int seconds)
{
    // Negative values become 0, which means no wait.
    lockTimeout_ = seconds > 0 ? seconds : 0;
}

void Transaction::ensureStarted()
{
    if (!tra_)
        start();
}

int Transaction::addEndListener(std::function<void()> listener)
{
    endListeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    return nextListener_++;
}

void Transaction::removeEndListener(int id)
{
    endListeners_.erase(std::remove_if(endListeners_.begin(), endListeners_.end(), [id](const auto& l) { return l.first == id; }),
                        endListeners_.end());
}

void Transaction::notifyEnd()
{
    // A copy, so a listener may add or remove listeners while the list runs.
    const auto listeners = endListeners_;
    for (const auto& l : listeners)
        l.second();
}

void Transaction::commit()
{
    if (!tra_)
        return;
    // Listeners run before the cursors close and before the server commits, while the handle is
    // still set.
    notifyEnd();
    closeCursors();
    fb::Status st;
    fb::blocking(db_, [&] { tra_->commit(&st); });
    fb::check(st);
    tra_ = nullptr;
}

void Transaction::commitRetaining()
{
    if (!tra_)
        return;
    fb::Status st;
    fb::blocking(db_, [&] { tra_->commitRetaining(&st); });
    fb::check(st);
}

void Transaction::rollback()
{
    if (!tra_)
        return;
    notifyEnd();
    closeCursors();
    fb::Status st;
    fb::blocking(db_, [&] { tra_->rollback(&st); });
    // The handle is released and cleared before the error is thrown, so the transaction reads as
    // inactive afterwards.
    if (st.failed()) {
        // A lost connection cannot roll back; the server does it. Forget the handle either way.
        DatabaseError e = fb::toError(st);
        tra_->release();
        tra_ = nullptr;
        throw e;
    }
    tra_ = nullptr;
}

void Transaction::rollbackRetaining()
{
    if (!tra_)
        return;
    fb::Status st;
    fb::blocking(db_, [&] { tra_->rollbackRetaining(&st); });
    fb::check(st);
}

ITransaction* Transaction::handle()
{
    ensureStarted();
    return tra_;
}

void Transaction::registerCursor(Query* q)
{
    // A query registered twice is kept once.
    if (std::find(cursors_.begin(), cursors_.end(), q) == cursors_.end())
        cursors_.push_back(q);
}

void Transaction::unregisterCursor(Query* q)
{
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), q), cursors_.end());
}

void Transaction::closeCursors()
{
    for (Query* q : std::vector<Query*>(cursors_))
        q->close();
    cursors_.clear();
}

void Transaction::lostAttachment()
{
    // cursorLost instead of close, and the handle is released without asking the server to end it.
    for (Query* q : std::vector<Query*>(cursors_))
        q->cursorLost();
    cursors_.clear();
    if (tra_) {
        tra_->release();
        tra_ = nullptr;
    }
}

} // namespace platform::db
