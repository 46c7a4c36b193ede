#pragma once

// A server on 127.0.0.1 for tests of network clients: plain TCP or TLS with the
// throwaway self-signed certificate of the test tree (tests/platform/net/
// testcert.pem and testkey.pem, for 127.0.0.1 and localhost; test use only).
// It runs its own event loop in its own thread, because the clients under test
// block the test thread. Each connection gets a Session that sees the bytes
// received so far and answers through its Peer.

#include <QByteArray>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

class LoopbackServer : public QThread {
public:
    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void send(const QByteArray& bytes) = 0;
        // Sends what is queued and closes the connection.
        virtual void close() = 0;
    };

    class Session {
    public:
        virtual ~Session() = default;
        // The connection is up (after the TLS handshake for a TLS server).
        virtual void started(Peer&) {}
        // Called whenever bytes arrived; `buffer` holds what is unconsumed:
        // remove what was handled and leave the rest for the next call.
        virtual void received(Peer& peer, QByteArray& buffer) = 0;
    };

    // A session for line protocols (SMTP, POP3): a greeting, then one call per
    // line received without its CR LF.
    class LineSession : public Session {
    public:
        void started(Peer& peer) override { greet(peer); }
        void received(Peer& peer, QByteArray& buffer) override;

    protected:
        virtual void greet(Peer&) {}
        virtual void line(Peer& peer, const QByteArray& text) = 0;
        // While true, received bytes go to data() instead of line() (the
        // message text of SMTP's DATA).
        bool collectingData = false;
        // The text up to the line "." (dot-stuffing undone), without its end.
        virtual void data(Peer&, const QByteArray&) {}
    };

    enum class Transport { Plain, Tls };
    using SessionFactory = std::function<std::unique_ptr<Session>()>;

    LoopbackServer(Transport transport, SessionFactory factory);
    ~LoopbackServer() override;

    // Starts listening on a free port; false when it cannot (a TLS server
    // without a TLS backend or without the certificate).
    bool startAndWait();
    void stop();
    quint16 port() const { return port_; }

    // The throwaway certificate (also the CA file that trusts it) and its key.
    static QString certificateFile();
    static QString keyFile();
    // A port of 127.0.0.1 that was just free: nothing listens there.
    static quint16 closedPort();

protected:
    void run() override;

private:
    Transport transport_;
    SessionFactory factory_;
    quint16 port_ = 0;
    bool listening_ = false;
    QSemaphore ready_;
};
