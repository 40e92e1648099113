// One SSH connection to a camera: the host-key check against known_hosts,
// the password login, SFTP writing of one remote file and one remote
// command. A thin layer over libssh2 in non-blocking mode: a call the
// library answers with "would block" waits on the socket (select of at most
// 1 s) and is repeated, and every such wait is bounded and watches the abort
// flag, so a silent camera never holds the caller. One thread uses a link.
// Functions return 0 or a code and log their failures under their own name;
// the password never reaches the log.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct _LIBSSH2_SESSION;
struct _LIBSSH2_SFTP;
struct _LIBSSH2_SFTP_HANDLE;

// A library handle or socket that one link owns: never copied. A move into
// an empty place leaves the source empty; a move assignment swaps, so the
// handles the target held go to the source, whose link ends them.
template <class T, T empty>
class ssh_owned {
public:
    ssh_owned() = default;
    ssh_owned(const ssh_owned&) = delete;
    ssh_owned& operator=(const ssh_owned&) = delete;
    ssh_owned(ssh_owned&& other) noexcept : value_(std::exchange(other.value_, empty)) {}
    ssh_owned& operator=(ssh_owned&& other) noexcept
    {
        std::swap(value_, other.value_);
        return *this;
    }
    ssh_owned& operator=(T value)
    {
        value_ = value;
        return *this;
    }
    operator T() const { return value_; }

private:
    T value_ = empty;
};

// ssh_connect results besides 0, −1, −2 and the library's login codes.
constexpr int k_ssh_known_hosts_failed = 2; // the known-hosts store cannot be created or read
constexpr int k_ssh_no_host_key = 3;        // the server offers no host key
constexpr int k_ssh_host_unknown = 4;       // host not in known_hosts and its key not accepted
constexpr int k_ssh_host_changed = 5;       // a recorded key for the host differs
constexpr int k_ssh_timed_out = -3;         // the connect time-out or the shared deadline passed
constexpr int k_ssh_aborted = -4;           // the abort flag was set while waiting
// The library's code for a password the camera refused
// (LIBSSH2_ERROR_AUTHENTICATION_FAILED).
constexpr int k_ssh_password_refused = -18;
// The default span of ssh_link::deadline_ms and pause of retry_ms.
constexpr int k_ssh_deadline_ms = 30000;
constexpr int k_ssh_retry_ms = 500;

// Accepts any key of a host that known_hosts does not hold yet.
inline const char* const k_ssh_accept_any_new_key = "*";

// One connection, owned by one link: it moves but is not copied, and a
// link that goes ends what it still holds (ssh_disconnect).
struct ssh_link {
    ssh_link() = default;
    ssh_link(ssh_link&&) = default;
    ssh_link& operator=(ssh_link&&) = default;
    ~ssh_link();

    std::string user;
    // Wiped once the login is done; an empty password skips the login.
    std::string password;
    std::string host;       // dotted IPv4 address
    std::string local_addr; // address to bind to; "0.0.0.0" for any
    std::uint16_t port = 22;
    ssh_owned<_LIBSSH2_SESSION*, nullptr> session;
    ssh_owned<_LIBSSH2_SFTP*, nullptr> sftp;
    ssh_owned<_LIBSSH2_SFTP_HANDLE*, nullptr> file;
    ssh_owned<int, -1> socket;

    // OpenSSH-format known_hosts file (UTF-8 path); created on the first
    // accepted key.
    std::string known_hosts_path;
    // A host known_hosts does not hold is accepted only when its key's
    // SHA-256 fingerprint equals this text (as the user was shown it), or
    // when it is k_ssh_accept_any_new_key; an accepted key is recorded.
    std::string accept_new_key;
    // Filled by ssh_connect: the server's key ("SHA256:<base64>") and, when
    // it differs from the record, the recorded one.
    std::string host_fingerprint;
    std::string known_fingerprint;
    // Set by ssh_connect once the password login succeeded.
    bool logged_in = false;

    const std::atomic<bool>* abort = nullptr;
    int connect_timeout_ms = 5000;
    // Shared by the handshake, the login and the SFTP start; each later call
    // gets the same span without progress before it gives up, and a command
    // this span in all.
    int deadline_ms = k_ssh_deadline_ms;
    // Pause between two tries to open the remote file.
    int retry_ms = k_ssh_retry_ms;
    // Pause after the SFTP start before the link is used, as the camera
    // has always been given.
    int settle_ms = 500;
};

// Connects, checks the host key, logs in and starts SFTP. Returns 0; −2
// when the local bind fails; −1 when the TCP connection, the session or the
// handshake fails; the k_ssh_* codes above; the library's error code when
// the password login or the SFTP start fails. Call ssh_disconnect after any
// result.
int ssh_connect(ssh_link& link);
// Opens `path` for writing (create, truncate, 0644): up to 11 tries
// retry_ms apart. Returns 0 or the SFTP error code of the last try.
int ssh_open_remote_file(ssh_link& link, const char* path);
// Writes what `read` supplies (up to `read_size` bytes a call, 0 at the
// end) to the open file, keeping up to `window` bytes on the way so that
// the camera's answers overlap the sending. `confirmed` is told the bytes
// the camera has confirmed so far after each answer and returns false to
// stop (the result is then k_ssh_aborted). Returns 0 once every byte read
// is confirmed, else a negative code; a write that the library reports as
// 0 bytes sent is an error (−1).
int ssh_write_stream(ssh_link& link, const std::function<std::size_t(char*, std::size_t)>& read,
                     std::size_t read_size, std::size_t window, const std::function<bool(std::int64_t)>& confirmed);
// Size of the open file as the camera reports it, or a negative code: a
// minimal SFTP server does not answer this (SSH_FX_OP_UNSUPPORTED).
std::int64_t ssh_remote_file_size(ssh_link& link);
// Closes the open file. Returns 0 or the library's code: a camera that
// could not store the file says so here.
int ssh_close_remote_file(ssh_link& link);
// Deletes `path` on the camera. Returns 0 or the library's code (a minimal
// SFTP server may not remove files at all).
int ssh_remove_remote_file(ssh_link& link, const char* path);
// Runs one command and keeps up to `output_size` − 1 bytes of its standard
// output (NUL-terminated); the rest is read and dropped. Ends within
// deadline_ms however much the camera still sends. Returns 0 once the
// camera accepted the command, also when it ends the connection right after
// or is still talking at the deadline (a reboot does either);
// LIBSSH2_ERROR_CHANNEL_REQUEST_DENIED (−22) when it refused it; another
// negative code when no channel could be opened.
int ssh_exec(ssh_link& link, const char* command, char* output, std::size_t output_size);
// Ends everything and wipes the password. Always returns 0.
int ssh_disconnect(ssh_link& link);

// "SHA256:<base64 without padding>" of a host key blob, as OpenSSH shows it.
std::string ssh_key_fingerprint(const unsigned char* key, std::size_t length);
// Removes every entry of `host` (any port) from the known_hosts file.
// Returns the number removed (0 when there were none or no file), or a
// negative code when the file could not be read or written.
int ssh_forget_host(const std::string& known_hosts_path, const std::string& host);
