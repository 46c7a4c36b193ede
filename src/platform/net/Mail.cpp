/*
 * Sends mail and checks POP3 logins over libcurl, with a new handle made for each call.
 * newConnection sets the options both protocols share: error buffer, URL, credentials, time-outs
 * and certificate checks. pop3Login and sendMail then restrict the protocol and add their own
 * request, and turn any failure into false plus a text from describe(). sendMail builds the
 * message text with composeMessage, which uses headerText and address for the header fields.
 * readUpload then hands that text to libcurl piece by piece from an Upload cursor.
 */
#include "platform/net/Mail.h"

#include <QDateTime>
#include <QFile>

#include "Curl.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::net {

namespace {

using detail::Easy;
using detail::ensureGlobalInit;
using List = detail::SList;

// Write callback that throws the data away but reports all of it as taken; returning less than
// size * count would make libcurl abort the transfer with a write error.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Read cursor over the message being uploaded: data is the whole text and sent counts the bytes
// already handed to libcurl.
struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

// Copies as much of the rest of the message as fits into libcurl's buffer. For a 100-byte message
// and a 64-byte buffer it returns 64, then 36, then 0, and the 0 tells libcurl that the upload is
// over.
size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* up = static_cast<Upload*>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, up->data.size() - up->sent);
    if (n > 0) {
        memcpy(buffer, up->data.constData() + up->sent, size_t(n));
        up->sent += n;
    }
    return size_t(n);
}

// Options every mail connection shares: credentials, certificates, time-outs.
Easy newConnection(const QByteArray& url, const MailServer& server, char* errorBuffer)
{
    // The buffer must hold CURL_ERROR_SIZE bytes and stay alive until curl_easy_perform returns,
    // since libcurl writes the failure text into it during the transfer. It is cleared first, so
    // an empty text means libcurl gave no detail.
    ensureGlobalInit();
    Easy h(curl_easy_init());
    if (!h)
        return h;
    CURL* c = h.get();
    errorBuffer[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()); // libcurl copies the texts
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // A time-out of zero or below falls back to 10 s to connect and 60 s for the whole exchange.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds > 0 ? server.connectTimeoutSeconds : 10));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.timeoutSeconds > 0 ? server.timeoutSeconds : 60));
    // Any TLS version the library supports, negotiated with the server.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_DEFAULT));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, server.verifyPeer ? 1L : 0L);
    // Host name checking (2) and chain checking are switched on and off together by the single
    // verifyPeer flag.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, server.verifyPeer ? 2L : 0L);
    if (!server.caFile.isEmpty()) {
        const QByteArray ca = QFile::encodeName(server.caFile);
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    }
    return h;
}

// Prefers libcurl's detailed text from the error buffer and falls back to the generic text for the
// result code when the buffer stayed empty.
QString describe(CURLcode rc, const char* errorBuffer)
{
    const QString detail = QString::fromLocal8Bit(errorBuffer);
    return detail.isEmpty() ? QString::fromLatin1(curl_easy_strerror(rc)) : detail;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Only printable ASCII (32 to 126) counts. A tab or any other control character therefore sends
// the text down the encoded-word path.
bool isAscii(const QString& s)
{
    for (QChar ch : s)
        if (ch.unicode() > 126 || ch.unicode() < 32)
            return false;
    return true;
}

// A header text: as it is when it is plain ASCII, otherwise as RFC 2047
// encoded words of UTF-8, each short enough for a header line and never
// splitting a character.
QByteArray headerText(const QString& text)
{
    // Worked number: 45 bytes of UTF-8 become 60 base64 characters, plus 12 for "=?UTF-8?B?" and
    // "?=", which makes a 72-character word. Later words go on folded lines that start with CR LF
    // and a space.
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        // A surrogate pair is kept in one piece, so a character outside the BMP never gets split
        // across two encoded words.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray address(const QString& addr)
{
    return '<' + addr.trimmed().toUtf8() + '>';
}

} // namespace

QByteArray composeMessage(const MailMessage& message, const QString& rfc2822Date)
{
    QByteArray out;
    out += "Date: " + rfc2822Date.toLatin1() + "\r\n";
    QByteArray from;
    if (!message.fromName.isEmpty()) {
        // A plain ASCII name without quote or backslash is sent as a quoted string. Any other name
        // is sent as encoded words, which need no escaping.
        if (isAscii(message.fromName) && !message.fromName.contains(u'"') && !message.fromName.contains(u'\\'))
            from = '"' + message.fromName.toLatin1() + "\" ";
        else
            from = headerText(message.fromName) + ' ';
    }
    out += "From: " + from + address(message.fromAddress) + "\r\n";
    QByteArrayList to;
    for (const QString& t : message.to)
        to << address(t);
    out += "To: " + to.join(", ") + "\r\n";
    out += "Subject: " + headerText(message.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    const QByteArray body = message.bodyLines.join(QStringLiteral("\r\n")).toUtf8().toBase64();
    // The base64 body is cut into lines of 76 characters. A 100-byte body gives 136 characters,
    // sent as one line of 76 and one of 60. An empty body leaves nothing after the blank line.
    for (qsizetype i = 0; i < body.size(); i += 76)
        out += body.mid(i, 76) + "\r\n";
    return out;
}

bool pop3Login(const MailServer& server, QString* error)
{
    char errorBuffer[CURL_ERROR_SIZE];
    // The trailing slash names no mailbox, so the request goes to the server as a whole.
    const QByteArray url = "pop3://" + server.host.toUtf8() + ':' + QByteArray::number(server.pop3Port) + '/';
    Easy h = newConnection(url, server, errorBuffer);
    if (!h)
        return fail(error, QStringLiteral("libcurl could not start"));
    CURL* c = h.get();
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "pop3");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_POP3));
#endif
    // The password does not travel in clear when the server can encrypt.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Log in, NOOP, log out: nothing is listed or fetched.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    // NOOP sends no data back, so no transfer body is expected.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discard);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return fail(error, describe(rc, errorBuffer));
    return true;
}

bool sendMail(const MailServer& server, const MailMessage& message, QString* error)
{
    // Checked before any connection is made, so a message without recipients never reaches the
    // server.
    if (message.to.isEmpty())
        return fail(error, QStringLiteral("no recipient"));
    char errorBuffer[CURL_ERROR_SIZE];
    const QByteArray url = "smtps://" + server.host.toUtf8() + ':' + QByteArray::number(server.smtpPort);
    Easy h = newConnection(url, server, errorBuffer);
    if (!h)
        return fail(error, QStringLiteral("libcurl could not start"));
    CURL* c = h.get();
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTPS));
#endif
    const QByteArray from = address(message.fromAddress);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // The list is built by hand so that a failed append can free the part already built. After the
    // loop, recipients holds it for the call.
    curl_slist* rcpt = nullptr;
    for (const QString& t : message.to) {
        curl_slist* grown = curl_slist_append(rcpt, address(t).constData());
        if (!grown) {
            curl_slist_free_all(rcpt);
            return fail(error, QStringLiteral("out of memory"));
        }
        rcpt = grown;
    }
    List recipients(rcpt);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // The Date header uses the local time now in RFC 2822 form. upload stays alive on this stack
    // frame until curl_easy_perform has read all of it.
    Upload upload{composeMessage(message, QDateTime::currentDateTime().toString(Qt::RFC2822Date)), 0};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // The exact size is given in advance, so libcurl knows the length of the upload.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return fail(error, describe(rc, errorBuffer));
    return true;
}

} // namespace platform::net
