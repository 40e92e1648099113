/*
 * Opens a path first, judges the file from the open descriptor, and then hands out the descriptor,
 * a stream, a bare result or the file's bytes. The public functions all reach open_checked,
 * directly or through open_regular_file. A descriptor sits in an fd_closer until it is handed
 * over, so an early return closes it.
 */
#include "core/regular_file.h"

#include "core/log.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISFIFO(mode))
        return "FIFO";
    if (S_ISSOCK(mode))
        return "socket";
    if (S_ISCHR(mode))
        return "character device";
    if (S_ISBLK(mode))
        return "block device";
    return "unknown kind";
}

// Owns one descriptor. Setting `fd` back to -1 is how ownership is given away; 0 is a valid
// descriptor, so the destructor tests for >= 0.
struct fd_closer {
    int fd = -1;
    fd_closer() = default;
    ~fd_closer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    fd_closer(const fd_closer&) = delete;
    fd_closer& operator=(const fd_closer&) = delete;
};

// open_regular_file, with the descriptor's status handed out as well, so
// that a reader needs no second fstat for the size.
int open_checked(const std::string& path, int& fd, struct stat& st, const char* who)
{
    fd = -1;
    fd_closer opened;
    opened.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened.fd < 0)
        return errno;
    if (::fstat(opened.fd, &st) != 0) {
        // Saved before logging, whose own calls may change errno.
        const int err = errno;
        log_printf("%s fstat err:%d %s", who, err, path.c_str());
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        log_printf("%s not a regular file (%s) %s", who, kind_of(st.st_mode), path.c_str());
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    // The flags are read back first so that just O_NONBLOCK is dropped and the other status flags
    // stay.
    const int flags = ::fcntl(opened.fd, F_GETFL);
    if (flags < 0 || ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        log_printf("%s fcntl err:%d %s", who, err, path.c_str());
        return err;
    }
    // Set only on full success, so after a failure the caller's `fd` is -1.
    fd = opened.fd;
    opened.fd = -1;
    return 0;
}

} // namespace

int open_regular_file(const std::string& path, int& fd, const char* who)
{
    struct stat st{};
    return open_checked(path, fd, st, who);
}

int open_regular_stream(const std::string& path, FILE*& file, const char* who)
{
    file = nullptr;
    fd_closer opened;
    const int err = open_regular_file(path, opened.fd, who);
    if (err)
        return err;
    // fdopen takes over the descriptor only when it succeeds. On failure `opened` still owns and
    // closes it; on success it must let go, because fclose will close it.
    file = ::fdopen(opened.fd, "rb");
    if (!file) {
        const int e = errno;
        log_printf("%s fdopen err:%d %s", who, e, path.c_str());
        return e;
    }
    opened.fd = -1;
    return 0;
}

int check_regular_file(const std::string& path, const char* who)
{
    fd_closer opened;
    return open_regular_file(path, opened.fd, who);
}

int read_regular_file(const std::string& path, std::size_t max_bytes, std::string& bytes, const char* who)
{
    bytes.clear();
    fd_closer opened;
    struct stat st{};
    int err = open_checked(path, opened.fd, st, who);
    if (err)
        return err;
    const auto too_large = [&](long long size) {
        log_printf("%s larger than %zu bytes: %lld %s", who, max_bytes, size, path.c_str());
        return EFBIG;
    };
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > max_bytes)
        return too_large(static_cast<long long>(st.st_size));
    try {
        // One byte more than allowed, so that a file grown since the fstat
        // shows up as too large instead of being cut silently.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t done = 0;
        // With max_bytes 100 and a file of 10, the buffer starts at 11: one read gives 10, the
        // next 0, and the text is cut to 10. If the file grew, the full buffer is enlarged to at
        // most 101 bytes; once 101 are filled, the file is refused.
        for (;;) {
            if (done == bytes.size()) {
                if (done > max_bytes) {
                    bytes.clear();
                    return too_large(static_cast<long long>(done));
                }
                bytes.resize(done + 4096 > max_bytes + 1 ? max_bytes + 1 : done + 4096);
            }
            const ssize_t n = ::read(opened.fd, &bytes[done], bytes.size() - done);
            if (n < 0) {
                // A signal came before any data; `done` has not moved, so the same read is
                // repeated.
                if (errno == EINTR)
                    continue;
                err = errno;
                bytes.clear();
                log_printf("%s read err:%d %s", who, err, path.c_str());
                return err;
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        log_printf("%s read err:%d %s", who, ENOMEM, path.c_str());
        return ENOMEM;
    }
    return 0;
}
