/*
 * Builds a record in a fixed order: names from the folder, then the header and first frame, the
 * frame count, the note and finally the edits. Each step adds to the same record, so later ones
 * build on what earlier ones set.
 */
#include "analysis/recording_load.h"

#include "core/file_ops.h"
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"

#include <cerrno>
#include <vector>

int load_recording_record(const std::wstring& folder, data_info& record, bool* first_frame)
{
    if (first_frame)
        *first_frame = false;
    record.dir_name = recording_dir_name(folder);
    record.data_path = folder;

    const std::wstring older = prefixed_file_path(folder, record.dir_name, k_data_file_name);
    // The older name needs the folder's name as its prefix, so an empty one rules that layout out.
    // When both files exist, the older one is read.
    const bool older_layout = !record.dir_name.empty() && path_exists(older);
    const std::wstring data_file = older_layout ? older : join_path(folder, k_data_file_name);
    if (!older_layout && !path_exists(data_file))
        return ENOENT;

    std::vector<data_frame> frames;
    int count = 1;
    bool end_of_file = false;
    const int ret = read_data_frames(data_file, 0, count, frames, record, end_of_file);
    if (ret != 0)
        return ret;
    if (!frames.empty())
        record.spl = frames[0].spl;
    if (first_frame)
        *first_frame = !frames.empty();

    // The index gives the count without going through the file; if counting fails, frame_num keeps
    // its value.
    if (!record.index_table.empty()) {
        record.frame_num = int(record.index_table.size());
    } else {
        int counted = 0;
        if (count_data_frames(data_file, counted) == 0)
            record.frame_num = counted;
    }

    const std::wstring notes_text = prefixed_file_path(folder, record.dir_name, k_notes_text_name);
    if (older_layout && path_exists(notes_text))
        read_notes_text(notes_text, record);
    else
        read_data_note(join_path(folder, k_note_json_name).c_str(), record);
    read_data_edit(record);
    // Checked last, so that the folder's name is used only when no earlier step supplied one.
    if (record.data_name.empty())
        record.data_name = record.dir_name;
    return 0;
}
