#pragma once

// Internal to platform/db: access to Firebird's OO API and its status vectors.

#include "DatabaseError.h"

#include <firebird/Interface.h>

#include <QString>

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

} // namespace platform::db::fb
