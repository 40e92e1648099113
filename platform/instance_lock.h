// The single-instance lock: an exclusive flock() on TAqsViewer.lock in
// $XDG_RUNTIME_DIR (or the application data folder when that is unset).
// The kernel frees it when the process ends in any way, so a crash never
// blocks the next start. Owned by the entry for the life of the process.
#pragma once

#include <string>

std::wstring instance_lock_path();

class instance_lock {
public:
    instance_lock() = default;
    ~instance_lock();
    instance_lock(const instance_lock&) = delete;
    instance_lock& operator=(const instance_lock&) = delete;

    // 0 when this process now holds the lock, EWOULDBLOCK when another
    // process holds it, otherwise the errno of opening the lock file.
    int acquire(const std::wstring& path);
    bool held() const { return fd_ >= 0; }
    // Lets the next instance start while this one is still ending.
    void release();

private:
    int fd_ = -1;
};
