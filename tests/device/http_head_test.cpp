/*
 * Runs the HTTP client's two text parsers, parse_http_head for a response head and parse_http_url
 * for a request URL, on fixed strings, so no connection is needed. Each table row pairs an input
 * with the return code and fields it must give, and a loop parses it into an output object made
 * fresh for that row. The fields are compared only after a return of 0. A separate test checks
 * that the head parser stops at the length it is given.
 */
#include "device/http_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

TEST(http_head, status_and_framing_headers)
{
    // Rows that expect EPROTO still carry a status of 200 or 0, but the loop never compares it.
    struct head_case {
        const char* head;
        int rc;
        int status;
        bool has_length;
        long long length;
        bool chunked;
    };
    // Header names match in any letter case, and the tab and space around "7" are dropped.
    // X-Content-Length must not pass for Content-Length, and "chunked" counts inside a list such
    // as "gzip, Chunked". The largest signed 64-bit value, 9223372036854775807, is accepted and
    // one more is refused. Repeated lengths pass when equal (5 and 5) and fail when they differ (5
    // and 6).
    const head_case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 0, 200, true, 12, false},
        {"HTTP/1.1 200 OK\r\ncontent-length: 12\r\n\r\n", 0, 200, true, 12, false},
        {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:\t7 \r\n\r\n", 0, 200, true, 7, false},
        {"HTTP/1.1 404 Not Found\r\n\r\n", 0, 404, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, 200, true, 0, false},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\n\r\n", 0, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n", 0, 200, false, 0, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n", 0, 200, true, 9223372036854775807LL, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 0, 200, true, 5, false},
        // Lines ended by a bare line feed still count.
        {"HTTP/1.1 201 Created\nContent-Length: 3\n\n", 0, 201, true, 3, false},
        // Failures: the length is not a plain number within 64 bits, or disagrees.
        {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: +1\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1 2\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", EPROTO, 200, false, 0, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", EPROTO, 200, false, 0, false},
        // Failures: no status number.
        {"HTTP/1.1\r\nContent-Length: 5\r\n\r\n", EPROTO, 0, false, 0, false},
        {"HTTP/1.1 OK\r\n\r\n", EPROTO, 0, false, 0, false},
        {"HTTP/1.1 2000 OK\r\n\r\n", EPROTO, 0, false, 0, false},
        {"HTTP/1.1 099 OK\r\n\r\n", EPROTO, 0, false, 0, false},
        {"", EPROTO, 0, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        http_head_info info;
        // No row expects -1, so a parse that returns 0 without setting the status is caught.
        info.status_code = -1;
        const int rc = parse_http_head(c.head, std::strlen(c.head), info);
        EXPECT_EQ(rc, c.rc);
        if (rc != 0)
            continue;
        EXPECT_EQ(info.status_code, c.status);
        EXPECT_EQ(info.has_content_length, c.has_length);
        EXPECT_EQ(info.content_length, c.length);
        EXPECT_EQ(info.chunked, c.chunked);
    }
}

TEST(http_head, reads_only_the_given_length)
{
    // The bytes after `length` (a body, or whatever the buffer holds) are not head.
    const std::string text = "HTTP/1.1 200 OK\r\n\r\nContent-Length: 4\r\n";
    http_head_info info;
    // The 19 bytes are the 17 of the status line with its line end plus the 2 of the blank line,
    // so Content-Length begins at the first byte outside the range.
    ASSERT_EQ(parse_http_head(text.data(), 19, info), 0);
    EXPECT_FALSE(info.has_content_length);
}

TEST(http_url, parts_of_a_request_url)
{
    // host_header keeps a port that the URL spells out, even ":80"; without one it equals host,
    // and port becomes 80.
    struct url_case {
        const char* url;
        int rc;
        const char* host;
        const char* host_header;
        unsigned port;
        const char* path;
        bool numeric;
    };
    const url_case cases[] = {
        {"http://127.0.0.12:45600/status", 0, "127.0.0.12", "127.0.0.12:45600", 45600, "/status", true},
        {"http://127.0.0.12:45600/file?path=a b/#?%&+.jpg", 0, "127.0.0.12", "127.0.0.12:45600", 45600,
         "/file?path=a b/#?%&+.jpg", true},
        {"see http://127.0.0.12:80/x", 0, "127.0.0.12", "127.0.0.12:80", 80, "/x", true},
        {"http://127.0.0.12:45600", 0, "127.0.0.12", "127.0.0.12:45600", 45600, "/", true},
        {"http://localhost/index?a=b:c", 0, "localhost", "localhost", 80, "/index?a=b:c", false},
        {"http://localhost", 0, "localhost", "localhost", 80, "/", false},
        // With a port the host is a dotted IPv4 address and nothing else.
        {"http://localhost:45600/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.1.5:45600/status", EINVAL, "", "", 0, "", false},
        {"http://127.1:45600/status", EINVAL, "", "", 0, "", false},
        {"http://0x7f.0.0.1:45600/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12 :45600/status", EINVAL, "", "", 0, "", false},
        {"http://:45600/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12:/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12:0/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12:65536/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12:45600x/status", EINVAL, "", "", 0, "", false},
        {"http://127.0.0.12:111111/status", EINVAL, "", "", 0, "", false},
        {"http:///status", EINVAL, "", "", 0, "", false},
        {"http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/x", EINVAL, "", "", 0, "", false},
        {"ftp://127.0.0.12:45600/status", 1, "", "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        http_url u;
        const int rc = parse_http_url(c.url, u);
        EXPECT_EQ(rc, c.rc);
        if (rc != 0)
            continue;
        // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare addresses.
        EXPECT_STREQ(u.host, c.host);
        EXPECT_STREQ(u.host_header, c.host_header);
        EXPECT_EQ(u.port, c.port);
        EXPECT_STREQ(u.path, c.path);
        EXPECT_EQ(u.numeric, c.numeric);
    }
}
