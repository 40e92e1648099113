// A worker object in a thread of its own for the life of a command; the
// thread's end deletes it, as in the window.
#pragma once

#include <QObject>
#include <QThread>

// The page size the command-line front end gives the task worker (the
// window's).
inline constexpr int k_cli_page_size = 100;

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
