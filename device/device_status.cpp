#include "device/device_status.h"

#include "device/camera_replies.h"
#include "device/device_web.h"
#include "device/http_client.h"
#include "core/log.h"
#include "core/time_text.h"

#include <QElapsedTimer>
#include <cerrno>
#include <QMutexLocker>

namespace {
constexpr int k_ok = 200;
}

int read_device_status(const std::string& ip, device_status_info& status, const std::atomic<bool>* abort)
{
    status = device_status_info();
    status.ip = ip;
    status.poll_time = now_seconds();

    http_result r;
    const int rtn = http_client_request(camera_url(ip, "/status").c_str(), 0, nullptr, 0, nullptr, r,
                                        k_camera_request_timeout_ms, abort);
    const int status_code = r.status_code;
    int result = 0;
    if (rtn != 0 || status_code == 0) {
        log_printf("device_status_sync %s err:%d status_code:%d", ip.c_str(), rtn, status_code);
        // No reply at all is no status either.
        result = rtn != 0 ? rtn : ETIMEDOUT;
    } else if (status_code != k_ok) {
        status.reply_status = status_code;
        log_printf("device_status_sync %s status_code:%d", ip.c_str(), status_code);
        result = 1;
    } else if (!r.body || r.content_length <= 0) {
        log_printf("device_status_sync return %d nobody", status_code);
        result = 2;
    } else {
        read_status_reply(ip, r.body, static_cast<std::size_t>(r.content_length), status);
    }
    http_result_release(r);
    return result;
}

device_status_sync::device_status_sync(QObject* parent, const device_status_timing& timing)
    : QThread(parent), timing_(timing)
{
}

device_status_sync::~device_status_sync()
{
    stop();
}

void device_status_sync::stop()
{
    running_ = false;
    abort_ = true;
    quit();
    wait();
}

void device_status_sync::sync_time_start()
{
    fast_ = true;
}

void device_status_sync::sync_time_stop()
{
    fast_ = false;
}

void device_status_sync::update_search_device_vector(std::vector<search_device_info> s)
{
    QMutexLocker lock(&devices_mutex_);
    devices_ = std::move(s);
}

void device_status_sync::run()
{
    // A monotonic clock: a change of the computer's clock (the very thing
    // this program sets on cameras) neither stalls nor rushes the cycles.
    QElapsedTimer clock;
    clock.start();
    bool polled = false;
    qint64 last_end_ms = 0;
    unsigned long long poll_count = 0;
    std::vector<device_status_info> results;
    while (running_) {
        const int interval = fast_ ? timing_.fast_interval_ms : timing_.interval_ms;
        if (!polled || clock.elapsed() - last_end_ms >= interval) {
            std::vector<search_device_info> devices;
            {
                QMutexLocker lock(&devices_mutex_);
                devices = devices_;
            }
            results.clear();
            for (const search_device_info& dev : devices) {
                if (poll_count % 10 == 0)
                    log_printf("device_status_sync %s", dev.ip.c_str());
                ++poll_count;
                if (!running_)
                    break;
                device_status_info status;
                read_device_status(dev.ip, status, &abort_);
                results.push_back(status);
            }
            polled = true;
            last_end_ms = clock.elapsed();
            if (running_)
                emit update_device_status(results);
        }
        msleep(static_cast<unsigned long>(timing_.pause_ms));
    }
    log_printf("device_status_sync::run exit");
}
