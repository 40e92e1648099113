/*
 * Recognises a JPEG or PNG by its leading bytes and takes the pixel size from its header. A PNG
 * has it at fixed offsets, a JPEG is walked segment by segment to the first frame header; both end
 * in accept(), which alone writes `info`, so a false result leaves it unchanged.
 */
#include "report/picture_size.h"

#include <cstdint>
#include <cstring>

namespace {

unsigned be16(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | p[1];
}

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool accept(picture_info& info, const char* ext, const char* type, std::uint32_t w, std::uint32_t h)
{
    // Compared as unsigned, so a field like 0x80000000 is refused before the conversion to int.
    if (w < 1 || h < 1 || w > unsigned(k_picture_side_limit) || h > unsigned(k_picture_side_limit))
        return false;
    info.extension = ext;
    info.content_type = type;
    info.width = int(w);
    info.height = int(h);
    return true;
}

bool read_jpeg(const unsigned char* b, std::size_t size, picture_info& info)
{
    std::size_t pos = 2;
    while (pos < size) {
        if (b[pos] != 0xFF)
            return false;
        while (pos < size && b[pos] == 0xFF)  // fill bytes before a marker
            ++pos;
        if (pos >= size)
            return false;
        const unsigned marker = b[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // image end or scan data before any frame header
        if (size - pos < 2)
            return false;
        const unsigned length = be16(b + pos);
        // The length counts its own two bytes, hence the minimum of 2.
        if (length < 2 || size - pos < length)
            return false;
        // 0xC4, 0xC8 and 0xCC lie in the frame range but carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7)
                return false;
            // After length (2) and precision (1) come height, then width: 00 11 08 01 E0 02 80
            // gives 640 × 480.
            return accept(info, "jpeg", "image/jpeg", be16(b + pos + 5), be16(b + pos + 3));
        }
        // `pos` is still on the length field, so a length of 16 leads straight to the next marker.
        pos += length;
    }
    return false;
}

bool read_png(const unsigned char* b, std::size_t size, picture_info& info)
{
    // Signature (8), chunk length (4), "IHDR", width (4), height (4).
    if (size < 24 || std::memcmp(b + 12, "IHDR", 4) != 0 || be32(b + 8) < 8)
        return false;
    return accept(info, "png", "image/png", be32(b + 16), be32(b + 20));
}

} // namespace

bool read_picture_info(const unsigned char* bytes, std::size_t size, picture_info& info)
{
    static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!bytes)
        return false;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return read_jpeg(bytes, size, info);
    if (size >= 8 && std::memcmp(bytes, png_signature, 8) == 0)
        return read_png(bytes, size, info);
    return false;
}
