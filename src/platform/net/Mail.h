#pragma once

// Blocking e-mail over libcurl: a POP3 login check and sending one plain-text
// message through SMTP with implicit TLS ("smtps"). Every call runs
// synchronously on the calling thread, is bounded by the server's time-outs and
// never throws: failures come back as false with a description.

#include <QString>
#include <QStringList>

namespace platform::net {

struct MailServer {
    QString host;
    int smtpPort = 465;  // implicit TLS from the first byte
    int pop3Port = 110;  // plain POP3; upgraded with STLS when the server offers it
    QString user;
    QString password;
    // Verify the server's certificate chain and host name. Turn it off only for
    // a server whose certificate cannot be verified and that the caller trusts.
    bool verifyPeer = true;
    // A PEM file with the certificates to trust instead of the system's store.
    QString caFile;
    // Time allowed to reach the server; an unreachable host gives up after it.
    int connectTimeoutSeconds = 10;
    // Upper bound of a whole exchange (login and transfer).
    int timeoutSeconds = 60;
};

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList to;
    QString subject;
    // The lines of the text, sent joined by CR LF. A line may hold other
    // control characters (a bare CR): the text travels base64-encoded in
    // UTF-8, so it arrives byte for byte.
    QStringList bodyLines;
};

// Connects to the POP3 server, logs in with the user and password (USER/PASS,
// or STLS first when the server offers it), sends NOOP and logs out. True when
// the login was accepted.
bool pop3Login(const MailServer& server, QString* error = nullptr);

// Logs in to the SMTP server (implicit TLS on smtpPort) and sends the message.
// True when the server accepted it for every recipient.
bool sendMail(const MailServer& server, const MailMessage& message, QString* error = nullptr);

// The message as sent (headers, blank line, base64 body), for the given date.
// Exposed for tests.
QByteArray composeMessage(const MailMessage& message, const QString& rfc2822Date);

} // namespace platform::net
