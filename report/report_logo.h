// The company logo of the reports' page header: a PNG, JPEG or SVG file the
// user chose, turned into a PNG that fits the 40 × 20 mm header box at print
// resolution. The file is outside data: its size and pixel count are
// bounded before anything is decoded, and a file that is not one of the
// three formats is refused. Free functions, safe from any thread once a
// QGuiApplication exists (an SVG's text needs its fonts); each returns 0 or
// an errno-style code and says why in `why`.
#pragma once

#include <string>

// The header box, in points (40 × 20 mm).
constexpr double k_logo_box_width_pt = 40 / 25.4 * 72;
constexpr double k_logo_box_height_pt = 20 / 25.4 * 72;
// Files larger than this are no logo.
constexpr std::size_t k_logo_file_max_bytes = 16u << 20;

struct report_logo {
    std::string png;       // PNG bytes, transparency kept
    double width_pt = 0;   // the size it prints at: its shape, fitted into the box
    double height_pt = 0;
};

// From the file at `path`: ENOENT, EISDIR, EFBIG … when it cannot be read,
// EINVAL when it is not a readable PNG, JPEG or SVG, or holds more than
// 40 million pixels.
int load_report_logo(const std::wstring& path, report_logo& logo, std::string& why);
// The same from the file's bytes.
int read_report_logo(const std::string& bytes, report_logo& logo, std::string& why);
