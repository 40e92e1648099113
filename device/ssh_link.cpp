#include "device/ssh_link.h"

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/secret_text.h"
#include "core/text_convert.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libssh2.h>
#include <libssh2_sftp.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

// Clean-up steps (closing the file, removing it, ending the session) are not
// stopped by the abort flag, which is what usually asks for them, but each
// gets only this long.
constexpr int k_cleanup_ms = 5000;
// A command's channel, once its output is no longer wanted, is closed in
// this long at most: a camera still sending is rebooting.
constexpr int k_exec_close_ms = 1000;
constexpr int k_open_tries = 11;
constexpr int k_exec_idle_waits = 11;
constexpr unsigned k_exec_window = 2 * 1024 * 1024;
constexpr unsigned k_exec_packet = 32768;

static_assert(k_ssh_password_refused == LIBSSH2_ERROR_AUTHENTICATION_FAILED);

void library_init()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

steady::time_point after_ms(int ms)
{
    return steady::now() + std::chrono::milliseconds(ms);
}

bool abort_set(const ssh_link& link)
{
    return link.abort && link.abort->load();
}

// Waits until the socket is ready in the direction the session asks for,
// at most 1 s and never past `end`. Returns 0 to try the call again,
// k_ssh_timed_out or k_ssh_aborted.
int wait_socket(ssh_link& link, steady::time_point end, bool watch_abort)
{
    if (watch_abort && abort_set(link))
        return k_ssh_aborted;
    const auto now = steady::now();
    if (now >= end)
        return k_ssh_timed_out;
    const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    pollfd p{};
    p.fd = link.socket;
    // Incoming data always wakes the wait: a camera whose answers are not
    // read stops reading our writes, and a wait for the outbound direction
    // alone would then sit out its whole second. The library drains what
    // came in before it writes again.
    const int directions = link.session ? libssh2_session_block_directions(link.session) : 0;
    p.events = POLLIN;
    if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND || !directions)
        p.events |= POLLOUT;
    poll(&p, 1, static_cast<int>(left < 1000 ? left + 1 : 1000));
    return 0;
}

// Sleeps `ms` in steps, watching the abort flag and the deadline.
int pause_ms(ssh_link& link, int ms, steady::time_point end, bool watch_abort)
{
    const auto until = after_ms(ms);
    while (steady::now() < until) {
        if (watch_abort && abort_set(link))
            return k_ssh_aborted;
        if (steady::now() >= end)
            return k_ssh_timed_out;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Repeats `call` while the library answers "would block". Returns the
// call's final result, or k_ssh_timed_out / k_ssh_aborted.
template <class Call>
int repeat_blocked(ssh_link& link, steady::time_point end, bool watch_abort, Call call)
{
    for (;;) {
        const int rc = call();
        if (rc != LIBSSH2_ERROR_EAGAIN)
            return rc;
        if (const int w = wait_socket(link, end, watch_abort))
            return w;
    }
}

int session_errno(const ssh_link& link)
{
    return link.session ? libssh2_session_last_errno(link.session) : -1;
}

// The SFTP status code (SSH_FX_*) behind a call's result `rc`, 0 when the
// failure was not one the server answered.
int sftp_status(const ssh_link& link, int rc)
{
    return rc == LIBSSH2_ERROR_SFTP_PROTOCOL && link.sftp ? static_cast<int>(libssh2_sftp_last_error(link.sftp)) : 0;
}

// TCP connection with the connect time-out, bound to local_addr first.
int open_socket(ssh_link& link)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(link.port);
    if (inet_pton(AF_INET, link.host.c_str(), &remote.sin_addr) != 1) {
        log_printf("ssh_connect bad host address:%s", link.host.c_str());
        return -1;
    }
    link.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (link.socket < 0) {
        log_printf("ssh_connect socket errno:%d", errno);
        return -1;
    }
    const std::string local_addr = link.local_addr.empty() ? "0.0.0.0" : link.local_addr;
    if (inet_pton(AF_INET, local_addr.c_str(), &local.sin_addr) != 1
        || bind(link.socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        log_printf("ssh_connect bind %s errno:%d", local_addr.c_str(), errno);
        return -2;
    }
    if (::connect(link.socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0)
        return 0;
    if (errno != EINPROGRESS) {
        log_printf("ssh_connect connect %s:%u errno:%d", link.host.c_str(), link.port, errno);
        return -1;
    }
    const auto end = after_ms(link.connect_timeout_ms);
    for (;;) {
        if (abort_set(link))
            return k_ssh_aborted;
        const auto now = steady::now();
        if (now >= end) {
            log_printf("ssh_connect connect %s:%u timed out", link.host.c_str(), link.port);
            return k_ssh_timed_out;
        }
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        pollfd p{link.socket, POLLOUT, 0};
        const int ready = poll(&p, 1, static_cast<int>(left < 1000 ? left + 1 : 1000));
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(link.socket, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                log_printf("ssh_connect connect %s:%u errno:%d", link.host.c_str(), link.port, error);
                return -1;
            }
            return 0;
        }
    }
}

int known_key_type(int host_key_type)
{
    switch (host_key_type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA: return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS: return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256: return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384: return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521: return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519: return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default: return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

// The name known_hosts files use for a host: "[host]:port" off port 22.
std::string entry_name(const std::string& host, std::uint16_t port)
{
    return port == 22 ? host : "[" + host + "]:" + std::to_string(port);
}

std::string recorded_fingerprint(const libssh2_knownhost* entry)
{
    const QByteArray key = QByteArray::fromBase64(QByteArray(entry->key ? entry->key : ""));
    return ssh_key_fingerprint(reinterpret_cast<const unsigned char*>(key.constData()),
                               static_cast<std::size_t>(key.size()));
}

bool file_exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

// Reads known_hosts into `hosts`; a missing file is an empty store.
int read_known_hosts(LIBSSH2_KNOWNHOSTS* hosts, const std::string& path, const char* caller)
{
    if (!file_exists(path))
        return 0;
    const int rc = libssh2_knownhost_readfile(hosts, path.c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    if (rc < 0) {
        log_printf("%s read known_hosts failed:%d %s", caller, rc, path.c_str());
        return rc;
    }
    return 0;
}

// The store in OpenSSH's form, one line per entry; false when an entry
// cannot be written out.
bool known_hosts_text(LIBSSH2_KNOWNHOSTS* hosts, std::string& text)
{
    text.clear();
    std::vector<char> line(4096);
    libssh2_knownhost* entry = nullptr;
    while (libssh2_knownhost_get(hosts, &entry, entry) == 0) {
        for (;;) {
            std::size_t length = 0;
            const int rc = libssh2_knownhost_writeline(hosts, entry, line.data(), line.size(), &length,
                                                       LIBSSH2_KNOWNHOST_FILE_OPENSSH);
            if (rc == 0) {
                text.append(line.data(), length);
                break;
            }
            if (rc != LIBSSH2_ERROR_BUFFER_TOO_SMALL || line.size() > (1u << 20))
                return false;
            line.resize(line.size() * 4);
        }
    }
    return true;
}

// Replaces the file whole (core's atomic writer), so a crash or a full disk
// never leaves a cut one.
int write_known_hosts(LIBSSH2_KNOWNHOSTS* hosts, const std::string& path, const char* caller)
{
    std::string text;
    int rc = known_hosts_text(hosts, text) ? 0 : -1;
    if (rc == 0)
        rc = write_file_atomically(wide_from_utf8(path), text);
    if (rc != 0)
        log_printf("%s write known_hosts failed:%d %s", caller, rc, path.c_str());
    return rc > 0 ? -rc : rc;
}

// Compares the server's key with known_hosts; records an accepted new key.
int check_host_key(ssh_link& link)
{
    std::size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(link.session, &length, &type);
    if (!key) {
        log_printf("ssh_connect no host key from %s", link.host.c_str());
        return k_ssh_no_host_key;
    }
    link.host_fingerprint = ssh_key_fingerprint(reinterpret_cast<const unsigned char*>(key), length);

    LIBSSH2_KNOWNHOSTS* hosts = libssh2_knownhost_init(link.session);
    if (!hosts) {
        log_printf("ssh_connect known hosts init failed");
        return k_ssh_known_hosts_failed;
    }
    int result = 0;
    if (read_known_hosts(hosts, link.known_hosts_path, "ssh_connect") != 0) {
        libssh2_knownhost_free(hosts);
        return k_ssh_known_hosts_failed;
    }
    const int key_type = known_key_type(type);
    const int mask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | key_type;
    libssh2_knownhost* match = nullptr;
    const int check = libssh2_knownhost_checkp(hosts, link.host.c_str(), link.port, key, length, mask, &match);
    const std::string name = entry_name(link.host, link.port);
    if (check == LIBSSH2_KNOWNHOST_CHECK_NOTFOUND) {
        // A recorded key of another type for this host is a changed key too.
        libssh2_knownhost* entry = nullptr;
        while (libssh2_knownhost_get(hosts, &entry, entry) == 0) {
            if (entry->name && name == entry->name) {
                match = entry;
                break;
            }
        }
    }
    if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH) {
        result = 0;
    } else if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH || match) {
        link.known_fingerprint = match ? recorded_fingerprint(match) : std::string();
        log_printf("ssh_connect host key of %s changed: %s, recorded %s", name.c_str(),
                   link.host_fingerprint.c_str(), link.known_fingerprint.c_str());
        result = k_ssh_host_changed;
    } else if (check == LIBSSH2_KNOWNHOST_CHECK_NOTFOUND) {
        if (link.accept_new_key == k_ssh_accept_any_new_key || link.accept_new_key == link.host_fingerprint) {
            const int added = libssh2_knownhost_addc(hosts, name.c_str(), nullptr, key, length, nullptr, 0,
                                                     mask, nullptr);
            if (added != 0 || write_known_hosts(hosts, link.known_hosts_path, "ssh_connect") != 0)
                result = k_ssh_known_hosts_failed;
            else
                log_printf("ssh_connect recorded host key of %s: %s", name.c_str(), link.host_fingerprint.c_str());
        } else {
            log_printf("ssh_connect host %s not known: %s", name.c_str(), link.host_fingerprint.c_str());
            result = k_ssh_host_unknown;
        }
    } else {
        log_printf("ssh_connect known hosts check failed for %s", name.c_str());
        result = k_ssh_known_hosts_failed;
    }
    libssh2_knownhost_free(hosts);
    return result;
}

int start_sftp(ssh_link& link, steady::time_point end)
{
    for (;;) {
        link.sftp = libssh2_sftp_init(link.session);
        if (link.sftp)
            return pause_ms(link, link.settle_ms, after_ms(link.settle_ms + 100), true);
        const int rc = session_errno(link);
        const int w = rc == LIBSSH2_ERROR_EAGAIN ? wait_socket(link, end, true)
                                                  : pause_ms(link, link.retry_ms, end, true);
        if (w != 0) {
            log_printf("ssh_connect sftp start failed:%d last:%d", w, rc);
            return w;
        }
    }
}

} // namespace

std::string ssh_key_fingerprint(const unsigned char* key, std::size_t length)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char*>(key), static_cast<int>(length)),
        QCryptographicHash::Sha256);
    return "SHA256:" + digest.toBase64(QByteArray::OmitTrailingEquals).toStdString();
}

int ssh_connect(ssh_link& link)
{
    library_init();
    int rc = open_socket(link);
    if (rc != 0) {
        wipe_string(link.password);
        return rc;
    }
    const auto end = after_ms(link.deadline_ms);
    link.session = libssh2_session_init();
    if (!link.session) {
        log_printf("ssh_connect session init failed");
        wipe_string(link.password);
        return -1;
    }
    libssh2_session_set_blocking(link.session, 0);
    // The upload direction carries the firmware: the library would pick
    // aes256-ctr first, which costs the camera more for no gain here.
    libssh2_session_method_pref(link.session, LIBSSH2_METHOD_CRYPT_CS, "aes128-ctr,aes192-ctr,aes256-ctr");
    rc = repeat_blocked(link, end, true, [&] { return libssh2_session_handshake(link.session, link.socket); });
    if (rc != 0) {
        log_printf("ssh_connect handshake %s:%u failed:%d", link.host.c_str(), link.port, rc);
        wipe_string(link.password);
        return rc == k_ssh_timed_out || rc == k_ssh_aborted ? rc : -1;
    }
    rc = check_host_key(link);
    if (rc != 0) {
        wipe_string(link.password);
        return rc;
    }
    if (!link.password.empty()) {
        rc = repeat_blocked(link, end, true, [&] {
            return libssh2_userauth_password_ex(link.session, link.user.c_str(),
                                                static_cast<unsigned>(link.user.size()), link.password.c_str(),
                                                static_cast<unsigned>(link.password.size()), nullptr);
        });
        wipe_string(link.password);
        link.logged_in = rc == 0;
        if (rc != 0) {
            log_printf("ssh_connect login of %s at %s failed:%d", link.user.c_str(), link.host.c_str(), rc);
            return rc;
        }
    }
    return start_sftp(link, end);
}

int ssh_open_remote_file(ssh_link& link, const char* path)
{
    if (!link.sftp)
        return -1;
    const unsigned path_length = static_cast<unsigned>(strlen(path));
    int last = 0;
    for (int attempt = 0; attempt < k_open_tries; ++attempt) {
        const auto end = after_ms(link.deadline_ms);
        for (;;) {
            link.file = libssh2_sftp_open_ex(link.sftp, path, path_length,
                                             LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC,
                                             0644, LIBSSH2_SFTP_OPENFILE);
            if (link.file || session_errno(link) != LIBSSH2_ERROR_EAGAIN)
                break;
            if (const int w = wait_socket(link, end, true)) {
                log_printf("ssh_open_remote_file %s wait:%d", path, w);
                return w;
            }
        }
        if (link.file)
            return 0;
        const int session_rc = session_errno(link);
        last = session_rc == LIBSSH2_ERROR_SFTP_PROTOCOL ? sftp_status(link, session_rc) : session_rc;
        log_printf("ssh_open_remote_file %s try %d failed:%d", path, attempt + 1, last);
        if (attempt + 1 < k_open_tries && pause_ms(link, link.retry_ms, after_ms(link.retry_ms + 100), true) != 0)
            return k_ssh_aborted;
    }
    return last != 0 ? last : -1;
}

int ssh_write_stream(ssh_link& link, const std::function<std::size_t(char*, std::size_t)>& read,
                     std::size_t read_size, std::size_t window, const std::function<bool(std::int64_t)>& confirmed)
{
    if (!link.file)
        return -1;
    // buffer[begin, end) holds the bytes the camera has not confirmed yet;
    // the library has sent part of them already and skips that part when
    // it is handed the same bytes again.
    std::vector<char> buffer(window + read_size);
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t total = 0;
    bool at_end = false;
    auto deadline = after_ms(link.deadline_ms);
    for (;;) {
        // Refilled by quarter windows: the library cuts each run of new
        // bytes into requests of its own size, so runs of one read each
        // would add a short request per read, and larger refills let the
        // pipeline run shallow in between.
        if (!at_end && end - begin <= window - window / 4) {
            while (!at_end && end - begin < window) {
                if (end + read_size > buffer.size()) {
                    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                              buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
                    end -= begin;
                    begin = 0;
                }
                const std::size_t n = read(buffer.data() + end, read_size);
                at_end = n == 0;
                end += n;
            }
        }
        if (begin == end)
            return 0;
        const ssize_t n = libssh2_sftp_write(link.file, buffer.data() + begin, end - begin);
        if (n > 0) {
            begin += static_cast<std::size_t>(n);
            total += n;
            deadline = after_ms(link.deadline_ms);
            if (!confirmed(total))
                return k_ssh_aborted;
            continue;
        }
        if (n == LIBSSH2_ERROR_EAGAIN) {
            if (const int w = wait_socket(link, deadline, true)) {
                log_printf("ssh_write_stream wait:%d after %lld bytes", w, static_cast<long long>(total));
                return w;
            }
            continue;
        }
        log_printf("ssh_write_stream failed:%zd after %lld bytes", n, static_cast<long long>(total));
        return n == 0 ? -1 : static_cast<int>(n);
    }
}

std::int64_t ssh_remote_file_size(ssh_link& link)
{
    if (!link.file)
        return -1;
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    const int rc = repeat_blocked(link, after_ms(k_cleanup_ms), false,
                                  [&] { return libssh2_sftp_fstat_ex(link.file, &attributes, 0); });
    if (rc != 0) {
        log_printf("ssh_remote_file_size fstat failed:%d status:%d", rc, sftp_status(link, rc));
        return rc < 0 ? rc : -1;
    }
    if (!(attributes.flags & LIBSSH2_SFTP_ATTR_SIZE)) {
        log_printf("ssh_remote_file_size no size in reply");
        return -1;
    }
    return static_cast<std::int64_t>(attributes.filesize);
}

int ssh_close_remote_file(ssh_link& link)
{
    if (!link.file)
        return 0;
    const int rc = repeat_blocked(link, after_ms(k_cleanup_ms), false,
                                  [&] { return libssh2_sftp_close_handle(link.file); });
    // The handle is gone after any final answer; after a time-out the
    // session's end frees it.
    link.file = nullptr;
    if (rc != 0)
        log_printf("ssh_close_remote_file failed:%d status:%d", rc, sftp_status(link, rc));
    return rc;
}

int ssh_remove_remote_file(ssh_link& link, const char* path)
{
    if (!link.sftp)
        return -1;
    const unsigned path_length = static_cast<unsigned>(strlen(path));
    const int rc = repeat_blocked(link, after_ms(k_cleanup_ms), false,
                                  [&] { return libssh2_sftp_unlink_ex(link.sftp, path, path_length); });
    if (rc != 0)
        log_printf("ssh_remove_remote_file %s failed:%d status:%d", path, rc, sftp_status(link, rc));
    return rc;
}

int ssh_exec(ssh_link& link, const char* command, char* output, std::size_t output_size)
{
    if (output && output_size)
        output[0] = '\0';
    if (!link.session)
        return -1;
    const auto end = after_ms(link.deadline_ms);
    LIBSSH2_CHANNEL* channel = nullptr;
    for (;;) {
        channel = libssh2_channel_open_ex(link.session, "session", 7, k_exec_window, k_exec_packet, nullptr, 0);
        if (channel || session_errno(link) != LIBSSH2_ERROR_EAGAIN)
            break;
        if (const int w = wait_socket(link, end, false)) {
            log_printf("ssh_exec channel open wait:%d", w);
            return w;
        }
    }
    if (!channel) {
        const int rc = session_errno(link);
        log_printf("ssh_exec channel open failed:%d", rc);
        return rc < 0 ? rc : -1;
    }
    const unsigned command_length = static_cast<unsigned>(strlen(command));
    const int rc = repeat_blocked(link, end, false, [&] {
        return libssh2_channel_process_startup(channel, "exec", 4, command, command_length);
    });
    if (rc != 0) {
        log_printf("ssh_exec %s refused:%d", command, rc);
        libssh2_channel_free(channel);
        return rc;
    }

    // Accepted. The camera may end the connection at once (a reboot does);
    // what arrives until then fills `output`, the rest is read and dropped,
    // so that a camera that never stops costs neither memory nor time past
    // the deadline.
    std::size_t kept = 0;
    long long dropped = 0;
    char buffer[32768];
    int idle_waits = 0;
    bool talking = false;
    while (idle_waits < k_exec_idle_waits) {
        if (steady::now() >= end) {
            talking = true;
            break;
        }
        const ssize_t n = libssh2_channel_read(channel, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = output && output_size ? output_size - 1 - kept : 0;
            const std::size_t taken = std::min(room, static_cast<std::size_t>(n));
            std::copy(buffer, buffer + taken, output + kept);
            kept += taken;
            dropped += n - static_cast<ssize_t>(taken);
            idle_waits = 0;
            continue;
        }
        if (n != LIBSSH2_ERROR_EAGAIN || libssh2_channel_eof(channel))
            break;
        ++idle_waits;
        wait_socket(link, std::min(after_ms(1000), end), false);
    }
    if (output && output_size)
        output[kept] = '\0';
    if (talking)
        log_printf("ssh_exec %s still sending at its deadline of %d ms: accepted, %lld bytes of output dropped",
                   command, link.deadline_ms, dropped);
    else if (dropped > 0)
        log_printf("ssh_exec %s output longer than %zu bytes: %lld bytes dropped", command, kept, dropped);
    const int close_ms = talking ? k_exec_close_ms : k_cleanup_ms;
    if (repeat_blocked(link, after_ms(close_ms), false, [&] { return libssh2_channel_close(channel); })
        == k_ssh_timed_out) {
        // The library would read the rest of the stream to free the channel:
        // the session goes instead (ssh_disconnect frees what it holds).
        ::shutdown(link.socket, SHUT_RDWR);
    }
    libssh2_channel_get_exit_status(channel);
    repeat_blocked(link, after_ms(close_ms), false, [&] { return libssh2_channel_free(channel); });
    return 0;
}

ssh_link::~ssh_link()
{
    ssh_disconnect(*this);
}

int ssh_disconnect(ssh_link& link)
{
    wipe_string(link.password);
    if (link.session) {
        // A camera that stopped answering cannot hold the end: once a step
        // runs out of time the socket is shut, after which the library's
        // clean-up finishes without waiting for the peer.
        bool stalled = false;
        auto bounded = [&](auto call) {
            if (stalled)
                return;
            if (repeat_blocked(link, after_ms(k_cleanup_ms), false, call) == k_ssh_timed_out) {
                stalled = true;
                ::shutdown(link.socket, SHUT_RDWR);
            }
        };
        if (link.file) {
            bounded([&] { return libssh2_sftp_close_handle(link.file); });
            link.file = nullptr;
        }
        if (link.sftp) {
            bounded([&] { return libssh2_sftp_shutdown(link.sftp); });
            link.sftp = nullptr;
        }
        bounded([&] {
            return libssh2_session_disconnect_ex(link.session, SSH_DISCONNECT_BY_APPLICATION,
                                                 "tavroaqs tool close ssh session", "");
        });
        ::shutdown(link.socket, SHUT_RDWR);
        repeat_blocked(link, after_ms(k_cleanup_ms), false, [&] { return libssh2_session_free(link.session); });
        link.session = nullptr;
    }
    if (link.socket >= 0) {
        ::close(link.socket);
        link.socket = -1;
    }
    return 0;
}

int ssh_forget_host(const std::string& known_hosts_path, const std::string& host)
{
    if (!file_exists(known_hosts_path))
        return 0;
    library_init();
    LIBSSH2_SESSION* session = libssh2_session_init();
    if (!session)
        return -1;
    LIBSSH2_KNOWNHOSTS* hosts = libssh2_knownhost_init(session);
    int removed = 0;
    int rc = hosts ? read_known_hosts(hosts, known_hosts_path, "ssh_forget_host") : -1;
    if (rc == 0) {
        const std::string bracketed = "[" + host + "]:";
        for (bool again = true; again;) {
            again = false;
            libssh2_knownhost* entry = nullptr;
            while (libssh2_knownhost_get(hosts, &entry, entry) == 0) {
                const std::string name = entry->name ? entry->name : "";
                if (name == host || name.compare(0, bracketed.size(), bracketed) == 0) {
                    libssh2_knownhost_del(hosts, entry);
                    ++removed;
                    again = true;
                    break;
                }
            }
        }
        if (removed > 0)
            rc = write_known_hosts(hosts, known_hosts_path, "ssh_forget_host");
    }
    if (hosts)
        libssh2_knownhost_free(hosts);
    libssh2_session_free(session);
    return rc != 0 ? (rc < 0 ? rc : -rc) : removed;
}
