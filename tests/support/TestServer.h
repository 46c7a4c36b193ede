#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>

#include <QString>

// The Firebird server the test command starts for the remote tests, as its variables
// name it: ORVALEN_TEST_SERVER ("host" or "host/port"), ORVALEN_TEST_SERVER_DIR (a
// folder the server may write) and ORVALEN_TEST_SERVER_PASSWORD (SYSDBA's password).
struct TestServer {
    QString host;       // without the port
    quint16 port = 3050;
    QString dir;
    QString password;

    static TestServer fromEnvironment()
    {
        TestServer s;
        s.host = qEnvironmentVariable("ORVALEN_TEST_SERVER");
        s.dir = qEnvironmentVariable("ORVALEN_TEST_SERVER_DIR");
        s.password = qEnvironmentVariable("ORVALEN_TEST_SERVER_PASSWORD", QStringLiteral("bluehorse"));
        if (const qsizetype barra = s.host.indexOf(QLatin1Char('/')); barra > 0) {
            s.port = quint16(s.host.mid(barra + 1).toUInt());
            s.host.truncate(barra);
        }
        return s;
    }
    bool available() const { return !host.isEmpty() && !dir.isEmpty(); }
    // A database file in the server's folder.
    QString file(const QString& name) const { return dir + QLatin1Char('/') + name; }
    // The name a client attaches it by ("host/port:path").
    QString databaseName(const QString& name) const { return QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(file(name)); }
    // The name through a loopback proxy on `proxyPort` in front of the server.
    QString throughProxy(quint16 proxyPort, const QString& name) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(proxyPort).arg(file(name));
    }
    platform::db::Database::Options options() const
    {
        platform::db::Database::Options o;
        o.password = password;
        return o;
    }
    // A new database in the server's folder (a leftover one is replaced), with `ddl` run in it.
    void createDatabase(const QString& name, const QString& ddl = {}) const
    {
        QFile::remove(file(name));
        platform::db::Database::create(databaseName(name), options());
        if (ddl.isEmpty())
            return;
        platform::db::Database db(databaseName(name), options());
        db.open();
        platform::db::Transaction tr(db);
        platform::db::Query::exec(tr, ddl);
        tr.commit();
    }
    void dropDatabase(const QString& name) const { platform::db::Database::drop(databaseName(name), options()); }
};

// What the long-wait tests cancel: a table T and a statement that writes into it
// until it is cancelled.
inline const char* const TabelaT = "create table T (ID integer not null primary key)";
inline const char* const EscritorSemFim =
    "execute block as declare i integer = 1000; begin while (1 = 1) do begin "
    "insert into T (ID) values (:i); i = i + 1; end end";
inline int ContaLinhasT(platform::db::Database& db, const QString& where = {})
{
    platform::db::Transaction tr(db);
    platform::db::Query q(tr, QStringLiteral("select count(*) from T") + where);
    q.open();
    q.next();
    return int(q.value(0).integer());
}
