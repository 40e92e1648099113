// Pictures of the sample writer and the frame-number code they carry.
#include "tools/sample_internal.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the painter and the reader of the code. Ten bits hold 0 to 1023, so frame 1024 reads
// back as 0.
constexpr int k_marker_bits = 10;

// The code strip takes the top sixth of the picture but at least 8 rows: 40 rows at height 240, 8
// at height 16. Writing and reading both call this, so they agree on the strip for a given height.
int band_height(int height) { return std::max(8, height / 6); }

} // namespace

sample_picture make_sample_picture(int width, int height, int index, int palette)
{
    sample_picture p;
    p.width = std::max(16, width);
    p.height = std::max(16, height);
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    const int band = band_height(p.height);
    // The spot's centre swings between 20 % and 80 % of the width and of the area below the code
    // strip, so it does not cover the code.
    const double cx = p.width * (0.5 + 0.3 * std::sin(0.13 * index));
    const double cy = band + (p.height - band) * (0.5 + 0.3 * std::cos(0.11 * index));
    const double r2 = 0.01 * p.width * p.width;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            unsigned char* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            if (y < band) {
                // The lowest bit is leftmost. At width 160 each bit spans 16 columns, so index 5
                // paints columns 0–15 and 32–47 white and the rest of the strip black.
                const int bit = x * k_marker_bits / p.width;
                const unsigned char v = ((index >> bit) & 1) ? 255 : 0;
                px[0] = px[1] = px[2] = v;
                continue;
            }
            // A scene-like gradient that moves with the frame, so that the
            // predicted video frames have something to predict.
            const int shift = index * 3;
            const int g = 60 + ((x + shift) * 120 / p.width) % 120;
            const int b = 70 + (y * 110 / p.height);
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const int hot = static_cast<int>(180.0 * std::exp(-d2 / r2));
            const int base_r = palette == 1 ? 90 : (palette == 2 ? 120 : 40);
            px[0] = static_cast<unsigned char>(std::min(255, base_r + hot));
            px[1] = static_cast<unsigned char>(std::min(255, g + hot / 3));
            px[2] = static_cast<unsigned char>(std::min(255, palette == 2 ? b / 2 : b));
        }
    }
    return p;
}

std::vector<unsigned char> encode_sample_jpeg(const sample_picture& picture)
{
    // QImage only wraps the pixels here, so `picture` must outlive it. The explicit row length
    // matters because rows are packed, while QImage otherwise expects them padded to 4 bytes.
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                       QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty vector is the failure signal that callers test for.
    if (!image.save(&buffer, "JPG", 85))
        return {};
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

int sample_picture_marker(const unsigned char* rgb, int width, int height, int bytes_per_line)
{
    if (!rgb || width < 16 || height < 16 || bytes_per_line < width * 3)
        return -1;
    const int band = band_height(height);
    int value = 0;
    for (int bit = 0; bit < k_marker_bits; ++bit) {
        const int x0 = bit * width / k_marker_bits;
        const int x1 = (bit + 1) * width / k_marker_bits;
        // The middle half of the block, away from edges that coding blurs.
        const int xa = x0 + (x1 - x0) / 4, xb = x1 - (x1 - x0) / 4;
        const int ya = band / 4, yb = band - band / 4;
        long sum = 0, n = 0;
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                // Rows are addressed through `bytes_per_line`, so padded rows from a decoder work
                // too.
                const unsigned char* px = rgb + static_cast<size_t>(y) * bytes_per_line + x * 3;
                sum += px[0] + px[1] + px[2];
                n += 3;
            }
        if (n == 0)
            return -1;
        const long mean = sum / n;
        // Above 170 is a 1 and below 85 a 0. A mean between them, say 120, makes the whole code
        // unreadable instead of guessing one bit.
        if (mean > 170)
            value |= 1 << bit;
        else if (mean >= 85)
            return -1;
    }
    return value;
}
