/*
 * Turns a logo file into PNG bytes and the size in points it prints at. Kind, shape and pixel
 * count are checked from the header before the picture is decoded, then the print size is fitted
 * into the logo box and the pixels are brought down to it. Both functions return 0 or an errno
 * value with the reason in `why`, and leave `logo` empty unless they return 0.
 */
#include "report/report_logo.h"

#include "core/regular_file.h"
#include "core/text_convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Pixels per point the logo is stored at: 300 dpi, a print's resolution.
constexpr double k_logo_pixels_per_point = 300.0 / 72.0;
// At 4 bytes a pixel this is about 160 MB once decoded.
constexpr double k_logo_pixel_limit = 40e6;

int refuse(std::string& why, const std::string& reason)
{
    why = reason;
    return EINVAL;
}

} // namespace

int read_report_logo(const std::string& bytes, report_logo& logo, std::string& why)
{
    logo = report_logo();
    // Shares the bytes without a copy, so `bytes` has to stay unchanged while the reader works.
    QByteArray data = QByteArray::fromRawData(bytes.data(), int(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const bool svg = format == "svg";
    if (!svg && format != "png" && format != "jpeg")
        return refuse(why, "not a PNG, JPEG or SVG picture");
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A photo stored on its side prints upright: its shape is the turned one.
    const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    if (turned)
        size.transpose();
    if (!size.isValid() || size.isEmpty())
        return refuse(why, "the picture has no size");
    // Multiplied as doubles, since the product of two large int sides could overflow.
    if (double(size.width()) * double(size.height()) > k_logo_pixel_limit)
        return refuse(why, "the picture has more than 40 million pixels");

    // The size it prints at: its shape, as large as the box allows.
    const double aspect = double(size.width()) / double(size.height());
    // Full width is tried first. In a box of, say, 120 × 40 points a 2:1 picture would be 60 high,
    // so it becomes 80 × 40.
    double width_pt = k_logo_box_width_pt, height_pt = k_logo_box_width_pt / aspect;
    if (height_pt > k_logo_box_height_pt) {
        height_pt = k_logo_box_height_pt;
        width_pt = k_logo_box_height_pt * aspect;
    }
    const QSize wanted(std::max(1, int(std::lround(width_pt * k_logo_pixels_per_point))),
                       std::max(1, int(std::lround(height_pt * k_logo_pixels_per_point))));
    // A drawing is rendered at the size it prints at; a photo is read
    // whole and only ever shrunk.
    if (svg || (!turned && size.width() > wanted.width() && reader.supportsOption(QImageIOHandler::ScaledSize)))
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull())
        return refuse(why, "the picture cannot be decoded: " + reader.errorString().toStdString());
    // Shrinks what the reader did not scale, such as a turned photo: the reader scales before it
    // rotates, while `wanted` is the upright size. The aspect ratio can be ignored because
    // `wanted` already has it.
    if (image.width() > wanted.width())
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    QImageWriter writer(&sink, "png");
    if (!writer.write(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)))
        return refuse(why, "the picture cannot be written as PNG: " + writer.errorString().toStdString());
    logo.png.assign(png.constData(), std::size_t(png.size()));
    logo.width_pt = width_pt;
    logo.height_pt = height_pt;
    return 0;
}

int load_report_logo(const std::wstring& path, report_logo& logo, std::string& why)
{
    // Cleared here too, because a failed read returns before read_report_logo would do it.
    logo = report_logo();
    std::string bytes;
    const int ret = read_regular_file(utf8_from_wide(path), k_logo_file_max_bytes, bytes, "load_report_logo");
    if (ret != 0) {
        why = ret == EFBIG ? "larger than 16 MiB" : std::strerror(ret);
        return ret;
    }
    return read_report_logo(bytes, logo, why);
}
