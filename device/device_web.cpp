#include "device/device_web.h"

#include "device/camera_replies.h"
#include "device/http_client.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/time_text.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr int k_get = 0;
constexpr int k_post = 1;
constexpr int k_ok = 200;

// One request; the reply buffers are released before it returns.
camera_reply request(const std::string& url, int method, const std::string& body, const wchar_t* output_path,
                     int timeout_ms, bool keep_body, const std::atomic<bool>* abort = nullptr)
{
    http_result r;
    camera_reply out;
    out.rtn = http_client_request(url.c_str(), method, body.empty() ? nullptr : body.data(),
                                  static_cast<int>(body.size()), output_path, r, timeout_ms, abort);
    out.status_code = r.status_code;
    if (keep_body && r.body && r.content_length > 0)
        out.body.assign(r.body, static_cast<std::size_t>(r.content_length));
    http_result_release(r);
    return out;
}

bool reachable(const camera_reply& r) { return r.rtn == 0 && r.status_code != 0; }

// The compact one-line form with a line feed, as the camera reads request bodies.
std::string compact_line(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

// The folder as URL and body text, or false (logged under `who`) when the
// name must not leave the program.
bool folder_text(const char* who, const std::wstring& folder, std::string& text)
{
    text = utf8_from_wide(folder);
    const char* reason = nullptr;
    if (is_camera_folder_name(text, &reason))
        return true;
    log_printf("%s folder name refused: %s", who, reason);
    return false;
}

camera_reply refused()
{
    camera_reply r;
    r.rtn = EINVAL;
    return r;
}

} // namespace

std::string camera_url(const std::string& ip, const std::string& route)
{
    char head[96];
    std::snprintf(head, sizeof head, "http://%s:%u", ip.c_str(), k_camera_http_port);
    return head + route;
}

bool aqs_export_lock(const std::string& ip)
{
    const camera_reply r = request(camera_url(ip, "/es"), k_get, {}, nullptr, k_camera_request_timeout_ms, false);
    if (r.rtn == 0 && r.status_code == k_ok)
        return true;
    log_printf("aqs_export_lock %s err:%d status_code:%d", ip.c_str(), r.rtn, r.status_code);
    return false;
}

void aqs_export_unlock(const std::string& ip)
{
    const camera_reply r = request(camera_url(ip, "/ef"), k_get, {}, nullptr, k_camera_request_timeout_ms, false);
    if (r.rtn != 0 || r.status_code != k_ok)
        log_printf("aqs_export_unlock %s err:%d status_code:%d", ip.c_str(), r.rtn, r.status_code);
}

int aqs_read_data_list(const std::string& ip, std::vector<std::wstring>& names, const std::atomic<bool>* abort,
                       std::vector<refused_folder_name>* refused)
{
    names.clear();
    if (refused)
        refused->clear();
    log_printf("aqs_read_data_list %s", ip.c_str());
    const camera_reply r =
        request(camera_url(ip, "/data_list"), k_get, {}, nullptr, k_data_list_timeout_ms, true, abort);
    if (!reachable(r)) {
        log_printf("aqs_read_data_list %s err:%d status_code:%d", ip.c_str(), r.rtn, r.status_code);
        // A camera that closed without a reply has not said it is empty.
        return r.rtn != 0 ? r.rtn : ETIMEDOUT;
    }
    if (r.status_code != k_ok) {
        log_printf("aqs_read_data_list status_code:%d", r.status_code);
        return 1;
    }
    return read_data_list_reply(r.body.data(), r.body.size(), names, refused);
}

int aqs_read_every_folder(const std::string& ip, std::vector<std::wstring>& names, const std::atomic<bool>* abort)
{
    std::vector<refused_folder_name> refused;
    const int rc = aqs_read_data_list(ip, names, abort, &refused);
    for (const refused_folder_name& r : refused)
        names.push_back(wide_from_utf8(r.name));
    return rc;
}

camera_reply download_camera_file(const std::string& ip, const std::wstring& folder, const char* file_name,
                                  const std::wstring& local_path, const std::atomic<bool>* abort)
{
    std::string name;
    if (!folder_text("download_camera_file", folder, name))
        return refused();
    return request(camera_url(ip, "/file?path=" + name + "/" + file_name), k_get, {}, local_path.c_str(),
                   k_camera_request_timeout_ms, false, abort);
}

camera_reply read_camera_note(const std::string& ip, const std::wstring& folder, const std::atomic<bool>* abort)
{
    std::string name;
    if (!folder_text("read_camera_note", folder, name))
        return refused();
    camera_reply r = request(camera_url(ip, "/file?path=" + name + "/note.json"), k_get, {}, nullptr,
                             k_camera_request_timeout_ms, true, abort);
    if (r.status_code != k_ok)
        r.body.clear();
    return r;
}

int read_camera_recording_facts(const std::string& ip, const std::wstring& folder, camera_recording_facts& facts,
                                const std::atomic<bool>* abort)
{
    std::string name;
    if (!folder_text("read_camera_recording_facts", folder, name))
        return EINVAL;
    http_result dat;
    const int rtn = http_client_request_start(camera_url(ip, "/file?path=" + name + "/Data.dat").c_str(),
                                              k_camera_header_bytes, dat, k_camera_request_timeout_ms, abort);
    const int status = dat.status_code;
    if (rtn != 0 || status != k_ok) {
        http_result_release(dat);
        log_printf("read_camera_recording_facts %s err:%d status_code:%d %s", ip.c_str(), rtn, status, name.c_str());
        return rtn != 0 ? rtn : (status != 0 ? status : ETIMEDOUT);
    }
    camera_recording_facts found;
    found.size = dat.content_length;
    data_info header;
    if (dat.body && read_data_header_start(dat.body, static_cast<std::size_t>(std::min(dat.content_length,
                                                                                       k_camera_header_bytes)),
                                           header) == 0)
        found.time = header.time;
    http_result_release(dat);
    // A video is part of what an import copies; its absence is no fault.
    http_result video;
    if (http_client_request_start(camera_url(ip, "/file?path=" + name + "/Data.mp4").c_str(), 0, video,
                                  k_camera_request_timeout_ms, abort) == 0 &&
        video.status_code == k_ok)
        found.size += video.content_length;
    http_result_release(video);
    facts = found;
    return 0;
}

camera_reply remove_camera_folder(const std::string& ip, const std::wstring& folder)
{
    std::string name;
    if (!folder_text("remove_camera_folder", folder, name))
        return refused();
    Json::Value root(Json::objectValue);
    root["data_dir"] = name;
    const camera_reply r =
        request(camera_url(ip, "/rd"), k_post, compact_line(root), nullptr, k_camera_request_timeout_ms, false);
    if (r.rtn != 0 || r.status_code != k_ok)
        log_printf("remove_camera_folder %s err:%d status_code:%d %s", ip.c_str(), r.rtn, r.status_code,
                   escaped_bytes(name).c_str());
    return r;
}

std::string set_time_body(const std::string& local_time)
{
    Json::Value root(Json::objectValue);
    root["time"] = local_time;
    return compact_line(root);
}

camera_reply set_device_time(const std::string& ip, std::string* sent_time)
{
    const std::string now = time_text_ms();
    if (sent_time)
        *sent_time = now;
    const camera_reply r = request(camera_url(ip, "/set_time"), k_post, set_time_body(now), nullptr,
                                   k_camera_request_timeout_ms, true);
    if (!reachable(r))
        log_printf("set_device_time %s err:%d status_code:%d", ip.c_str(), r.rtn, r.status_code);
    else if (r.status_code != k_ok)
        log_printf("set_device_time %s status_code:%d", ip.c_str(), r.status_code);
    else if (r.body.empty())
        log_printf("set_device_time return null");
    else
        log_printf("set_device_time return %d %s", r.status_code, escaped_bytes(r.body).c_str());
    return r;
}

std::string camera_failure_cause(int code)
{
    switch (code) {
    case ETIMEDOUT: return "timed out";
    case ECONNREFUSED: return "connection refused";
    case ECONNRESET: return "connection reset";
    case EPIPE: return "connection closed";
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN: return "unreachable";
    case EFBIG: return "reply too long";
    case EMSGSIZE: return "reply head too long";
    case EPROTO: return "reply not understood";
    case ECANCELED: return "cancelled";
    case ENOSPC: return "no space left on the disk";
    default: break;
    }
    const std::string text = system_error_text(code);
    return text.empty() ? "error " + std::to_string(code) : text;
}
