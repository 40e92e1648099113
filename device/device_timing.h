// The durations of talking to a camera, in one record. The program runs on
// the defaults; a test replaces them (set_device_timing, or the command
// line's TAQS_TEST_DEVICE_TIMING) so that it never waits for a real
// deadline. Every request reads the record when it starts; safe from any
// thread.
#pragma once

#include <cstdint>
#include <string>

struct device_timing {
    // A reply read into memory, head and body, ends by then.
    int memory_reply_ms = 10000;
    // The head of a file download ends by then.
    int download_head_ms = 10000;
    // Once this long has passed since its head, a download fails as soon as
    // the last span of this length brought fewer than download_window_bytes.
    int download_window_ms = 30000;
    std::int64_t download_window_bytes = 64 * 1024;
    // SSH: the span of the handshake, login and SFTP start together, of each
    // later wait without progress, and of one command.
    int ssh_deadline_ms = 30000;
    // SSH: the pause between two tries to open the remote file.
    int ssh_retry_ms = 500;
};

device_timing current_device_timing();
void set_device_timing(const device_timing& timing);

// Reads "name=value,..." (the field names above, values in their units)
// over `timing`. Returns false, with `error` naming the first fault, for an
// unknown name or a value that is not a positive number; `timing` is then
// unchanged.
bool parse_device_timing(const std::string& text, device_timing& timing, std::string& error);
