#include "platform/instance_lock.h"

#include "platform/app_folders.h"

#include "core/file_ops.h"
#include "core/text_convert.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::wstring instance_lock_path()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::wstring folder = runtime && *runtime ? wide_from_utf8(runtime) : app_data_folder();
    return join_path(folder, L"TAqsViewer.lock");
}

instance_lock::~instance_lock()
{
    release();
}

void instance_lock::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int instance_lock::acquire(const std::wstring& path)
{
    release();
    // Close-on-exec: a file manager or helper started later must not inherit
    // the descriptor, or it would keep the lock after this process ends.
    const int fd = ::open(utf8_from_wide(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int rc = errno;
        ::close(fd);
        return rc;
    }
    fd_ = fd;
    return 0;
}
