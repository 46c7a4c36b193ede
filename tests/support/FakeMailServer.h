#pragma once

// A mail server for tests: SMTP with implicit TLS and plain POP3 on 127.0.0.1,
// each in its own LoopbackServer thread. It accepts one user and password,
// records the commands it received and keeps every message delivered.

#include "support/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class FakeMailServer {
public:
    struct Delivered {
        QByteArray from;        // the MAIL FROM address, without < >
        QList<QByteArray> to;   // the RCPT TO addresses
        QByteArray text;        // headers and body as sent
        // From the text: the decoded Subject and From headers and the
        // decoded body.
        QString subject() const;
        QString fromHeader() const;
        QString body() const;
    };

    FakeMailServer(const QString& user, const QString& password);
    ~FakeMailServer();

    // False when the SMTPS server cannot run here (no TLS backend).
    bool start();
    quint16 smtpPort() const;
    quint16 pop3Port() const;

    QList<Delivered> delivered() const;
    // The POP3 and SMTP commands received, in order, passwords included.
    QStringList pop3Commands() const;
    QStringList smtpCommands() const;
    void clear();

private:
    friend class FakeSmtpSession;
    friend class FakePop3Session;
    QString user_, password_;
    mutable QMutex mutex_;
    QList<Delivered> delivered_;
    QStringList pop3Commands_, smtpCommands_;
    LoopbackServer smtp_;
    LoopbackServer pop3_;
};
