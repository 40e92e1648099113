#include "tasks/record_save.h"

#include "catalogue/recording_ops.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"
#include "recording/data_note.h"
#include "recording/recording_files.h"

#include <functional>
#include <vector>

namespace {

// One side file, with what it held before so that a later failure can put
// it back.
struct file_step {
    std::wstring path;
    std::function<int()> write;
    bool existed = false;
    std::string old_bytes;
    bool written = false;
};

// False when the old content exists but cannot be read: a file that could
// not be put back is not replaced. Read as every outside file is, so that a
// FIFO in a side file's place fails the save instead of holding it for ever;
// the largest file kept is the picture.
bool remember_old(file_step& step)
{
    step.existed = path_exists(step.path) && !is_directory(step.path);
    if (!step.existed)
        return true;
    return read_regular_file(utf8_from_wide(step.path), k_picture_file_max_bytes, step.old_bytes,
                             "save_record_edits") == 0;
}

void undo(std::vector<file_step>& steps)
{
    for (file_step& step : steps) {
        if (!step.written)
            continue;
        const int err = step.existed ? write_file_atomically(step.path, step.old_bytes) : delete_file(step.path);
        if (err)
            log_printf("save_record_edits undo errno:%d %s", err, escaped_bytes(step.path).c_str());
    }
}

std::wstring file_name_of(const std::wstring& path)
{
    std::wstring folder, name;
    split_path(path, folder, name);
    return name;
}

} // namespace

record_save_result save_record_edits(const data_info& stored, const data_info& edited,
                                     const std::string& picture_jpeg)
{
    std::vector<file_step> steps;
    const auto add_step = [&steps](const std::wstring& path, std::function<int()> write) {
        file_step step;
        step.path = path;
        step.write = std::move(write);
        steps.push_back(std::move(step));
    };
    add_step(join_path(edited.data_path, k_data_edit_name), [&edited] { return write_data_edit(edited); });
    const std::wstring notes_text = prefixed_file_path(edited.data_path, edited.dir_name, k_notes_text_name);
    add_step(notes_text, [&edited, &notes_text] { return save_data_notetxt(notes_text, edited); });
    const std::wstring note_json = join_path(edited.data_path, k_note_json_name);
    if (path_exists(note_json)) {
        add_step(note_json, [&edited, &note_json] {
            // A damaged note.json is left alone (-2): the classification
            // then lives in the catalogue only.
            const int err = save_data_note_change(note_json, edited);
            return err == -2 ? 0 : err;
        });
    }
    if (!picture_jpeg.empty()) {
        const std::wstring picture = recording_file_path(edited.data_path, edited.dir_name, k_grab_file_name);
        add_step(picture, [&picture_jpeg, picture] {
            const int err = write_file_atomically(picture, picture_jpeg);
            if (err)
                log_printf("save_record_edits picture errno:%d %s", err, escaped_bytes(picture).c_str());
            return err;
        });
    }

    record_save_result result;
    for (file_step& step : steps) {
        if (!remember_old(step)) {
            result.error = EIO;
            log_printf("save_record_edits cannot keep the old %s", escaped_bytes(step.path).c_str());
        } else {
            result.error = step.write();
        }
        if (result.error != 0) {
            result.failed_file = file_name_of(step.path);
            break;
        }
        step.written = true;
    }

    if (result.error == 0) {
        result.error = update_recording(edited);
        if (result.error == 0 && edited.time != stored.time) {
            result.error = update_recording_time(edited.data_import_id, edited.dir_name, edited.time);
            // The row goes back to what the files hold again.
            if (result.error != 0 && update_recording(stored) != 0)
                log_printf("save_record_edits catalogue row not put back %s", escaped_bytes(edited.dir_name).c_str());
        }
        if (result.error != 0) {
            result.catalogue_failed = true;
            log_printf("save_record_edits catalogue err:%d %s", result.error, escaped_bytes(edited.dir_name).c_str());
        }
    }
    if (result.error != 0) {
        undo(steps);
        result.saved = stored;
        return result;
    }
    result.saved = edited;
    return result;
}
