// The picture widget of the preview items and of the detail window's
// thumbnails: one QImage, drawn stretched over the whole widget (mode 0) or
// fitted and centred (mode 2). The image is rescaled only when the drawing
// rectangle changes, so repaints of a full preview page stay cheap. Loading
// can decode a JPEG straight at the size it is shown. GUI thread only; a
// picture that does not load leaves the widget empty, never an error.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

class mywidget : public QWidget {
    Q_OBJECT
public:
    enum draw_mode { stretch = 0, fit = 2 };

    explicit mywidget(QWidget* parent = nullptr, int mode = stretch);

    int mode() const { return mode_; }

    const QImage& image() const { return image_; }
    // Size of the picture as stored, before any decode-time scaling; empty
    // while there is no image.
    QSize source_size() const { return source_size_; }

    // Load from a file or from encoded bytes. With `decode_width` > 0 a
    // wider picture is decoded at that width (proportions kept), which for
    // JPEG costs a fraction of a full decode. False when nothing could be
    // decoded; the widget is then empty.
    bool load_image(const QString& path, int decode_width = 0);
    bool load_image_data(const unsigned char* data, int size, int decode_width = 0);
    void set_image(const QImage& image);
    // Paints the whole image in grey 240 and redraws.
    void fill_grey();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect drawing_rect() const;

    QImage image_;
    QSize source_size_;
    int mode_;
    // The image scaled for the last drawing rectangle.
    QImage scaled_;
    QRect last_rect_;
};
