#pragma once

// Blocking HTTP/HTTPS requests over libcurl: a reachability check, a status
// probe and a file download. Every call runs synchronously on the calling
// thread and is bounded by HttpOptions::timeoutSeconds.
//
// Proxies: libcurl honours the proxy environment variables (http_proxy,
// https_proxy, all_proxy, no_proxy and their upper-case forms), which is how
// the system's proxy settings reach a process on Linux.

#include <QString>

namespace platform::net {

struct HttpOptions {
    // Verify the server's certificate chain and host name. On by default: the
    // program downloads code that it runs afterwards. Turn it off only when a
    // caller explicitly asks for an unverified connection.
    bool verifyPeer = true;
    // A PEM file with the certificates to trust instead of the system's store
    // (used by tests to trust a throwaway certificate). Empty: system store.
    QString caFile;
    // Upper bound of a request: the whole request for getOk() and status();
    // connecting and any stall of the transfer for download().
    int timeoutSeconds = 30;
};

// Sends a GET (HTTP or HTTPS, no redirects followed) with the request headers
// "Content-Type: application/json", "Content-Encoding: utf-8" and
// "Accept: text/javascript". True when the request completes with any status,
// false on any connection, TLS or protocol error.
bool getOk(const QString& url, const HttpOptions& options = {});

// The HTTP status code of a GET without following redirects; 0 when the server
// cannot be reached or gives no valid answer. User agent "InetURL:/1.0",
// "Cache-Control: no-cache". Only the status line and headers are read.
int status(const QString& url, const HttpOptions& options = {});

// Creates (or truncates) targetFile and writes the response body of a GET
// with the same headers as getOk() into it. Redirects to http/https addresses
// are followed. True when the final answer is a 2xx status and the whole body
// was written; false on any error or any other status. A partial file may
// remain on failure; the caller removes it.
bool download(const QString& url, const QString& targetFile, const HttpOptions& options = {});

} // namespace platform::net
