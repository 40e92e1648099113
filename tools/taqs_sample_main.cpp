// taqs-sample: writes sample recordings and data sets from the command line,
// for trying the program and for tests run by hand.
#include "tools/sample_writer.h"

#include "core/file_ops.h"
#include "core/text_convert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Passed to printf as an argument and to fputs whole, never as a format. Nothing ties this text to
// the code, so an option, signal kind or broken kind added to parse_options, parse_kind or
// parse_broken has to be added here by hand, and a changed default too.
const char k_usage[] =
    "usage: taqs-sample recording <folder> [options]   one recording folder\n"
    "       taqs-sample dataset <folder> [--count N] [options]\n"
    "                                                  a data set of N recordings (default 5),\n"
    "                                                  one minute apart, levels and tones varied\n"
    "       taqs-sample gallery <folder>               data sets of every family and layout,\n"
    "                                                  plus one of damaged files\n"
    "options:\n"
    "  --family 0|1|2|3|9     device family (default 0)\n"
    "  --app-name TEXT        e.g. R702, R701X (family 3), an unknown name is family 3\n"
    "  --app-version TEXT     e.g. V1.0.0.54 (family 0 without index tail)\n"
    "  --frames N             frame count (default 12)\n"
    "  --samples N            samples per frame (default 20 ms)\n"
    "  --levels N             level values per frame, families 1–9 (family 0 has 768)\n"
    "  --fs HZ                sample rate (default 192000; family 2: 200000)\n"
    "  --signal KIND          sine | narrow | wide | noise | silence (default sine)\n"
    "  --freq HZ              sine or burst carrier frequency (default 4123)\n"
    "  --amplitude PA         peak (sine, bursts) or RMS (noise) in Pa (default 0.8)\n"
    "  --phase DEG            sine phase, or burst position in the mains cycle\n"
    "  --bursts N             bursts per mains cycle, 1 or 2 (default 2)\n"
    "  --mains 50|60          mains frequency the bursts and the reference channel\n"
    "                         follow (default 50)\n"
    "  --background PA        white noise added, Pa RMS\n"
    "  --seed N               noise seed\n"
    "  --spl DB --distance M --time TEXT --data-type N --name TEXT\n"
    "  --mic-gain TEXT        beamforming micGain (\"\" leaves it out)\n"
    "  --beamforming full|empty|absent\n"
    "  --channel2-every K     family 0: every K-th frame carries the second channel\n"
    "  --leak                 leak recording (freq_select 1, leak_* header members)\n"
    "  --prefixed             older layout: <dir>_Data.dat, <dir>_Notes.txt\n"
    "  --notes-txt            write Notes.txt   --edit  write data_edit.json\n"
    "  --no-note --no-pictures --no-video --grab-cam\n"
    "  --broken KIND          last_frame_cut | frame_too_long | zero_tail_size |\n"
    "                         header_not_json | header_size_past_end\n";

// Puts the reason above the whole usage text on stderr and returns 2, which main passes on as the
// exit code. A failed write gives 1, so a script can tell a wrong command line from a disk error.
int usage_error(const char* what)
{
    std::fprintf(stderr, "taqs-sample: %s\n%s", what, k_usage);
    return 2;
}

// Looks the word up in a fixed table by exact, case-sensitive match. On a miss `kind` keeps its
// value and the caller reports the error. The words are shorter than the enumerators: "narrow"
// selects discharge_narrow and "wide" discharge_wide.
bool parse_kind(const std::string& text, sample_signal& kind)
{
    static const struct { const char* name; sample_signal kind; } kinds[] = {
        {"sine", sample_signal::sine}, {"narrow", sample_signal::discharge_narrow},
        {"wide", sample_signal::discharge_wide}, {"noise", sample_signal::noise},
        {"silence", sample_signal::silence}};
    for (const auto& k : kinds)
        if (text == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Works as parse_kind does, with words equal to the enumerators' names. The usage text lists the
// same five words.
bool parse_broken(const std::string& text, sample_broken& broken)
{
    static const struct { const char* name; sample_broken broken; } kinds[] = {
        {"last_frame_cut", sample_broken::last_frame_cut},
        {"frame_too_long", sample_broken::frame_too_long},
        {"zero_tail_size", sample_broken::zero_tail_size},
        {"header_not_json", sample_broken::header_not_json},
        {"header_size_past_end", sample_broken::header_size_past_end}};
    for (const auto& k : kinds)
        if (text == k.name) {
            broken = k.broken;
            return true;
        }
    return false;
}

// Applies the options from argv[first] on; returns an error text or null.
const char* parse_options(int argc, char** argv, int first, recording_plan& plan, int& count)
{
    // The index also moves inside the body: an option with a value takes two steps, a plain switch
    // one.
    for (int i = first; i < argc; ++i) {
        const std::string opt = argv[i];
        // Moves `i` onto the value, so that the loop's own ++i lands on the next option. With
        // "--frames 60 --leak" starting at 3, `i` becomes 4 here and the loop goes on at 5. After
        // the last word it returns null and leaves `i` alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // The switches without a value are compared first, since the value() call further down the
        // chain consumes the next word. A new switch belongs above that call; below it, the switch
        // would swallow the option that follows it.
        if (opt == "--leak") plan.leak = true;
        else if (opt == "--prefixed") plan.prefixed = true;
        else if (opt == "--notes-txt") plan.notes_txt = true;
        else if (opt == "--edit") plan.edit.write = true;
        else if (opt == "--no-note") plan.note.write = false;
        else if (opt == "--no-pictures") plan.pictures = false;
        else if (opt == "--no-video") plan.video = false;
        else if (opt == "--grab-cam") plan.grab_cam = true;
        else if (!(v = value())) return "option needs a value";
        else if (opt == "--family") plan.family = std::atoi(v);
        else if (opt == "--app-name") plan.app_name = v;
        else if (opt == "--app-version") plan.app_version = v;
        else if (opt == "--frames") plan.frame_count = std::atoi(v);
        else if (opt == "--samples") plan.samples_per_frame = std::atoi(v);
        else if (opt == "--levels") plan.level_count = std::atoi(v);
        else if (opt == "--fs") plan.fs = std::atoi(v);
        else if (opt == "--freq") plan.signal.frequency = std::atof(v);
        else if (opt == "--amplitude") plan.signal.amplitude = std::atof(v);
        else if (opt == "--phase") plan.signal.phase = std::atof(v);
        else if (opt == "--bursts") plan.signal.bursts_per_cycle = std::atoi(v);
        else if (opt == "--background") plan.signal.background = std::atof(v);
        else if (opt == "--seed") plan.signal.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else if (opt == "--spl") plan.spl = std::atof(v);
        else if (opt == "--distance") plan.distance = std::atof(v);
        else if (opt == "--time") plan.datetime = v;
        else if (opt == "--data-type") plan.data_type = std::atoi(v);
        else if (opt == "--name") plan.name = plan.note.name = v;
        else if (opt == "--mic-gain") plan.mic_gain = v;
        else if (opt == "--channel2-every") plan.channel2_every = std::atoi(v);
        else if (opt == "--count") count = std::atoi(v);
        else if (opt == "--mains") {
            // Compared as text before the conversion, so only these exact spellings pass: "50.0"
            // is refused although it is the same number.
            const std::string m = v;
            if (m != "50" && m != "60")
                return "--mains must be 50 or 60";
            plan.signal.mains_frequency = std::atof(v);
        }
        else if (opt == "--beamforming") {
            const std::string b = v;
            if (b == "full") plan.beamforming = sample_beamforming::full;
            else if (b == "empty") plan.beamforming = sample_beamforming::empty;
            else if (b == "absent") plan.beamforming = sample_beamforming::absent;
            else return "unknown --beamforming value";
        } else if (opt == "--signal") {
            // The parser writes straight into the plan, which stays as it was when the word is
            // unknown.
            if (!parse_kind(v, plan.signal.kind))
                return "unknown --signal kind";
        } else if (opt == "--broken") {
            if (!parse_broken(v, plan.broken))
                return "unknown --broken kind";
        } else {
            // Reached only after a word was taken as the value; an unknown name at the very end of
            // the line has already returned "option needs a value".
            return "unknown option";
        }
    }
    return nullptr;
}

// Collects every plan in a list first and writes them in that order afterwards. Returns 0, or the
// writer's first nonzero code.
int write_gallery(const std::wstring& root)
{
    struct entry { const char* set; const char* dir; recording_plan plan; };
    std::vector<entry> entries;
    // Each entry starts from a default recording_plan, gets its family and is then changed by the
    // callback, so a lambda below names only what differs from the defaults. The two names are
    // kept as pointers, which is fine for the string literals passed here but not for a temporary
    // string's buffer.
    auto add = [&](const char* set, const char* dir, int family, auto&& adjust) {
        entry e{set, dir, recording_plan()};
        e.plan.family = family;
        adjust(e.plan);
        entries.push_back(e);
    };
    add("family0", "aqs_tail", 0, [](recording_plan& s) { s.channel2_every = 4; s.grab_cam = true; });
    // The usage text gives this version as the example of family 0 without an index tail; the
    // prefixed file names and Notes.txt complete the older layout.
    add("family0", "aqs_old", 0, [](recording_plan& s) {
        s.app_version = "V1.0.0.54"; s.prefixed = true; s.notes_txt = true; s.datetime = "2023-11-07 14:32:05";
    });
    add("family0", "aqs_leak", 0, [](recording_plan& s) {
        s.leak = true; s.signal.kind = sample_signal::noise; s.signal.amplitude = 0.21; s.edit.write = true;
    });
    add("family1", "quorel", 1, [](recording_plan& s) { s.signal.frequency = 6870; });
    // At the default 20 ms per frame, 60 frames last 1.2 s, which is 60 mains cycles at 50 Hz; the
    // default 12 frames would cover only 12.
    add("family2", "pd_narrow", 2, [](recording_plan& s) {
        s.signal.kind = sample_signal::discharge_narrow; s.signal.frequency = 38000; s.frame_count = 60;
        s.signal.background = 0.004; s.note.discharge = 2;
    });
    // One burst per cycle in place of the default two: 50 bursts a second at 50 Hz instead of 100.
    add("family2", "pd_wide", 2, [](recording_plan& s) {
        s.signal.kind = sample_signal::discharge_wide; s.signal.frequency = 31000; s.frame_count = 60;
        s.signal.bursts_per_cycle = 1; s.signal.background = 0.004;
    });
    // The only entry that follows 60 Hz mains. A cycle lasts about 16.7 ms there, so a phase of 45
    // degrees puts the burst about 2.1 ms into it.
    add("family2", "pd_60hz", 2, [](recording_plan& s) {
        s.signal.kind = sample_signal::discharge_narrow; s.signal.frequency = 36000; s.frame_count = 60;
        s.signal.mains_frequency = 60; s.signal.phase = 45; s.signal.background = 0.004;
    });
    // The longest entry: 150 frames of 20 ms make 3 s.
    add("family3", "r701", 3, [](recording_plan& s) { s.frame_count = 150; });
    add("family3", "r702_leak", 3, [](recording_plan& s) {
        s.app_name = "R702"; s.leak = true; s.signal.kind = sample_signal::noise; s.signal.amplitude = 0.35;
    });
    add("family3", "r703", 3, [](recording_plan& s) { s.app_name = "R703"; s.data_type = 1; });
    add("family3", "r704", 3, [](recording_plan& s) { s.app_name = "R704"; s.signal.kind = sample_signal::silence; });
    add("family3", "r701x", 3, [](recording_plan& s) { s.app_name = "R701X"; s.favorite = 1; });
    // A name outside the known models, for the rule in the usage text that an unknown name counts
    // as family 3.
    add("family3", "unknown_model", 3, [](recording_plan& s) { s.app_name = "X900"; });
    add("family9", "r705", 9, [](recording_plan& s) {
        s.signal.kind = sample_signal::discharge_narrow; s.signal.frequency = 40000; s.frame_count = 60;
    });
    // Each folder of this set is named after its kind of damage, and the kinds are spread over
    // families 0 to 3. The cut last frame goes with the version that has no index tail.
    add("broken", "last_frame_cut", 0, [](recording_plan& s) { s.app_version = "V1.0.0.54"; s.broken = sample_broken::last_frame_cut; });
    add("broken", "frame_too_long", 0, [](recording_plan& s) { s.broken = sample_broken::frame_too_long; });
    add("broken", "zero_tail_size", 3, [](recording_plan& s) { s.broken = sample_broken::zero_tail_size; });
    add("broken", "header_not_json", 2, [](recording_plan& s) { s.broken = sample_broken::header_not_json; });
    add("broken", "header_size_past_end", 1, [](recording_plan& s) { s.broken = sample_broken::header_size_past_end; });

    for (const entry& e : entries) {
        // Gives root/set/dir, for example <root>/family2/pd_60hz, so entries that share a set name
        // end up side by side as one data set.
        const std::wstring folder = join_path(join_path(root, wide_from_utf8(e.set)), wide_from_utf8(e.dir));
        const int err = write_sample_recording(folder, e.plan);
        // The first failure ends the run. Folders written before it stay on disk, and their paths
        // have been printed already.
        if (err)
            return err;
        std::printf("%s\n", utf8_from_wide(folder).c_str());
    }
    return 0;
}

} // namespace

// Exit codes: 0 for success or help, 1 when writing failed, 2 for a wrong command line.
int main(int argc, char** argv)
{
    // Tested before the argument count, because "taqs-sample --help" alone has argc 2 and would
    // otherwise count as an error. Asked-for help goes to stdout, not stderr.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(k_usage, stdout);
        return 0;
    }
    if (argc < 3)
        return usage_error("missing command or folder");
    const std::string command = argv[1];
    const std::wstring folder = wide_from_utf8(argv[2]);
    // Handled before any option is parsed, as the gallery's plans are fixed in write_gallery.
    // Every nonzero writer code becomes 1, so that it cannot be mistaken for the 2 of a usage
    // error.
    if (command == "gallery")
        return write_gallery(folder) ? 1 : 0;

    recording_plan plan;
    // The same 5 as in the usage text; --count overwrites it, and only the dataset command reads
    // it.
    int count = 5;
    // Options start at argv[3], behind the command and the folder. They are parsed before the
    // command is looked at, so a bad option is reported ahead of an unknown command.
    if (const char* error = parse_options(argc, argv, 3, plan, count))
        return usage_error(error);
    if (command == "recording") {
        if (write_sample_recording(folder, plan))
            return 1;
        std::printf("%s\n", argv[2]);
        return 0;
    }
    if (command == "dataset") {
        // Also catches a word that is no number, since atoi turns "abc" into 0.
        if (count < 1)
            return usage_error("--count must be at least 1");
        std::vector<sample_result> results;
        // The plan from the command line is the base from which sample_data_set_plans derives the
        // `count` plans; `results` brings back the folders to print.
        if (write_sample_data_set(folder, sample_data_set_plans(plan, count), &results))
            return 1;
        for (const sample_result& r : results)
            std::printf("%s\n", utf8_from_wide(r.folder).c_str());
        return 0;
    }
    return usage_error("unknown command");
}
