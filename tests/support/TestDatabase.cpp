/*
 * Each TestDatabase creates its database file in the fixture's temporary folder and keeps one
 * attachment open for the fixture's lifetime. attachAgain, execElsewhere and valueElsewhere each
 * open a separate attachment for every call, so their work is committed or read apart from the
 * fixture's own attachment and its transactions.
 */
#include "TestDatabase.h"

#include "db/SchemaInstaller.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>

using platform::db::Database;

TestDatabase::TestDatabase(Content content)
{
    path_ = dir_.filePath(QStringLiteral("test.fdb"));
    if (content == Content::Schema)
        schema::createDatabase(path_);
    else
        Database::create(path_);
    db_ = std::make_unique<Database>(path_);
    db_->open();
}

TestDatabase::~TestDatabase()
{
    // The fixture's attachment is closed before the file is removed.
    db_->close();
    QFile::remove(path_);
}

std::unique_ptr<Database> TestDatabase::attachAgain() const
{
    auto db = std::make_unique<Database>(path_);
    db->open();
    return db;
}

void TestDatabase::execElsewhere(const QString& sql) const
{
    auto db = attachAgain();
    platform::db::Transaction tr(*db);
    platform::db::Query::exec(tr, sql);
    tr.commit();
}

platform::db::Value TestDatabase::valueElsewhere(const QString& sql) const
{
    auto db = attachAgain();
    platform::db::Transaction tr(*db);
    platform::db::Query q(tr, sql);
    q.open();
    // With no row, a default-constructed Value is returned, which the header calls null.
    return q.next() ? q.value(0) : platform::db::Value();
}
