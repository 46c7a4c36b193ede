#pragma once

#include "platform/db/Database.h"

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
    platform::db::Database::Options options() const
    {
        platform::db::Database::Options o;
        o.password = password;
        return o;
    }
};
