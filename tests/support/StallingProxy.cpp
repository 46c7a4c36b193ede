/*
 * Runs a TCP proxy in its own thread that relays each accepted connection to a fixed target and
 * can be frozen. While the shared stalled flag is set, new clients get no upstream connection and
 * no bytes move in either direction. resume() queues a flush on the proxy thread, which connects
 * any missing upstream and passes on what was held back. The Pump lives on the thread's stack
 * during run(), and the test thread reaches it only through worker_. Bytes sent toward the target
 * are added to a shared atomic counter.
 */
#include "support/StallingProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace {

// Lives in the proxy thread: accepts connections and pumps bytes both ways.
class Pump : public QObject {
public:
    Pump(const QString& host, quint16 port, QAtomicInt& stalled, QAtomicInteger<qint64>& forwarded)
        : host_(host), port_(port), stalled_(stalled), forwarded_(forwarded)
    {
    }

    ~Pump() override
    {
        // The sockets outlive the link list (the clients belong to the server
        // object): silence them before the members go.
        for (Link& l : links_) {
            // disconnect(this) removes the lambdas that would otherwise call forward or closeLink
            // on a Pump that is being destroyed.
            for (QTcpSocket* sck : {l.client.data(), l.upstream.data()}) {
                if (sck) {
                    sck->disconnect(this);
                    sck->abort();
                }
            }
        }
    }

    bool listen()
    {
        connect(&server_, &QTcpServer::newConnection, this, &Pump::accept);
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }

    // Passes on everything held back while stalled.
    void flush()
    {
        for (Link& l : links_) {
            // Links accepted while stalled have no upstream socket yet.
            if (!l.upstream && l.client)
                connectUpstream(l);
            pass(l.client, l.upstream, true);
            pass(l.upstream, l.client, false);
        }
    }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
    };

    void accept()
    {
        // nextPendingConnection returns null once the queue is empty, which ends the loop.
        while (QTcpSocket* c = server_.nextPendingConnection()) {
            links_.push_back({c, nullptr});
            // l refers into the vector and is used only before the next push_back can move it.
            Link& l = links_.back();
            QPointer<QTcpSocket> client = c;
            // The lambdas capture the client socket, not the link, because links move within the
            // vector.
            connect(c, &QTcpSocket::readyRead, this, [this, client] { forward(client); });
            connect(c, &QTcpSocket::disconnected, this, [this, client] { closeLink(client); });
            // While stalled, a new client waits with no upstream until flush.
            if (!stalled_.loadAcquire())
                connectUpstream(l);
        }
    }

    void connectUpstream(Link& l)
    {
        auto* u = new QTcpSocket(this);
        l.upstream = u;
        QPointer<QTcpSocket> client = l.client;
        // When the upstream connects, forward sends any client bytes that arrived before it was
        // up.
        connect(u, &QTcpSocket::connected, this, [this, client] { forward(client); });
        connect(u, &QTcpSocket::readyRead, this, [this, client] { forward(client); });
        connect(u, &QTcpSocket::disconnected, this, [this, client] { closeLink(client); });
        u->connectToHost(host_, port_);
    }

    Link* find(QTcpSocket* client)
    {
        for (Link& l : links_)
            if (l.client == client)
                return &l;
        return nullptr;
    }

    void forward(const QPointer<QTcpSocket>& client)
    {
        // While stalled, bytes stay in the sockets' read buffers until flush.
        if (stalled_.loadAcquire())
            return;
        Link* l = find(client);
        if (!l)
            return;
        pass(l->client, l->upstream, true);
        pass(l->upstream, l->client, false);
    }

    void pass(QTcpSocket* from, QTcpSocket* to, bool upstream)
    {
        // Nothing moves until the destination is connected; unread bytes stay in from for the next
        // forward or flush.
        if (!from || !to || to->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray bytes = from->readAll();
        if (bytes.isEmpty())
            return;
        to->write(bytes);
        // Only bytes going toward the target are counted.
        if (upstream)
            forwarded_.fetchAndAddRelease(bytes.size());
    }

    void closeLink(const QPointer<QTcpSocket>& client)
    {
        Link* l = find(client);
        if (!l)
            return;
        // When either side disconnects, both sides are closed.
        if (l->client)
            l->client->disconnectFromHost();
        if (l->upstream)
            l->upstream->disconnectFromHost();
    }

    QTcpServer server_;
    QString host_;
    quint16 port_;
    QAtomicInt& stalled_;
    QAtomicInteger<qint64>& forwarded_;
    std::vector<Link> links_;
};

} // namespace

StallingProxy::StallingProxy(const QString& targetHost, quint16 targetPort)
    : targetHost_(targetHost), targetPort_(targetPort)
{
}

StallingProxy::~StallingProxy()
{
    stop();
}

bool StallingProxy::startAndWait()
{
    start();
    // Waits with no timeout until run() has tried to listen.
    ready_.acquire();
    return listening_;
}

void StallingProxy::stop()
{
    if (isRunning()) {
        quit();
        wait();
    }
}

void StallingProxy::stall()
{
    stalled_.storeRelease(1);
}

void StallingProxy::resume()
{
    stalled_.storeRelease(0);
    // flush touches sockets owned by the proxy thread, so it is queued to run there instead of
    // being called from this thread.
    if (worker_)
        QMetaObject::invokeMethod(worker_, [w = static_cast<Pump*>(worker_)] { w->flush(); }, Qt::QueuedConnection);
}

void StallingProxy::run()
{
    Pump pump(targetHost_, targetPort_, stalled_, forwarded_);
    listening_ = pump.listen();
    port_ = pump.port();
    // worker_ is set before the release, so a resume() after startAndWait finds the pump.
    worker_ = &pump;
    ready_.release();
    if (listening_)
        exec();
    // worker_ is cleared before the pump goes out of scope.
    worker_ = nullptr;
}
