// Writes synthetic camera recordings (Data.dat with header, frames and tail,
// pictures, Data.mp4, note.json, Notes.txt, data_edit.json) for tests and
// benchmarks. Not part of the application. Free functions without state,
// safe from any thread; each returns 0 or an errno-style code (a negative
// code for a video encoder failure) and writes a line to stderr on failure.
//
// The signal is known exactly: sample_signal_pa() gives the pressure of any
// sample and sample_pa_per_unit() the scale a reader must apply to the stored
// values, so tests compute expected spectra and levels instead of pasting
// them. Pictures carry their frame number as a block code that
// sample_picture_marker() reads back, so a seek can be checked.
//
// Quick use:
//     recording_plan plan;               // family 0, 12 frames of 20 ms, sine
//     plan.family = 3;                   // a camera model (R701), with Data.mp4
//     plan.signal.frequency = 7300;      // Pa and Hz are those of the header scale
//     write_sample_recording(L"/tmp/set/rec1", plan);
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class sample_signal {
    sine,              // frequency, amplitude (Pa peak), phase (degrees)
    discharge_narrow,  // bursts locked to the mains cycle, default width 0.8 ms
    discharge_wide,    // the same, default width 5 ms
    noise,             // white Gaussian noise, amplitude = Pa RMS
    silence,           // all zero (before `background`)
};

struct sample_tone {
    double frequency = 0;  // Hz
    double amplitude = 0;  // Pa peak
    double phase = 0;      // degrees at sample 0
};

struct sample_signal_plan {
    sample_signal kind = sample_signal::sine;
    double frequency = 4123.0;   // Hz: the sine, or the carrier inside a burst
    double amplitude = 0.8;      // Pa: sine or burst peak; noise RMS
    double phase = 0;            // degrees: sine phase at sample 0, or burst
                                 // position inside the mains cycle
    int bursts_per_cycle = 2;    // discharge: 1 (f dominant) or 2 (2f dominant)
    double burst_width = 0;      // s, flat part of a burst; 0 = kind's default
    double mains_frequency = 50.0;  // Hz (50 or 60): the cycle bursts lock to
    double background = 0;       // Pa RMS of white noise added to every kind
    std::vector<sample_tone> extra_tones;  // added to every kind
    std::uint32_t seed = 7;      // noise is a function of (seed, sample index)
};

// "beamforming" header object: all members, an empty object, or no member.
enum class sample_beamforming { full, empty, absent };

// Grab photos: automatic = grab.jpg for families 0–2; grab.jpg plus
// <dir>_grab.jpg and <dir>_grab_cam.jpg for families 3–9.
enum class sample_grab { automatic, none, plain, prefixed, both };

// Deliberately damaged files.
enum class sample_broken {
    none,
    last_frame_cut,        // file ends inside the last frame's payload (no tail)
    frame_too_long,        // frame frame_count/2 is 4,096,004 bytes long
    zero_tail_size,        // last four bytes 0 (families with a tail)
    header_not_json,       // header text cut in the middle of a member
    header_size_past_end,  // header size field larger than the file
};

struct sample_note {
    bool write = true;  // note.json
    std::string name = "Compressor hall east";
    std::string note = "Hiss near flange, checked twice";
    int valid_type = 1;
    int favorite = 0;
    int discharge = 0;
    double sound_abs_max = 0.4273;
    // Members this program does not read, written after the known ones
    // (a JSON member list without braces); they must survive an update.
    std::string extra_members = "\"device_sn\":\"TQ23104577\",\"gps\":{\"lat\":31.2286,\"lon\":121.4747}";
};

struct sample_edit {
    bool write = false;  // data_edit.json
    std::string data_name = "Flange 7 (edited)";
    std::string data_note = "Re-measured after tightening";
    double distance = 3.18;
    double spl = 68.914;
    std::string time = "2024-03-18 09:47:02.000";
};

struct recording_plan {
    // Family and application. Empty texts take the family's defaults:
    //   0 "TavroAqsApp" "V1.0.0.55", 1 "TavroQuorelApp" "V2.3.1.8",
    //   2 "audiomap" "V1.4.2.19", 3 "R701" "V0.1.2.7", 9 "R705" "V0.2.0.3".
    // A family-0 file carries the index tail when app_version is 1.0.0.55
    // or later (V1.0.0.54: none). For family 3 any app_name not in the
    // family table also works (an unknown name is family 3).
    int family = 0;
    std::string app_name;
    std::string app_version;

    std::string dir_name;  // folder name in write_sample_data_set; "" = from datetime
    std::string datetime = "2024-03-18 09:41:27.614";  // written as is
    int data_type = 0;
    double distance = 2.56;
    int fs = 0;                 // Hz; 0 = 200000 for family 2, else 192000
    int frame_count = 12;
    int samples_per_frame = 0;  // 0 = fs / 50 (20 ms)
    std::vector<int> frame_samples;  // per-frame sample counts overriding the above
    sample_signal_plan signal;

    double spl = 72.347;        // dB of frame 0; frame i: see sample_frame_spl()
    double spl_wobble = 0.613;  // dB, spl + spl_wobble * sin(0.7 i)
    int level_count = 0;        // families 1–9; 0 = 1024 (1, 2) or 1200 (3–9); family 0 has 768
    int channel2_every = 0;     // family 0: frames k-1, 2k-1, … carry the second channel (C = 769)
    std::uint32_t first_frame_id = 517;
    int index_limit = -1;       // tail index lists only the first n frames; -1 = all

    sample_beamforming beamforming = sample_beamforming::full;
    double mic_sensitivity = 0;  // 0 = family's: 47.31 (0), 1.0 (1, 2), 2.4372e-07 (3–9)
    std::string mic_gain = "24"; // "" = member left out
    bool distance_correct = false;
    int freq_range_start = -1;   // -1 = member left out
    int freq_range_end = -1;
    int fft_range_mode = 2;
    bool leak = false;           // freq_select 1 with realistic leak_* members
    double prpd_peak_warning = 31.7, prpd_peak_critical = 48.2, prpd_hnr = 27.5;

    std::string name = "Valve 3 flange";  // tail name JSON, families 3–9
    int favorite = 0;                     // tail name JSON, families 3–9

    // key → JSON literal, replacing a generated member of the same key or
    // added after them; keys listed in header_omit are left out.
    std::vector<std::pair<std::string, std::string>> header_extras;
    std::vector<std::string> header_omit;

    bool pictures = true;  // JPEGs inside the frames (families 0–2)
    int picture_width = 160, picture_height = 120;
    bool prefixed = false; // older layout: <dir>_Data.dat, <dir>_Data.mp4, <dir>_Notes.txt
    sample_grab grab = sample_grab::automatic;
    bool grab_cam = false; // also grab_cam.jpg (families 0–2; prefixed when prefixed)
    bool video = true;     // Data.mp4 for families 3–9: 25 frames/s, H.264, key frame every 2 s
    int video_width = 320, video_height = 240;

    sample_note note;
    bool notes_txt = false;  // Notes.txt (<dir>_Notes.txt when prefixed)
    std::string notes_text = "Leak at the lower flange, \xe6\xb3\x84\xe6\xbc\x8f 2.3 l/min";
    sample_edit edit;

    sample_broken broken = sample_broken::none;
};

struct sample_result {
    std::wstring folder;
    std::wstring data_file;   // the Data.dat written
    std::wstring video_file;  // empty when none
    std::vector<std::uint32_t> frame_offsets;  // offsets from the frame area, every family
    std::vector<int> frame_samples;            // sample count of each frame
    std::int64_t frame_area_start = 0;         // 4 + header size
    std::int64_t frame_area_end = 0;           // first byte of the tail
    std::int64_t file_size = 0;
    int video_frames = 0;
};

// The recording_plan with every "family default" filled in, as it is written.
recording_plan resolved_recording_plan(const recording_plan& plan);

// Writes one recording into `folder` (created when missing). The folder's
// last name is the dir_name used for prefixed file names.
int write_sample_recording(const std::wstring& folder, const recording_plan& plan,
                           sample_result* result = nullptr);

// Writes a data set: `root`/<dir_name> for every plan (dir_name "" becomes
// the datetime as "20240318_094127_614", with "_<i>" added when taken).
int write_sample_data_set(const std::wstring& root, const std::vector<recording_plan>& plans,
                          std::vector<sample_result>* results = nullptr);

// The recordings of taqs-sample's data set, made from `base`: a minute
// apart from 2024-03-18 09:41:27 (unless base.datetime is set, then all at
// it), levels within base.spl … base.spl + 36 dB and tones within
// 1 … 2.9 times the base frequency, classification and favourite varied.
std::vector<recording_plan> sample_data_set_plans(const recording_plan& base, int count);

// Pa per stored sample unit, as the analysis scales it: family 0
// (1000 / micSensitivity) * 1.407374883553 * 2^-14 (16-bit samples),
// families 1 and 2 41.666666666666664 (float samples), 3–9 micSensitivity
// (32-bit integer samples).
double sample_pa_per_unit(const recording_plan& plan);
// Pressure in Pa of absolute sample n (frames one after another), before
// it is stored; the stored value is round(p / unit), saturated for 16 bits.
double sample_signal_pa(const recording_plan& plan, std::int64_t n);
// The stored value of sample n as the frame reader returns it (float).
float sample_stored_value(const recording_plan& plan, std::int64_t n);
// SPL (dB) of frame i: plan.spl + plan.spl_wobble * sin(0.7 i). Family 0
// stores it as the peak of its level map, 10^((spl - 94) / 20) Pa.
double sample_frame_spl(const recording_plan& plan, int frame);

// Reads the frame number from a picture of this writer (JPEG frame picture,
// grab photo or video frame), given as RGB24 rows. Returns the number
// (0…1023, counted modulo 1024) or -1 when the code is unreadable.
int sample_picture_marker(const unsigned char* rgb, int width, int height, int bytes_per_line);
