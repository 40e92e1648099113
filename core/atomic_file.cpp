#include "core/atomic_file.h"

#include "core/descriptor_io.h"
#include "core/text_convert.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_temporary_counter{0};

// A name of our own beside the target: the process id and a counter keep
// two writers of different files (or two processes) apart.
int open_temporary(const std::string& file, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file + "." + std::to_string(::getpid()) + "." +
                    std::to_string(g_temporary_counter.fetch_add(1)) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int write_file_atomically(const std::wstring& path, const std::string& bytes)
{
    return write_file_atomically(path, bytes, nullptr);
}

int write_file_atomically(const std::wstring& path, const std::string& bytes,
                          const std::function<bool(const std::string&)>& check)
{
    const std::string file = utf8_from_wide(path);
    std::string temporary;
    const int fd = open_temporary(file, temporary);
    if (fd < 0)
        return errno;
    int err = write_whole(fd, bytes);
    struct stat old_file;
    if (err == 0 && ::stat(file.c_str(), &old_file) == 0 && ::fchmod(fd, old_file.st_mode & 07777) != 0)
        err = errno;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err == 0 && check) {
        // One byte more than meant is asked for, so a longer file shows too.
        std::string written;
        err = read_from_start(fd, bytes.size() + 1, written);
        if (err == 0 && (written != bytes || !check(written)))
            err = k_atomic_read_back_failed;
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && std::rename(temporary.c_str(), file.c_str()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temporary.c_str());
    return err;
}
