// The frame decoders on hand-made payloads: counts that run past the end,
// pictures of no size, the level peak rule and the gain correction.
#include "recording/data_frame.h"
#include "recording/frame_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Builds a payload number by number in one byte order, which big sets for the whole object. The
// writers return *this, so a payload reads as one chain in the order of its bytes. No padding is
// added: the decoder gets exactly what a test appends.
struct bytes {
    bool big;
    std::string data;

    bytes& u32(std::uint32_t v)
    {
        // b holds the most significant byte first, and the little-endian branch appends it
        // backwards. 911 is 0x0000038F, so it goes out as 00 00 03 8F or as 8F 03 00 00.
        const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
        if (big)
            data.append(b, 4);
        else
            data.append({b[3], b[2], b[1], b[0]});
        return *this;
    }
    bytes& f32(float f)
    {
        // The bits are copied, not the value converted: 0.5f goes out as 0x3F000000. A pointer
        // cast instead of memcpy would break the aliasing rules.
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    bytes& i16(std::int16_t v)
    {
        // Through the unsigned type the two bytes are those of the two's complement: -300 is
        // 0xFED4, so big-endian gives FE D4.
        const auto u = static_cast<std::uint16_t>(v);
        data.push_back(static_cast<char>(big ? u >> 8 : u));
        data.push_back(static_cast<char>(big ? u : u >> 8));
        return *this;
    }
    bytes& fill(size_t n, char c = 0)
    {
        data.append(n, c);
        return *this;
    }
    // The pointer leads into data and is good only until the next append or resize.
    const unsigned char* p() const { return reinterpret_cast<const unsigned char*>(data.data()); }
    size_t size() const { return data.size(); }
};

// A family-0 payload with N samples and the given levels and pictures.
bytes family0(int n, const std::vector<float>& levels, int c = 768, int camera = 3, int picture = 5)
{
    // Layout, big-endian: id, N, N 16-bit samples, C, the levels, N floats of a second channel if
    // C is above 768, then the camera picture and the frame picture, each behind its size. C is
    // written as given and does not follow from levels.size().
    bytes b{true, {}};
    b.u32(911).u32(static_cast<std::uint32_t>(n));
    for (int k = 0; k < n; ++k)
        b.i16(static_cast<std::int16_t>(k % 2 ? -300 * k : 200 * k));
    b.u32(static_cast<std::uint32_t>(c));
    for (float level : levels)
        b.f32(level);
    // C works as a switch: 769 already brings the second channel, which then has N values and not
    // C - 768.
    if (c > 768)
        for (int k = 0; k < n; ++k)
            b.f32(0.25f * k);
    // The size field keeps a negative argument, while the filling is held at zero: a negative int
    // turned into size_t would ask for an enormous string.
    b.u32(static_cast<std::uint32_t>(camera)).fill(static_cast<size_t>(camera > 0 ? camera : 0), 'c');
    b.u32(static_cast<std::uint32_t>(picture)).fill(static_cast<size_t>(picture > 0 ? picture : 0), 'f');
    return b;
}

TEST(frame_decoder, family0_whole_payload)
{
    std::vector<float> levels(768, 0.01f);
    levels[300] = 0.5f;
    const bytes b = family0(6, levels, 769);
    data_frame f;
    ASSERT_EQ(decode_frame_family0(b.p(), b.size(), f, 1.0, false), 0);
    EXPECT_EQ(f.frame_id, 911u);
    EXPECT_EQ(f.sample_count, 6);
    // Even k gives 200 * k and odd k gives -300 * k, so both signs pass through the 16-bit read.
    EXPECT_EQ(f.samples, (std::vector<float>{0, -300, 400, -900, 800, -1500}));
    // The peak is the largest magnitude, here that of -1500; the largest signed value would be
    // 800.
    EXPECT_EQ(f.sample_peak, 1500.0f);
    EXPECT_EQ(f.channel2, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f}));
    EXPECT_EQ(f.level_peak, 0.5f);
    // About 87.98. The sum is done in float and widened afterwards, so the exact comparison holds
    // only if the decoder also calculates in float.
    EXPECT_EQ(f.spl, static_cast<double>(20.0f * std::log10(0.5f) + 94.0f));
    EXPECT_EQ(f.camera_jpeg, std::vector<unsigned char>(3, 'c'));
    EXPECT_EQ(f.frame_jpeg_size, 5);
}

TEST(frame_decoder, family0_level_peak_and_gain)
{
    // All levels negative: the first value starts the comparison, so the
    // largest negative value is the peak.
    std::vector<float> negative(768);
    for (size_t k = 0; k < negative.size(); ++k)
        negative[k] = -1.0f - static_cast<float>(k);
    // The rest run from -1 down to -768, so the peak sits in the middle, at neither end of the
    // block.
    negative[400] = -0.75f;
    bytes b = family0(2, negative);
    data_frame f;
    ASSERT_EQ(decode_frame_family0(b.p(), b.size(), f, 1.0, false), 0);
    EXPECT_EQ(f.level_peak, -0.75f);

    std::vector<float> levels(768, 0.2f);
    b = family0(2, levels);
    // The correction is 6 for each doubling of the gain: 4.0 is two doublings and gives 12, 0.5 is
    // one halving and gives -6. 20 * log10(4) would be about 12.04 and fail the comparison. With
    // applied false the gain is still stored, but nothing is added.
    struct gain_case { double gain; bool applied; double correction; };
    const gain_case cases[] = {{4.0, true, 12.0}, {0.5, true, -6.0}, {4.0, false, 0.0}};
    for (const gain_case& c : cases) {
        data_frame g;
        ASSERT_EQ(decode_frame_family0(b.p(), b.size(), g, c.gain, c.applied), 0);
        EXPECT_DOUBLE_EQ(g.spl_corrected, g.spl + c.correction);
        EXPECT_EQ(g.gain, c.gain);
        EXPECT_EQ(g.gain_applied, c.applied);
    }
}

TEST(frame_decoder, family0_counts_past_the_payload)
{
    const std::vector<float> levels(768, 0.1f);
    struct cut_case { const char* label; bytes payload; int samples; int levels; int channel2; int frame_jpeg; };
    bytes huge{true, {}};
    // N is the largest positive int with just 64 bytes behind it. Its 2 * N bytes of samples no
    // longer fit a 32-bit int, so a length check done in int would overflow.
    huge.u32(5).u32(0x7fffffff).fill(64);
    bytes second = family0(4, levels, 900);
    // 3100 bytes remain: id and N, four samples, C, 768 levels and two of the four floats of the
    // second channel.
    second.data.resize(8 + 8 + 4 + 3072 + 8);  // channel2 cut
    // The frame picture claims 4000 bytes and 3990 are left after the cut.
    bytes picture = family0(4, levels, 768, 2, 4000);
    picture.data.resize(picture.size() - 10);
    // What was decoded in front of the cut stays in the frame. The frame picture case has C = 768
    // and still expects four values in channel2, because the decoder fills that channel itself
    // when the payload has none.
    const cut_case cases[] = {
        {"sample count", huge, 0, 0, 0, 0},
        {"second channel", second, 4, 768, 0, 0},
        {"frame picture", picture, 4, 768, 4, 0},
        {"empty payload", bytes{true, {}}, 0, 0, 0, 0},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.label);
        data_frame f;
        EXPECT_EQ(decode_frame_family0(c.payload.p(), c.payload.size(), f, 1.0, false), 1);
        EXPECT_EQ(f.sample_count, c.samples);
        EXPECT_EQ(f.samples.size(), static_cast<size_t>(c.samples));
        EXPECT_EQ(f.level_count, c.levels);
        EXPECT_EQ(f.channel2_count, c.channel2);
        EXPECT_EQ(f.channel2.size(), static_cast<size_t>(c.channel2));
        // The size in the frame is 0 for a picture that was not taken, not the 4000 its field
        // claimed.
        EXPECT_EQ(f.frame_jpeg_size, c.frame_jpeg);
        EXPECT_TRUE(f.frame_jpeg.empty());
    }
}

// A family 1–2 payload; `jpeg` is the size field, `jpeg_bytes` what follows.
bytes family12(std::uint32_t m, int levels, std::uint32_t s, int samples, std::int32_t jpeg, int jpeg_bytes,
               bool with_level = true)
{
    // The numbers inside these payloads are little-endian, although has_big_endian_frames is true
    // for families 1 and 2.
    bytes b{false, {}};
    // The five-byte block puts 42, the later frame_id, at offset 29 and the size of the level
    // block at 37. The words behind it are therefore unaligned and have to be read byte by byte or
    // copied.
    b.fill(16, 'x').u32(5).fill(5, 'a').u32(8).u32(42).u32(0);
    // m and s count bytes, not entries: three levels are 12 bytes and two samples are 16.
    b.u32(m);
    for (int k = 0; k < levels; ++k)
        b.f32(0.5f + k);
    b.u32(s);
    // A sample takes eight bytes, the float and a second word. The marker 0xdeadbeef would show up
    // among the samples if the decoder stepped by four.
    for (int k = 0; k < samples; ++k)
        b.f32(-0.125f * (k + 1)).u32(0xdeadbeef);
    b.u32(static_cast<std::uint32_t>(jpeg)).fill(static_cast<size_t>(jpeg_bytes), 'j');
    if (with_level)
        b.fill(12).f32(81.25f);
    return b;
}

TEST(frame_decoder, family1_2_blocks)
{
    // Result 1 means that the levels or samples could not be read, 2 that both are there but the
    // picture or the level word behind them is not. A negative picture size counts as no picture
    // and still gives 0.
    struct block_case {
        const char* label; bytes payload; int result; int levels; int samples; int jpeg; float spl;
    };
    const block_case cases[] = {
        {"whole", family12(12, 3, 16, 2, 4, 4), 0, 3, 2, 4, 81.25f},
        {"no picture", family12(12, 3, 16, 2, 0, 0), 0, 3, 2, 0, 81.25f},
        {"negative picture size", family12(12, 3, 16, 2, -9, 0), 0, 3, 2, 0, 81.25f},
        {"level block too long", family12(4000, 3, 16, 2, 0, 0), 1, 0, 0, 0, 0},
        {"sample block too long", family12(12, 3, 1600, 2, 0, 0), 1, 3, 0, 0, 0},
        {"picture too long", family12(12, 3, 16, 2, 99, 4, false), 2, 3, 2, 0, 0},
        {"level word missing", family12(12, 3, 16, 2, 4, 4, false), 2, 3, 2, 4, 0},
        {"cut in the first bytes", bytes{false, std::string(19, 'x')}, 1, 0, 0, 0, 0},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.label);
        data_frame f;
        EXPECT_EQ(decode_frame_family1_2(c.payload.p(), c.payload.size(), f, 1.0, false), c.result);
        EXPECT_EQ(f.level_count, c.levels);
        EXPECT_EQ(f.levels.size(), static_cast<size_t>(c.levels));
        EXPECT_EQ(f.sample_count, c.samples);
        // These payloads have one channel, and channel2 ends up equal to it, also when both are
        // empty.
        EXPECT_EQ(f.channel2, f.samples);
        EXPECT_EQ(f.frame_jpeg_size, c.jpeg);
        EXPECT_EQ(f.frame_jpeg.size(), static_cast<size_t>(c.jpeg));
        EXPECT_EQ(f.spl, c.spl);
        EXPECT_EQ(f.spl_corrected, f.spl);
        if (c.samples == 2) {
            EXPECT_EQ(f.samples, (std::vector<float>{-0.125f, -0.25f}));
            // Both samples are negative, so 0.25 is again a magnitude.
            EXPECT_EQ(f.sample_peak, 0.25f);
            EXPECT_EQ(f.frame_id, 42u);
        }
    }
}

// n and k are the count fields, samples and levels the numbers of entries really written; a case
// breaks a payload by letting them differ.
bytes family39(std::int32_t n, int samples, std::int32_t k, int levels)
{
    bytes b{false, {}};
    const double spl = 77.125;
    std::uint64_t bits;
    std::memcpy(&bits, &spl, 8);
    // The low half of the double goes first, which together with little-endian words gives its
    // eight bytes in little-endian order.
    b.u32(1234).u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    b.u32(static_cast<std::uint32_t>(n));
    // -70000 does not fit 16 bits, so reading these samples as 16-bit numbers would fail.
    for (int i = 0; i < samples; ++i)
        b.u32(static_cast<std::uint32_t>(-70000 * (i + 1)));
    // One word lies between the two channels. If it were not skipped, raw_channel2 would start
    // with -1 instead of 5.
    b.u32(0xffffffff);
    for (int i = 0; i < samples; ++i)
        b.u32(static_cast<std::uint32_t>(i + 5));
    b.u32(static_cast<std::uint32_t>(k));
    for (int i = 0; i < levels; ++i)
        b.f32(0.03f * i);
    return b;
}

TEST(frame_decoder, family3_9_words)
{
    struct word_case { const char* label; bytes payload; int result; int samples; int levels; };
    const word_case cases[] = {
        {"whole", family39(3, 3, 2, 2), 0, 3, 2},
        {"negative sample count", family39(-3, 0, 2, 2), 1, 0, 0},
        {"sample count past the end", family39(300, 3, 2, 2), 1, 0, 0},
        {"level count past the end", family39(3, 3, 200, 2), 1, 3, 0},
        {"negative level count", family39(3, 3, -1, 0), 1, 3, 0},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.label);
        data_frame f;
        EXPECT_EQ(decode_frame_family3_9(c.payload.p(), c.payload.size(), f, 1.0, false), c.result);
        // Id and spl stand in front of the first count, so they are expected even where a count is
        // refused.
        EXPECT_EQ(f.frame_id, 1234u);
        EXPECT_EQ(f.spl, 77.125);
        // Unlike in the other two decoders, the corrected level stays 0 while spl is set.
        EXPECT_EQ(f.spl_corrected, 0.0);
        EXPECT_EQ(f.sample_count, c.samples);
        EXPECT_EQ(f.raw_samples.size(), static_cast<size_t>(c.samples));
        EXPECT_EQ(f.channel2_count, c.samples);
        EXPECT_EQ(f.level_count, c.levels);
        if (c.samples == 3) {
            EXPECT_EQ(f.raw_samples, (std::vector<std::int32_t>{-70000, -140000, -210000}));
            EXPECT_EQ(f.samples, (std::vector<float>{-70000, -140000, -210000}));
            EXPECT_EQ(f.raw_channel2, (std::vector<std::int32_t>{5, 6, 7}));
            // This decoder leaves the peak at 0 even with samples down to -210000.
            EXPECT_EQ(f.sample_peak, 0.0f);
        }
    }
}

} // namespace
