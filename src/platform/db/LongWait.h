#pragma once

// Keeping the program's windows alive while the database makes it wait.
//
// Every call of the client library that may wait on the server (attaching,
// preparing, executing, fetching, reading and writing blobs, starting and
// ending transactions) goes through one guard. Without a handler the call runs
// where it is made, as a plain function call. With a handler installed, the
// calls made on the thread that installed it (the program's UI thread) run on
// a helper thread while the calling thread waits: quietly for the first
// `delay`, then in a local event loop, after telling the handler, so that a
// window can show the time elapsed and offer to cancel. Nothing of the call
// changes: its result or its DatabaseError reaches the caller as before.

#include <QElapsedTimer>

#include <chrono>

namespace platform::db {

class Database;

// A call that has been waiting longer than the delay, as the handler sees it.
class LongCall {
public:
    // Milliseconds since the call started.
    qint64 elapsed() const { return timer_.elapsed(); }
    // False while attaching: there is no attachment to cancel yet.
    bool canCancel() const { return db_ != nullptr && !attaching_; }
    bool cancelRequested() const { return cancelRequested_; }
    // Asks the server to cancel the operation (the call then fails with
    // DatabaseError kind Cancelled). A server that does not answer cannot
    // cancel anything: when the call is still waiting `abortDelay` later, the
    // connection is closed on this side and the call fails with a connection
    // error (the attachment is lost). Only a local database has no abort.
    void cancel();

private:
    friend struct LongCallAccess;
    LongCall() = default;
    Database* db_ = nullptr;
    bool attaching_ = false;
    bool cancelRequested_ = false;
    QElapsedTimer timer_;
    void* scope_ = nullptr; // the waiting scope that drives the abort timer
};

// Shows that the program waits on the database. Both functions run on the
// waiting thread; between them the layer runs an event loop until the call ends.
class LongWaitHandler {
public:
    virtual ~LongWaitHandler() = default;
    virtual void longWaitStarted(LongCall& call) = 0;
    virtual void longWaitFinished(LongCall& call) = 0;
};

// Installs (or, with nullptr, removes) the handler for calls made on the
// calling thread. `delay` is how long a call runs before the handler is told;
// `abortDelay` how long a cancelled call may still wait for the server before
// the connection is closed.
void setLongWaitHandler(LongWaitHandler* handler,
                        std::chrono::milliseconds delay = std::chrono::milliseconds(3000),
                        std::chrono::milliseconds abortDelay = std::chrono::milliseconds(5000));
LongWaitHandler* longWaitHandler();

} // namespace platform::db
