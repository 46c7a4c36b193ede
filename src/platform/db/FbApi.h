#pragma once

// Internal to platform/db: access to Firebird's OO API and its status vectors.

#include "DatabaseError.h"

#include <firebird/Interface.h>

#include <QString>

#include <type_traits>

namespace platform::db {
class Database;
}

namespace platform::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that owns its IStatus.
class Status : public Firebird::CheckStatusWrapper {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    bool failed() const { return (getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
};

// Builds the DatabaseError for a failed status.
DatabaseError toError(Status& st, const QString& sql = {}, DatabaseError::Kind fallback = DatabaseError::Kind::Other);

inline void check(Status& st, const QString& sql = {}, DatabaseError::Kind fallback = DatabaseError::Kind::Other)
{
    if (st.failed())
        throw toError(st, sql, fallback);
}

// The one guard around calls of the client library that may wait on the
// server (see LongWait.h): runs fn(ctx) here, or on the helper thread while
// this thread waits. `db` is the attachment the call belongs to (null when
// there is none yet); `attaching` says that it cannot be cancelled.
void runBlocking(Database* db, bool attaching, void (*fn)(void*), void* ctx);

// True when calls made here go through the helper thread (a handler is installed
// for this thread): callers may then do more work per call, such as fetching ahead.
bool guarded();

// blocking(db, [&] { return stmt->execute(&st, ...); }) returns what the call returns.
template <class F>
auto blocking(Database* db, F&& f, bool attaching = false)
{
    using Fn = std::remove_reference_t<F>;
    using R = std::invoke_result_t<Fn&>;
    if constexpr (std::is_void_v<R>) {
        runBlocking(db, attaching, [](void* c) { (*static_cast<Fn*>(c))(); }, &f);
    } else {
        struct Call {
            Fn* f;
            R result{};
        } call{&f};
        runBlocking(db, attaching, [](void* c) { auto* k = static_cast<Call*>(c); k->result = (*k->f)(); }, &call);
        return call.result;
    }
}

} // namespace platform::db::fb
