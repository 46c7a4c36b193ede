#include "FbApi.h"

#include <QStringList>

#include <algorithm>

namespace platform::db {

DatabaseError::DatabaseError(const QString& message, Kind kind, std::vector<std::intptr_t> codes, const QString& sql)
    : std::runtime_error(message.toStdString()), message_(message), kind_(kind), codes_(std::move(codes)), sql_(sql)
{
}

bool DatabaseError::hasCode(std::intptr_t code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

DatabaseError DatabaseError::misuse(const QString& message, const QString& sql)
{
    return DatabaseError(message, Kind::Misuse, {}, sql);
}

namespace fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    // The dispatcher routes a name to the remote or the embedded engine.
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status() : Firebird::CheckStatusWrapper(master()->getStatus()) {}

Status::~Status()
{
    dispose();
}

namespace {

DatabaseError::Kind classify(const std::vector<std::intptr_t>& codes, DatabaseError::Kind fallback)
{
    using K = DatabaseError::Kind;
    for (std::intptr_t c : codes) {
        switch (c) {
        case isc_lock_conflict:
        case isc_lock_timeout:
        case isc_update_conflict:
        case isc_deadlock:
            return K::LockConflict;
        case isc_unique_key_violation:
        case isc_no_dup:
            return K::UniqueViolation;
        case isc_foreign_key:
            return K::ForeignKeyViolation;
        case isc_not_valid:
        case isc_check_constraint:
            return K::ValidationError;
        case isc_arith_except:
        case isc_string_truncation:
        case isc_numeric_out_of_range:
            return K::Truncation;
        case isc_cancelled:
            return K::Cancelled;
        case isc_login:
        case isc_network_error:
        case isc_io_error:
        case isc_bad_db_format:
        case isc_unavailable:
        case isc_net_connect_err:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_shutdown:
            return K::Connection;
        default:
            break;
        }
    }
    return fallback;
}

} // namespace

DatabaseError toError(Status& st, const QString& sql, DatabaseError::Kind fallback)
{
    // Collect the error codes (isc_arg_gds entries) of the status vector.
    std::vector<std::intptr_t> codes;
    const std::intptr_t* v = st.getErrors();
    while (v && *v != isc_arg_end) {
        const std::intptr_t tag = v[0];
        if (tag == isc_arg_gds)
            codes.push_back(v[1]);
        v += (tag == isc_arg_cstring) ? 3 : 2;
    }

    char buf[4096];
    util()->formatStatus(buf, sizeof buf, &st);
    // formatStatus starts every line after the first with "-"; keep the texts, one per line.
    QStringList lines = QString::fromLatin1(buf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines) {
        if (l.startsWith(QLatin1Char('-')))
            l.remove(0, 1);
    }
    QString message = lines.join(QLatin1Char('\n'));
    if (message.isEmpty())
        message = QStringLiteral("unknown database error");
    st.init();
    DatabaseError::Kind kind = classify(codes, fallback);
    // A database exception whose text says "lock conflict" (raised by server code that
    // met a row or key another transaction holds) is that situation too.
    if (kind == fallback && std::find(codes.begin(), codes.end(), std::intptr_t(isc_except)) != codes.end()
        && message.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive))
        kind = DatabaseError::Kind::LockConflict;
    // Firebird 3 reports a row held by another transaction, to a "no wait" transaction
    // and to one whose lock timeout ran out alike, as "deadlock / update conflicts with
    // concurrent update"; the servers the suite grew up with put "lock conflict on no
    // wait transaction" first, and the program recognises the situation by that line.
    // Keep the server's lines and give them that first line when it is missing.
    if (kind == DatabaseError::Kind::LockConflict
        && std::find(codes.begin(), codes.end(), std::intptr_t(isc_lock_conflict)) == codes.end())
        message.prepend(QStringLiteral("lock conflict on no wait transaction\n"));
    // A cancelled operation is reported to the user as such; the server's line follows.
    if (kind == DatabaseError::Kind::Cancelled)
        message.prepend(QStringLiteral("Operação cancelada pelo usuário.\n"));
    return DatabaseError(message, kind, std::move(codes), sql);
}

} // namespace fb
} // namespace platform::db
