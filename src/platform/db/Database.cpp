/*
 * Owns one Firebird attachment for a database name and its options, with static helpers that
 * create and drop a database. Engine calls that may wait go through fb::blocking, and a failed
 * status is turned into a DatabaseError. Transactions register themselves with the Database;
 * close() rolls back each active one and tells each that the attachment is gone before detaching.
 * breakConnection aborts a remote connection and sets broken_, after which attachment() refuses
 * use until close().
 */
#include "Database.h"

#include "FbApi.h"
#include "Transaction.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform::db {

using namespace Firebird;

namespace {

// Builds a database parameter block.
class Dpb {
public:
    // Status failures are checked once at the end. The builder is disposed in the destructor, so
    // the pointer from buffer() is valid only while the Dpb lives. Creating a database adds
    // dialect 3, 8192-byte pages and ISO8859_1 as its character set.
    Dpb(const Database::Options& o, bool creating)
    {
        fb::Status st;
        b_ = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        b_->insertString(&st, isc_dpb_user_name, o.user.toLatin1().constData());
        b_->insertString(&st, isc_dpb_password, o.password.toLatin1().constData());
        b_->insertString(&st, isc_dpb_lc_ctype, o.charset.toLatin1().constData());
        if (o.connectTimeout > 0)
            b_->insertInt(&st, isc_dpb_connect_timeout, o.connectTimeout);
        if (!o.role.isEmpty())
            b_->insertString(&st, isc_dpb_sql_role_name, o.role.toLatin1().constData());
        if (creating) {
            b_->insertInt(&st, isc_dpb_sql_dialect, 3);
            b_->insertInt(&st, isc_dpb_page_size, 8192);
            b_->insertString(&st, isc_dpb_set_db_charset, "ISO8859_1");
        }
        fb::check(st);
    }
    ~Dpb() { b_->dispose(); }
    unsigned length()
    {
        fb::Status st;
        return b_->getBufferLength(&st);
    }
    const unsigned char* buffer()
    {
        fb::Status st;
        return b_->getBuffer(&st);
    }

private:
    IXpbBuilder* b_;
};

QByteArray nameBytes(const QString& name)
{
    // Database names travel in the client's file-name encoding.
    return name.toLocal8Bit();
}

} // namespace

Database::Database(const QString& name, Options options) : name_(name), options_(std::move(options)) {}

Database::~Database()
{
    close();
}

// Example: "C:\x.fdb" matches the drive pattern and is local; "server:/x.fdb" has its colon at
// index 6 and is remote; "x.fdb" has no colon and is local.
bool Database::isRemoteName(const QString& name)
{
    // "C:\x.fdb" and "C:/x.fdb" are local (a drive letter); "host:path", "host/3050:path", "1.2.3.4:path" are remote.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(name).hasMatch())
        return false;
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon > 0;
}

void Database::open()
{
    // Opening a Database that is already attached does nothing.
    if (attachment_)
        return;
    if (name_.isEmpty())
        throw DatabaseError(QStringLiteral("Database name is empty"), DatabaseError::Kind::Connection);
    Dpb dpb(options_, false);
    fb::Status st;
    const QByteArray n = nameBytes(name_);
    const unsigned len = dpb.length();
    const unsigned char* buf = dpb.buffer();
    IAttachment* att = fb::blocking(
        this, [&] { return fb::provider()->attachDatabase(&st, n.constData(), len, buf); }, true);
    // On failure any attachment returned is released, and attachment_ stays null.
    if (st.failed()) {
        if (att)
            att->release();
        throw fb::toError(st, {}, DatabaseError::Kind::Connection);
    }
    attachment_ = att;
    // generation_ goes up by one on each successful open.
    ++generation_;
}

void Database::close()
{
    if (!attachment_)
        return;
    // The loop runs over a copy, so transactions_ may change while it runs. Rollback errors are
    // swallowed so that every transaction still gets lostAttachment().
    for (Transaction* t : std::vector<Transaction*>(transactions_)) {
        try {
            if (t->isActive())
                t->rollback();
        } catch (...) {
        }
        t->lostAttachment();
    }
    // Forgotten first: a cancel pressed while the detach waits must not reach the
    // attachment that the detach is freeing.
    IAttachment* att = attachment_;
    attachment_ = nullptr;
    broken_ = false;
    fb::Status st;
    fb::blocking(this, [&] { att->detach(&st); });
    if (st.failed())
        att->release(); // the connection is gone anyway; drop our reference
}

// Creates the database and detaches at once; opening it afterwards is a separate step.
void Database::create(const QString& name, const Options& options)
{
    Dpb dpb(options, true);
    fb::Status st;
    const QByteArray n = nameBytes(name);
    const unsigned len = dpb.length();
    const unsigned char* buf = dpb.buffer();
    IAttachment* att = fb::blocking(
        nullptr, [&] { return fb::provider()->createDatabase(&st, n.constData(), len, buf); }, true);
    if (st.failed()) {
        if (att)
            att->release();
        throw fb::toError(st, {}, DatabaseError::Kind::Connection);
    }
    fb::blocking(nullptr, [&] { att->detach(&st); }, true);
    fb::check(st);
}

void Database::drop(const QString& name, const Options& options)
{
    // A temporary Database supplies the attachment. attachment_ is cleared before the drop so that
    // the destructor's close() has nothing to detach once the drop succeeds.
    Database db(name, options);
    db.open();
    fb::Status st;
    IAttachment* att = db.attachment_;
    db.attachment_ = nullptr;
    fb::blocking(&db, [&] { att->dropDatabase(&st); });
    if (st.failed()) {
        db.attachment_ = att; // still attached: close() detaches it
        throw fb::toError(st);
    }
}

void Database::cancelOperation()
{
    IAttachment* att = attachment_;
    if (!att)
        return;
    fb::Status st;
    // fb_cancel_raise makes the running call fail with an error; the status of the cancel itself
    // is ignored.
    att->cancelOperation(&st, fb_cancel_raise);
    // Nothing running, or the engine refuses: there is nothing to cancel.
}

void Database::breakConnection()
{
    IAttachment* att = attachment_;
    // Only remote connections are aborted; broken_ is set before the abort so that attachment()
    // refuses any further use.
    if (!att || !isRemoteName(name_))
        return;
    broken_ = true;
    fb::Status st;
    att->cancelOperation(&st, fb_cancel_abort);
}

IAttachment* Database::attachment() const
{
    if (!attachment_)
        throw DatabaseError::misuse(QStringLiteral("Database not connected"));
    if (broken_) // nothing but rollback and detach may still touch a connection closed by force
        throw DatabaseError(QStringLiteral("Error reading data from the connection.\nconnection shutdown"),
                            DatabaseError::Kind::Connection, {isc_net_read_err, isc_shutdown});
    return attachment_;
}

void Database::registerTransaction(Transaction* t)
{
    transactions_.push_back(t);
}

void Database::unregisterTransaction(Transaction* t)
{
    // Erase-remove takes out every occurrence of t.
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

} // namespace platform::db
