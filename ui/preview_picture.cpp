#include "ui/preview_picture.h"

#include "core/file_ops.h"
#include "recording/data_frame.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cmath>

bool decode_picture(const unsigned char* data, int size, int decode_width, preview_picture& out)
{
    out = preview_picture();
    if (!data || size <= 0)
        return false;
    // The bytes stay the caller's; the reader only needs them while it runs.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    if (decode_width > 0 && stored.isValid() && stored.width() > decode_width) {
        const int height = std::max(1, static_cast<int>(std::lround(double(stored.height()) * decode_width /
                                                                     stored.width())));
        reader.setScaledSize(QSize(decode_width, height));
    }
    if (!reader.read(&out.image)) {
        out = preview_picture();
        return false;
    }
    out.source = stored.isValid() ? stored : out.image.size();
    return true;
}

preview_picture decode_preview_picture(const data_info& record, int decode_width)
{
    preview_picture picture;
    const std::wstring& folder = record.data_path;
    if (folder.empty())
        return picture;
    // The grab photo follows the naming of Data.dat: both prefixed with
    // "<dir_name>_" in older recordings, both plain otherwise.
    const std::wstring prefixed_data = prefixed_file_path(folder, record.dir_name, k_data_file_name);
    const bool prefixed = !record.dir_name.empty() && path_exists(prefixed_data);
    const std::wstring data_file = prefixed ? prefixed_data : join_path(folder, k_data_file_name);
    const std::wstring grab_file = prefixed ? prefixed_file_path(folder, record.dir_name, k_grab_file_name)
                                            : join_path(folder, k_grab_file_name);
    if (path_exists(grab_file)) {
        // Read through the recording reader's rules: a FIFO in the place of
        // the photo must not hold the loader.
        std::string bytes;
        if (read_picture_file(grab_file, bytes, "decode_preview_picture") == 0)
            decode_picture(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                           decode_width, picture);
        return picture;
    }
    int count = 1;
    bool end_of_file = false;
    std::vector<data_frame> frames;
    data_info header;
    if (read_data_frames(data_file, 0, count, frames, header, end_of_file) == 0 && !frames.empty()) {
        // The frame's own picture; family 0 may carry only the camera's.
        const std::vector<unsigned char>& jpeg =
            frames[0].frame_jpeg.empty() ? frames[0].camera_jpeg : frames[0].frame_jpeg;
        decode_picture(jpeg.data(), static_cast<int>(jpeg.size()), decode_width, picture);
    }
    return picture;
}

preview_picture_loader::preview_picture_loader() : jobs_(this, QThread::LowPriority, "preview_pictures")
{
    qRegisterMetaType<preview_picture>("preview_picture");
    qRegisterMetaType<data_info>("data_info");
}

preview_picture_loader::~preview_picture_loader()
{
    generation_ = -1;
    jobs_.stop();
}

void preview_picture_loader::request(int generation, int index, const data_info& record, int decode_width)
{
    // A request of an older generation is dropped unread, and so is its
    // picture when the generation changed while it was decoded.
    jobs_.run(
        [this, generation, record, decode_width] {
            return generation == generation_ ? decode_preview_picture(record, decode_width) : preview_picture();
        },
        [this, generation, index](preview_picture picture) {
            if (generation == generation_)
                emit loaded(generation, index, picture);
        });
}
