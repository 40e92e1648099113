#include "device/http_client.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "device/device_timing.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

// The pace of a download's body: how many bytes came in the last window,
// on the monotonic clock. Samples of the running total are kept at most
// every 1/32 window, so a fast download keeps few; the bytes of a window are
// counted from the newest sample at or before its start, which may count a
// little more than the window held, never less.
class download_pace {
public:
    download_pace(steady::time_point head_end, const device_timing& timing)
        : head_end_(head_end), window_(timing.download_window_ms), least_(timing.download_window_bytes)
    {
        samples_.push_back({head_end, 0});
    }

    // After `n` more bytes at `now`: false once a whole window has passed
    // since the head and the last one brought fewer than the least.
    bool keeps_pace(std::int64_t n, steady::time_point now)
    {
        total_ += n;
        if (now - samples_.back().at >= window_ / 32)
            samples_.push_back({now, total_});
        if (now - head_end_ < window_)
            return true;
        const steady::time_point start = now - window_;
        while (samples_.size() >= 2 && samples_[1].at <= start)
            samples_.pop_front();
        return total_ - samples_.front().total >= least_;
    }

    std::int64_t in_window() const { return total_ - samples_.front().total; }
    std::int64_t total() const { return total_; }
    long long window_ms() const { return static_cast<long long>(window_.count()); }

private:
    struct sample {
        steady::time_point at;
        std::int64_t total;
    };
    steady::time_point head_end_;
    std::chrono::milliseconds window_;
    std::int64_t least_;
    std::int64_t total_ = 0;
    std::deque<sample> samples_;
};

// Timing and abort rules shared by every send and receive of one request.
struct exchange {
    int fd = -1;
    int timeout_ms = 0;
    bool has_deadline = false;
    steady::time_point deadline;
    int lowered_ms = 0;  // receive time-out last set below timeout_ms, 0 if not
    const std::atomic<bool>* abort = nullptr;
    device_timing timing;
    // Set while a download's body arrives; `expected` is its length.
    download_pace* pace = nullptr;
    std::int64_t expected = 0;
};

timeval timeval_of(int ms)
{
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

// The errno of a failed socket call, with every form of time-out as ETIMEDOUT.
int socket_error()
{
    const int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS)
        return ETIMEDOUT;
    return err ? err : EIO;
}

// Before a receive under a deadline: fails with ETIMEDOUT once it has
// passed, and shortens the receive time-out so that no wait outlasts it.
int before_receive(exchange& x)
{
    if (!x.has_deadline)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(x.deadline - steady::now()).count();
    if (left <= 0)
        return ETIMEDOUT;
    if (left < x.timeout_ms || x.timeout_ms <= 0) {
        const int ms = static_cast<int>(left);
        if (ms != x.lowered_ms) {
            const timeval tv = timeval_of(ms);
            setsockopt(x.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            x.lowered_ms = ms;
        }
    }
    return 0;
}

// One receive: the byte count (> 0), or 0 with `err` set (ECONNRESET for a
// clean close, since every caller here still expects bytes).
ssize_t receive(exchange& x, char* buffer, std::size_t wanted, int& err)
{
    err = before_receive(x);
    if (err)
        return 0;
    ssize_t n;
    do {
        n = ::recv(x.fd, buffer, wanted, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        err = socket_error();
    else if (n == 0)
        err = ECONNRESET;
    if (x.abort && x.abort->load())
        err = ECANCELED;
    if (!err && x.pace && !x.pace->keeps_pace(n, steady::now()) && x.pace->total() < x.expected) {
        log_printf("http_client_request download too slow: %lld bytes in the last %lld ms, %lld of %lld",
                   static_cast<long long>(x.pace->in_window()), x.pace->window_ms(),
                   static_cast<long long>(x.pace->total()), static_cast<long long>(x.expected));
        err = ETIMEDOUT;
    }
    return err ? 0 : n;
}

// Ends the deadline of the head: from here on only the receive time-out
// (and a download's pace) bound the waits.
void end_deadline(exchange& x)
{
    x.has_deadline = false;
    if (x.lowered_ms != 0) {
        const timeval tv = timeval_of(x.timeout_ms);
        setsockopt(x.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        x.lowered_ms = 0;
    }
}

// Receives until `wanted` bytes are in `buffer` or a receive fails; returns
// the count obtained, with `err` set when it is short.
std::int64_t receive_full(exchange& x, char* buffer, std::int64_t wanted, int& err)
{
    err = 0;
    std::int64_t got = 0;
    while (got < wanted) {
        const ssize_t n = receive(x, buffer + got, static_cast<std::size_t>(wanted - got), err);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

int send_all(exchange& x, const char* data, std::size_t length)
{
    std::size_t sent = 0;
    while (sent < length) {
        if (x.has_deadline && steady::now() >= x.deadline)
            return ETIMEDOUT;
        const ssize_t n = ::send(x.fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? socket_error() : EPIPE;
        sent += static_cast<std::size_t>(n);
    }
    return 0;
}

bool ieq_prefix(const char* text, std::size_t length, const char* name)
{
    const std::size_t n = std::strlen(name);
    return length >= n && strncasecmp(text, name, n) == 0;
}

const char* trim_start(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

const char* trim_end(const char* begin, const char* p)
{
    while (p > begin && (p[-1] == ' ' || p[-1] == '\t'))
        --p;
    return p;
}

// A decimal number of digits only, within int64; false otherwise.
bool parse_length(const char* p, const char* end, std::int64_t& value)
{
    if (p == end)
        return false;
    std::uint64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (v > (static_cast<std::uint64_t>(INT64_MAX) - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = static_cast<std::int64_t>(v);
    return true;
}

int resolve_host(const http_url& u, in_addr& address)
{
    if (u.numeric)
        return inet_pton(AF_INET, u.host, &address) == 1 ? 0 : EINVAL;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(u.host, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        log_printf("http_client_request cannot resolve %s: %s", u.host, gai_strerror(rc));
        if (found)
            freeaddrinfo(found);
        return EHOSTUNREACH;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return 0;
}

int open_connection(const http_url& u, int timeout_ms, int& fd)
{
    in_addr address{};
    int err = resolve_host(u, address);
    if (err)
        return err;
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const timeval tv = timeval_of(timeout_ms);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(u.port);
    peer.sin_addr = address;
    // On Linux the send time-out also bounds a blocking connect, which then
    // fails with EINPROGRESS (counted as ETIMEDOUT).
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0
        || setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0
        || ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        err = socket_error();
        ::close(fd);
        fd = -1;
        return err;
    }
    return 0;
}

std::string request_text(const http_url& u, int method, const char* body, int body_length)
{
    // The third slot carries extra header lines; no request fills it.
    const char* const extra = "";
    std::string text;
    char line[64];
    if (method == 0) {
        text.reserve(std::strlen(u.path) + 128);
        text.append("GET ").append(u.path).append(" HTTP/1.1\r\nHost: ").append(u.host_header);
        text.append("\r\nUser-Agent: tavroserver\r\nAccept: */*\r\n").append(extra).append("\r\n");
        return text;
    }
    const int length = body && body_length > 0 ? body_length : 0;
    text.reserve(std::strlen(u.path) + 160 + static_cast<std::size_t>(length));
    text.append("POST ").append(u.path).append(" HTTP/1.1\r\nHost: ").append(u.host_header);
    text.append("\r\nUser-Agent: tavroserver\r\nAccept: */*\r\n").append(extra);
    std::snprintf(line, sizeof line, "Content-Length: %d\r\n\r\n", length);
    text.append(line);
    if (length > 0)
        text.append(body, static_cast<std::size_t>(length));
    return text;
}

// Reads the head one byte per receive, so that no body byte is taken from
// the socket, until CR LF CR LF; the head then holds it NUL-terminated.
int receive_head(exchange& x, http_result& result, std::size_t& length)
{
    length = 0;
    const std::size_t limit = static_cast<std::size_t>(result.head_capacity) - 1;
    while (true) {
        if (length >= 4 && std::memcmp(result.head + length - 4, "\r\n\r\n", 4) == 0)
            return 0;
        if (length == limit) {
            log_printf("http_client_request head longer than %zu bytes", limit);
            return EMSGSIZE;
        }
        int err = 0;
        if (receive(x, result.head + length, 1, err) <= 0) {
            log_printf("recv head errno:%d", err);
            return err;
        }
        ++length;
    }
}

int write_all(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

int receive_body_to_memory(exchange& x, http_result& result)
{
    if (result.content_length > k_http_memory_body_limit) {
        log_printf("http_client_request body of %lld bytes over the limit of %lld",
                   static_cast<long long>(result.content_length),
                   static_cast<long long>(k_http_memory_body_limit));
        return EFBIG;
    }
    if (result.content_length == 0)
        return 0;
    result.body = static_cast<char*>(std::calloc(static_cast<std::size_t>(result.content_length) + 1, 1));
    if (!result.body)
        return ENOMEM;
    std::int64_t done = 0;
    while (done < result.content_length) {
        const std::int64_t wanted = std::min(result.content_length - done, k_http_chunk_bytes);
        int err = 0;
        const std::int64_t got = receive_full(x, result.body + done, wanted, err);
        done += got;
        if (got < wanted) {
            log_printf("httpRequestParserbody recv body errno:%d", err);
            return err;
        }
    }
    return 0;
}

// Free bytes for an unprivileged writer on the file system that holds
// `path`'s folder, or -1 when it cannot be told.
std::int64_t free_bytes_for(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return -1;
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

// A download the target cannot hold, or larger than any file a camera
// keeps, is refused before the part file exists.
int refuse_download_size(std::int64_t length, const std::string& path)
{
    const std::int64_t free = free_bytes_for(path);
    if (free >= 0 && length > free) {
        log_printf("http_client_request download of %lld bytes over the %lld bytes free for %s",
                   static_cast<long long>(length), static_cast<long long>(free), path.c_str());
        return ENOSPC;
    }
    if (length > k_http_download_limit) {
        log_printf("http_client_request download of %lld bytes over the limit of %lld",
                   static_cast<long long>(length), static_cast<long long>(k_http_download_limit));
        return EFBIG;
    }
    return 0;
}

int receive_body_to_file(exchange& x, const http_result& result, const std::string& path)
{
    if (const int refused = refuse_download_size(result.content_length, path))
        return refused;
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        log_printf("http_client_request cannot create %s errno:%d", part.c_str(), err);
        return err;
    }
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[static_cast<std::size_t>(
        std::min(result.content_length, k_http_chunk_bytes) + 1)]);
    int err = chunk ? 0 : ENOMEM;
    download_pace pace(steady::now(), x.timing);
    x.pace = &pace;
    x.expected = result.content_length;
    std::int64_t done = 0;
    while (!err && done < result.content_length) {
        const std::int64_t wanted = std::min(result.content_length - done, k_http_chunk_bytes);
        const std::int64_t got = receive_full(x, chunk.get(), wanted, err);
        if (got > 0) {
            const int werr = write_all(fd, chunk.get(), static_cast<std::size_t>(got));
            if (werr) {
                log_printf("http_client_request write %s errno:%d", part.c_str(), werr);
                err = werr;
                break;
            }
        }
        done += got;
        if (got < wanted)
            log_printf("httpRequestParserbody recv body errno:%d", err);
    }
    x.pace = nullptr;
    if (!err && ::fsync(fd) != 0) {
        err = errno;
        log_printf("http_client_request fsync %s errno:%d", part.c_str(), err);
    }
    if (::close(fd) != 0 && !err) {
        err = errno;
        log_printf("http_client_request close %s errno:%d", part.c_str(), err);
    }
    if (!err && ::rename(part.c_str(), path.c_str()) != 0) {
        err = errno;
        log_printf("http_client_request rename %s errno:%d", part.c_str(), err);
    }
    if (err)
        ::unlink(part.c_str());
    return err;
}

int exchange_reply(exchange& x, http_result& result, const wchar_t* output_path)
{
    result.head = static_cast<char*>(std::calloc(k_http_head_capacity, 1));
    if (!result.head)
        return ENOMEM;
    result.head_capacity = k_http_head_capacity;
    std::size_t length = 0;
    int err = receive_head(x, result, length);
    if (err)
        return err;
    http_head_info info;
    if (parse_http_head(result.head, length, info) != 0) {
        log_printf("http_client_request unreadable head");
        return EPROTO;
    }
    result.status_code = info.status_code;
    result.content_length = info.content_length;
    if (info.chunked) {
        log_printf("http_client_request chunked reply not supported");
        return EPROTO;
    }
    if (output_path && info.status_code == 200) {
        if (!info.has_content_length) {
            log_printf("http_client_request download without Content-Length");
            return EPROTO;
        }
        end_deadline(x);
        return receive_body_to_file(x, result, utf8_from_wide(output_path));
    }
    return receive_body_to_memory(x, result);
}

}  // namespace

void http_result_release(http_result& r)
{
    std::free(r.head);
    std::free(r.body);
    r = http_result{};
}

int parse_http_head(const char* head, std::size_t length, http_head_info& info)
{
    info = http_head_info{};
    const char* const end = head + length;
    const char* line_end = static_cast<const char*>(std::memchr(head, '\n', length));
    if (!line_end)
        line_end = end;
    const char* blank = static_cast<const char*>(std::memchr(head, ' ', static_cast<std::size_t>(line_end - head)));
    if (!blank)
        return EPROTO;
    int status = 0;
    int digits = 0;
    for (const char* p = blank + 1; p < line_end && *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 3)
            return EPROTO;
        status = status * 10 + (*p - '0');
    }
    if (digits == 0 || status < 100)
        return EPROTO;
    info.status_code = status;

    for (const char* line = line_end; line < end;) {
        line += (*line == '\n') ? 1 : 0;
        const char* next = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        if (!next)
            next = end;
        const char* value_end = next;
        if (value_end > line && value_end[-1] == '\r')
            --value_end;
        const std::size_t n = static_cast<std::size_t>(value_end - line);
        if (ieq_prefix(line, n, "content-length:")) {
            std::int64_t value = 0;
            const char* v = trim_start(line + 15, value_end);
            if (!parse_length(v, trim_end(v, value_end), value))
                return EPROTO;
            if (info.has_content_length && value != info.content_length)
                return EPROTO;
            info.has_content_length = true;
            info.content_length = value;
        } else if (ieq_prefix(line, n, "transfer-encoding:")) {
            for (const char* p = line + 18; p + 7 <= value_end; ++p)
                if (strncasecmp(p, "chunked", 7) == 0)
                    info.chunked = true;
        }
        line = next;
    }
    return 0;
}

int parse_http_url(const char* url, http_url& out)
{
    out = http_url{};
    const char* start = url ? std::strstr(url, "http://") : nullptr;
    if (!start)
        return 1;
    start += 7;
    const char* slash = std::strchr(start, '/');
    const char* colon = std::strchr(start, ':');
    if (colon && slash && slash < colon)
        colon = nullptr;  // a ':' in the path or query names no port
    const char* host_end = colon ? colon : (slash ? slash : start + std::strlen(start));
    const std::size_t host_length = static_cast<std::size_t>(host_end - start);
    if (host_length == 0 || host_length >= sizeof out.host)
        return EINVAL;
    std::memcpy(out.host, start, host_length);
    if (colon) {
        const char* p = colon + 1;
        const char* port_end = slash ? slash : p + std::strlen(p);
        unsigned long port = 0;
        if (p == port_end || port_end - p > 5)
            return EINVAL;
        for (; p < port_end; ++p) {
            if (*p < '0' || *p > '9')
                return EINVAL;
            port = port * 10 + static_cast<unsigned long>(*p - '0');
        }
        if (port == 0 || port > 65535)
            return EINVAL;
        in_addr check{};
        if (inet_pton(AF_INET, out.host, &check) != 1)
            return EINVAL;
        out.port = static_cast<unsigned short>(port);
        out.numeric = true;
        std::snprintf(out.host_header, sizeof out.host_header, "%s:%u", out.host, static_cast<unsigned>(out.port));
    } else {
        std::snprintf(out.host_header, sizeof out.host_header, "%s", out.host);
    }
    out.path = slash ? slash : "/";
    return 0;
}

int http_client_request(const char* url, int method, const char* body, int body_length,
                        const wchar_t* output_path, http_result& result, int timeout_ms,
                        const std::atomic<bool>* abort)
{
    http_url u;
    const int parsed = parse_http_url(url, u);
    if (parsed == 1) {
        log_printf("http_client_request no http:// in %s", url ? url : "(null)");
        return 1;
    }
    result.content_length = 0;
    result.head_capacity = 0;
    if (parsed != 0) {
        log_printf("http_client_request bad host or port in %s", url);
        return parsed;
    }

    exchange x;
    x.timeout_ms = timeout_ms;
    x.abort = abort;
    x.timing = current_device_timing();
    // A reply into memory has one deadline for all of it; a download's is
    // its head's, its body is held to a pace instead.
    x.has_deadline = true;
    x.deadline = steady::now() + std::chrono::milliseconds(output_path ? x.timing.download_head_ms
                                                                       : x.timing.memory_reply_ms);
    int err = open_connection(u, timeout_ms, x.fd);
    if (err) {
        log_printf("http_client_request connect %s:%u errno:%d", u.host, static_cast<unsigned>(u.port), err);
        return err;
    }
    const std::string request = request_text(u, method, body, body_length);
    err = send_all(x, request.data(), request.size());
    if (err) {
        log_printf("http_client_request send %s errno:%d", u.host_header, err);
    } else {
        err = exchange_reply(x, result, output_path);
    }
    ::close(x.fd);
    return err;
}
