// Recording folders and data sets of the sample writer: Data.dat, pictures,
// video and the side files, under the names the camera uses.
#include "tools/sample_internal.h"

#include "core/file_ops.h"
#include "core/text_convert.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>

namespace {

// Returns 0 or an errno code and replaces an existing file. A size of 0 creates an empty file.
int write_bytes(const std::wstring& path, const void* data, size_t size)
{
    const std::string file = utf8_from_wide(path);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        // Saved at once, because the calls that print the message may change errno.
        const int err = errno;
        std::fprintf(stderr, "sample writer: cannot create %s: %d\n", file.c_str(), err);
        return err;
    }
    const size_t done = size ? std::fwrite(data, 1, size, f) : 0;
    // A short write must not pass as success, so EIO stands in when errno holds nothing.
    int err = done == size ? 0 : (errno ? errno : EIO);
    // Closing flushes buffered bytes, so a full disk may show up only here. An earlier error is
    // kept.
    if (std::fclose(f) != 0 && err == 0)
        err = errno;
    if (err)
        std::fprintf(stderr, "sample writer: cannot write %s: %d\n", file.c_str(), err);
    return err;
}

int write_text(const std::wstring& path, const std::string& text)
{
    return write_bytes(path, text.data(), text.size());
}

// The picture is painted with index 0, so grab photos read back as number 0.
int write_jpeg(const std::wstring& path, int width, int height, int palette)
{
    const std::vector<unsigned char> jpeg = encode_sample_jpeg(make_sample_picture(width, height, 0, palette));
    if (jpeg.empty()) {
        std::fprintf(stderr, "sample writer: JPEG coding failed\n");
        return EIO;
    }
    return write_bytes(path, jpeg.data(), jpeg.size());
}

std::string note_text(const sample_note& note)
{
    Json::Value root(Json::objectValue);
    if (!note.extra_members.empty()) {
        // The extra members come without braces and are parsed first. The known fields are
        // assigned afterwards and win over an extra member of the same name.
        const std::string text = "{" + note.extra_members + "}";
        Json::CharReaderBuilder b;
        std::unique_ptr<Json::CharReader> reader(b.newCharReader());
        std::string errors;
        // A failed parse can leave part of its input in `root`, so the object is emptied and the
        // note is written with the known fields alone.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
            root = Json::Value(Json::objectValue);
    }
    root["name"] = note.name;
    root["note"] = note.note;
    root["data_valid_type"] = note.valid_type;
    root["favorite"] = note.favorite;
    root["discharge"] = note.discharge;
    root["sound_abs_max"] = note.sound_abs_max;
    return compact_sample_json(root);
}

std::string edit_text(const sample_edit& edit)
{
    Json::Value root(Json::objectValue);
    root["data_name"] = edit.data_name;
    root["data_note"] = edit.data_note;
    root["distance"] = edit.distance;
    root["spl"] = edit.spl;
    root["time"] = edit.time;
    return compact_sample_json(root);
}

std::string dir_name_from_time(const std::string& datetime)
{
    // "2024-03-18 09:41:27.614" → "20240318_094127_614"
    std::string digits;
    for (char c : datetime)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    // Date and time to the second take 14 digits. A shorter text such as "2024-03-18" becomes
    // "rec_20240318", and a text without digits just "rec_".
    if (digits.size() < 14)
        return "rec_" + digits;
    std::string name = digits.substr(0, 8) + "_" + digits.substr(8, 6);
    if (digits.size() > 14)
        name += "_" + digits.substr(14);
    return name;
}

} // namespace

// Stops at the first error and returns its code, leaving the files written so far in place and
// `result` partly filled.
int write_sample_recording(const std::wstring& folder, const recording_plan& plan, sample_result* result)
{
    const recording_plan r = resolved_recording_plan(plan);
    sample_result local;
    // Pointing `out` at a local object when the caller wants no result spares null checks below.
    // The reset clears values from an earlier call.
    sample_result& out = result ? *result : local;
    out = sample_result();
    out.folder = folder;

    int err = make_directories(folder);
    if (err) {
        std::fprintf(stderr, "sample writer: cannot create %s: %d\n", utf8_from_wide(folder).c_str(), err);
        return err;
    }
    std::wstring parent, dir;
    split_path(folder, parent, dir);
    // When the path yields an empty last name, the parent is split again, since prefixed files
    // need a real folder name.
    if (dir.empty())
        split_path(parent, parent, dir);
    auto named = [&](const wchar_t* base, bool prefix) {
        return join_path(folder, prefix ? dir + L"_" + base : std::wstring(base));
    };

    // Has to run before the video step, which takes the recording's length from the
    // `frame_samples` filled in here.
    const std::string data = build_sample_data_file(r, out);
    out.data_file = named(L"Data.dat", r.prefixed);
    if ((err = write_text(out.data_file, data)))
        return err;

    if (r.family >= 3 && r.video) {
        std::int64_t samples = 0;
        for (int n : out.frame_samples)
            samples += n;
        const double seconds = static_cast<double>(samples) / r.fs;
        // Rounded up so the video covers the whole sound: 12 frames of 3840 samples at 192000 Hz
        // last 0.24 s and give 6 pictures. Subtracting 1e-9 stops a rounding error from adding a
        // seventh, and even an empty recording gets one.
        out.video_frames = std::max(1, static_cast<int>(std::ceil(seconds * 25.0 - 1e-9)));
        out.video_file = named(L"Data.mp4", r.prefixed);
        err = write_sample_video(utf8_from_wide(out.video_file), r.video_width, r.video_height,
                                 out.video_frames);
        if (err) {
            std::fprintf(stderr, "sample writer: video failed: %d\n", err);
            return err;
        }
    }

    const bool grab_plain = r.grab == sample_grab::plain || r.grab == sample_grab::both;
    const bool grab_prefixed = r.grab == sample_grab::prefixed || r.grab == sample_grab::both;
    if (grab_plain && (err = write_jpeg(named(L"grab.jpg", false), 640, 480, 2)))
        return err;
    // These names carry the folder prefix whatever `prefixed` says. The second photo is tried only
    // if the first succeeded, and `err` keeps the code of the one that failed.
    if (grab_prefixed && ((err = write_jpeg(named(L"grab.jpg", true), 640, 480, 2)) ||
                          (err = write_jpeg(named(L"grab_cam.jpg", true), 320, 240, 1))))
        return err;
    if (r.grab_cam && (err = write_jpeg(named(L"grab_cam.jpg", r.prefixed), 320, 240, 1)))
        return err;

    // note.json and data_edit.json keep their plain names even in the prefixed layout; only
    // Notes.txt follows it.
    if (r.note.write && (err = write_text(named(L"note.json", false), note_text(r.note))))
        return err;
    if (r.notes_txt && (err = write_text(named(L"Notes.txt", r.prefixed), r.notes_text)))
        return err;
    if (r.edit.write && (err = write_text(named(L"data_edit.json", false), edit_text(r.edit))))
        return err;
    return 0;
}

// Ends at the first recording that fails, so `results` then holds just the completed ones, in plan
// order.
int write_sample_data_set(const std::wstring& root, const std::vector<recording_plan>& plans,
                          std::vector<sample_result>* results)
{
    if (results)
        results->clear();
    int err = make_directories(root);
    if (err) {
        std::fprintf(stderr, "sample writer: cannot create %s: %d\n", utf8_from_wide(root).c_str(), err);
        return err;
    }
    std::set<std::string> taken;
    for (size_t i = 0; i < plans.size(); ++i) {
        std::string name = plans[i].dir_name.empty() ? dir_name_from_time(plans[i].datetime)
                                                     : plans[i].dir_name;
        // Without this, two plans with the same datetime would write into one folder. The second
        // of two default plans goes to "20240318_094127_614_1".
        if (taken.count(name))
            name += "_" + std::to_string(i);
        taken.insert(name);
        sample_result result;
        err = write_sample_recording(join_path(root, wide_from_utf8(name)), plans[i], &result);
        if (err)
            return err;
        if (results)
            results->push_back(result);
    }
    return 0;
}

std::vector<recording_plan> sample_data_set_plans(const recording_plan& base, int count)
{
    // The first recordings step the level by 3.271 dB and the tone by 17.3 %
    // of the base; later ones spread over that range in a golden-ratio
    // order, so any count stays realistic and varied.
    constexpr int steady = 12;
    // Returns values from 0 up to but not including 1; multiples of an irrational ratio fill that
    // range evenly for any count.
    auto spread = [](int i, double ratio) { return std::fmod(0.5 + i * ratio, 1.0); };
    std::tm start{};
    start.tm_year = 2024 - 1900;
    start.tm_mon = 2;
    start.tm_mday = 18;
    start.tm_hour = 9;
    start.tm_min = 41;
    start.tm_sec = 27;
    // Read as UTC, and turned back with gmtime_r, so the names do not depend on the machine's time
    // zone.
    const std::time_t first = timegm(&start);
    std::vector<recording_plan> plans;
    for (int i = 0; i < count; ++i) {
        recording_plan s = base;
        // Only the default datetime is stepped. A caller who sets that same text explicitly cannot
        // be told apart and gets stepped times too.
        if (base.datetime == recording_plan().datetime) {
            const std::time_t when = first + 60 * static_cast<std::time_t>(i);
            std::tm t{};
            gmtime_r(&when, &t);
            char time[48];
            // The milliseconds vary on their own and wrap without a carry: recording 1 ends in
            // .751, recording 3 in .025.
            std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1,
                          t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, (614 + 137 * i) % 1000);
            s.datetime = time;
        }
        // Steps run 0 to 11 for the first twelve. Recording 12 gets 11 × 0.916 = 10.08 and so
        // about 33 dB above the base. Level and tone use different ratios, so that later
        // recordings do not pair loud with high.
        const double step = i < steady ? i : (steady - 1) * spread(i, 0.6180339887498949);
        const double tone = i < steady ? i : (steady - 1) * spread(i, 0.7548776662466927);
        s.spl = base.spl + 3.271 * step;
        s.signal.frequency = base.signal.frequency * (1.0 + 0.173 * tone);
        // A seed of its own gives each recording different noise and burst strengths.
        s.signal.seed = base.signal.seed + static_cast<std::uint32_t>(i);
        s.note.valid_type = i % 2;
        s.note.favorite = i % 3 == 0;
        s.note.name = base.note.name + " " + std::to_string(i + 1);
        s.name = s.note.name;
        plans.push_back(s);
    }
    return plans;
}
