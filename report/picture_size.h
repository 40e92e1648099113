// The kind and pixel size of a picture file, read from its first bytes
// (JPEG frame header, PNG IHDR chunk) without decoding it. Pure function,
// safe from any thread; the input is outside data and every length is
// checked against the bytes given.
#pragma once

#include <cstddef>

struct picture_info {
    const char* extension = "";     // "jpeg" or "png"
    const char* content_type = "";  // "image/jpeg" or "image/png"
    int width = 0;                  // pixels
    int height = 0;
};

// Largest side accepted: a size field beyond it is taken as damage.
constexpr int k_picture_side_limit = 65535;

// Returns true and fills `info` for a JPEG or PNG with a size of at least
// 1 × 1 within the limit; false for anything else.
bool read_picture_info(const unsigned char* bytes, std::size_t size, picture_info& info);
