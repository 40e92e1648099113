/*
 * Builds the complete RIFF head in memory from sizes known beforehand, then appends the samples in
 * blocks, so no size field is patched later. The arguments are checked before any file is touched.
 * From there on a single error value collects the first failure of writing, flushing, closing or
 * renaming, and decides whether the temporary file becomes the target or is removed.
 */
#include "analysis/wav_file.h"

#include "core/log.h"
#include "core/text_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <limits>
#include <unistd.h>

namespace {

constexpr std::uint16_t k_format_ieee_float = 3;

// Low byte first, as RIFF wants; bits above the sixteenth are dropped.
void put16(std::string& b, std::uint32_t v)
{
    b.push_back(char(v & 0xff));
    b.push_back(char((v >> 8) & 0xff));
}

void put32(std::string& b, std::uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Takes exactly four characters, without a terminating NUL.
void put_tag(std::string& b, const char* tag)
{
    b.append(tag, 4);
}

// The head up to the data chunk's size field: fmt (18 bytes, as a format
// other than PCM wants), fact (frames per channel) and LIST/INFO/ICMT.
std::string wav_head(int rate, unsigned channels, std::uint32_t frames, const std::string& comment)
{
    // The text's size field counts the terminator and the padding, so the chunk ends on an even
    // offset by itself: "ab" becomes 3 bytes, then 4.
    std::string text = comment;
    text.push_back('\0');
    if (text.size() % 2)
        text.push_back('\0');
    // 4 for "INFO" and 8 for the ICMT tag and size; with the comment "ab" this is 16.
    const std::uint32_t list_size = 4 + 8 + std::uint32_t(text.size());
    const std::uint32_t data_size = frames * channels * 4;

    std::string b;
    put_tag(b, "RIFF");
    // Counts everything after this field. Two channels of 10 frames with the comment "ab" give 4 +
    // 26 + 12 + 24 + 8 + 80 = 154, in a file of 162 bytes.
    put32(b, 4 + (8 + 18) + (8 + 4) + (8 + list_size) + 8 + data_size);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 18);
    put16(b, k_format_ieee_float);
    put16(b, channels);
    put32(b, std::uint32_t(rate));
    put32(b, std::uint32_t(rate) * channels * 4);
    put16(b, channels * 4);
    put16(b, 32);
    // Size of the format extension: none follows, but the field itself completes the 18 bytes.
    put16(b, 0);
    put_tag(b, "fact");
    put32(b, 4);
    put32(b, frames);
    put_tag(b, "LIST");
    put32(b, list_size);
    put_tag(b, "INFO");
    put_tag(b, "ICMT");
    put32(b, std::uint32_t(text.size()));
    b += text;
    put_tag(b, "data");
    put32(b, data_size);
    return b;
}

} // namespace

int write_wav_float(const std::wstring& path, int rate, const std::vector<const std::vector<float>*>& tracks,
                    const std::string& comment)
{
    const std::string target = utf8_from_wide(path);
    if (tracks.empty() || rate <= 0 || comment.find('\0') != std::string::npos) {
        log_printf("write_wav_float tracks:%zu rate:%d,%s", tracks.size(), rate, target.c_str());
        return EINVAL;
    }
    const std::size_t frames = tracks[0]->size();
    for (const std::vector<float>* t : tracks) {
        if (t->size() != frames) {
            log_printf("write_wav_float track lengths %zu,%zu,%s", frames, t->size(), target.c_str());
            return EINVAL;
        }
    }
    const unsigned channels = unsigned(tracks.size());
    // RIFF sizes are 32-bit: a larger file would need RF64.
    if (frames * channels * 4 + 4096 + comment.size() > std::numeric_limits<std::uint32_t>::max()) {
        log_printf("write_wav_float too long frames:%zu channels:%u,%s", frames, channels, target.c_str());
        return EFBIG;
    }

    // In the target's own directory, so the rename stays within one file system.
    const std::string temporary = target + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        const int error = errno;
        log_printf("write_wav_float open err:%d,%s", error, temporary.c_str());
        return error;
    }
    // Narrowing frames cannot lose bits here: the size check above bounds frames * channels * 4.
    std::string block = wav_head(rate, channels, std::uint32_t(frames), comment);
    bool ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
    // The samples are written as the machine holds them: RIFF is
    // little-endian, as is every machine this program is built for.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "WAV samples are little-endian");
    // Counted in frames; it bounds the interleaving buffer however long the sound is. 70000 frames
    // go out as 65536 and 4464, and zero frames leave just the head.
    constexpr std::size_t chunk = 65536;
    std::vector<float> interleaved;
    for (std::size_t first = 0; ok && first < frames; first += chunk) {
        const std::size_t last = std::min(frames, first + chunk);
        // A single track is written straight from its vector; several are first woven into frame
        // order.
        const float* data = tracks[0]->data() + first;
        if (channels > 1) {
            interleaved.resize((last - first) * channels);
            for (std::size_t i = first; i < last; ++i)
                for (unsigned c = 0; c < channels; ++c)
                    interleaved[(i - first) * channels + c] = (*tracks[c])[i];
            data = interleaved.data();
        }
        const std::size_t count = (last - first) * channels;
        ok = std::fwrite(data, sizeof(float), count, f) == count;
    }
    // Read before fflush and fclose can change errno; EIO stands in when the failed write left it
    // zero.
    int error = ok ? 0 : (errno ? errno : EIO);
    if (std::fflush(f) != 0 && error == 0)
        error = errno;
    // Closes after a failure too, since the stream must be released; the earlier error is kept.
    if (std::fclose(f) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        log_printf("write_wav_float write err:%d,%s", error, target.c_str());
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}
