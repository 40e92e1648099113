// The worker owner: where the worker runs and when it goes, what stop()
// waits for and drops, job results handed back in the owner's thread (and
// none after stop()), a detached job ended by its parent, and
// wait_for_queued delivering what the worker sent.
#include "core/worker_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

void ensure_application()
{
    // QCoreApplication keeps a reference to argc and goes on using argv for as long as it lives,
    // so these are static. The application itself is created once and kept for every later test in
    // the process.
    static int argc = 1;
    static char name[] = "tests_core";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs this thread's events until `done` holds (false after 5 s).
template <class Condition>
bool run_until(Condition done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // Asked once more after the loop, so a condition met by the last round of events counts even
    // when the deadline has passed by then.
    return done();
}

// Tells where it ran and when it went.
struct probe_worker : QObject {
    std::atomic<bool>* gone;
    QThread** gone_in;
    probe_worker(std::atomic<bool>* g, QThread** in) : gone(g), gone_in(in) {}
    // The thread is stored before the atomic flag is set, so whoever reads `gone` as true also
    // sees the thread. Both pointers lead to variables of the test, which must outlive the worker.
    ~probe_worker() override
    {
        *gone_in = QThread::currentThread();
        *gone = true;
    }
};

class worker_thread_test : public ::testing::Test {
protected:
    void SetUp() override { ensure_application(); }
};

TEST_F(worker_thread_test, stop_lets_the_running_call_end_and_deletes_the_worker_in_its_thread)
{
    std::atomic<bool> gone{false};
    QThread* gone_in = nullptr;
    auto owner = std::make_unique<worker_thread<probe_worker>>(new probe_worker(&gone, &gone_in));
    probe_worker* worker = owner->get();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(owner->running());
    // Taken while the worker still exists. After stop() only this pointer value is left to compare
    // with what the destructor stored.
    QThread* worker_thread_seen = worker->thread();
    EXPECT_NE(worker_thread_seen, QThread::currentThread());

    std::atomic<bool> started{false}, ended{false};
    QMetaObject::invokeMethod(worker, [&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ended = true;
    }, Qt::QueuedConnection);
    // stop() must meet a call that has already begun. One still queued could be dropped, and
    // `ended` would then stay false.
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    owner->stop();
    // Nothing waits between stop() and these checks, so they hold only if stop() blocks through
    // the 200 ms sleep and the deletion of the worker.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(gone);
    EXPECT_EQ(gone_in, worker_thread_seen);
    EXPECT_EQ(owner->get(), nullptr);
    EXPECT_FALSE(owner->running());
    owner->stop();  // a second stop does nothing
    owner.reset();
}

TEST_F(worker_thread_test, jobs_run_in_order_in_their_thread_and_their_results_come_back_in_the_owners)
{
    QObject owner;
    job_thread jobs(&owner);
    std::vector<int> results;
    std::vector<bool> in_job_thread, in_owner_thread;
    for (int i = 0; i < 5; ++i) {
        jobs.run(
            [i, &in_job_thread] {
                // No lock is needed: the jobs run one after another in one thread, and the test
                // reads this vector only after all five results have arrived.
                in_job_thread.push_back(QThread::currentThread() != QCoreApplication::instance()->thread());
                return i;
            },
            [&](int r) {
                results.push_back(r);
                in_owner_thread.push_back(QThread::currentThread() == owner.thread());
            });
    }
    ASSERT_TRUE(run_until([&] { return results.size() == 5; }));
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(in_job_thread, std::vector<bool>(5, true));
    EXPECT_EQ(in_owner_thread, std::vector<bool>(5, true));
}

TEST_F(worker_thread_test, after_stop_no_job_starts_and_no_result_is_handed_over)
{
    QObject owner;
    job_thread jobs(&owner);
    std::atomic<int> ran{0};
    int handed = 0;
    std::atomic<bool> first_started{false};
    jobs.run(
        [&] {
            first_started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return ++ran;
        },
        [&](int) { ++handed; });
    jobs.run([&] { return ++ran; }, [&](int) { ++handed; });
    // With the first job inside its sleep, the second is certain to be waiting behind it when
    // stop() is called.
    while (!first_started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    jobs.stop();
    EXPECT_EQ(ran, 1);  // the running one ended, the queued one never began
    // Gives a result posted in spite of stop() the chance to arrive; without this the check of
    // `handed` would pass whatever stop() did.
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, 0);
    jobs.run([&] { return ++ran; }, [&](int) { ++handed; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(handed, 0);
}

TEST_F(worker_thread_test, a_detached_job_goes_after_its_result_and_its_parent_waits_for_a_running_one)
{
    {
        QObject parent;
        int result = 0;
        detached_job::start(&parent, "probe", [] { return 7; }, [&](int r) { result = r; });
        EXPECT_EQ(parent.children().size(), 1);
        ASSERT_TRUE(run_until([&] { return result == 7; }));
        // Pending deleteLater() requests are sent directly, as processEvents() can leave them
        // waiting when no event loop is running. run_until then allows more time for a job that
        // has not gone yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(run_until([&] { return parent.children().isEmpty(); }));
    }
    // Declared outside the parent's block, because the job still writes to them while the parent's
    // destructor is waiting.
    std::atomic<bool> started{false}, ended{false};
    bool handed = false;
    {
        QObject parent;
        detached_job::start(
            &parent, "probe",
            [&] {
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                ended = true;
                return 0;
            },
            [&](int) { handed = true; });
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended);
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);
}

TEST_F(worker_thread_test, wait_for_queued_returns_with_what_the_worker_sent_delivered)
{
    worker_thread<QObject> owner(new QObject);
    QObject receiver;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        QMetaObject::invokeMethod(owner.get(), [i, &receiver, &seen] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            QMetaObject::invokeMethod(&receiver, [i, &seen] { seen.push_back(i); }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    }
    // The test runs no events itself. The call has to wait for three sleeps of 20 ms in the worker
    // and also deliver the calls posted to `receiver`, which lives in this thread.
    wait_for_queued(owner.get());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

} // namespace
