#include "SchemaInstaller.h"

#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <QFile>

static void initResources()
{
    Q_INIT_RESOURCE(dbscripts);
}

namespace schema {

using namespace platform::db;

QStringList scriptNames()
{
    return {QStringLiteral("schema/tables.sql"), QStringLiteral("schema/constraints.sql"),
            QStringLiteral("server/server.sql"), QStringLiteral("seed/seed.sql")};
}

QString scriptText(const QString& name)
{
    initResources();
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError::misuse(QStringLiteral("Missing schema script %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void install(Database& db)
{
    Transaction tr(db);
    for (const QString& name : scriptNames())
        runScript(tr, scriptText(name));
}

void createDatabase(const QString& name, const Database::Options& options)
{
    Database::create(name, options);
    try {
        Database db(name, options);
        db.open();
        install(db);
    } catch (...) {
        try {
            Database::drop(name, options);
        } catch (...) {
        }
        throw;
    }
}

} // namespace schema
