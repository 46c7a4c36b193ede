/*
 * Serves the HTTP test answers. Each connection on either server gets a Sessao that waits for the
 * end of the request head, passes the head to responde and writes one response before closing.
 * responde records the path and the head, then asks the test's route and falls back to the fixed
 * paths. The route, file body and records are shared between the test thread and the server
 * threads, so every access takes the mutex.
 */
#include "support/HttpTestServers.h"

class HttpTestServers::Sessao : public LoopbackServer::Session {
public:
    Sessao(HttpTestServers* servidores, bool tls) : servidores_(servidores), tls_(tls) {}
    void received(LoopbackServer::Peer& peer, QByteArray& buffer) override
    {
        if (!tls_ && buffer.startsWith('\x16')) {
            buffer.clear();
            peer.close(); // a TLS ClientHello on the plain port
            return;
        }
        // Only the head is read. A request body is never waited for, and any bytes after the blank
        // line are discarded with the buffer.
        const qsizetype fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        const QByteArray cabeca = buffer.left(fim + 4);
        buffer.clear();
        // responde runs on the server's thread, not the test thread.
        const auto r = servidores_->responde(cabeca);
        if (!r)
            return; // /silent: the connection stays open without an answer
        // Content-Length always matches the body, and Connection: close is sent, so each
        // connection carries exactly one answer.
        peer.send("HTTP/1.1 " + QByteArray::number(r->codigo) + ' ' + r->razao + "\r\n" + "Content-Length: "
                  + QByteArray::number(r->corpo.size()) + "\r\n" + "Connection: close\r\n" + r->cabecalhos + "\r\n" + r->corpo);
        peer.close();
    }

private:
    HttpTestServers* servidores_;
    bool tls_;
};

HttpTestServers::HttpTestServers()
    : http_(LoopbackServer::Transport::Plain, [this] { return std::make_unique<Sessao>(this, false); }),
      https_(LoopbackServer::Transport::Tls, [this] { return std::make_unique<Sessao>(this, true); })
{
}

HttpTestServers::~HttpTestServers()
{
    stop();
}

void HttpTestServers::setRota(Rota rota)
{
    QMutexLocker l(&mutex_);
    rota_ = std::move(rota);
}

void HttpTestServers::setFileBody(const QByteArray& corpo)
{
    QMutexLocker l(&mutex_);
    fileBody_ = corpo;
}

bool HttpTestServers::startAndWait()
{
    if (!http_.startAndWait())
        return false;
    // A TLS server that cannot start does not fail the call; tlsReady reports it.
    tlsReady_ = https_.startAndWait();
    return true;
}

void HttpTestServers::stop()
{
    http_.stop();
    https_.stop();
}

QList<QByteArray> HttpTestServers::paths()
{
    QMutexLocker l(&mutex_);
    return paths_;
}

void HttpTestServers::clearPaths()
{
    QMutexLocker l(&mutex_);
    paths_.clear();
}

QByteArray HttpTestServers::lastRequest()
{
    QMutexLocker l(&mutex_);
    return last_;
}

void HttpTestServers::clearLastRequest()
{
    QMutexLocker l(&mutex_);
    last_.clear();
}

std::optional<HttpTestServers::Resposta> HttpTestServers::responde(const QByteArray& cabeca)
{
    // The path is the second word of the request line: GET /ok HTTP/1.1 gives /ok. A one-word line
    // gives an empty path, which ends in 404.
    const QList<QByteArray> primeira = cabeca.left(cabeca.indexOf("\r\n")).split(' ');
    const QByteArray caminho = primeira.size() >= 2 ? primeira.at(1) : QByteArray();
    Rota rota;
    QByteArray arquivo;
    {
        QMutexLocker l(&mutex_);
        last_ = cabeca;
        paths_ << caminho;
        rota = rota_;
        arquivo = fileBody_;
    }
    // A route that returns nothing leaves the path to the fixed answers below.
    if (rota)
        if (auto r = rota(caminho))
            return r;
    if (caminho == "/silent")
        return std::nullopt;
    if (caminho == "/ok")
        return Resposta{200, "OK", "pong", {}};
    if (caminho == "/redirect")
        return Resposta{302, "Found", "moved", "Location: /ok\r\n"};
    if (caminho == "/file")
        return Resposta{200, "OK", arquivo, {}};
    return Resposta{404, "Not Found", "not found", {}};
}
