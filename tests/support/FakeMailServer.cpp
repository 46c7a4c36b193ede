/*
 * Implements the fake SMTP and POP3 servers. Each accepted connection gets a fresh session whose
 * line() handles the commands, and the sessions write into the FakeMailServer's lists under its
 * mutex, while the test thread reads copies of those lists. The SMTP session requires AUTH PLAIN
 * before MAIL, builds a Delivered from MAIL, RCPT and the DATA text, and appends it when the data
 * ends. The POP3 session checks USER and PASS against the same credentials and reports an empty
 * mailbox. The Delivered accessors parse the stored raw text on every call.
 */
#include "support/FakeMailServer.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// A header's value with its folded lines joined and RFC 2047 words decoded
// (UTF-8, base64 or Q).
QString headerValue(const QByteArray& text, const QByteArray& name)
{
    // Only the head before the first blank line is searched. A CR LF is put in front, so a header
    // on the very first line matches the same CR LF, name, colon-space pattern as the others. The
    // match is case-sensitive and needs exactly one space after the colon.
    const qsizetype headersEnd = text.indexOf("\r\n\r\n");
    const QByteArray headers = "\r\n" + text.left(headersEnd < 0 ? text.size() : headersEnd);
    const qsizetype p = headers.indexOf("\r\n" + name + ": ");
    if (p < 0)
        return {};
    // start skips the CR LF, the name and the colon-space: for Subject found at p, start is p + 2
    // + 7 + 2.
    qsizetype start = p + 2 + name.size() + 2;
    QByteArray value;
    for (;;) {
        const qsizetype eol = headers.indexOf("\r\n", start);
        value += headers.mid(start, eol < 0 ? -1 : eol - start);
        // A line continues the value only when the next line starts with a space or a tab. The
        // loop also stops at the end of the head.
        if (eol < 0 || eol + 2 >= headers.size() || (headers.at(eol + 2) != ' ' && headers.at(eol + 2) != '\t'))
            break;
        // eol + 3 drops the CR LF and the one leading blank of the continuation line; any further
        // blanks stay in the value.
        start = eol + 3; // folded: the next line goes on
    }
    // Only encoded words with the charset written exactly as uppercase UTF-8 are decoded; any
    // other text stays as it is.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?([BbQq])\\?([^?]*)\\?="));
    // The header bytes are read as Latin-1, so each byte becomes one character, and toLatin1 gives
    // the encoded payloads back byte for byte.
    QString raw = QString::fromLatin1(value);
    QByteArray decoded;
    qsizetype last = 0;
    auto it = word.globalMatch(raw);
    while (it.hasNext()) {
        const auto m = it.next();
        QString between = raw.mid(last, m.capturedStart() - last);
        // Text before the first word is kept even when blank. For example, two Q words a and b
        // separated by a space decode to ab.
        if (!between.trimmed().isEmpty() || last == 0)
            decoded += between.toUtf8(); // blanks between encoded words are dropped
        // B is base64. Q turns each underscore into a space and then each =XX escape into its
        // byte.
        if (m.captured(1).toUpper() == QLatin1String("B"))
            decoded += QByteArray::fromBase64(m.captured(2).toLatin1());
        else
            decoded += QByteArray::fromPercentEncoding(m.captured(2).toLatin1().replace('_', ' '), '=');
        last = m.capturedEnd();
    }
    // Whatever follows the last encoded word is appended, and all the collected bytes are read as
    // UTF-8 once.
    decoded += raw.mid(last).toUtf8();
    return QString::fromUtf8(decoded);
}

QByteArray firstWord(const QByteArray& text)
{
    // The verb is the text up to the first space, uppercased, so commands match in any case. A
    // line with no space is all verb.
    const qsizetype space = text.indexOf(' ');
    return (space < 0 ? text : text.left(space)).toUpper();
}

} // namespace

QString FakeMailServer::Delivered::subject() const
{
    return headerValue(text, "Subject");
}

QString FakeMailServer::Delivered::fromHeader() const
{
    return headerValue(text, "From");
}

QString FakeMailServer::Delivered::body() const
{
    // The body starts after the first blank line; a text without one has no body.
    const qsizetype p = text.indexOf("\r\n\r\n");
    if (p < 0)
        return {};
    QByteArray b = text.mid(p + 4);
    // Base64 is detected by that header line appearing anywhere in the text, and line breaks are
    // removed before decoding. Any other body is returned as UTF-8 text.
    if (text.contains("Content-Transfer-Encoding: base64"))
        return QString::fromUtf8(QByteArray::fromBase64(b.replace("\r\n", "")));
    return QString::fromUtf8(b);
}

class FakeSmtpSession : public LoopbackServer::LineSession {
public:
    explicit FakeSmtpSession(FakeMailServer* s) : server(s) {}

protected:
    void greet(LoopbackServer::Peer& peer) override { peer.send("220 localhost ESMTP test\r\n"); }

    // Every line is recorded, including the base64 credentials of AUTH.
    void record(const QByteArray& text)
    {
        QMutexLocker lock(&server->mutex_);
        server->smtpCommands_ << QString::fromUtf8(text);
    }

    bool credentialsOk(const QByteArray& base64)
    {
        // The decoded value must split on NUL into exactly three parts, the second the user and
        // the third the password. For example, NUL u NUL p gives an empty part, u and p.
        const QList<QByteArray> parts = QByteArray::fromBase64(base64).split('\0');
        return parts.size() == 3 && parts[1] == server->user_.toUtf8() && parts[2] == server->password_.toUtf8();
    }

    void authAnswer(LoopbackServer::Peer& peer, const QByteArray& base64)
    {
        // The flag is set on every answer, so a later failed AUTH clears an earlier success.
        authenticated = credentialsOk(base64);
        peer.send(authenticated ? "235 2.7.0 Authentication successful\r\n" : "535 5.7.8 Authentication failed\r\n");
    }

    void line(LoopbackServer::Peer& peer, const QByteArray& text) override
    {
        record(text);
        // After a bare AUTH PLAIN, the next line holds the credentials and is not treated as a
        // command.
        if (waitingAuth) {
            waitingAuth = false;
            authAnswer(peer, text);
            return;
        }
        const QByteArray verb = firstWord(text);
        if (verb == "EHLO") {
            // EHLO advertises AUTH PLAIN, the only mechanism the AUTH branch accepts.
            peer.send("250-localhost\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
        } else if (verb == "HELO") {
            peer.send("250 localhost\r\n");
        } else if (verb == "AUTH") {
            const QList<QByteArray> words = text.split(' ');
            if (words.size() >= 2 && words[1].toUpper() == "PLAIN") {
                // The credentials may come on the same line. Otherwise the empty 334 challenge
                // asks for them on the next one.
                if (words.size() >= 3) {
                    authAnswer(peer, words[2]);
                } else {
                    waitingAuth = true;
                    peer.send("334 \r\n");
                }
            } else {
                peer.send("504 5.5.4 Unrecognized authentication type\r\n");
            }
        } else if (verb == "MAIL") {
            // Without a successful AUTH, MAIL is refused and the current message is left as it
            // was.
            if (!authenticated) {
                peer.send("530 5.7.0 Authentication required\r\n");
                return;
            }
            // Resetting current keeps the recipients of a previous message from carrying over.
            current = {};
            current.from = between(text);
            peer.send("250 2.1.0 Ok\r\n");
        } else if (verb == "RCPT") {
            current.to << between(text);
            peer.send("250 2.1.5 Ok\r\n");
        } else if (verb == "DATA") {
            // From here on, LineSession::received hands the bytes to data() until the line holding
            // a single dot.
            collectingData = true;
            peer.send("354 End data with <CR><LF>.<CR><LF>\r\n");
        } else if (verb == "QUIT") {
            peer.send("221 2.0.0 Bye\r\n");
            peer.close();
        } else if (verb == "RSET" || verb == "NOOP") {
            peer.send("250 2.0.0 Ok\r\n");
        } else {
            peer.send("502 5.5.2 Error: command not recognized\r\n");
        }
    }

    void data(LoopbackServer::Peer& peer, const QByteArray& text) override
    {
        // The message keeps the MAIL and RCPT values gathered since the last MAIL. It is appended
        // under the lock because the test thread reads delivered_.
        current.text = text;
        {
            QMutexLocker lock(&server->mutex_);
            server->delivered_ << current;
        }
        peer.send("250 2.0.0 Ok: queued\r\n");
    }

    static QByteArray between(const QByteArray& text)
    {
        // Takes the text from the first < to the last >: MAIL FROM:<a@b> gives a@b. Without both
        // brackets in that order the result is empty.
        const qsizetype a = text.indexOf('<'), b = text.lastIndexOf('>');
        return a >= 0 && b > a ? text.mid(a + 1, b - a - 1) : QByteArray();
    }

    FakeMailServer* server;
    FakeMailServer::Delivered current;
    bool authenticated = false;
    bool waitingAuth = false;
};

class FakePop3Session : public LoopbackServer::LineSession {
public:
    explicit FakePop3Session(FakeMailServer* s) : server(s) {}

protected:
    void greet(LoopbackServer::Peer& peer) override { peer.send("+OK POP3 test server ready\r\n"); }

    void line(LoopbackServer::Peer& peer, const QByteArray& text) override
    {
        {
            QMutexLocker lock(&server->mutex_);
            server->pop3Commands_ << QString::fromUtf8(text);
        }
        const QByteArray verb = firstWord(text);
        // The argument is everything after the first space, spaces included.
        const QByteArray arg = text.indexOf(' ') < 0 ? QByteArray() : text.mid(text.indexOf(' ') + 1);
        if (verb == "CAPA") {
            peer.send("+OK Capability list follows\r\nUSER\r\n.\r\n");
        } else if (verb == "USER") {
            user = arg;
            peer.send("+OK\r\n");
        } else if (verb == "PASS") {
            // The password is checked together with the user from the last USER; PASS without USER
            // compares an empty user.
            loggedIn = user == server->user_.toUtf8() && arg == server->password_.toUtf8();
            peer.send(loggedIn ? "+OK Logged in\r\n" : "-ERR [AUTH] Authentication failed\r\n");
        } else if (verb == "NOOP" || verb == "STAT" || verb == "LIST") {
            // The mailbox is always empty, so STAT and LIST report zero messages.
            if (!loggedIn)
                peer.send("-ERR not logged in\r\n");
            else if (verb == "NOOP")
                peer.send("+OK\r\n");
            else if (verb == "STAT")
                peer.send("+OK 0 0\r\n");
            else
                peer.send("+OK 0 messages\r\n.\r\n");
        } else if (verb == "QUIT") {
            peer.send("+OK Bye\r\n");
            peer.close();
        } else {
            peer.send("-ERR unknown command\r\n");
        }
    }

    FakeMailServer* server;
    QByteArray user;
    bool loggedIn = false;
};

// The factories capture this and run on the server threads, so every session reaches this object's
// credentials, mutex and lists.
FakeMailServer::FakeMailServer(const QString& user, const QString& password)
    : user_(user), password_(password),
      smtp_(LoopbackServer::Transport::Tls, [this] { return std::make_unique<FakeSmtpSession>(this); }),
      pop3_(LoopbackServer::Transport::Plain, [this] { return std::make_unique<FakePop3Session>(this); })
{
}

// Both server threads are stopped before any member is destroyed, so no session is still writing
// to the lists.
FakeMailServer::~FakeMailServer()
{
    smtp_.stop();
    pop3_.stop();
}

bool FakeMailServer::start()
{
    // POP3 starts first. If it fails, SMTP is not started, and the result is false when either one
    // cannot listen.
    return pop3_.startAndWait() && smtp_.startAndWait();
}

quint16 FakeMailServer::smtpPort() const
{
    return smtp_.port();
}

quint16 FakeMailServer::pop3Port() const
{
    return pop3_.port();
}

// A copy is returned under the lock, so the caller never shares the list with the session threads.
QList<FakeMailServer::Delivered> FakeMailServer::delivered() const
{
    QMutexLocker lock(&mutex_);
    return delivered_;
}

QStringList FakeMailServer::pop3Commands() const
{
    QMutexLocker lock(&mutex_);
    return pop3Commands_;
}

QStringList FakeMailServer::smtpCommands() const
{
    QMutexLocker lock(&mutex_);
    return smtpCommands_;
}

// Only the records are cleared; open sessions keep their own state.
void FakeMailServer::clear()
{
    QMutexLocker lock(&mutex_);
    delivered_.clear();
    pop3Commands_.clear();
    smtpCommands_.clear();
}
