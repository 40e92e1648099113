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
#include "tasks/local_dir_check.h"
#include "tasks/run_repair.h"

#include <QString>

#include <cerrno>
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
        log_printf("import_device_data fsync errno:%d %s", rc, where.c_str());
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
// folder is found again. Returns 0 or the errno.
int create_run_folder(run_journal& journal, const std::string& id, const std::wstring& dir_name,
                      const std::wstring& folder)
{
    if (const int rc = journal.note(journal_step::folder(id, dir_name, folder)))
        return rc;
    if (::mkdir(utf8_from_wide(folder).c_str(), 0777) != 0)
        return errno;
    return 0;
}

// What became of one camera folder.
struct folder_outcome {
    bool catalogued = false;
    // Every file arrived whole or the camera has no such file (404), and
    // no request failed: only then may the folder leave the camera.
    bool complete = true;
    int fatal = 0;  // the error that ends the import, 0 when none
};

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
    if (data_list.empty()) {
        result.text = tr("No data available for import!").toStdString();
        return result;
    }

    const std::wstring& root = app_config().export_root;
    log_printf("import_device_data mkdir %s num:%zu", utf8_from_wide(join_path(root, data_name)).c_str(),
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
    const std::string id = db ? make_data_set_id(db, serial, 0) : std::string();
    run_journal journal;
    int rc = db ? journal.open(k_journal_camera_import, {id}) : EIO;
    if (db && rc != 0) {
        close_catalogue(db);
        aqs_export_unlock(hostname);
        result.text = tr("The import could not be recorded in its journal: %1")
                          .arg(QString::fromStdString(system_error_text(rc)))
                          .toStdString();
        return result;
    }
    if (rc == 0) {
        rc = create_run_folder(journal, id, std::wstring(), folder);
        if (rc != 0)
            log_printf("mkdir errno:%d", rc);
    }
    if (rc == 0 && (journal.note(journal_step::data_set_row(id, folder)) != 0 ||
                    insert_data_set(db, utf8_from_wide(folder), utf8_from_wide(data_name), serial, id, "") != 0)) {
        log_printf("import_device_data data set not stored %s", utf8_from_wide(folder).c_str());
        take_back_uncatalogued(db, journal.contents(), "import_device_data");
        rc = EIO;
    }
    if (rc != 0) {
        journal.close();
        if (db)
            close_catalogue(db);
        aqs_export_unlock(hostname);
        result.text = tr("Failed to create import directory!").toStdString();
        return result;
    }

    std::string fatal_text;
    bool app_name_stored = false;
    std::set<std::wstring> seen;
    const std::size_t count = data_list.size();
    for (std::size_t index = 0; index < count && !import_abort_flag && fatal_text.empty(); ++index) {
        const std::wstring& dir_name = data_list[index];
        const std::string dir_utf8 = utf8_from_wide(dir_name);
        if (!locked)
            locked = aqs_export_lock(hostname);

        folder_outcome outcome;
        const char* reason = nullptr;
        if (!is_camera_folder_name(dir_utf8, &reason) || !seen.insert(dir_name).second) {
            log_printf("import_device_data skip folder %s: %s", dir_utf8.c_str(), reason ? reason : "repeated");
            ++result.failed;
            emit update_import_progress(static_cast<double>(index + 1) / count);
            continue;
        }

        const std::wstring recording_folder = join_path(folder, dir_name);
        log_printf("download %s", dir_utf8.c_str());
        if (const int err = create_run_folder(journal, id, dir_name, recording_folder)) {
            log_printf("mkdir errno:%d %s", err, utf8_from_wide(recording_folder).c_str());
            fatal_text = tr("Failed to create data directory!\n").toStdString() + system_error_text(err);
            ++result.failed;
            break;
        }

        bool data_file_whole = false;
        int downloaded = 0;
        for (const char* file_name : k_recording_files) {
            if (import_abort_flag)
                break;
            const std::wstring local = join_path(recording_folder, wide_from_utf8(file_name));
            // The HTTP client writes the body to <local>.part and renames it
            // once whole; the journal names both before the request.
            if (const int err = journal.note(journal_step::part(id, dir_name, local + k_part_suffix, local))) {
                outcome.complete = false;
                outcome.fatal = err;
                fatal_text = tr("Failed to download data!\n").toStdString() + system_error_text(err);
                break;
            }
            const camera_reply reply = download_camera_file(hostname, dir_name, file_name, local, &import_abort_flag);
            if (reply.rtn == 0 && reply.status_code == 200) {
                ++downloaded;
                if (std::string(file_name) == "Data.dat")
                    data_file_whole = true;
                continue;
            }
            log_printf("download_file rtn:%d status_code:%d %s %s", reply.rtn, reply.status_code, dir_utf8.c_str(),
                       file_name);
            // Only a file the camera says it does not have may be missing
            // from a folder that leaves the camera.
            if (reply.rtn != 0 || reply.status_code != 404)
                outcome.complete = false;
            if (is_fatal_import_error(reply.rtn)) {
                outcome.fatal = reply.rtn;
                fatal_text = tr("Failed to download data!\n").toStdString() + system_error_text(reply.rtn);
                break;
            }
        }

        if (downloaded > 0 && data_file_whole && !import_abort_flag) {
            data_info record;
            bool first_frame = false;
            const int load_rc = load_recording_record(recording_folder, record, &first_frame);
            if (load_rc != 0 || !first_frame) {
                log_printf("import_device_data no frame rtn:%d %s", load_rc, dir_utf8.c_str());
            } else if (insert_recording(db, make_data_list_row(record, id)) != 0) {
                log_printf("data_list_db_insert %s", dir_utf8.c_str());
            } else {
                outcome.catalogued = true;
                if (!app_name_stored)
                    app_name_stored = set_data_set_app_name(db, id, record.app_name) == 0;
            }
        }

        if (outcome.catalogued)
            ++result.imported;
        else
            ++result.failed;

        // The row is committed (each insert is its own transaction) and each
        // file was flushed by the download before its rename; the folder
        // entries reach the disk too before the camera is told to drop its
        // copy.
        if (remove && outcome.catalogued && outcome.complete && !import_abort_flag) {
            const bool recording_synced = sync_folder(recording_folder) == 0;
            if (sync_folder(folder) == 0 && recording_synced) {
                const camera_reply reply = remove_camera_folder(hostname, dir_name);
                if (reply.rtn == 0 && reply.status_code == 200)
                    ++result.removed;
                else
                    log_printf("http_client_request rd rtn:%d status_code:%d %s", reply.rtn, reply.status_code,
                               dir_utf8.c_str());
            }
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

    const bool aborted = import_abort_flag;
    if (!fatal_text.empty())
        result.text = fatal_text;
    else if (aborted)
        result.text = tr("Data import aborted").toStdString();
    else if (result.failed > 0)
        result.text = tr("%1 of %2 recordings could not be imported. They are still on the camera.")
                          .arg(result.failed)
                          .arg(static_cast<int>(count))
                          .toStdString();
    result.success = result.text.empty();
    log_printf("import_device_data finish %d imported:%d failed:%d removed:%d", result.success ? 1 : 0,
               result.imported, result.failed, result.removed);
    return result;
}
