// The requests the program makes to a camera's web server on port 45600:
// export lock and unlock, the list of recording folders, a file or the note
// of a folder, the removal of a folder and the clock setting. Free functions
// that block their thread for one request, safe from any thread. Each logs
// its failures under its own name; a folder name is checked before it goes
// into a URL, a request body or a local path.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct refused_folder_name;

// The camera's web server port.
constexpr unsigned k_camera_http_port = 45600;
// Receive and send time-out of the data list; every other request uses the short one.
constexpr int k_data_list_timeout_ms = 5000;
constexpr int k_camera_request_timeout_ms = 2000;

// "http://<ip>:45600<route>", with `route` such as "/status" or
// "/file?path=<folder>/Data.dat" taken as it is: names are not escaped.
std::string camera_url(const std::string& ip, const std::string& route);

// GET /es: true when the camera answered 200.
bool aqs_export_lock(const std::string& ip);
// GET /ef; a reply other than 200 is logged.
void aqs_export_unlock(const std::string& ip);

// GET /data_list into `names`, and the names refused for a local path or a
// URL into `refused` when it is given (read_data_list_reply of
// camera_replies.h says which names are kept). Returns 0; the client's code
// when the camera could not be reached or gave no whole reply (ETIMEDOUT,
// ECONNREFUSED, ECONNRESET for a connection closed without one, EFBIG for a
// reply too long ...: a closed connection is no empty list); 1 when it
// answered with a status other than 200; 2 when the reply is not a JSON
// array.
int aqs_read_data_list(const std::string& ip, std::vector<std::wstring>& names,
                       const std::atomic<bool>* abort = nullptr,
                       std::vector<refused_folder_name>* refused = nullptr);

// aqs_read_data_list with the refused names after the usable ones: every
// folder the camera lists, for an import that counts each refused one as
// not imported (with its reason) rather than letting it vanish. A refused
// name that is not UTF-8 is taken with U+FFFD for its bad bytes.
int aqs_read_every_folder(const std::string& ip, std::vector<std::wstring>& names,
                          const std::atomic<bool>* abort = nullptr);

// What one request to the camera gave: the client's error code, the HTTP
// status (0 when no reply came) and, where the caller wants it, the body.
struct camera_reply {
    int rtn = 0;
    int status_code = 0;
    std::string body;
};

// GET /file?path=<folder>/<file_name> straight into `local_path`, which is
// whole or untouched afterwards. A folder that is no acceptable name is
// refused with EINVAL before anything is sent. Stops at `abort`.
camera_reply download_camera_file(const std::string& ip, const std::wstring& folder, const char* file_name,
                                  const std::wstring& local_path, const std::atomic<bool>* abort = nullptr);
// GET /file?path=<folder>/note.json into memory (body kept on 200).
camera_reply read_camera_note(const std::string& ip, const std::wstring& folder,
                              const std::atomic<bool>* abort = nullptr);
// What the camera tells of one recording folder before it is imported,
// without fetching its files: the recording's time (the Data.dat header's
// "datetime", empty when it cannot be read) and the bytes of its data file
// and video together (-1 when the data file's size is unknown).
struct camera_recording_facts {
    std::string time;
    std::int64_t size = -1;
};
// The first bytes of a Data.dat asked for: enough for any header.
constexpr std::int64_t k_camera_header_bytes = 64 * 1024;
// Reads the start of <folder>/Data.dat and the head of <folder>/Data.mp4
// (absent: no video). Returns 0, or the error code of the Data.dat request,
// or its HTTP status when that was not 200 (`facts` then untouched).
int read_camera_recording_facts(const std::string& ip, const std::wstring& folder, camera_recording_facts& facts,
                                const std::atomic<bool>* abort = nullptr);

// POST /rd with {"data_dir":<folder>} and a line feed.
camera_reply remove_camera_folder(const std::string& ip, const std::wstring& folder);

// The body of the clock setting: {"time":"<yyyy-mm-dd hh:mm:ss.mmm>"} and a
// line feed, for the local time `local_time`.
std::string set_time_body(const std::string& local_time);
// POST /set_time with the computer's local time now. Logs the outcome and
// returns the error code, the status and the reply body; `sent_time` (when
// given) gets the time sent, "yyyy-mm-dd hh:mm:ss.mmm".
camera_reply set_device_time(const std::string& ip, std::string* sent_time = nullptr);

// Plain English words for the client's code of a request that failed
// ("timed out", "connection refused", "connection reset", "reply too long"
// ...), the same for the same cause wherever a failure is told.
std::string camera_failure_cause(int code);
