// Camera discovery: a thread of its own that probes every IPv4 address of
// the computer with "searchquorel" on UDP 45602 every 5 s, keeps the list of
// cameras that answered (at most 64, each dropped 300 s after it last
// answered) and publishes the whole list whenever it changes. The list is
// touched only by the discovery thread; it leaves as a copy in the signal.
// Socket failures are logged and end only the current search.
#pragma once

#include "device/device_records.h"

#include <QThread>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr unsigned short k_search_port = 45602;
inline constexpr char k_search_request[] = "searchquorel"; // sent without the NUL
inline constexpr std::size_t k_search_reply_capacity = 2048;
inline constexpr double k_search_quiet_seconds = 1.0;
inline constexpr double k_search_max_seconds = 5.0;
inline constexpr double k_search_cycle_seconds = 5.0;
inline constexpr double k_search_max_age_seconds = 300.0;
inline constexpr std::size_t k_search_max_devices = 64;

// Where discovery looks. The defaults are the product's; tests and
// `taqs devices` replace them with loopback addresses.
struct device_search_targets {
    // Every probe goes to each of these, port 45602.
    std::vector<std::string> probe_to{"255.255.255.255"};
    // The computer's addresses, one search each, in order.
    std::function<int(std::vector<std::string>&)> host_addrs;
    // The second receiving socket (port 45602), for replies sent by
    // broadcast; empty for none.
    std::string bind_addr = "0.0.0.0";
    // Seconds since 1970: find_time and ageing.
    std::function<double()> clock;
    // The cadence in seconds: the quiet period that ends a search, the
    // longest search and the time between cycles (the tests shorten them).
    double quiet_seconds = k_search_quiet_seconds;
    double max_search_seconds = k_search_max_seconds;
    double cycle_seconds = k_search_cycle_seconds;
};

// Targets that keep discovery on loopback, for the tests and the program's
// test hook: probes go only to `probe_to`, from 127.0.0.1, with no wildcard
// socket; with no destination no search runs at all (nothing is bound).
device_search_targets loopback_search_targets(const std::vector<std::string>& probe_to);

enum class search_reply { camera, not_a_reply, invalid_address };

// Reads one reply datagram of `text.size()` bytes (no terminator needed).
// A camera's reply holds "tavroaqs" and "wlan0:<address>/<prefix>" with a
// ";" after the label; `ip` gets the address, which must be a dotted unicast
// IPv4 address outside 169.254/16 (else invalid_address, `ip` holding the
// announced text for the log).
search_reply parse_search_reply(std::string_view text, std::string& ip);

class device_search : public QThread {
    Q_OBJECT
public:
    explicit device_search(device_search_targets targets = {}, QObject* parent = nullptr);
    // Stops the thread.
    ~device_search() override;

    // Ends the loop and waits for the thread: a search notices within
    // 100 ms. A second call does nothing.
    void stop();

    // One search on one local address: probes, then collects the cameras
    // that answered (each once, at most 64) until no valid reply came for
    // `quiet_seconds`, and for the targets' longest search (5 s) at most.
    // Returns 0 or the errno of the socket step that failed (logged).
    int search_on_interface(const std::string& host_addr, std::vector<search_device_info>& found,
                            double quiet_seconds);
    // One cycle of the thread's loop: every address searched, new cameras
    // appended, answering ones refreshed, old ones dropped, the list
    // published after each change, each search ended by the targets' quiet
    // period. The thread calls it every cycle (5 s).
    void run_cycle();
    // Folds one search's cameras into the list: a new one is appended (while
    // fewer than 64 are listed), a listed one gets its find_time refreshed in
    // place. Returns whether the list changed. Called by run_cycle.
    bool merge_found(const std::vector<search_device_info>& found);
    // The list; read it only while the thread is not running.
    const std::vector<search_device_info>& devices() const { return devices_; }

signals:
    void update_search_device_vector(std::vector<search_device_info> devices);

protected:
    void run() override;

private:
    bool drop_old(double now);
    void publish();

    // Cleared by stop(); the loop and a search in progress end on it.
    std::atomic<bool> running{true};
    device_search_targets targets_;
    std::vector<search_device_info> devices_;
    int host_addr_count_ = -1;
};
