// The camera import of aqs_func_obj: chosen recording folders of a camera
// become a new data set under the export root. The data set is stored
// before the first download; each recording is catalogued once its files
// are on disk, and a folder leaves the camera only after its files and its
// row are safely stored here, so an interrupted run never loses a
// recording: it is either catalogued here or still on the camera. Every
// folder, part file and the data-set row is announced in the run's journal
// before it is made, so what a killed run leaves is taken back at the next
// start exactly as the run takes back its own at its end.
#include "tasks/aqs_func_obj.h"

#include "analysis/recording_load.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/app_config.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/name_rule.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "device/camera_replies.h"
#include "device/device_records.h"
#include "device/device_status.h"
#include "device/device_web.h"
#include "platform/keep_awake.h"
#include "recording/data_info.h"
#include "tasks/device_import.h"
#include "tasks/import_outcome.h"
#include "tasks/local_dir_check.h"
#include "tasks/run_repair.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In this order: the data file last, so that a recording whose Data.dat is
// on disk has everything else the camera could give.
const char* const k_recording_files[] = {"Data.mp4", "grab.jpg", "note.json", "Data.dat"};

// What the HTTP client adds to an output path for the file it writes first
// (http_client_request).
const wchar_t k_part_suffix[] = L".part";

// The camera's serial number as decimal text, "0" when it cannot be read.
std::string camera_serial_text(const std::string& ip)
{
    device_status_info status;
    return read_device_status(ip, status) == 0 ? std::to_string(status.sn) : std::string("0");
}

// fsync of a folder, for the entries made in it; returns 0 or the errno.
int sync_folder(const std::wstring& path)
{
    const std::string where = utf8_from_wide(path);
    const int fd = ::open(where.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (rc != 0)
        log_printf("import_device_data fsync errno:%d %s", rc, escaped_bytes(where).c_str());
    return rc;
}

// Checks the data-set folder before it is created: the name must be one
// folder name, the export root is made with its missing parents, and the
// folder must not overlap a catalogued data set (deleting either would
// take the other's files). Returns 0 or the errno (EEXIST for an overlap,
// EINVAL for a name that is no single folder name).
int check_data_set_folder(const std::wstring& root, const std::wstring& name, std::wstring& folder)
{
    folder = join_path(root, name);
    if (check_new_data_set_name(utf8_from_wide(name)) != name_fault::none)
        return EINVAL;
    if (!is_directory(root)) {
        const int rc = make_directories(root);
        if (rc != 0)
            return rc;
    }
    if (overlaps_catalogued_data_set(folder, "import_device_data"))
        return EEXIST;
    return 0;
}

// Creates a folder of the run with one exclusive mkdir, announced in the
// journal first, so that an existing folder (another data set's, or one
// kept by an earlier removal) is never taken over and a killed run's own
// folder is found again. Returns 0 or the errno; `journal_error` tells a
// step that could not be announced (the run can take no further step)
// from a folder that could not be made.
int create_run_folder(run_journal& journal, const std::string& id, const std::wstring& dir_name,
                      const std::wstring& folder, bool& journal_error)
{
    journal_error = false;
    if (const int rc = journal.note(journal_step::folder(id, dir_name, folder))) {
        journal_error = true;
        return rc;
    }
    if (::mkdir(utf8_from_wide(folder).c_str(), 0777) != 0)
        return errno;
    return 0;
}

// Whether a failed download ends the whole import. A time-out once the
// reply's head has come is this file's alone: the camera answered and its
// body came too slowly (or stalled), and the next request shows whether
// it still answers at all.
bool download_ends_import(const camera_reply& reply)
{
    if (reply.rtn == ETIMEDOUT && reply.status_code != 0)
        return false;
    return is_fatal_import_error(reply.rtn);
}

// Why a download failed, in the words of a finish's details.
QString download_failure(const camera_reply& reply)
{
    if (reply.rtn != 0)
        return QString::fromStdString(camera_failure_cause(reply.rtn));
    return aqs_func_obj::tr("the camera answered %1").arg(reply.status_code);
}

QString journal_failure(int err)
{
    return aqs_func_obj::tr("The import could not be recorded in its journal: %1")
        .arg(QString::fromStdString(system_error_text(err)));
}

// is_camera_folder_name's reasons, as a finish tells them.
const char* const k_name_reasons[][2] = {
    {"empty", QT_TRANSLATE_NOOP("camera_folder_name", "empty")},
    {"a dot name", QT_TRANSLATE_NOOP("camera_folder_name", "a dot name")},
    {"not valid UTF-8", QT_TRANSLATE_NOOP("camera_folder_name", "not valid UTF-8")},
    {"a control character", QT_TRANSLATE_NOOP("camera_folder_name", "a control character")},
    {"a blank", QT_TRANSLATE_NOOP("camera_folder_name", "a blank")},
    {"a path separator", QT_TRANSLATE_NOOP("camera_folder_name", "a path separator")},
};

QString refused_name_reason(const char* reason)
{
    QString words = QString::fromUtf8(reason);
    for (const auto& r : k_name_reasons)
        if (std::strcmp(r[0], reason) == 0)
            words = QCoreApplication::translate("camera_folder_name", r[1]);
    return aqs_func_obj::tr("the name is refused: %1").arg(words);
}

// What became of one camera folder.
struct folder_outcome {
    bool catalogued = false;
    // Every file arrived whole or the camera has no such file (404), and
    // no request failed: only then may the folder leave the camera.
    bool complete = true;
    // The video was asked for and did not arrive (a 404 is no video).
    bool video_failed = false;
    // Why it was not catalogued (translated); empty while nothing failed.
    QString reason;
};

// What was imported without its video or kept on the camera, when
// anything was: "21 recordings imported, 9 without their video; 12 removed
// from the camera, 9 kept on it" (the removal part only with `remove`).
QString partial_import_text(const device_import_result& r, bool remove)
{
    if (r.without_video == 0 && r.kept_on_camera == 0)
        return {};
    QString line = imported_count_text(r.imported);
    if (r.without_video == 1)
        line = aqs_func_obj::tr("%1, 1 without its video").arg(line);
    else if (r.without_video > 1)
        line = aqs_func_obj::tr("%1, %2 without their video").arg(line).arg(r.without_video);
    if (remove)
        line = aqs_func_obj::tr("%1; %2 removed from the camera, %3 kept on it")
                   .arg(line)
                   .arg(r.removed)
                   .arg(r.kept_on_camera);
    return line;
}

} // namespace

bool is_fatal_import_error(int code)
{
    switch (code) {
    case ENOSPC:
    case EMFILE:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ENOBUFS:
    case ETIMEDOUT:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return true;
    default:
        return false;
    }
}

import_name_fault check_import_data_set_name(const std::string& utf8_name)
{
    switch (check_new_data_set_name(utf8_name)) {
    case name_fault::empty:
        return import_name_fault::empty;
    case name_fault::illegal_character:
        return import_name_fault::illegal;
    case name_fault::none:
        break;
    }
    if (data_set_name_exists(local_from_utf8(utf8_name)) ||
        path_exists(join_path(app_config().export_root, wide_from_utf8(utf8_name))))
        return import_name_fault::exists;
    return import_name_fault::none;
}

void aqs_func_obj::import_device_data(std::string hostname, std::wstring data_name,
                                      std::vector<std::wstring> data_list, bool remove)
{
    const device_import_result result = run_device_import(hostname, data_name, data_list, remove);
    emit import_device_data_result(result);
    emit import_data_finish(result.success, result.text);
}

device_import_result aqs_func_obj::run_device_import(const std::string& hostname, const std::wstring& data_name,
                                                     const std::vector<std::wstring>& data_list, bool remove)
{
    import_abort_flag = false;
    device_import_result result;
    result.stopped = true;
    if (data_list.empty()) {
        result.text = tr("No data available for import!").toStdString();
        return result;
    }

    const std::wstring& root = app_config().export_root;
    log_printf("import_device_data mkdir %s num:%zu", escaped_bytes(join_path(root, data_name)).c_str(),
               data_list.size());
    std::wstring folder;
    const int check_rc = check_data_set_folder(root, data_name, folder);
    if (check_rc != 0) {
        log_printf("mkdir errno:%d", check_rc);
        result.text = tr("Failed to create import directory!").toStdString();
        return result;
    }

    keep_awake awake("Importing data from a camera");
    bool locked = aqs_export_lock(hostname);
    const std::string serial = camera_serial_text(hostname);

    // The data set is stored before anything is downloaded: without its row
    // nothing downloaded could be catalogued, and nothing may leave the
    // camera. Its folder and its row are the journal's first steps.
    sqlite3* db = open_catalogue();
    if (!db) {
        aqs_export_unlock(hostname);
        result.text = tr("Failed to open the catalogue!").toStdString();
        return result;
    }
    const std::string id = make_data_set_id(db, serial, 0);
    run_journal journal;
    // Before the first download the run ends with what it began taken back.
    const auto give_up = [&](const QString& text) {
        take_back_uncatalogued(db, journal.contents(), "import_device_data");
        journal.close();
        close_catalogue(db);
        aqs_export_unlock(hostname);
        result.text = text.toStdString();
        return result;
    };
    if (const int rc = journal.open(k_journal_camera_import, {id}))
        return give_up(journal_failure(rc));
    bool journal_error = false;
    if (const int rc = create_run_folder(journal, id, std::wstring(), folder, journal_error)) {
        log_printf("mkdir errno:%d", rc);
        return give_up(journal_error ? journal_failure(rc) : tr("Failed to create import directory!"));
    }
    if (const int rc = journal.note(journal_step::data_set_row(id, folder)))
        return give_up(journal_failure(rc));
    if (const int rc = insert_data_set(db, utf8_from_wide(folder), utf8_from_wide(data_name), serial, id, "")) {
        log_printf("import_device_data data set not stored %s", escaped_bytes(folder).c_str());
        return give_up(
            tr("The catalogue could not be written: %1").arg(QString::fromStdString(catalogue_error_text(rc))));
    }

    std::string fatal_text;
    bool app_name_stored = false;
    std::set<std::wstring> seen;
    const std::size_t count = data_list.size();
    for (std::size_t index = 0; index < count && !import_abort_flag && fatal_text.empty(); ++index) {
        const std::wstring& dir_name = data_list[index];
        const std::string dir_utf8 = utf8_from_wide(dir_name);
        const std::string dir_shown = escaped_bytes(dir_utf8);
        if (!locked)
            locked = aqs_export_lock(hostname);

        folder_outcome outcome;
        const char* refusal = nullptr;
        if (!is_camera_folder_name(dir_utf8, &refusal)) {
            log_printf("import_device_data skip folder %s: %s", dir_shown.c_str(), refusal);
            outcome.reason = refused_name_reason(refusal);
        } else if (!seen.insert(dir_name).second) {
            log_printf("import_device_data skip folder %s: repeated", dir_shown.c_str());
            outcome.reason = tr("listed twice");
        }

        const std::wstring recording_folder = join_path(folder, dir_name);
        if (outcome.reason.isEmpty()) {
            log_printf("download %s", dir_shown.c_str());
            // A folder that cannot be made (a name too long for the disk, a
            // path past PATH_MAX) fails this recording alone.
            if (const int err = create_run_folder(journal, id, dir_name, recording_folder, journal_error)) {
                log_printf("mkdir errno:%d %s", err, escaped_bytes(recording_folder).c_str());
                if (journal_error)
                    fatal_text = journal_failure(err).toStdString();
                outcome.reason = tr("its folder could not be created: %1")
                                     .arg(QString::fromStdString(system_error_text(err)));
            }
        }

        bool data_file_whole = false;
        for (const char* file_name : k_recording_files) {
            if (!outcome.reason.isEmpty() || import_abort_flag)
                break;
            const bool data_file = std::strcmp(file_name, "Data.dat") == 0;
            const std::wstring local = join_path(recording_folder, wide_from_utf8(file_name));
            // The HTTP client writes the body to <local>.part and renames it
            // once whole; the journal names both before the request.
            if (const int err = journal.note(journal_step::part(id, dir_name, local + k_part_suffix, local))) {
                outcome.complete = false;
                fatal_text = journal_failure(err).toStdString();
                outcome.reason = QString::fromStdString(fatal_text);
                break;
            }
            const camera_reply reply = download_camera_file(hostname, dir_name, file_name, local, &import_abort_flag);
            if (reply.rtn == 0 && reply.status_code == 200) {
                data_file_whole = data_file_whole || data_file;
                continue;
            }
            log_printf("download_file rtn:%d status_code:%d %s %s", reply.rtn, reply.status_code, dir_shown.c_str(),
                       file_name);
            // Only a file the camera says it does not have may be missing
            // from a folder that leaves the camera.
            const bool absent = reply.rtn == 0 && reply.status_code == 404;
            if (!absent)
                outcome.complete = false;
            if (!absent && std::strcmp(file_name, "Data.mp4") == 0)
                outcome.video_failed = true;
            if (data_file && reply.rtn != ECANCELED)
                outcome.reason = tr("Data.dat could not be downloaded: %1").arg(download_failure(reply));
            if (download_ends_import(reply)) {
                fatal_text = tr("Failed to download data!\n").toStdString() + system_error_text(reply.rtn);
                outcome.reason = tr("%1 could not be downloaded: %2")
                                     .arg(QString::fromUtf8(file_name), download_failure(reply));
                break;
            }
        }

        if (outcome.reason.isEmpty() && data_file_whole && !import_abort_flag) {
            data_info record;
            bool first_frame = false;
            const int load_rc = load_recording_record(recording_folder, record, &first_frame);
            if (load_rc != 0 || !first_frame) {
                log_printf("import_device_data no frame rtn:%d %s", load_rc, dir_shown.c_str());
                outcome.reason = load_rc != 0 ? tr("Data.dat could not be read") : tr("Data.dat holds no frame");
            } else if (const int insert_rc = insert_recording(db, make_data_list_row(record, id))) {
                log_printf("data_list_db_insert %s", dir_shown.c_str());
                outcome.reason = tr("The catalogue could not be written: %1")
                                     .arg(QString::fromStdString(catalogue_error_text(insert_rc)));
            } else {
                outcome.catalogued = true;
                if (!app_name_stored)
                    app_name_stored = set_data_set_app_name(db, id, record.app_name) == 0;
            }
        }

        if (outcome.catalogued) {
            ++result.imported;
            if (outcome.video_failed)
                ++result.without_video;
        } else {
            ++result.failed;
            if (outcome.reason.isEmpty())
                outcome.reason = import_abort_flag ? tr("the import was stopped") : tr("Data.dat could not be read");
            result.skipped.push_back({dir_name, outcome.reason.toStdString()});
        }

        // The row is committed (each insert is its own transaction) and each
        // file was flushed by the download before its rename; the folder
        // entries reach the disk too before the camera is told to drop its
        // copy.
        if (remove && outcome.catalogued) {
            bool removed = false;
            if (outcome.complete && !import_abort_flag) {
                const bool recording_synced = sync_folder(recording_folder) == 0;
                if (sync_folder(folder) == 0 && recording_synced) {
                    const camera_reply reply = remove_camera_folder(hostname, dir_name);
                    removed = reply.rtn == 0 && reply.status_code == 200;
                    if (!removed)
                        log_printf("http_client_request rd rtn:%d status_code:%d %s", reply.rtn, reply.status_code,
                                   dir_shown.c_str());
                }
            }
            if (removed)
                ++result.removed;
            else
                ++result.kept_on_camera;
        }
        emit update_import_progress(static_cast<double>(index + 1) / count);
    }

    // Folders that hold no catalogued recording would be found by nobody:
    // the camera still has their data. A data set that received none goes
    // too, unless something else was put in its folder meanwhile.
    take_back_uncatalogued(db, journal.contents(), "import_device_data");
    import_data_info kept;
    bool data_set_kept = false;
    get_data_set(db, id, kept, data_set_kept);
    if (data_set_kept)
        result.data_set_id = id;
    journal.close();
    close_catalogue(db);
    aqs_export_unlock(hostname);

    // First why the run ended early, or what could not be imported; then
    // what was imported only in part.
    result.stopped = !fatal_text.empty() || import_abort_flag;
    QStringList lines;
    if (!fatal_text.empty())
        lines << QString::fromStdString(fatal_text);
    else if (import_abort_flag)
        lines << tr("Data import aborted");
    else if (result.failed > 0)
        lines << tr("%1 of %2 recordings could not be imported. They are still on the camera.")
                     .arg(result.failed)
                     .arg(static_cast<int>(count));
    const QString partial = partial_import_text(result, remove);
    if (!partial.isEmpty())
        lines << partial;
    const QString text = lines.join(QLatin1Char('\n'));
    result.text = text.toStdString();
    result.success = result.text.empty();
    log_printf("import_device_data finish %d imported:%d failed:%d removed:%d without_video:%d kept_on_camera:%d",
               result.success ? 1 : 0, result.imported, result.failed, result.removed, result.without_video,
               result.kept_on_camera);
    return result;
}
