#include "recording/data_note.h"

#include "recording/data_info.h"
#include "recording/json_reading.h"
#include "recording/recording_files.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"

#include <cerrno>
#include <cmath>

namespace {

using kind = json_kind;

const json_member_type k_note_members[] = {
    {"name", kind::text},      {"note", kind::text},      {"data_valid_type", kind::integer},
    {"favorite", kind::integer}, {"discharge", kind::integer}, {"sound_abs_max", kind::number}};
const json_member_type k_edit_members[] = {
    {"data_name", kind::text}, {"data_note", kind::text}, {"distance", kind::number},
    {"spl", kind::number},     {"time", kind::text}};

const Json::Value* member(const Json::Value& object, const char* key) { return json_member(object, key); }

// Parses a JSON object whose known members have their expected types;
// `error` tells what is wrong otherwise.
template <size_t N>
bool parse_object(const std::string& text, const json_member_type (&members)[N], Json::Value& root,
                  std::string& error)
{
    return parse_json_object(text, root, error) && json_members_have_types(root, members, "", error);
}

// Reads a side file whole; returns 0 or the error of read_regular_file
// (EFBIG above k_side_file_max_bytes, EISDIR or EINVAL when not a file).
int read_side_file(const std::string& name, std::string& text, const char* who)
{
    return read_regular_file(name, k_side_file_max_bytes, text, who);
}

// Replaces the JSON side file at `path` with `root`, the new file read back
// first: it must parse, with the members' types, to the same document, so
// that nothing is stored that this reader would refuse on reopening.
template <size_t N>
int write_json_side_file(const std::wstring& path, const Json::Value& root,
                         const json_member_type (&members)[N])
{
    return write_file_atomically(path, compact_json(root), [&members](const std::string& written) {
        Json::Value back;
        std::string error;
        return parse_object(written, members, back, error) && compact_json(back) == written;
    });
}

// A number JSON can hold; any other is left out of the file with a log line
// (the reader then keeps the value it had from the header or the catalogue).
void put_finite(Json::Value& root, const char* key, double value, const std::string& name)
{
    if (std::isfinite(value))
        root[key] = value;
    else
        log_printf("write_data_edit %s %g cannot be stored, left out %s", key, value, name.c_str());
}

void take_int(const Json::Value& root, const char* key, int& field)
{
    if (const Json::Value* v = member(root, key))
        field = static_cast<int>(v->asDouble());
}

void take_note_members(const Json::Value& root, data_info& record)
{
    if (const Json::Value* v = member(root, "name"))
        record.data_name = wide_from_utf8(v->asString());
    if (const Json::Value* v = member(root, "note"))
        record.data_note = wide_from_utf8(v->asString());
    take_int(root, "data_valid_type", record.valid_type);
    record.favorite = 0;
    take_int(root, "favorite", record.favorite);
    record.discharge = 0;
    take_int(root, "discharge", record.discharge);
    record.sound_abs_max = 0.01;
    if (const Json::Value* v = member(root, "sound_abs_max"))
        record.sound_abs_max = v->asDouble();
}

} // namespace

int read_data_note(const wchar_t* path, data_info& record, const std::string& text)
{
    std::string buffer;
    std::string name;
    const std::string* source = &text;
    if (path) {
        name = utf8_from_wide(path);
        const int err = read_side_file(name, buffer, "read_data_note");
        if (err == ENOENT)
            return -1;
        if (err == EFBIG)
            return -2;
        if (err)
            return err;
        if (buffer.empty())
            return -1;
        source = &buffer;
    }
    Json::Value root;
    std::string error;
    if (!parse_object(*source, k_note_members, root, error)) {
        log_printf("read_data_note %s %s", escaped_bytes(error).c_str(), escaped_bytes(name).c_str());
        return -2;
    }
    take_note_members(root, record);
    return 0;
}

int save_data_note_change(const std::wstring& path, const data_info& record)
{
    const std::string name = utf8_from_wide(path);
    std::string text;
    int err = read_side_file(name, text, "save_data_note_change");
    if (err == EFBIG)
        return -2;
    if (err) {
        if (err != ENOENT)
            log_printf("save_data_note_change errno:%d %s", err, name.c_str());
        return err;
    }
    if (text.empty())
        return ENODATA;
    Json::Value root;
    std::string error;
    if (!parse_object(text, k_note_members, root, error)) {
        // A file we cannot understand is not overwritten.
        log_printf("save_data_note_change parse fail %s", name.c_str());
        return -2;
    }
    root["discharge"] = record.discharge;
    root["favorite"] = record.favorite;
    root["data_valid_type"] = record.valid_type;
    err = write_json_side_file(path, root, k_note_members);
    if (err)
        log_printf("save_data_note_change save errno:%d %s", err, name.c_str());
    return err;
}

int read_data_edit(data_info& record)
{
    const std::wstring path = join_path(record.data_path, k_data_edit_name);
    const std::string name = utf8_from_wide(path);
    std::string text;
    const int err = read_side_file(name, text, "read_data_edit");
    if (err == ENOENT || (!err && text.empty()))
        return 1;
    if (err == EFBIG)
        return 2;
    if (err) {
        log_printf("read_data_edit errno:%d %s", err, name.c_str());
        return err;
    }
    Json::Value root;
    std::string error;
    if (!parse_object(text, k_edit_members, root, error)) {
        log_printf("read_data_edit %s %s", escaped_bytes(error).c_str(), escaped_bytes(name).c_str());
        return 2;
    }
    if (const Json::Value* v = member(root, "data_name"))
        record.data_name = wide_from_utf8(v->asString());
    if (const Json::Value* v = member(root, "data_note"))
        record.data_note = wide_from_utf8(v->asString());
    if (const Json::Value* v = member(root, "distance"))
        (record.freq_select == 1 ? record.leak_distance : record.distance) = v->asDouble();
    if (const Json::Value* v = member(root, "spl"))
        record.spl = v->asDouble();
    if (const Json::Value* v = member(root, "time"))
        record.time = v->asString();
    return 0;
}

int write_data_edit(const data_info& record)
{
    const std::wstring path = join_path(record.data_path, k_data_edit_name);
    const std::string name = utf8_from_wide(path);
    Json::Value root(Json::objectValue);
    root["data_name"] = utf8_from_wide(record.data_name);
    root["data_note"] = utf8_from_wide(record.data_note);
    // The reader puts "distance" into the leak distance of a leak recording,
    // so that is the value to store for one.
    put_finite(root, "distance", record.freq_select == 1 ? record.leak_distance : record.distance, name);
    put_finite(root, "spl", record.spl, name);
    root["time"] = record.time;
    const int err = write_json_side_file(path, root, k_edit_members);
    if (err)
        log_printf("write_data_edit errno:%d %s", err, name.c_str());
    return err;
}

int read_notes_text(const std::wstring& path, data_info& record)
{
    std::string text;
    const int err = read_side_file(utf8_from_wide(path), text, "read_notes_text");
    if (err)
        return err;
    record.data_note = wide_from_utf8(text);
    return 0;
}

int save_data_notetxt(const std::wstring& path, const data_info& record)
{
    // Read back like the JSON files: the note is stored whole or not at all.
    const int err = write_file_atomically(path, utf8_from_wide(record.data_note),
                                          [](const std::string&) { return true; });
    if (err)
        log_printf("save_data_notetxt:%d,%s", err, utf8_from_wide(path).c_str());
    return err;
}
