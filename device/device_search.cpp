#include "device/device_search.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "core/time_text.h"
#include "device/socket_layer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>

namespace {

constexpr std::string_view k_reply_marker = "tavroaqs";
constexpr std::string_view k_reply_label = "wlan0:";
constexpr int k_receive_timeout_ms = 100;
constexpr int k_send_timeout_ms = 1000;
// Distinct bad addresses logged per search: a flood of them must not fill
// the log.
constexpr std::size_t k_max_logged_invalid = 16;

double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool is_unicast(in_addr address)
{
    const std::uint32_t a = ntohl(address.s_addr);
    const unsigned first = a >> 24;
    if (first == 0 || first >= 224) // "this network", multicast, reserved, broadcast
        return false;
    return (a >> 16) != ((169u << 8) | 254u); // link-local
}

// A UDP socket on `bind_text`:45602, or -1 with errno set and `step` naming
// what failed ("socket" or "bind").
int make_udp_socket(const char* bind_text, bool can_broadcast, const char*& step)
{
    step = "bind";
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(k_search_port);
    if (inet_pton(AF_INET, bind_text, &local.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    step = "socket";
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    step = "bind";
    const int on = 1;
    const timeval send_timeout{k_send_timeout_ms / 1000, (k_send_timeout_ms % 1000) * 1000};
    // Both receiving sockets share port 45602 (one on the interface address,
    // one on the wildcard), which UDP allows only with SO_REUSEADDR on each.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout) != 0
        || (can_broadcast && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

class socket_closer {
public:
    explicit socket_closer(int& fd) : fd_(fd) {}
    ~socket_closer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int& fd_;
};

} // namespace

search_reply parse_search_reply(std::string_view text, std::string& ip)
{
    ip.clear();
    if (text.find(k_reply_marker) == std::string_view::npos)
        return search_reply::not_a_reply;
    const std::size_t label = text.find(k_reply_label);
    if (label == std::string_view::npos)
        return search_reply::not_a_reply;
    const std::string_view field = text.substr(label + k_reply_label.size());
    if (field.find(';') == std::string_view::npos)
        return search_reply::not_a_reply;
    const std::size_t slash = field.find('/');
    if (slash == std::string_view::npos || slash == 0)
        return search_reply::not_a_reply;
    ip.assign(field.substr(0, slash));
    in_addr address = {};
    if (ip.size() >= INET_ADDRSTRLEN || inet_pton(AF_INET, ip.c_str(), &address) != 1
        || !is_unicast(address))
        return search_reply::invalid_address;
    return search_reply::camera;
}

device_search_targets loopback_search_targets(const std::vector<std::string>& probe_to)
{
    device_search_targets targets;
    targets.probe_to = probe_to;
    const bool search = !probe_to.empty();
    targets.host_addrs = [search](std::vector<std::string>& addrs) {
        addrs.clear();
        if (search)
            addrs.push_back("127.0.0.1");
        return 0;
    };
    targets.bind_addr.clear();
    return targets;
}

device_search::device_search(device_search_targets targets, QObject* parent)
    : QThread(parent), targets_(std::move(targets))
{
    if (!targets_.host_addrs)
        targets_.host_addrs = get_host_addr;
    if (!targets_.clock)
        targets_.clock = now_seconds;
}

device_search::~device_search()
{
    stop();
}

void device_search::stop()
{
    running = false;
    quit();
    wait();
}

int device_search::search_on_interface(const std::string& host_addr, std::vector<search_device_info>& found,
                                       double quiet_seconds)
{
    found.clear();
    // The probe leaves from host_addr:45602. Sent to 255.255.255.255 by a
    // socket bound to an interface address, Linux routes it out of that
    // interface (the source address picks the device for the limited
    // broadcast), so every interface is probed in turn. A camera that
    // answers to the sender reaches this socket. A camera that answers by
    // broadcast does not: Linux delivers broadcasts only to sockets bound to
    // the wildcard (or the broadcast address), so a second socket on
    // bind_addr (0.0.0.0) takes those, and our own probe, which comes back to
    // it and is dropped below.
    const char* step = nullptr;
    int search_fd = make_udp_socket(host_addr.c_str(), true, step);
    if (search_fd < 0) {
        const int err = errno;
        log_printf("search %s err:%d %s", step, err, host_addr.c_str());
        return err;
    }
    socket_closer close_search(search_fd);
    int wide_fd = -1;
    if (!targets_.bind_addr.empty()) {
        wide_fd = make_udp_socket(targets_.bind_addr.c_str(), false, step);
        if (wide_fd < 0)
            log_printf("search %s err:%d %s", step, errno, targets_.bind_addr.c_str());
    }
    socket_closer close_wide(wide_fd);

    int sent = 0;
    int send_err = 0;
    for (const std::string& to : targets_.probe_to) {
        sockaddr_in dest = {};
        dest.sin_family = AF_INET;
        dest.sin_port = htons(k_search_port);
        if (inet_pton(AF_INET, to.c_str(), &dest.sin_addr) != 1) {
            send_err = EINVAL;
            log_printf("search sendto err:%d %s", send_err, to.c_str());
            continue;
        }
        if (::sendto(search_fd, k_search_request, sizeof k_search_request - 1, MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&dest), sizeof dest) < 0) {
            send_err = errno;
            log_printf("search sendto err:%d", send_err);
            continue;
        }
        ++sent;
    }
    if (sent == 0)
        return send_err ? send_err : EDESTADDRREQ;

    const double start = steady_seconds();
    double last_valid = start;
    std::set<std::string> logged_invalid;
    char buffer[k_search_reply_capacity];
    pollfd fds[2] = {{search_fd, POLLIN, 0}, {wide_fd, POLLIN, 0}};
    const nfds_t fd_count = wide_fd >= 0 ? 2 : 1;
    while (running) {
        // Only a valid reply extends the quiet period, and nothing extends a
        // search past 5 s: a stream of datagrams cannot hold discovery here.
        const double now = steady_seconds();
        if (now - last_valid >= quiet_seconds)
            break;
        if (now - start >= targets_.max_search_seconds) {
            log_printf("search time limit %s found:%zu", host_addr.c_str(), found.size());
            break;
        }
        const int ready = ::poll(fds, fd_count, k_receive_timeout_ms);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            log_printf("search recvfrom err:%d recv_size:%d", errno, ready);
            break;
        }
        for (nfds_t i = 0; i < fd_count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLERR)))
                continue;
            sockaddr_in sender = {};
            socklen_t sender_size = sizeof sender;
            const ssize_t size = ::recvfrom(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&sender), &sender_size);
            if (size < 0) {
                // A failed receive ends nothing: the other cameras may still
                // answer within the quiet period.
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    log_printf("search recvfrom err:%d recv_size:%d", errno, static_cast<int>(size));
                continue;
            }
            char from[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sender.sin_addr, from, sizeof from);
            const std::string_view text(buffer, static_cast<std::size_t>(size));
            if (host_addr == from || text == std::string_view(k_search_request, sizeof k_search_request - 1))
                continue;
            std::string ip;
            const search_reply kind = parse_search_reply(text, ip);
            if (kind == search_reply::invalid_address) {
                const std::string shown = escaped_bytes(ip);
                if (logged_invalid.size() < k_max_logged_invalid && logged_invalid.insert(shown).second)
                    log_printf("search invalid addr:%s", shown.c_str());
                continue;
            }
            if (kind != search_reply::camera)
                continue;
            last_valid = steady_seconds();
            const bool known = std::any_of(found.begin(), found.end(),
                                           [&](const search_device_info& d) { return d.ip == from; });
            if (known || found.size() >= k_search_max_devices)
                continue;
            // A camera is reached later at the address it answered from;
            // an announced address of another host is not believed.
            if (ip != from)
                log_printf("search addr differs wlan0:%s from:%s", ip.c_str(), from);
            found.push_back({from, host_addr, targets_.clock()});
        }
    }
    return 0;
}

bool device_search::merge_found(const std::vector<search_device_info>& found)
{
    bool changed = false;
    for (const search_device_info& camera : found) {
        auto known = std::find_if(devices_.begin(), devices_.end(),
                                  [&](const search_device_info& d) { return d.ip == camera.ip; });
        if (known != devices_.end()) {
            known->find_time = camera.find_time;
            continue;
        }
        if (devices_.size() >= k_search_max_devices) {
            log_printf("search_device_list full, %s not listed", camera.ip.c_str());
            continue;
        }
        log_printf("search_new_device %s %s", camera.ip.c_str(), camera.host_addr.c_str());
        devices_.push_back(camera);
        changed = true;
    }
    return changed;
}

bool device_search::drop_old(double now)
{
    const auto old = std::remove_if(devices_.begin(), devices_.end(), [&](const search_device_info& d) {
        if (!(std::fabs(d.find_time - now) > k_search_max_age_seconds))
            return false;
        log_printf("search_drop_device %s", d.ip.c_str());
        return true;
    });
    const bool changed = old != devices_.end();
    devices_.erase(old, devices_.end());
    return changed;
}

void device_search::publish()
{
    if (running)
        emit update_search_device_vector(devices_);
}

void device_search::run_cycle()
{
    std::vector<std::string> addrs;
    const int rc = targets_.host_addrs(addrs);
    if (rc != 0)
        log_printf("get_host_addr err:%d", rc);
    if (addrs.empty())
        log_printf("host_addr_num:%d exit search", 0);
    if (static_cast<int>(addrs.size()) != host_addr_count_) {
        std::string joined;
        for (const std::string& a : addrs)
            joined += a + ",";
        log_printf("host_addr_num:%d %s", static_cast<int>(addrs.size()), joined.c_str());
        host_addr_count_ = static_cast<int>(addrs.size());
    }
    std::vector<search_device_info> found;
    for (const std::string& addr : addrs) {
        if (!running)
            return;
        search_on_interface(addr, found, targets_.quiet_seconds);
        if (merge_found(found))
            publish();
    }
    // Ageing runs every cycle, also when no camera answered: a camera that
    // was switched off leaves the list 300 s after its last answer.
    if (drop_old(targets_.clock()))
        publish();
}

void device_search::run()
{
    // The first cycle starts at once; each later one 5 s after the end of
    // the one before, on the monotonic clock.
    double last_end = steady_seconds() - targets_.cycle_seconds;
    while (running) {
        msleep(100);
        if (steady_seconds() - last_end < targets_.cycle_seconds)
            continue;
        if (!running)
            break;
        run_cycle();
        last_end = steady_seconds();
    }
    log_printf("device_search::run exit");
}
