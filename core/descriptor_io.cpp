/*
 * Repeats write() and pread() until the whole transfer is done, since either may move fewer bytes
 * than asked or stop with EINTR.
 */
#include "core/descriptor_io.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

int write_whole(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that moves nothing sets no errno and could repeat for ever, so it counts as EIO.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int read_from_start(int fd, std::size_t at_most, std::string& out)
{
    out.assign(at_most, '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, &out[done], out.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return errno;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero filler left when the file ended early.
    out.resize(done);
    return 0;
}
