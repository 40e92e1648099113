// Gives a fuzz input a path, for readers that take one: the bytes go into an
// anonymous memory file reached as /proc/self/fd/<n>, so no disk is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class fuzz_file {
public:
    fuzz_file(const std::uint8_t* data, std::size_t size)
    {
        fd_ = memfd_create("fuzz_input", MFD_CLOEXEC);
        if (fd_ < 0)
            return;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~fuzz_file()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    fuzz_file(const fuzz_file&) = delete;
    fuzz_file& operator=(const fuzz_file&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::wstring wpath() const { return std::wstring(path_.begin(), path_.end()); }

private:
    int fd_ = -1;
    std::string path_;
};
