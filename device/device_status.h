// The status of the cameras in the discovery list: one status query, and
// the monitor thread that polls every listed camera every 3 s (0.5 s in fast
// mode) and publishes each cycle's statuses by signal.
#pragma once

#include "device/device_records.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <string>
#include <vector>

// Resets `status` to the address `ip` and the time now, then GETs /status.
// Returns 0 when a status was read (members of the wrong shape stay empty,
// logged); the client's error code, or ETIMEDOUT when no reply came, when
// the camera could not be reached; 1 when it answered with another status than 200 (kept in
// reply_status); 2 when it answered 200 without a body. `abort` ends a
// request in flight.
int read_device_status(const std::string& ip, device_status_info& status,
                       const std::atomic<bool>* abort = nullptr);

// Polling interval of the monitor, slow and fast, in milliseconds.
constexpr int k_status_interval_ms = 3000;
constexpr int k_status_fast_interval_ms = 500;

// The monitor's cadence in milliseconds: the product's by default, shorter
// in the tests.
struct device_status_timing {
    int interval_ms = k_status_interval_ms;            // end of a cycle to the next start
    int fast_interval_ms = k_status_fast_interval_ms;  // the same in fast mode
    int pause_ms = 100;                                // between looks at the clock and flags
};

class device_status_sync : public QThread {
    Q_OBJECT
public:
    explicit device_status_sync(QObject* parent = nullptr, const device_status_timing& timing = {});
    // Stops the thread.
    ~device_status_sync() override;

    // Ends the polling loop and waits for the thread: clears the running
    // flag and ends a status query in flight. A second call does nothing.
    void stop();

signals:
    // The statuses of one cycle, one per listed camera, reachable or not.
    void update_device_status(std::vector<device_status_info>);

public slots:
    void sync_time_start();
    void sync_time_stop();
    // Replaces the list of cameras polled from the next cycle on.
    void update_search_device_vector(std::vector<search_device_info> s);

protected:
    void run() override;

private:
    const device_status_timing timing_;
    std::atomic<bool> running_{true};
    std::atomic<bool> fast_{false};
    std::atomic<bool> abort_{false};
    QMutex devices_mutex_;
    std::vector<search_device_info> devices_;
};
