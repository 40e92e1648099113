/*
 * Turns one raw frame payload into a filled record. decode_data_frame picks one of three layout
 * decoders by family; each stores the gain, wraps the payload in a cursor and walks it block by
 * block, because the length of one block decides where the next begins. The order is the same
 * throughout: ask `has`, size the target array, then read. An element count is stored only after
 * its array has been filled, so a decode that stops early leaves no count for data it did not
 * read.
 */
#include "recording/frame_decoder.h"

#include "recording/data_frame.h"
#include "recording/device_family.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A read position inside one payload. Every read first asks `has`, which
// compares against the bytes left, so no count from the payload can move
// the cursor past its end or size an allocation larger than the payload.
class cursor {
public:
    cursor(const unsigned char* data, std::size_t size, bool big_endian)
        : data_(data), size_(size), big_(big_endian) {}

    // Relies on pos_ staying at or below size_; past it the unsigned subtraction would wrap to a
    // huge remainder. The 64-bit parameter lets callers pass products such as 4ull * n for any
    // 32-bit n without wrapping.
    bool has(std::uint64_t bytes) const { return bytes <= size_ - pos_; }
    std::size_t left() const { return size_ - pos_; }
    std::size_t pos() const { return pos_; }
    // Neither skip nor seek checks its target, so the caller must have asked `has` for the
    // distance first.
    void skip(std::size_t bytes) { pos_ += bytes; }
    void seek(std::size_t pos) { pos_ = pos; }
    const unsigned char* here() const { return data_ + pos_; }

    // Needs a preceding has(4). Each byte is widened before the shift, since a promoted int could
    // not hold a high byte moved up by 24. The bytes 00 00 01 02 give 258 in big-endian order and
    // 0x02010000 in little-endian order.
    std::uint32_t u32()
    {
        const unsigned char* p = data_ + pos_;
        pos_ += 4;
        return big_ ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]
                    : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int16_t i16()
    {
        const unsigned char* p = data_ + pos_;
        pos_ += 2;
        // Going through uint16_t keeps the sign: big-endian FF FE becomes 0xFFFE, then -2.
        const auto v = static_cast<std::uint16_t>(big_ ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
        return static_cast<std::int16_t>(v);
    }
    float f32()
    {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double f64()
    {
        // Two separate statements fix the order of the reads, which operands of one expression
        // would not. The names fit little-endian data; in big-endian data the first word is the
        // high half, hence the swap below.
        const std::uint64_t lo = u32();
        const std::uint64_t hi = u32();
        const std::uint64_t bits = big_ ? (lo << 32) | hi : (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool big_;
};

// Vectors are sized from counts already checked against the payload, so
// only a real shortage of memory can fail here; that ends the decode like
// a short payload does.
template <typename T>
bool sized(std::vector<T>& v, std::size_t n)
{
    try {
        v.resize(n);
        return true;
    } catch (const std::bad_alloc&) {
        v.clear();
        return false;
    }
}

// Gives 0 for an empty vector. The sign is dropped, so {-5, 3} yields 5.
float largest_abs(const std::vector<float>& values)
{
    float peak = 0;
    for (float v : values)
        if (std::fabs(v) > peak)
            peak = std::fabs(v);
    return peak;
}

// Reads a length word and that many picture bytes. A length of zero or less means no picture: it
// counts as success, leaves `bytes` and `size` untouched and consumes only the word, so the next
// block can still be read.
bool read_jpeg(cursor& c, std::vector<unsigned char>& bytes, int& size)
{
    if (!c.has(4))
        return false;
    const std::int32_t n = c.i32();
    if (n <= 0)
        return true;
    if (!c.has(static_cast<std::uint64_t>(n)) || !sized(bytes, static_cast<std::size_t>(n)))
        return false;
    std::memcpy(bytes.data(), c.here(), static_cast<std::size_t>(n));
    c.skip(static_cast<std::size_t>(n));
    size = n;
    return true;
}

} // namespace

int decode_frame_family0(const unsigned char* payload, std::size_t length, data_frame& frame,
                         double gain, bool gain_applied)
{
    frame.gain = gain;
    frame.gain_applied = gain_applied;
    cursor c(payload, length, true);
    if (!c.has(8))
        return 1;
    frame.frame_id = c.u32();
    const std::uint32_t n = c.u32();
    // The count is multiplied in 64 bits; in 32 bits an n of 0x80000000 would double to 0 and pass
    // the check.
    if (!c.has(2ull * n) || !sized(frame.samples, n))
        return 1;
    for (std::uint32_t i = 0; i < n; ++i)
        frame.samples[i] = static_cast<float>(c.i16());
    frame.sample_count = static_cast<int>(n);
    frame.sample_peak = largest_abs(frame.samples);

    // The marker word and all 768 levels are checked together, 3076 bytes, so the reads below need
    // no check of their own.
    if (!c.has(4 + 768 * 4) || !sized(frame.levels, 768))
        return 1;
    const std::int32_t second_channel = c.i32();
    for (float& level : frame.levels)
        level = c.f32();
    frame.level_count = 768;
    // Starts from the first level instead of 0, so the peak is also right when all levels are
    // negative.
    float peak = frame.levels[0];
    for (float level : frame.levels)
        if (level > peak)
            peak = level;
    frame.level_peak = peak;
    const float spl = 20.0f * std::log10(peak) + 94.0f;
    frame.spl = spl;
    // A peak of 10 gives 20 + 94 = 114; with an applied gain of 2 the corrected value is 120.
    frame.spl_corrected = gain_applied ? spl + 6.0 * std::log2(gain) : spl;

    // Only a marker above 768 announces a stored second channel. Otherwise channel2 is still sized
    // to n, filled with zeros, so both channels have the same length.
    if (second_channel > 768) {
        if (!c.has(4ull * n) || !sized(frame.channel2, n))
            return 1;
        for (float& v : frame.channel2)
            v = c.f32();
    } else if (!sized(frame.channel2, n)) {
        return 1;
    }
    frame.channel2_count = static_cast<int>(n);

    if (!read_jpeg(c, frame.camera_jpeg, frame.camera_jpeg_size) ||
        !read_jpeg(c, frame.frame_jpeg, frame.frame_jpeg_size))
        return 1;
    return 0;
}

int decode_frame_family1_2(const unsigned char* payload, std::size_t length, data_frame& frame,
                           double gain, bool gain_applied)
{
    frame.gain = gain;
    frame.gain_applied = gain_applied;
    cursor c(payload, length, false);
    // Sixteen leading bytes that are not read, plus the length word of the first block.
    if (!c.has(20))
        return 1;
    c.seek(16);
    const std::uint32_t a = c.u32();
    if (!c.has(a))
        return 1;
    c.skip(a);
    if (!c.has(4))
        return 1;
    const std::uint32_t b = c.u32();
    const std::size_t block_b = c.pos();
    // The frame id is the first word of this block. has(4) is asked separately because b itself
    // may be smaller than 4.
    if (!c.has(b) || !c.has(4))
        return 1;
    frame.frame_id = c.u32();
    // Back to the block's start, so that the skip covers exactly b bytes, whatever the id read
    // consumed. With b = 10 the cursor ends 10 bytes past block_b, not 14.
    c.seek(block_b);
    c.skip(b);

    if (!c.has(4))
        return 1;
    const std::uint32_t m = c.u32();
    if (!c.has(m) || !sized(frame.levels, m / 4))
        return 1;
    for (float& level : frame.levels)
        level = c.f32();
    // A length that is no multiple of 4 leaves a rest: m = 10 gives two levels and two bytes to
    // step over, without which the next length word would be read from the wrong place.
    c.skip(m % 4);
    frame.level_count = static_cast<int>(m / 4);

    if (!c.has(4))
        return 1;
    const std::uint32_t s = c.u32();
    if (!c.has(s) || !sized(frame.samples, s / 8) || !sized(frame.channel2, s / 8))
        return 1;
    // Samples lie in pairs of 32-bit words. The first of each pair goes to both channels, the
    // second is stepped over; s = 20 gives two samples and a rest of 4 bytes.
    for (std::size_t i = 0; i < frame.samples.size(); ++i) {
        frame.samples[i] = c.f32();
        frame.channel2[i] = frame.samples[i];
        c.skip(4);
    }
    c.skip(s % 8);
    frame.sample_count = frame.channel2_count = static_cast<int>(s / 8);
    frame.sample_peak = largest_abs(frame.samples);

    // From here on failures return 2: levels and samples are already complete in the record.
    if (!c.has(4))
        return 2;
    const std::int32_t j = c.i32();
    const std::size_t picture = j > 0 ? static_cast<std::size_t>(j) : 0;
    if (!c.has(picture))
        return 2;
    if (picture > 0) {
        if (!sized(frame.frame_jpeg, picture))
            return 2;
        std::memcpy(frame.frame_jpeg.data(), c.here(), picture);
        frame.frame_jpeg_size = j;
    }
    c.skip(picture);
    // Twelve bytes after the picture are not read; the level follows them.
    if (!c.has(16))
        return 2;
    c.skip(12);
    frame.spl = c.f32();
    frame.spl_corrected = frame.spl;
    return 0;
}

int decode_frame_family3_9(const unsigned char* payload, std::size_t length, data_frame& frame,
                           double gain, bool gain_applied)
{
    frame.gain = gain;
    frame.gain_applied = gain_applied;
    cursor c(payload, length, false);
    if (!c.has(16))
        return 1;
    frame.frame_id = c.u32();
    frame.spl = c.f64();
    const std::int32_t n = c.i32();
    // The sign is tested first, as a negative n would turn into a huge unsigned count in the cast
    // and in `sized`.
    if (n < 0 || !c.has(4ull * static_cast<std::uint32_t>(n)) || !sized(frame.raw_samples, n) ||
        !sized(frame.samples, n)) {
        // Either vector may already have been sized when the other failed, so both are emptied
        // together.
        frame.raw_samples.clear();
        frame.samples.clear();
        return 1;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        frame.raw_samples[i] = c.i32();
        // A float holds integers exactly only up to 2^24: 16777217 becomes 16777216 here, while
        // raw_samples keeps the exact value.
        frame.samples[i] = static_cast<float>(frame.raw_samples[i]);
    }
    frame.sample_count = n;

    // One word between the two channels is not read.
    if (!c.has(4 + 4ull * static_cast<std::uint32_t>(n)) || !sized(frame.raw_channel2, n) ||
        !sized(frame.channel2, n)) {
        frame.raw_channel2.clear();
        frame.channel2.clear();
        return 1;
    }
    c.skip(4);
    for (std::int32_t i = 0; i < n; ++i) {
        frame.raw_channel2[i] = c.i32();
        frame.channel2[i] = static_cast<float>(frame.raw_channel2[i]);
    }
    frame.channel2_count = n;

    if (!c.has(4))
        return 1;
    const std::int32_t k = c.i32();
    if (k < 0 || !c.has(4ull * static_cast<std::uint32_t>(k)) || !sized(frame.levels, k))
        return 1;
    for (float& level : frame.levels)
        level = c.f32();
    frame.level_count = k;
    return 0;
}

int decode_data_frame(int family, const unsigned char* payload, std::size_t length, data_frame& frame,
                      double gain, bool gain_applied)
{
    if (is_aqs_family(family))
        return decode_frame_family0(payload, length, frame, gain, gain_applied);
    if (has_quorel_frames(family))
        return decode_frame_family1_2(payload, length, frame, gain, gain_applied);
    // Every value other than 0, 1 and 2 ends here, so family 7 is decoded just like 3 or 9.
    return decode_frame_family3_9(payload, length, frame, gain, gain_applied);
}
