/*
 * Runs each LoopbackServer as a thread that builds a QTcpServer or QSslServer, listens on a free
 * loopback port, signals the starting thread through a semaphore and then runs its own event loop.
 * Each accepted socket gets a fresh Session from the factory and a SocketPeer, held in a
 * Connection that the socket's readyRead handler keeps alive. Bytes collect in the connection's
 * buffer, and the session consumes what it can. LineSession splits that buffer into CR LF lines
 * or, while collecting data, into the text up to the lone dot.
 */
#include "support/LoopbackServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class SocketPeer : public LoopbackServer::Peer {
public:
    explicit SocketPeer(QTcpSocket* s) : socket(s) {}
    void send(const QByteArray& bytes) override
    {
        // After close, send is ignored.
        if (!closed)
            socket->write(bytes);
    }
    void close() override
    {
        if (closed)
            return;
        closed = true;
        // disconnectFromHost writes any pending bytes before it disconnects.
        socket->disconnectFromHost();
    }
    QTcpSocket* socket;
    bool closed = false;
};

struct Connection {
    std::unique_ptr<LoopbackServer::Session> session;
    std::unique_ptr<SocketPeer> peer;
    QByteArray buffer;
};

} // namespace

void LoopbackServer::LineSession::received(Peer& peer, QByteArray& buffer)
{
    for (;;) {
        if (collectingData) {
            // The text ends with a line holding a single dot.
            qsizetype end = -1;
            // An empty text has the dot at the start of the buffer. Otherwise end points after the
            // CR LF before the dot: for ab CR LF dot CR LF, end is 4, seven bytes are removed, and
            // the text becomes ab after the chop.
            if (buffer.startsWith(".\r\n"))
                end = 0;
            else if (const qsizetype p = buffer.indexOf("\r\n.\r\n"); p >= 0)
                end = p + 2;
            if (end < 0)
                return;
            QByteArray text = buffer.left(end);
            buffer.remove(0, end + 3);
            if (text.endsWith("\r\n"))
                text.chop(2);
            // Undoes dot-stuffing: a line that starts with two dots loses one.
            text.replace("\r\n..", "\r\n.");
            if (text.startsWith(".."))
                text.remove(0, 1);
            collectingData = false;
            data(peer, text);
            // The loop goes on, so commands that follow the data in the same buffer are handled as
            // well.
            continue;
        }
        const qsizetype eol = buffer.indexOf("\r\n");
        // An incomplete line stays in the buffer for the next call.
        if (eol < 0)
            return;
        const QByteArray text = buffer.left(eol);
        buffer.remove(0, eol + 2);
        line(peer, text);
    }
}

LoopbackServer::LoopbackServer(Transport transport, SessionFactory factory)
    : transport_(transport), factory_(std::move(factory))
{
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

bool LoopbackServer::startAndWait()
{
    start();
    // Waits up to ten seconds for run() to release the semaphore. listening_ is read only after
    // that release and stays false on each early return of run().
    return ready_.tryAcquire(1, 10000) && listening_;
}

void LoopbackServer::stop()
{
    // Ends the event loop and waits up to ten seconds for the thread to finish.
    if (isRunning()) {
        quit();
        wait(10000);
    }
}

QString LoopbackServer::certificateFile()
{
    return QStringLiteral(ORVALEN_TEST_CERT_DIR "/testcert.pem");
}

QString LoopbackServer::keyFile()
{
    return QStringLiteral(ORVALEN_TEST_CERT_DIR "/testkey.pem");
}

quint16 LoopbackServer::closedPort()
{
    // Port 0 lets the system choose a port. The server closes at once, so nothing listens there
    // afterwards; the result is 0 if no port could be opened.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::run()
{
    std::unique_ptr<QTcpServer> server;
    if (transport_ == Transport::Tls) {
        // Each early return still releases the semaphore, so startAndWait returns false at once
        // instead of waiting out its timeout.
        if (!QSslSocket::supportsSsl()) {
            ready_.release();
            return;
        }
        QFile certIn(certificateFile()), keyIn(keyFile());
        if (!certIn.open(QIODevice::ReadOnly) || !keyIn.open(QIODevice::ReadOnly)) {
            ready_.release();
            return;
        }
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(certIn.readAll(), QSsl::Pem));
        conf.setPrivateKey(QSslKey(keyIn.readAll(), QSsl::Rsa, QSsl::Pem));
        // Clients are not asked for a certificate.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(conf);
        // A handshake gets five seconds to complete.
        tls->setHandshakeTimeout(5000);
        // A client that refuses the certificate ends the handshake: drop it.
        QObject::connect(tls.get(), &QSslServer::errorOccurred, tls.get(),
                         [](QSslSocket* s, QAbstractSocket::SocketError) { s->abort(); });
        server = std::move(tls);
    } else {
        server = std::make_unique<QTcpServer>();
    }

    // The handler runs in this thread. Capturing server by reference is valid because the handler
    // only runs inside exec() below, before server is reset.
    QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), [this, &server] {
        while (server->hasPendingConnections()) {
            QTcpSocket* socket = server->nextPendingConnection();
            auto conn = std::make_shared<Connection>();
            conn->session = factory_();
            conn->peer = std::make_unique<SocketPeer>(socket);
            // Deleting the socket on disconnect also deletes the readyRead lambda, and with it the
            // Connection and its session.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The connection lives as long as its socket (this lambda holds it).
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, conn] {
                conn->buffer += socket->readAll();
                conn->session->received(*conn->peer, conn->buffer);
            });
            // started runs before any received, so a greeting goes out first. Bytes that arrived
            // before the readyRead connection are handled right away.
            conn->session->started(*conn->peer);
            if (socket->bytesAvailable() > 0) {
                conn->buffer += socket->readAll();
                conn->session->received(*conn->peer, conn->buffer);
            }
        }
    });
    if (server->listen(QHostAddress::LocalHost, 0)) {
        port_ = server->serverPort();
        listening_ = true;
    }
    ready_.release();
    // The event loop runs only when listening. The server is destroyed here, in its own thread.
    if (listening_)
        exec();
    server.reset();
}
