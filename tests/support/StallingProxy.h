#pragma once

// A TCP proxy on 127.0.0.1 that forwards every connection to a target host and
// port, and that can stop forwarding on demand: a stand-in for a server that
// stops answering (a hung process or a dropped link) while the connections stay
// open. It runs its own event loop in its own thread, because the clients under
// test block the test thread.

#include <QAtomicInt>
#include <QSemaphore>
#include <QString>
#include <QThread>

class StallingProxy : public QThread {
public:
    StallingProxy(const QString& targetHost, quint16 targetPort);
    ~StallingProxy() override;

    // Starts listening on a free port of 127.0.0.1; false when it cannot.
    bool startAndWait();
    void stop();
    quint16 port() const { return port_; }

    // While stalled, bytes are neither read nor passed on in either direction
    // and new connections are accepted but not connected onwards; the sockets
    // stay open. resume() passes on what was held back and forwards again.
    void stall();
    void resume();
    bool isStalled() const { return stalled_.loadAcquire() != 0; }

    // Bytes passed from the clients to the target so far.
    qint64 bytesForwarded() const { return forwarded_.loadAcquire(); }

protected:
    void run() override;

private:
    QString targetHost_;
    quint16 targetPort_;
    quint16 port_ = 0;
    bool listening_ = false;
    QSemaphore ready_;
    QAtomicInt stalled_{0};
    QAtomicInteger<qint64> forwarded_{0};
    QObject* worker_ = nullptr; // lives in the proxy thread
};
