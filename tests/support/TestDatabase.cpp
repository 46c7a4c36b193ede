#include "TestDatabase.h"

#include "db/SchemaInstaller.h"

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
    db_->close();
    QFile::remove(path_);
}

std::unique_ptr<Database> TestDatabase::attachAgain() const
{
    auto db = std::make_unique<Database>(path_);
    db->open();
    return db;
}
