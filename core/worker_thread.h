// A worker object in a thread of its own for the life of the owner: the
// thread starts with the object; its destruction quits the thread and waits
// for it, and the thread's end deletes the worker. Owned and destroyed in
// one thread; the worker is reached by queued calls and signals.
#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

template <class T>
class worker_thread {
public:
    explicit worker_thread(T* worker) : worker_(worker)
    {
        worker_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
        thread_.start();
    }
    ~worker_thread()
    {
        thread_.quit();
        thread_.wait();
    }
    worker_thread(const worker_thread&) = delete;
    worker_thread& operator=(const worker_thread&) = delete;
    T* get() const { return worker_; }

private:
    QThread thread_;
    T* worker_;
};

// For workers whose owner ends their threads in an order of its own: moves
// `worker` into a new thread, a child of `owner`, whose end deletes the
// worker and the thread; the caller starts it once the worker is wired.
inline QThread* new_worker_thread(QObject* worker, QObject* owner)
{
    auto* thread = new QThread(owner);
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    return thread;
}

// Asks a thread of new_worker_thread to quit once its running call has
// returned, and waits for it.
inline void end_worker_thread(QThread* thread)
{
    thread->quit();
    thread->wait();
}

// Returns once everything queued to `worker` so far has run in its thread
// and the queued signals it sent to the calling thread have arrived: a call
// queued behind them there queues the loop's end behind them here.
inline void wait_for_queued(QObject* worker)
{
    QEventLoop loop;
    QMetaObject::invokeMethod(worker, [&loop]() {
        QMetaObject::invokeMethod(&loop, [&loop]() { loop.quit(); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    loop.exec();
}
