#include "core/worker_thread.h"

#include <QCoreApplication>

worker_thread_base::worker_thread_base(QObject* worker, QThread::Priority priority, const char* name)
    : worker_(worker)
{
    if (name)
        thread_.setObjectName(QString::fromLatin1(name));
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start(priority);
}

worker_thread_base::~worker_thread_base()
{
    stop();
}

void worker_thread_base::stop()
{
    if (!worker_)
        return;
    worker_ = nullptr;
    thread_.quit();
    thread_.wait();
}

job_thread::job_thread(QObject* owner, QThread::Priority priority, const char* name)
    : owner_(owner), stopped_(std::make_shared<std::atomic<bool>>(false)), thread_(new QObject, priority, name)
{
}

job_thread::~job_thread()
{
    stop();
}

void job_thread::stop()
{
    *stopped_ = true;
    thread_.stop();
}

detached_job::detached_job(QObject* parent, const char* name)
    : QObject(parent), jobs_(this, QThread::InheritPriority, name)
{
}

void wait_for_queued(QObject* worker)
{
    // Runs once everything queued before it has run; the signals those
    // calls sent here were posted before it returns, so delivering this
    // thread's posted events now delivers them all.
    QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents();
}
