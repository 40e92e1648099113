// Feeds arbitrary bytes to the company-logo reader as a logo file, and stops
// on an accepted logo outside what the reader promises: PNG bytes, a size
// inside the 40 × 20 mm box.
#include "report/picture_size.h"
#include "report/report_logo.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QGuiApplication* g_app = nullptr;

} // namespace

// fontconfig (2.14) keeps its font cache for the life of the process and
// never frees it at exit; that is not a leak of the reader's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // An SVG's text needs the fonts of a GUI application; no screen is
    // used. It lives as long as the process (the offscreen platform of Qt
    // 5.15 does not free its screen when the application goes).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    g_app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    report_logo logo;
    std::string why;
    if (read_report_logo(std::string(reinterpret_cast<const char*>(data), size), logo, why) != 0)
        return 0;
    picture_info info;
    const bool png = read_picture_info(reinterpret_cast<const unsigned char*>(logo.png.data()), logo.png.size(), info) &&
                     std::strcmp(info.extension, "png") == 0;
    if (!png || !(logo.width_pt > 0) || !(logo.height_pt > 0) || logo.width_pt > k_logo_box_width_pt + 1e-6 ||
        logo.height_pt > k_logo_box_height_pt + 1e-6)
        __builtin_trap();
    return 0;
}
