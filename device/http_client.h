// A small blocking HTTP/1.1 client for a camera's web interface: one
// connection, one request, one reply, then close. Safe from any thread; it
// keeps no state between calls. Failures are errno values (ETIMEDOUT for
// every kind of time-out), each logged where it happens.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// One reply. The caller zeroes it before a request and frees it with
// http_result_release afterwards, whatever the outcome.
struct http_result {
    char* head = nullptr;        // reply head as received, NUL-terminated, head_capacity bytes
    int32_t head_capacity = 0;   // k_http_head_capacity once allocated, 0 if nothing was sent
    char* body = nullptr;        // body in memory (content_length + 1 bytes, NUL-terminated)
    int64_t content_length = 0;  // the reply's Content-Length, 0 when absent
    int32_t status_code = 0;     // the number of the status line, 0 when no head arrived
};

constexpr int32_t k_http_head_capacity = 1024;
// A body is received in pieces of at most this many bytes.
constexpr std::int64_t k_http_chunk_bytes = 1024000;
// Largest body accepted into memory; a reply claiming more fails with EFBIG
// before anything is allocated.
constexpr std::int64_t k_http_memory_body_limit = 16 * 1024 * 1024;
// Largest download: no file of a recording comes near it.
constexpr std::int64_t k_http_download_limit = 4LL * 1024 * 1024 * 1024;

// Frees the buffers of `r` and zeroes every field.
void http_result_release(http_result& r);

// Sends one GET (method 0) or POST (method != 0, with `body`) to `url`, of
// the form http://a.b.c.d:port/path?query (or http://name/path on port 80),
// and reads the reply. `timeout_ms` bounds each send, receive and the
// connect; the other limits are those of device_timing (device_timing.h).
// Without `output_path` the body goes into result.body, and the whole
// reply ends by memory_reply_ms. With it, the head ends by
// download_head_ms, and a 200 reply's body goes to "<output_path>.part", is
// flushed and renamed over `output_path` only when exactly Content-Length
// bytes arrived; otherwise the part file is removed and an existing file
// stays as it was (a reply other than 200 is read into memory instead, and
// nothing is written). Such a body fails with ETIMEDOUT as soon as, once
// download_window_ms have passed since the head, the last
// download_window_ms brought fewer than download_window_bytes; a
// Content-Length over the free space of the target's file system (ENOSPC)
// or over k_http_download_limit (EFBIG) is refused before the part file
// exists. `abort`, when given, is checked after every receive (ECANCELED).
// Returns 0 when a whole reply arrived, 1 for a URL without "http://"
// (result untouched), EINVAL for a host with a port that is not a dotted
// IPv4 address, ETIMEDOUT, ECONNRESET for a reply cut short, EMSGSIZE for a
// head longer than the buffer, EPROTO for a head that cannot be read (or a
// download without Content-Length or chunked), EFBIG, ENOSPC, or the errno
// of the failed socket or file operation.
int http_client_request(const char* url, int method, const char* body, int body_length,
                        const wchar_t* output_path, http_result& result, int timeout_ms,
                        const std::atomic<bool>* abort = nullptr);

// What the client reads from a reply head.
struct http_head_info {
    int32_t status_code = 0;
    bool has_content_length = false;
    int64_t content_length = 0;
    bool chunked = false;  // Transfer-Encoding names "chunked"
};

// Reads the status and the framing headers of a complete head (status line
// and header lines; the closing empty line may be included). Header names
// are matched without regard to case. Returns 0, or EPROTO for a status line
// without a status number, a Content-Length that is not a decimal number
// within 64 bits or that repeats with another value.
int parse_http_head(const char* head, std::size_t length, http_head_info& info);

// The parts of a request URL.
struct http_url {
    char host[64] = {};    // at most 63 characters
    char host_header[80] = {};
    unsigned short port = 80;
    const char* path = nullptr;  // points into the URL; "/" when it names none
    bool numeric = false;  // the host is a dotted IPv4 address (URL with a port)
};

// Splits `url` as the request sends it. Returns 0, 1 when it holds no
// "http://", or EINVAL for a host longer than 63 characters, a port that is
// not a number from 1 to 65535 or, with a port, a host that is not a dotted
// IPv4 address.
int parse_http_url(const char* url, http_url& out);
