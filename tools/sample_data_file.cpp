// The bytes of a sample Data.dat: header, frames in the family's layout,
// tail, and the damaged variants.
#include "tools/sample_internal.h"

#include <json/json.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr std::uint32_t k_too_long = 4096004;

// Most significant byte first: 768 (0x300) becomes 00 00 03 00. put_le32 writes the same value as
// 00 03 00 00.
void put_be32(std::string& out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

void put_le32(std::string& out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                       static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.append(b, 4);
}

// Copies the bit pattern instead of converting the number, so 1.0f gives 0x3F800000 and not 1.
std::uint32_t float_bits(float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

void put_le64(std::string& out, std::uint64_t v)
{
    put_le32(out, static_cast<std::uint32_t>(v));
    put_le32(out, static_cast<std::uint32_t>(v >> 32));
}

void put_bytes(std::string& out, const std::vector<unsigned char>& bytes)
{
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Turns the text of a header extra into a typed value: 2.5 becomes a number, while a bare word
// such as abc fails to parse and is kept as a string.
Json::Value parse_literal(const std::string& text)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value v;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors))
        return Json::Value(text);  // not JSON: taken as a string value
    return v;
}

Json::Value header_json(const recording_plan& r)
{
    Json::Value h(Json::objectValue);
    h["datetime"] = r.datetime;
    h["geometry"]["distance"] = r.distance;
    h["geometry"]["height"] = 1.37;
    h["data_type"] = r.data_type;
    h["distanceCorrectEnable"] = r.distance_correct;
    // Three cases are told apart: full writes the whole object, empty writes {}, and any other
    // value leaves the key out.
    if (r.beamforming == sample_beamforming::full) {
        Json::Value& bf = h["beamforming"];
        bf["daq"] = r.fs;
        bf["micSensitivity"] = r.mic_sensitivity;
        if (!r.mic_gain.empty())
            bf["micGain"] = r.mic_gain;
        bf["micNum"] = r.family == 0 ? 112 : 64;
        bf["focusDistance"] = r.distance;
    } else if (r.beamforming == sample_beamforming::empty) {
        h["beamforming"] = Json::Value(Json::objectValue);
    }
    h["app_name"] = r.app_name;
    h["app_version"] = r.app_version;
    // A negative limit means the key is absent from the header; zero is a real value and is
    // written.
    if (r.freq_range_end >= 0)
        h["freqRangeEnd"] = r.freq_range_end;
    if (r.freq_range_start >= 0)
        h["freqRangeStart"] = r.freq_range_start;
    static const char* const device_types[] = {"S501", "Q300", "PD200"};
    // The table holds families 0 to 2 only, so the test on the family must come before the lookup.
    h["device_type"] = r.family <= 2 ? device_types[r.family] : r.app_name;
    if (r.family != 0)
        h["product_model_name"] = r.family <= 2 ? std::string("TQ-") + device_types[r.family]
                                                : r.app_name + " Acoustic Imager";
    h["fft_range_mode"] = r.fft_range_mode;
    h["freq_select"] = r.leak ? 1 : 0;
    if (r.leak) {
        h["leak_pressure"] = 738325.0;   // Pa, absolute: 6.37 bar above the atmosphere
        h["leak_distance"] = 1.84;
        h["leak_temperature"] = 296.75;  // K (23.6 °C)
        h["leak_coef_spl"] = 0.873;
        h["leak_size_scale"] = 1.12;
        h["leak_coef_hole"] = 0.61;
        h["leak_hours"] = 6240.0;
        h["leak_power_flow_ratio"] = 0.117;
        h["leak_cost_gas"] = 0.0;
        h["leak_cost_electricity"] = 0.163;
        h["leak_gas_density"] = 1.204;
        h["leak_gas_mw"] = 28.96;
        h["leak_gas_k"] = 1.4;
        h["leak_currency"] = 1;
        h["leak_power_flow_unit"] = 0;
        h["leak_pressure_unit"] = 0;
        h["leak_temperature_unit"] = 0;
        h["leak_crack"] = 0;
        h["leak_gas_type"] = 0;
    }
    if (r.family >= 2) {
        h["prpd_peak_warning"] = r.prpd_peak_warning;
        h["prpd_peak_critical"] = r.prpd_peak_critical;
        h["prpd_hnr"] = r.prpd_hnr;
    }
    h["sn"] = r.family <= 2 ? "TQ23104577" : "R7A2209184";
    // Extras come after the fixed fields and so can replace them. Omissions come last and win over
    // both.
    for (const auto& extra : r.header_extras)
        h[extra.first] = parse_literal(extra.second);
    for (const std::string& key : r.header_omit)
        h.removeMember(key);
    return h;
}

std::vector<unsigned char> frame_picture(const recording_plan& r, int frame, int palette)
{
    // With no bytes returned, the payload builders write a picture size of 0 and nothing after it.
    if (!r.pictures)
        return {};
    return encode_sample_jpeg(make_sample_picture(r.picture_width, r.picture_height, frame, palette));
}

// Second channel: a mains reference the device records beside the sound.
double mains_reference(const recording_plan& r, std::int64_t n)
{
    // n counts from the start of the recording, not of the frame, so the sine runs on without a
    // jump between frames. At 48000 samples per second, 50 Hz repeats every 960 samples.
    return std::sin(2.0 * k_pi * r.signal.mains_frequency * static_cast<double>(n) / r.fs);
}

// Every number in this payload is big-endian. The order is frame id, sample count, 16-bit samples,
// levels, optional second channel, camera picture, frame picture, each picture behind its byte
// size.
std::string family0_payload(const recording_plan& r, int frame, int count, std::int64_t n0)
{
    const double unit = resolved_pa_per_unit(r);
    std::string p;
    put_be32(p, r.first_frame_id + static_cast<std::uint32_t>(frame));
    put_be32(p, static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) {
        // The cast drops the fraction, and the value must fit a signed 16-bit integer. The
        // unsigned copy is what gets split: -2 becomes 0xFFFE, written FF FE.
        const auto v = static_cast<std::int16_t>(resolved_stored_value(r, unit, n0 + k));
        const auto u = static_cast<std::uint16_t>(v);
        p.push_back(static_cast<char>(u >> 8));
        p.push_back(static_cast<char>(u));
    }
    // With channel2_every = 3 the frames 2, 5 and 8 carry the second channel; zero or less turns
    // it off and also keeps the modulo from dividing by zero.
    const bool second = r.channel2_every > 0 && (frame + 1) % r.channel2_every == 0;
    // The level map has 768 values in both cases. The number 769 goes with the frames where
    // `count` second-channel floats follow the levels.
    put_be32(p, second ? 769 : 768);
    for (float level : sample_level_map(r, frame, 768))
        put_be32(p, float_bits(level));
    if (second)
        for (int k = 0; k < count; ++k)
            put_be32(p, float_bits(static_cast<float>(mains_reference(r, n0 + k))));
    const std::vector<unsigned char> camera = frame_picture(r, frame, 1);
    put_be32(p, static_cast<std::uint32_t>(camera.size()));
    put_bytes(p, camera);
    const std::vector<unsigned char> picture = frame_picture(r, frame, 0);
    put_be32(p, static_cast<std::uint32_t>(picture.size()));
    put_bytes(p, picture);
    return p;
}

// This payload is little-endian throughout, and its blocks are preceded by their length in bytes,
// not in entries. The spl of the frame closes it.
std::string family12_payload(const recording_plan& r, int frame, int count, std::int64_t n0)
{
    const double unit = resolved_pa_per_unit(r);
    std::string p;
    p.append("QFRM", 4);                              // bytes 0–15, not read
    put_le32(p, 3);
    put_le64(p, 1710754887614ULL + static_cast<std::uint64_t>(frame) * 20);
    // Twelve bytes are the three words that follow: sample rate, sample count and one constant.
    put_le32(p, 12);                                  // block A
    put_le32(p, static_cast<std::uint32_t>(r.fs));
    put_le32(p, static_cast<std::uint32_t>(count));
    put_le32(p, 0x00010002);
    put_le32(p, 8);                                   // block B: frame id first
    put_le32(p, r.first_frame_id + static_cast<std::uint32_t>(frame));
    put_le32(p, 0);
    put_le32(p, static_cast<std::uint32_t>(4 * r.level_count));
    for (float level : sample_level_map(r, frame, r.level_count))
        put_le32(p, float_bits(level));
    // Each sample takes eight bytes, a float and a counter word, so 960 samples give 7680. The
    // counter keeps the low 16 bits and returns to 0 at sample 65536.
    put_le32(p, static_cast<std::uint32_t>(8 * count));
    for (int k = 0; k < count; ++k) {
        put_le32(p, float_bits(resolved_stored_value(r, unit, n0 + k)));
        put_le32(p, static_cast<std::uint32_t>((n0 + k) & 0xffff));  // not read
    }
    const std::vector<unsigned char> picture = frame_picture(r, frame, 0);
    put_le32(p, static_cast<std::uint32_t>(picture.size()));
    put_bytes(p, picture);
    put_le32(p, 0);                                   // 12 bytes not read
    put_le32(p, 0);
    put_le32(p, 0);
    put_le32(p, float_bits(static_cast<float>(sample_frame_spl(r, frame))));
    return p;
}

// Little-endian like family12_payload, but samples are 32-bit integers, the sizes count entries
// instead of bytes, the spl is a double near the front, and no picture is stored.
std::string family3_payload(const recording_plan& r, int frame, int count, std::int64_t n0)
{
    const double unit = resolved_pa_per_unit(r);
    std::string p;
    put_le32(p, r.first_frame_id + static_cast<std::uint32_t>(frame));
    const double spl = sample_frame_spl(r, frame);
    std::uint64_t spl_bits;
    std::memcpy(&spl_bits, &spl, 8);
    put_le64(p, spl_bits);
    put_le32(p, static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k)
        put_le32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(resolved_stored_value(r, unit, n0 + k))));
    put_le32(p, static_cast<std::uint32_t>(count));   // not read
    // The reference is stored in millionths, so its peak of 1.0 becomes 1000000. It is rounded,
    // whereas the samples above are truncated.
    for (int k = 0; k < count; ++k)
        put_le32(p, static_cast<std::uint32_t>(
                        static_cast<std::int32_t>(std::lround(1.0e6 * mains_reference(r, n0 + k)))));
    put_le32(p, static_cast<std::uint32_t>(r.level_count));
    for (float level : sample_level_map(r, frame, r.level_count))
        put_le32(p, float_bits(level));
    return p;
}

bool family0_has_tail(const std::string& version)
{
    // The same rule as the reader's: the first character is a prefix.
    long long parts[4] = {0, 0, 0, 0};
    int i = 0;
    for (size_t k = version.empty() ? 0 : 1; k < version.size() && i < 4; ++k) {
        const char c = version[k];
        if (c == '.')
            ++i;
        else if (c >= '0' && c <= '9')
            parts[i] = parts[i] * 10 + (c - '0');
        else
            break;
    }
    return parts[0] * 1000000000LL + parts[1] * 1000000LL + parts[2] * 1000LL + parts[3] >= 1000000055LL;
}

} // namespace

Json::Value sample_header_json(const recording_plan& resolved)
{
    return header_json(resolved);
}

std::string compact_sample_json(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    // Shortest text that reads back to the same value for the figures used
    // here (2.56, not 2.5600000000000001).
    b["precision"] = 15;
    return Json::writeString(b, v);
}

// Appends header, frames and tail in file order and notes positions in `result` on the way. Each
// kind of damage is applied at the point where the sizes around it come out as intended, so the
// order of the steps matters.
std::string build_sample_data_file(const recording_plan& r, sample_result& result)
{
    std::string header = compact_sample_json(header_json(r));
    // The cut comes before the size is written, so the prefix agrees with the shortened text: 1000
    // bytes become 600 and the prefix says 600. Only the JSON is broken, as its closing brace is
    // gone.
    if (r.broken == sample_broken::header_not_json)
        header.resize(header.size() * 3 / 5);

    std::string out;
    put_le32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    // Frame offsets count from here, not from the start of the file. A 600-byte header puts this
    // point at 604, and the first frame has offset 0.
    const size_t area = out.size();
    result.frame_area_start = static_cast<std::int64_t>(area);
    result.frame_samples = sample_frame_lengths(r);
    result.frame_offsets.clear();

    // This governs the frame size prefix only. Families 1 and 2 have little-endian payloads behind
    // a big-endian prefix.
    const bool little = r.family >= 3;
    std::int64_t n0 = 0;
    for (int i = 0; i < static_cast<int>(result.frame_samples.size()); ++i) {
        const int count = result.frame_samples[static_cast<size_t>(i)];
        std::string payload = r.family == 0   ? family0_payload(r, i, count, n0)
                              : r.family <= 2 ? family12_payload(r, i, count, n0)
                                              : family3_payload(r, i, count, n0);
        // Only the middle frame grows, filled up with zero bytes; with two frames that is index 1.
        // Its prefix states the enlarged size, and the offsets of later frames take it into
        // account.
        if (r.broken == sample_broken::frame_too_long && i == r.frame_count / 2)
            payload.resize(k_too_long, '\0');
        // Taken before the prefix is written, so an offset points at the size and not at the
        // payload. After a payload of 1000 bytes the next offset is 1004 higher.
        result.frame_offsets.push_back(static_cast<std::uint32_t>(out.size() - area));
        if (little)
            put_le32(out, static_cast<std::uint32_t>(payload.size()));
        else
            put_be32(out, static_cast<std::uint32_t>(payload.size()));
        out += payload;
        // The running sample number lets the signal continue from one frame into the next.
        n0 += count;
    }

    // Set before the tail is added, so the frame area ends right after the last payload.
    result.frame_area_end = static_cast<std::int64_t>(out.size());
    if (r.broken == sample_broken::last_frame_cut && !result.frame_offsets.empty()) {
        const size_t last = area + result.frame_offsets.back();
        // Keeps the prefix and half of the payload: of 1000 bytes 500 remain, while the prefix
        // still says 1000. Such a file gets no tail, and the cut frame keeps its entry in
        // frame_offsets.
        out.resize(last + 4 + (out.size() - last - 4) / 2);
        result.frame_area_end = static_cast<std::int64_t>(out.size());
    } else {
        bool tail = true;
        Json::Value index(Json::objectValue);
        // frame_num counts every frame even when index_limit shortens the table below. A negative
        // limit lists them all, and 0 leaves the table empty.
        index["frame_num"] = static_cast<int>(result.frame_offsets.size());
        index["index_table"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < result.frame_offsets.size(); ++i)
            if (r.index_limit < 0 || static_cast<int>(i) < r.index_limit)
                index["index_table"].append(result.frame_offsets[i]);
        const std::string index_text = compact_sample_json(index);
        // In the tail the size stands after its text, so a reader can work backwards from the end
        // of the file: first the name block, then the index.
        if (r.family >= 3) {
            Json::Value name(Json::objectValue);
            name["name"] = r.name;
            name["favorite"] = r.favorite;
            const std::string name_text = compact_sample_json(name);
            out += index_text;
            put_le32(out, static_cast<std::uint32_t>(index_text.size()));
            out += name_text;
            put_le32(out, static_cast<std::uint32_t>(name_text.size()));
        } else if (r.family == 2 || (r.family == 0 && family0_has_tail(r.app_version))) {
            // Family 2 always has an index, family 0 only from a certain version on, and family 1
            // never.
            out += index_text;
            put_le32(out, static_cast<std::uint32_t>(index_text.size()));
        } else {
            tail = false;
        }
        // Without a tail the last four bytes would belong to a frame, hence the flag. For family 3
        // and up this clears the size of the name block and leaves that of the index.
        if (r.broken == sample_broken::zero_tail_size && tail)
            std::memset(&out[out.size() - 4], 0, 4);
    }

    // Done last because it needs the final size: a file of 10000 bytes claims a header of 14093.
    // Only the first four bytes change, so the positions in `result` still describe the real
    // layout.
    if (r.broken == sample_broken::header_size_past_end) {
        const auto past = static_cast<std::uint32_t>(out.size() + 4093);
        out[0] = static_cast<char>(past);
        out[1] = static_cast<char>(past >> 8);
        out[2] = static_cast<char>(past >> 16);
        out[3] = static_cast<char>(past >> 24);
    }
    result.file_size = static_cast<std::int64_t>(out.size());
    return out;
}
