#pragma once

#include "DatabaseError.h"

#include <QString>
#include <atomic>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace platform::db {

class Transaction;

// How to attach: the account and the connection character set.
struct ConnectOptions {
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("bluehorse");
    QString charset = QStringLiteral("ISO8859_1");
    QString role;
    // Seconds to wait for a server to accept the attachment; 0 keeps the client's
    // own setting (ConnectionTimeout, 180 s unless configured).
    int connectTimeout = 0;
};

// One attachment to a Firebird database.
// A name without a host ("/data/estoque.fdb", "C:\dados\estoque.fdb") opens the
// file in-process through the embedded engine; "host:path" (or "host/port:path")
// goes to a Firebird server.
class Database {
public:
    using Options = ConnectOptions;

    Database() = default;
    explicit Database(const QString& name, Options options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseName(const QString& name) { name_ = name; }
    const QString& databaseName() const { return name_; }
    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    // Attaches. Throws DatabaseError (kind Connection) with the server's message.
    void open();
    // Rolls back every active transaction of this attachment and detaches. Never throws.
    void close();
    bool isConnected() const { return attachment_ != nullptr; }

    // Both may be called from any thread while another one waits on this attachment.
    // Asks the server to cancel the operation running on the attachment: the call
    // fails with DatabaseError kind Cancelled, the statement's changes are undone and
    // the transaction stays usable. A server that does not answer never sees it.
    void cancelOperation();
    // Closes the connection on this side at once: the waiting call fails with a
    // connection error, and the server rolls back what the attachment had not
    // committed when it notices. The attachment is lost (close() it). Remote only.
    void breakConnection();

    // Creates a new, empty database file (page size 8192, dialect 3, default character set ISO8859_1).
    static void create(const QString& name, const Options& options = {});
    // Drops a database (the file is removed by the engine). Throws DatabaseError.
    static void drop(const QString& name, const Options& options = {});

    // True when name designates a server ("host:path"); false for a local file path, Windows drive letters included.
    static bool isRemoteName(const QString& name);

    Firebird::IAttachment* attachment() const;           // throws when not connected or broken
    Firebird::IAttachment* attachmentOrNull() const { return attachment_; }
    // Changes every time the database is attached again; statements prepared before are stale.
    unsigned generation() const { return generation_; }

private:
    friend class Transaction;
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);

    QString name_;
    Options options_;
    Firebird::IAttachment* attachment_ = nullptr;
    std::atomic<bool> broken_{false}; // breakConnection() was called: only close() is left
    unsigned generation_ = 0;
    std::vector<Transaction*> transactions_;
};

} // namespace platform::db
