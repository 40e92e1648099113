// The detail window's picture area: the recording's picture or video frame
// drawn stretched over the whole widget, and for sound recordings a strip
// of six frame thumbnails along its bottom edge, between buttons that move
// the analysis window six frames back or on. A pressed thumbnail moves the
// window to that frame (its position 0 … 5). GUI thread only.
#pragma once

#include <QImage>
#include <QWidget>

class QPushButton;
class mywidget;

class previw_label : public QWidget {
    Q_OBJECT
public:
    static constexpr int k_thumbnails = 6;

    explicit previw_label(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void set_image(const QImage& image);
    // Thumbnail i (0 … 5); other indexes are ignored.
    void set_thumbnail(int index, const QImage& image);
    const QImage& thumbnail(int index) const;
    // Empties the picture and every thumbnail.
    void clear_pictures();

    void set_strip_visible(bool on);
    bool strip_visible() const { return strip_visible_; }

signals:
    // Frames to move the analysis window by: -6, +6 or a thumbnail's position.
    void move_frame_offset(int n);

public slots:
    // The left or right button (the sender) was pressed.
    void left_right_data_btn_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_strip();

    QImage image_;
    QWidget* strip_ = nullptr;
    QPushButton* left_ = nullptr;
    QPushButton* right_ = nullptr;
    mywidget* thumbnails_[k_thumbnails] = {};
    bool strip_visible_ = true;
};
