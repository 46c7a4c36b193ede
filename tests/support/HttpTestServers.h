#pragma once

// An HTTP and an HTTPS server on 127.0.0.1 for tests of the HTTP clients, on the
// loopback servers of LoopbackServer. Both answer the same paths: /ok 200 "pong",
// /redirect 302 to /ok, /file 200 with the file body, /silent never answers,
// anything else 404 — unless the test's own route answers the path first. The
// plain server drops a connection that starts a TLS handshake, so that an HTTPS
// attempt at it fails at once instead of waiting for a time-out.

#include "support/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <functional>
#include <optional>

class HttpTestServers {
public:
    struct Resposta {
        int codigo = 200;
        QByteArray razao = "OK";
        QByteArray corpo;
        QByteArray cabecalhos; // extra header lines, each ending with CR LF
    };
    // Asked first for every path (on the servers' thread); nothing: the standard answers.
    using Rota = std::function<std::optional<Resposta>(const QByteArray& caminho)>;

    HttpTestServers();
    ~HttpTestServers();

    void setRota(Rota rota);
    void setFileBody(const QByteArray& corpo);

    // The plain server must start; the TLS one may be missing (no TLS backend).
    bool startAndWait();
    void stop();
    quint16 httpPort() const { return http_.port(); }
    quint16 httpsPort() const { return https_.port(); }
    bool tlsReady() const { return tlsReady_; }

    // The paths requested, and the head of the last request.
    QList<QByteArray> paths();
    void clearPaths();
    QByteArray lastRequest();
    void clearLastRequest();

private:
    class Sessao;
    std::optional<Resposta> responde(const QByteArray& cabeca);

    QMutex mutex_;
    Rota rota_;
    QByteArray fileBody_;
    QList<QByteArray> paths_;
    QByteArray last_;
    bool tlsReady_ = false;
    LoopbackServer http_;
    LoopbackServer https_;
};
