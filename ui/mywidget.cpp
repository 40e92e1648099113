/*
 * Holds one picture and paints it stretched or fitted, rescaling only when the cached copy no
 * longer matches the target. A load goes through decoding to set_image, which replaces image_ and
 * drops scaled_; the next paintEvent takes its target from drawing_rect and rebuilds scaled_ from
 * image_. Code that changes image_ must clear scaled_ too, or the old picture stays on screen.
 */
#include "ui/mywidget.h"

#include "recording/recording_files.h"
#include "ui/preview_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

mywidget::mywidget(QWidget* parent, int mode)
    : QWidget(parent)
    , mode_(mode)
{
    // Qt then skips erasing the background, so paintEvent has to fill whatever the picture does
    // not cover.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool mywidget::load_image(const QString& path, int decode_width)
{
    // Read through the recording reader's rules, not by QImageReader's
    // own open: a FIFO in the place of the photo would hold the window.
    std::string bytes;
    if (read_picture_file(path.toStdWString(), bytes, "mywidget::load_image") != 0) {
        set_image(QImage());
        return false;
    }
    return load_image_data(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                           decode_width);
}

bool mywidget::load_image_data(const unsigned char* data, int size, int decode_width)
{
    preview_picture picture;
    const bool decoded = decode_picture(data, size, decode_width, picture);
    set_image(picture.image);
    // Must follow set_image, which resets source_size_ to the decoded size. A 4000 x 3000 photo
    // decoded to 400 x 300 still reports 4000 x 3000.
    if (decoded)
        source_size_ = picture.source;
    return decoded;
}

void mywidget::set_image(const QImage& image)
{
    image_ = image;
    source_size_ = image.isNull() ? QSize() : image.size();
    scaled_ = QImage();
    update();
}

void mywidget::fill_grey()
{
    image_.fill(QColor(240, 240, 240));
    scaled_ = QImage();
    update();
}

// In fit mode this divides by the image's sides, so paintEvent rules out an empty image first. A
// 400 x 400 picture in a 200 x 100 widget gets scale min(0.5, 0.25) = 0.25, hence 100 x 100 at
// (50, 0).
QRect mywidget::drawing_rect() const
{
    if (mode_ != fit)
        return rect();
    const double scale = std::min(double(width()) / image_.width(), double(height()) / image_.height());
    const int w = static_cast<int>(std::floor(image_.width() * scale));
    const int h = static_cast<int>(std::floor(image_.height() * scale));
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void mywidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) {
        // An opaque widget that draws nothing would show stale pixels.
        if (opaque)
            painter.fillRect(rect(), palette().window());
        return;
    }
    const QRect target = drawing_rect();
    if (opaque && target != rect())
        painter.fillRect(rect(), palette().window());
    // Rounding down can leave no height: a 1000 x 1 picture at scale 0.2 gives 0.
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    if (scaled_.isNull() || target != last_rect_ || !qFuzzyCompare(scaled_.devicePixelRatio(), ratio)) {
        // Scaled in device pixels: at ratio 1.5 a target 200 wide becomes 300 pixels, and the
        // ratio set on scaled_ makes it draw 200 wide again.
        const QSize pixels(static_cast<int>(std::lround(target.width() * ratio)),
                           static_cast<int>(std::lround(target.height() * ratio)));
        scaled_ = image_.size() == pixels ? image_
                                          : image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(ratio);
        last_rect_ = target;
    }
    painter.drawImage(target.topLeft(), scaled_);
}
