#include "platform/net/Http.h"

#include <QFile>

#include "Curl.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::net {

namespace {

using detail::Easy;
using detail::ensureGlobalInit;
using HeaderList = detail::SList;

HeaderList makeHeaders(std::initializer_list<const char*> lines)
{
    curl_slist* list = nullptr;
    for (const char* line : lines) {
        curl_slist* grown = curl_slist_append(list, line);
        if (!grown) {
            curl_slist_free_all(list);
            return HeaderList();
        }
        list = grown;
    }
    return HeaderList(list);
}

// The headers of the reachability check and the download.
HeaderList jsonGetHeaders()
{
    return makeHeaders({"Content-Type: application/json", "Content-Encoding: utf-8",
                        "Accept: text/javascript"});
}

size_t discardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Returning less than the offered size makes libcurl stop with CURLE_WRITE_ERROR:
// status() needs only the status line and the headers.
size_t stopAtBody(char*, size_t, size_t, void*)
{
    return 0;
}

size_t writeToFile(char* data, size_t size, size_t count, void* userData)
{
    auto* file = static_cast<QFile*>(userData);
    const qint64 bytes = qint64(size * count);
    return file->write(data, bytes) == bytes ? size * count : 0;
}

// Settings shared by every request. Returns an empty handle when libcurl
// cannot create one.
Easy newRequest(const QByteArray& url, const HttpOptions& options)
{
    ensureGlobalInit();
    Easy h(curl_easy_init());
    if (!h)
        return h;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    const long timeout = options.timeoutSeconds > 0 ? options.timeoutSeconds : 30;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // Any TLS version the library supports, negotiated with the server.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_DEFAULT));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, options.verifyPeer ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, options.verifyPeer ? 2L : 0L);
    if (!options.caFile.isEmpty()) {
        const QByteArray ca = QFile::encodeName(options.caFile);
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData()); // libcurl copies the text
    }
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    return h;
}

long responseCode(CURL* c)
{
    long code = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK)
        return 0;
    return code;
}

long wholeRequestTimeout(const HttpOptions& options)
{
    return options.timeoutSeconds > 0 ? options.timeoutSeconds : 30;
}

} // namespace

bool getOk(const QString& url, const HttpOptions& options)
{
    const QByteArray u = url.toUtf8();
    Easy h = newRequest(u, options);
    HeaderList headers = jsonGetHeaders();
    if (!h || !headers)
        return false;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, wholeRequestTimeout(options));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discardBody);
    return curl_easy_perform(c) == CURLE_OK && responseCode(c) > 0;
}

int status(const QString& url, const HttpOptions& options)
{
    const QByteArray u = url.toUtf8();
    Easy h = newRequest(u, options);
    HeaderList headers = makeHeaders({"Cache-Control: no-cache", "Pragma: no-cache"});
    if (!h || !headers)
        return 0;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "InetURL:/1.0");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, wholeRequestTimeout(options));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &stopAtBody);
    const CURLcode rc = curl_easy_perform(c);
    // A write error is our own stop at the first body byte; the status is known by then.
    if (rc != CURLE_OK && rc != CURLE_WRITE_ERROR)
        return 0;
    return int(responseCode(c));
}

bool download(const QString& url, const QString& targetFile, const HttpOptions& options)
{
    QFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray u = url.toUtf8();
    Easy h = newRequest(u, options);
    HeaderList headers = jsonGetHeaders();
    if (!h || !headers)
        return false;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // An error status ends the transfer before its body reaches the file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // No limit on the whole transfer (programs can be large), but a transfer
    // that stalls for timeoutSeconds is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, wholeRequestTimeout(options));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &file);
    const CURLcode rc = curl_easy_perform(c);
    const long code = responseCode(c);
    const bool flushed = file.flush();
    file.close();
    return rc == CURLE_OK && code >= 200 && code < 300 && flushed
           && file.error() == QFileDevice::NoError;
}

} // namespace platform::net
