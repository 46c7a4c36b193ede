#include "LongWait.h"

#include "Database.h"
#include "FbApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform::db {

struct LongCallAccess {
    static LongCall make(Database* db, bool attaching)
    {
        LongCall c;
        c.db_ = db;
        c.attaching_ = attaching;
        c.timer_.start();
        return c;
    }
    static void setScope(LongCall& c, void* scope) { c.scope_ = scope; }
    static void* scope(const LongCall& c) { return c.scope_; }
};

namespace {

struct Settings {
    std::atomic<LongWaitHandler*> handler{nullptr};
    std::atomic<QThread*> thread{nullptr};
    std::chrono::milliseconds delay{3000};
    std::chrono::milliseconds abortDelay{5000};
};

Settings& settings()
{
    static Settings s;
    return s;
}

struct Job {
    void (*fn)(void*) = nullptr;
    void* ctx = nullptr;
    bool done = false;
    QEventLoop* loop = nullptr; // quit when the job is done, while the caller runs it
    std::exception_ptr error;
};

// The helper thread that runs the calls, one at a time, in the order given.
// It lives as long as the process (it sleeps while there is nothing to do).
class Worker {
public:
    Worker()
    {
        std::thread([this] { run(); }).detach();
    }

    void post(Job* job)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            queue_.push_back(job);
        }
        work_.notify_one();
    }

    // Waits up to `timeout` for the job; true when it is done.
    bool waitFor(Job* job, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> l(m_);
        return done_.wait_for(l, timeout, [job] { return job->done; });
    }

    // Arranges for `loop` to be quit when the job ends; false when it already has.
    bool watch(Job* job, QEventLoop* loop)
    {
        std::lock_guard<std::mutex> l(m_);
        job->loop = job->done ? nullptr : loop;
        return !job->done;
    }

private:
    void run()
    {
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> l(m_);
                work_.wait(l, [this] { return !queue_.empty(); });
                job = queue_.front();
                queue_.pop_front();
            }
            try {
                job->fn(job->ctx);
            } catch (...) {
                job->error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> l(m_);
                job->done = true;
                if (job->loop)
                    QMetaObject::invokeMethod(job->loop, "quit", Qt::QueuedConnection);
                job->loop = nullptr;
            }
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<Job*> queue_;
};

Worker& worker()
{
    static Worker* w = new Worker; // never destroyed: its thread may outlive static destruction
    return *w;
}

// How deep the calling thread is in long waits (a call made from an event
// handled while waiting is nested: it waits in the loop at once and the handler
// is not told again).
thread_local int waitDepth = 0;

// The event loop of one long wait and the abort that a cancel arms.
struct WaitScope {
    explicit WaitScope(Database* d) : db(d) {}
    Database* db;
    QEventLoop loop;
    QTimer abortTimer;
};

} // namespace

void LongCall::cancel()
{
    if (!canCancel() || cancelRequested_)
        return;
    cancelRequested_ = true;
    db_->cancelOperation();
    auto* scope = static_cast<WaitScope*>(scope_);
    if (scope && Database::isRemoteName(db_->databaseName()))
        scope->abortTimer.start();
}

void setLongWaitHandler(LongWaitHandler* handler, std::chrono::milliseconds delay, std::chrono::milliseconds abortDelay)
{
    Settings& s = settings();
    s.delay = delay;
    s.abortDelay = abortDelay;
    s.thread.store(handler ? QThread::currentThread() : nullptr);
    s.handler.store(handler);
}

LongWaitHandler* longWaitHandler()
{
    return settings().handler.load();
}

namespace fb {

bool guarded()
{
    Settings& s = settings();
    return s.handler.load(std::memory_order_relaxed) && s.thread.load(std::memory_order_relaxed) == QThread::currentThread();
}

void runBlocking(Database* db, bool attaching, void (*fn)(void*), void* ctx)
{
    Settings& s = settings();
    LongWaitHandler* handler = s.handler.load(std::memory_order_relaxed);
    if (!handler || s.thread.load(std::memory_order_relaxed) != QThread::currentThread()) {
        fn(ctx);
        return;
    }

    Job job;
    job.fn = fn;
    job.ctx = ctx;
    Worker& w = worker();
    w.post(&job);
    if (waitDepth > 0 || !w.waitFor(&job, s.delay)) {
        LongCall call = LongCallAccess::make(db, attaching);
        WaitScope scope(db);
        scope.abortTimer.setSingleShot(true);
        scope.abortTimer.setInterval(s.abortDelay);
        QObject::connect(&scope.abortTimer, &QTimer::timeout, &scope.loop, [&scope] {
            if (scope.db)
                scope.db->breakConnection();
        });
        LongCallAccess::setScope(call, &scope);
        const bool outer = waitDepth == 0;
        ++waitDepth;
        // The call is still running on the helper thread with this frame's data:
        // nothing may leave this frame before it ends. An exception of the handler
        // or of an event handled meanwhile goes on its way once the call has ended.
        std::exception_ptr passing;
        if (outer) {
            try {
                handler->longWaitStarted(call);
            } catch (...) {
                passing = std::current_exception();
            }
        }
        // The loop may also end for other reasons (the application quitting):
        // the call has to end before anything else happens on this thread.
        while (w.watch(&job, &scope.loop)) {
            try {
                scope.loop.exec();
            } catch (...) {
                if (!passing)
                    passing = std::current_exception();
            }
        }
        scope.abortTimer.stop();
        --waitDepth;
        if (outer) {
            try {
                handler->longWaitFinished(call);
            } catch (...) {
                if (!passing)
                    passing = std::current_exception();
            }
        }
        if (passing)
            std::rethrow_exception(passing);
    }
    if (job.error)
        std::rethrow_exception(job.error);
}

} // namespace fb
} // namespace platform::db
