// armazenagem-db: creates databases for the program (schema, server objects and seed
// rows, optionally demo data) and writes the INI files that point the program at one.

#include "DemoData.h"
#include "db/SchemaInstaller.h"
#include "platform/db/Database.h"
#include "platform/widgets/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// The program's executable and the name of the connection INI in the shared folder.
const QString ProgramName = QStringLiteral("orvalenArmazenagem");
const QString ConnectionIniName = QStringLiteral("Conexao.ini");

const char* Usage =
    "Usage:\n"
    "  armazenagem-db create <file> [--demo <products>]\n"
    "      Creates a new database file with the tables, server objects and the rows\n"
    "      every installation needs. With --demo, also fills it with demo data scaled\n"
    "      to that many products (persons, locations, documents and orders in\n"
    "      proportion). The file must not exist yet.\n"
    "  armazenagem-db ini <program folder> <file> [--servidor <host>]\n"
    "      Writes the connection INI (" "Conexao.ini" ", section Database: servidor, path,\n"
    "      name) in the folder of <file>, the shared server folder, and the program INI\n"
    "      (orvalenArmazenagem.ini, section IniServidor, key nomearquivo) in <program folder>.\n"
    "      With --servidor the program attaches through that Firebird server\n"
    "      (host:path); without it the file opens through the embedded engine.\n"
    "  armazenagem-db upgrade <database>\n"
    "      Brings a database made by an earlier version up to date (the program also\n"
    "      does it at start): balance rows of the same key merged, the unique balance\n"
    "      key, the balance upkeep and the descending key indexes.\n"
    "  armazenagem-db --help\n";

// Prints the message with the tool's prefix to stderr and returns 1. Callers can then write
// "return fail(...)", so every argument or database error ends with exit code 1.
int fail(const QString& message)
{
    std::fprintf(stderr, "armazenagem-db: %s\n", qPrintable(message));
    return 1;
}

// The upgrade command takes exactly one argument. Index statistics are refreshed even when
// schema::upgrade reports no change, so running the command on a current database still refreshes
// them.
int upgrade(const QStringList& args)
{
    if (args.size() != 1)
        return fail(QStringLiteral("upgrade: needs <database>\n") + Usage);
    platform::db::Database db(args[0]);
    db.open();
    const bool changed = schema::upgrade(db);
    schema::refreshStatistics(db);
    std::printf("%s Index statistics refreshed.\n", changed ? "Upgraded." : "Already up to date.");
    return 0;
}

int create(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("create: missing <file>\n") + Usage);
    const QString file = args[0];
    int products = 0;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo") && i + 1 < args.size()) {
            bool ok = false;
            products = args[++i].toInt(&ok);
            if (!ok || products < 1)
                return fail(QStringLiteral("--demo needs a positive number of products"));
        } else {
            return fail(QStringLiteral("create: unexpected argument '%1'").arg(args[i]));
        }
    }
    // Remote names skip the existence check. A local file that already exists is refused, so an
    // existing database is never overwritten.
    if (!platform::db::Database::isRemoteName(file) && QFileInfo::exists(file))
        return fail(QStringLiteral("%1 already exists; nothing was changed").arg(file));

    QElapsedTimer timer;
    timer.start();
    schema::createDatabase(file);
    std::printf("Created %s (schema and seed) in %.1f s\n", qPrintable(file), timer.elapsed() / 1000.0);
    // When products is 0, no --demo was given and the database keeps only the schema and seed
    // rows.
    if (products > 0) {
        timer.restart();
        platform::db::Database db(file);
        db.open();
        try {
            // {products} leaves the seed at its default, so the same product count gives the same
            // data, apart from dates, which follow the day of the fill.
            const demo::Summary s = demo::fill(db, {products});
            schema::refreshStatistics(db);
            std::printf("Demo data in %.1f s: %d products, %d persons, %d locations, %d entry and %d exit documents,"
                        " %d movement lines, %d orders, %d users\n",
                        timer.elapsed() / 1000.0, s.products, s.persons, s.locations, s.entryDocuments,
                        s.exitDocuments, s.movementLines, s.orders, s.users);
        } catch (...) {
            // If the fill or the statistics fail, the connection is closed and the file created
            // above is dropped, so no half-filled database stays. The rethrown error reaches
            // main's handlers, which print it and return 1.
            db.close();
            platform::db::Database::drop(file);
            throw;
        }
    }
    return 0;
}

int writeIni(const QStringList& args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("ini: needs <program folder> and <file>\n") + Usage);
    const QString programFolder = QDir(args[0]).absolutePath();
    QString server;
    // After the folder and the file, only "--servidor <host>" is accepted. An empty server value
    // is written when it is absent, which means the embedded engine.
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--servidor") && i + 1 < args.size())
            server = args[++i];
        else
            return fail(QStringLiteral("ini: unexpected argument '%1'").arg(args[i]));
    }
    const QFileInfo db(args[1]);
    // The shared folder is the folder holding the database file, made absolute. For example,
    // dados/base.fdb run from /srv gives /srv/dados.
    const QString sharedFolder = db.absolutePath();
    if (!QDir().mkpath(programFolder) || !QDir().mkpath(sharedFolder))
        return fail(QStringLiteral("cannot create the folders"));

    const QString connectionIni = QDir(sharedFolder).filePath(ConnectionIniName);
    platform::IniFile conn(connectionIni);
    conn.writeString(QStringLiteral("Database"), QStringLiteral("servidor"), server);
    // The path gets a trailing separator, and the name is the bare file name. With the example
    // above, path is "/srv/dados/" (with native separators on Windows) and name is "base.fdb".
    conn.writeString(QStringLiteral("Database"), QStringLiteral("path"),
                     QDir::toNativeSeparators(sharedFolder + QLatin1Char('/')));
    conn.writeString(QStringLiteral("Database"), QStringLiteral("name"), db.fileName());

    const QString programIni = QDir(programFolder).filePath(ProgramName + QStringLiteral(".ini"));
    platform::IniFile prog(programIni);
    // The program INI stores only the full native path of the connection INI. The server, folder
    // and file name are read from there.
    prog.writeString(QStringLiteral("IniServidor"), QStringLiteral("nomearquivo"), QDir::toNativeSeparators(connectionIni));
    std::printf("Wrote %s\n  and %s\n", qPrintable(connectionIni), qPrintable(programIni));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the executable's own name, so args[0] is the command.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        // With no arguments, the usage goes to stderr and the exit code is 2. With --help or -h,
        // it goes to stdout and the exit code is 0.
        std::fputs(Usage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create"))
            return create(args);
        if (command == QLatin1String("upgrade"))
            return upgrade(args);
        if (command == QLatin1String("ini"))
            return writeIni(args);
        return fail(QStringLiteral("unknown command '%1'\n").arg(command) + Usage);
    } catch (const platform::db::DatabaseError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
