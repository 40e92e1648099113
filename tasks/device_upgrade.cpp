// The firmware upgrade: the file goes to "/root/AQS_Vdata" on the camera
// in chunks of 32000 bytes over SFTP, then "reboot" makes the camera
// install it. An upload counts only when the camera confirms every byte:
// every write acknowledged and a clean close, and its size of the file
// where its SFTP server tells it (a minimal one does not); anything less
// removes the partial file as far as the camera lets it and sends no
// reboot.
#include "tasks/aqs_func_obj.h"

#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"
#include "device/device_timing.h"
#include "device/ssh_link.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"

#include <QString>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* k_remote_path = "/root/AQS_Vdata";
constexpr std::size_t k_chunk = 32000;
constexpr std::size_t k_window = 64 * k_chunk;

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Why `file` cannot be firmware, or 0: an empty file holds nothing to send,
// and a file the recording reader accepts is a recording picked by mistake.
int firmware_refusal(const std::wstring& path, FILE* file, std::int64_t size)
{
    if (size <= 0)
        return -1;
    data_info probe;
    const bool recording = read_data_config(path, probe, file) == 0;
    std::rewind(file);
    return recording ? -2 : 0;
}

} // namespace

void aqs_func_obj::update_device(search_device_info d, std::wstring path, secret_text password,
                                 std::string new_host_key)
{
    update_device_abort_flag = false;
    FILE* opened = nullptr;
    const int open_err = open_regular_stream(utf8_from_wide(path), opened, "update_device");
    std::unique_ptr<FILE, file_closer> file(opened);
    struct stat st {};
    const std::int64_t size = file && fstat(fileno(file.get()), &st) == 0 ? st.st_size : -1;
    const double steps = static_cast<double>(std::max<std::int64_t>(size, 0) + 3);
    const int refusal = file ? firmware_refusal(path, file.get(), size) : open_err;
    if (refusal != 0) {
        log_printf("update_device firmware refused:%d %s", refusal, escaped_bytes(path).c_str());
        password.wipe();
        emit update_device_sent(0, false);
        emit update_device_finish(false, tr("Failed to read firmware!").toStdString());
        return;
    }
    emit update_device_progress(1 / steps);

    ssh_link link;
    link.user = "root";
    link.password.assign(password.data(), password.size());
    password.wipe();
    link.host = d.ip;
    link.local_addr = "0.0.0.0";
    link.port = ssh_port;
    link.known_hosts_path = utf8_from_wide(known_hosts_path());
    link.accept_new_key = new_host_key;
    link.abort = &update_device_abort_flag;
    const device_timing timing = current_device_timing();
    link.deadline_ms = timing.ssh_deadline_ms;
    link.retry_ms = timing.ssh_retry_ms;
    const int connected = ssh_connect(link);
    if (link.logged_in)
        emit update_device_logged_in(d.ip);
    if (connected != 0) {
        log_printf("update_device ssh_connect %s failed:%d", d.ip.c_str(), connected);
        ssh_disconnect(link);
        emit update_device_sent(0, false);
        if (connected == k_ssh_host_unknown || connected == k_ssh_host_changed)
            emit update_device_host_key(d.ip, link.host_fingerprint, link.known_fingerprint);
        if (connected == k_ssh_host_unknown) {
            emit update_device_finish(false, tr("The camera's host key is not known yet: %1")
                                                 .arg(QString::fromStdString(link.host_fingerprint))
                                                 .toStdString());
        } else if (connected == k_ssh_host_changed) {
            emit update_device_finish(false, tr("The camera's host key has changed: it is %1, the recorded key is %2. The connection was refused.")
                                                 .arg(QString::fromStdString(link.host_fingerprint),
                                                      QString::fromStdString(link.known_fingerprint))
                                                 .toStdString());
        } else if (connected == k_ssh_aborted) {
            emit update_device_finish(false, tr("Device upgrade cancelled").toStdString());
        } else if (connected == k_ssh_password_refused) {
            emit update_device_finish(false, tr("The camera refused the password.").toStdString());
        } else {
            emit update_device_finish(false, tr("Failed to connect to the device. Please try again.").toStdString());
        }
        return;
    }

    emit update_device_progress(2 / steps);
    bool upload_ok = ssh_open_remote_file(link, k_remote_path) == 0;
    // Chunks are read one by one and streamed with up to k_window bytes
    // awaiting the camera's answer; a chunk counts (progress, bytes sent)
    // once the camera confirmed its last byte, and the abort flag is read
    // after each.
    std::int64_t sent = 0;
    if (upload_ok) {
        FILE* source = file.get();
        const int rc = ssh_write_stream(
            link, [source](char* buffer, std::size_t max) { return std::fread(buffer, 1, max, source); },
            k_chunk, k_window, [&](std::int64_t confirmed) {
                const std::int64_t chunk = static_cast<std::int64_t>(k_chunk);
                while (!update_device_abort_flag) {
                    const std::int64_t next = std::min(sent + chunk, size);
                    if (next == sent || next > confirmed)
                        break;
                    sent = next;
                    emit update_device_progress((2 + sent) / steps);
                }
                return !update_device_abort_flag;
            });
        upload_ok = rc == 0;
    }
    file.reset();
    const bool aborted = update_device_abort_flag;
    if (upload_ok) {
        // A server that cannot tell the size (or fails the request) leaves
        // the acknowledged writes and the close as the proof.
        const std::int64_t remote_size = ssh_remote_file_size(link);
        const bool size_told = remote_size >= 0;
        const int closed = ssh_close_remote_file(link);
        upload_ok = !aborted && sent == size && (!size_told || remote_size == size) && closed == 0;
        if (upload_ok && size_told)
            log_printf("update_device %s upload confirmed by the camera's size of the file: %lld bytes",
                       d.ip.c_str(), static_cast<long long>(remote_size));
        else if (upload_ok)
            log_printf("update_device %s upload confirmed by %lld acknowledged bytes and a clean close "
                       "(the camera tells no file size)",
                       d.ip.c_str(), static_cast<long long>(sent));
        else if (!aborted)
            log_printf("update_device %s upload not confirmed: sent %lld of %lld, camera has %lld, close:%d",
                       d.ip.c_str(), static_cast<long long>(sent), static_cast<long long>(size),
                       static_cast<long long>(remote_size), closed);
    }
    if (!upload_ok) {
        ssh_close_remote_file(link);
        // Best effort: a camera that cannot remove it gets it replaced by
        // the next upload, and no reboot installs it meanwhile.
        if (ssh_remove_remote_file(link, k_remote_path) != 0)
            log_printf("update_device %s partial %s stays on the camera", d.ip.c_str(), k_remote_path);
    }
    bool rebooted = false;
    if (upload_ok) {
        char output[4096];
        rebooted = ssh_exec(link, "reboot", output, sizeof output) == 0;
    }
    emit update_device_progress((sent + 3) / steps);
    ssh_disconnect(link);

    emit update_device_sent(sent, rebooted);
    if (aborted)
        emit update_device_finish(false, tr("Device upgrade cancelled").toStdString());
    else if (upload_ok && rebooted)
        emit update_device_finish(true, tr("Firmware upload finished. Wait for the device to restart, "
                                           "then check the firmware version.")
                                            .toStdString());
    else
        emit update_device_finish(false, tr("Upgrade failed. Please try again.").toStdString());
}
