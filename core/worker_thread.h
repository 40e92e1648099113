// The one way a worker thread is made and ended: a worker object moved into
// a thread of its own, owned by one object that quits and waits for it in
// one place (stop(), which the destructor calls); the thread's end deletes
// the worker there. A job_thread runs functions in such a thread and hands
// each result back to its owner's thread; a detached_job does it once for
// a result that may find its asker gone, owned by the application. Owned,
// started and stopped in one thread; workers are reached by queued calls
// and signals.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

// The untyped part of worker_thread.
class worker_thread_base {
public:
    worker_thread_base(const worker_thread_base&) = delete;
    worker_thread_base& operator=(const worker_thread_base&) = delete;

    // Ends the thread once the worker's running call (and the calls that
    // were already waiting behind it) has returned and waits for it without
    // a time limit; the worker is deleted in it. A worker that must end
    // early is told so (its abort flag) first. A second call does nothing.
    void stop();
    bool running() const { return worker_ != nullptr; }

protected:
    // Moves `worker` (no parent) into the thread and starts it.
    worker_thread_base(QObject* worker, QThread::Priority priority, const char* name);
    ~worker_thread_base();
    QObject* worker() const { return worker_; }

private:
    QThread thread_;
    QObject* worker_;
};

template <class T>
class worker_thread : public worker_thread_base {
public:
    explicit worker_thread(T* worker, QThread::Priority priority = QThread::InheritPriority,
                           const char* name = nullptr)
        : worker_thread_base(worker, priority, name)
    {
    }
    // Null once stopped.
    T* get() const { return static_cast<T*>(worker()); }
};

// A thread for jobs, run one after another in the order given. Its owner
// is the object the results go back to; it holds the job_thread as a
// member or stops it in its destructor, so no job outlives it.
class job_thread {
public:
    explicit job_thread(QObject* owner, QThread::Priority priority = QThread::InheritPriority,
                        const char* name = nullptr);
    ~job_thread();
    job_thread(const job_thread&) = delete;
    job_thread& operator=(const job_thread&) = delete;

    // Runs `job()` in the thread, then `done(result)` in the owner's
    // thread; `job` returns its result by value. Jobs still queued at
    // stop() never run, and results not yet handed over are dropped.
    template <class Job, class Done>
    void run(Job job, Done done)
    {
        QObject* context = thread_.get();
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context,
            [owner = owner_, stopped = stopped_, job = std::move(job), done = std::move(done)]() mutable {
                if (*stopped)
                    return;
                auto result = job();
                // The owner is alive here: it ends this thread before it goes.
                QMetaObject::invokeMethod(
                    owner,
                    [stopped = std::move(stopped), done = std::move(done), result = std::move(result)]() mutable {
                        if (!*stopped)
                            done(std::move(result));
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    // Waits for the running job (see worker_thread_base::stop()).
    void stop();

private:
    QObject* owner_;
    // Set by stop(); read by the jobs and the hand-overs.
    std::shared_ptr<std::atomic<bool>> stopped_;
    worker_thread<QObject> thread_;
};

// One job in a thread of its own, for a result that may outlive the object
// that asked for it (a closed dialog, a window gone): the job is a child of
// a long-lived `parent` such as the application, whose end waits for it,
// and deletes itself once `done` has had the result in the parent's
// thread. `done` checks for itself that its receiver is still there.
class detached_job : public QObject {
public:
    template <class Job, class Done>
    static void start(QObject* parent, const char* name, Job job, Done done)
    {
        auto* self = new detached_job(parent, name);
        self->jobs_.run(std::move(job), [self, done = std::move(done)](auto result) mutable {
            done(std::move(result));
            self->deleteLater();
        });
    }

private:
    detached_job(QObject* parent, const char* name);
    job_thread jobs_;
};

// Returns once everything queued to `worker` so far has run in its thread
// and the queued signals it sent to the calling thread have been delivered
// here. Blocks the calling thread meanwhile, which must not be the
// worker's: for the command line and the tests, never a window.
void wait_for_queued(QObject* worker);
