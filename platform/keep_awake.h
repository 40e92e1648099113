// Keeps the computer from sleeping while a long task runs: an inhibitor
// lock from org.freedesktop.login1 ("sleep:idle", mode "block") over the
// system bus. Without a system bus it does nothing and says so once in the
// log; a refused Inhibit() call is logged each time. Any thread: each
// inhibitor opens its own bus connection for the call (at most 5 s).
#pragma once

#include <string>

class keep_awake {
public:
    // Takes the inhibitor; `why` is what the desktop shows as the reason.
    explicit keep_awake(const std::string& why = "A data task is running");
    ~keep_awake();  // releases it
    keep_awake(const keep_awake&) = delete;
    keep_awake& operator=(const keep_awake&) = delete;

    bool active() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
