// Opening a recording (header, tail and first frame, as the imports and the
// preview do) and counting the frames of a file without an index, each
// beside a reference that does only the unavoidable I/O on the same bytes.
#include "recording/data_frame.h"
#include "recording/data_info.h"
#include "recording/data_reader.h"
#include "recording/index_json.h"
#include "tools/sample_writer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct bench_files {
    QTemporaryDir dir;
    sample_result camera;   // family 3, 500 frames, index tail
    sample_result aqs;      // family 0, 500 frames with pictures, index tail
    sample_result plain;    // family 0 V1.0.0.54, 500 frames, no index

    bench_files()
    {
        recording_plan plan;
        plan.frame_count = 500;
        plan.video = false;
        plan.family = 3;
        write_sample_recording(dir.path().toStdWString() + L"/camera", plan, &camera);
        plan.family = 0;
        write_sample_recording(dir.path().toStdWString() + L"/aqs", plan, &aqs);
        plan.app_version = "V1.0.0.54";
        plan.pictures = false;
        write_sample_recording(dir.path().toStdWString() + L"/plain", plan, &plain);
    }
};

const bench_files& files()
{
    static const bench_files f;
    return f;
}

std::string utf8(const std::wstring& w) { return QString::fromStdWString(w).toStdString(); }

std::uint32_t word(const unsigned char* b, bool big)
{
    return big ? (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3]
               : (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
}

void open_first_frame(benchmark::State& state, const sample_result& r)
{
    for (auto _ : state) {
        data_info info;
        std::vector<data_frame> frames;
        bool end_of_file = false;
        int count = 1;
        read_data_frames(r.data_file, 0, count, frames, info, end_of_file);
        benchmark::DoNotOptimize(frames.data());
        if (count != 1)
            state.SkipWithError("no frame read");
    }
}

// The same bytes with read(2): header and first frame, then the tail,
// into one buffer.
void open_first_frame_reference(benchmark::State& state, const sample_result& r)
{
    const std::string path = utf8(r.data_file);
    const auto first = static_cast<size_t>(r.frame_area_start + r.frame_offsets[1]);
    const auto tail = static_cast<size_t>(r.file_size - r.frame_area_end);
    std::vector<char> buffer(first + tail);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = ::pread(fd, buffer.data(), first, 0);
        got += ::pread(fd, buffer.data() + first, tail, r.frame_area_end);
        ::close(fd);
        benchmark::DoNotOptimize(got);
        if (got != static_cast<ssize_t>(first + tail))
            state.SkipWithError("short read");
    }
}

void BM_open_camera_recording(benchmark::State& state) { open_first_frame(state, files().camera); }
void BM_open_camera_recording_read2(benchmark::State& state) { open_first_frame_reference(state, files().camera); }
void BM_open_aqs_recording(benchmark::State& state) { open_first_frame(state, files().aqs); }
void BM_open_aqs_recording_read2(benchmark::State& state) { open_first_frame_reference(state, files().aqs); }

void BM_count_500_frames(benchmark::State& state)
{
    for (auto _ : state) {
        int count = 0;
        count_data_frames(files().plain.data_file, count);
        if (count != 500)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(count);
    }
}

// A minimal walk: the header size, then one length field per frame.
void BM_count_500_frames_minimal_walk(benchmark::State& state)
{
    const std::string path = utf8(files().plain.data_file);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        unsigned char b[4];
        ::pread(fd, b, 4, 0);
        off_t pos = 4 + word(b, false);
        int count = 0;
        while (size - pos >= 4 && ::pread(fd, b, 4, pos) == 4) {
            ++count;
            pos += 4 + word(b, true);
        }
        ::close(fd);
        if (count != 500)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(count);
    }
}

// The index of a 30-minute recording (90,000 frames), read by the scanner
// and, as the reference, by JsonCpp (a leading comment sends the same text
// down the fall-back path).
std::string long_index_text()
{
    std::string text = "{\"frame_num\":90000,\"index_table\":[";
    for (std::uint32_t i = 0; i < 90000; ++i)
        text += (i ? "," : "") + std::to_string(i * 35548u);
    return text + "]}";
}

void BM_index_90000_entries(benchmark::State& state)
{
    const std::string text = long_index_text();
    for (auto _ : state) {
        std::vector<std::uint32_t> table;
        if (!read_index_table(text, table) || table.size() != 90000)
            state.SkipWithError("index not read");
        benchmark::DoNotOptimize(table.data());
    }
}

void BM_index_90000_entries_jsoncpp(benchmark::State& state)
{
    const std::string text = "/* */" + long_index_text();
    for (auto _ : state) {
        std::vector<std::uint32_t> table;
        if (!read_index_table(text, table) || table.size() != 90000)
            state.SkipWithError("index not read");
        benchmark::DoNotOptimize(table.data());
    }
}

BENCHMARK(BM_open_camera_recording);
BENCHMARK(BM_open_camera_recording_read2);
BENCHMARK(BM_open_aqs_recording);
BENCHMARK(BM_open_aqs_recording_read2);
BENCHMARK(BM_count_500_frames);
BENCHMARK(BM_count_500_frames_minimal_walk);
BENCHMARK(BM_index_90000_entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_index_90000_entries_jsoncpp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
