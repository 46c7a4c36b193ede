#pragma once

#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway database file in a temporary folder, attached through the embedded
// engine. The file is dropped with the fixture.
class TestDatabase {
public:
    enum class Content { Empty, Schema };
    explicit TestDatabase(Content content = Content::Schema);
    ~TestDatabase();

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    platform::db::Database& db() { return *db_; }
    // Another attachment to the same file (a second workstation).
    std::unique_ptr<platform::db::Database> attachAgain() const;
    // What another workstation would do: runs `sql` on an attachment of its own and commits.
    void execElsewhere(const QString& sql) const;
    // The first column of the first row `sql` gives on an attachment of its own (null when none).
    platform::db::Value valueElsewhere(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<platform::db::Database> db_;
};
