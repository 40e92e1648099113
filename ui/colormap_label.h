// The detail window's spectrogram view: draws the processor's RGB image
// scaled into a plot rectangle with five-tick time and frequency axes
// (time in seconds, frequency in kHz) and their titles, and beside it the
// colour bar of the image's levels in dB with round ticks. It only scales
// and draws: the image is computed in the processor's thread. GUI thread
// only.
#pragma once

#include <QImage>
#include <QWidget>

#include <cmath>

class colormap_label : public QWidget {
    Q_OBJECT
public:
    // The initial frequency axis runs from freq_bottom (Hz, lower edge) to
    // freq_top (upper edge); the time axis from 0 to 1 s.
    colormap_label(QWidget* parent, double freq_top, double freq_bottom);
    ~colormap_label() override;

    const QImage& image() const { return image_; }
    double time_start() const { return t0_; }
    double time_end() const { return t1_; }
    double freq_bottom() const { return f0_; }
    double freq_top() const { return f1_; }

    double level_low() const { return low_db_; }
    double level_high() const { return high_db_; }
    bool levels_above_floor() const { return above_floor_; }

    // Fills the view white: no image, axes kept.
    void clear_image();
    // A vertical line at `seconds` of the time axis (none when NaN or
    // outside the axis): where the sound heard now lies.
    void set_cursor_time(double seconds);
    double cursor_time() const { return cursor_; }
    // The x pixel of the cursor line, -1 when none is drawn.
    int cursor_x() const;

public slots:
    // Takes a copy of the image (RGB888, width columns by height rows), the
    // time range t0 … t1 (s) and the frequency range f0 (bottom) … f1 (top)
    // in Hz, and repaints.
    void update_stft(QImage image, int width, int height, double t0, double t1, double f0, double f1);
    // The colour scale of the next image: low_db … high_db, the image's own
    // levels or a span above its noise floor.
    void set_levels(double low_db, double high_db, bool above_floor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw_colour_bar(QPainter& painter, const QRect& plot);

    QImage image_;
    double low_db_ = 0;
    double high_db_ = 0;
    bool above_floor_ = false;
    bool has_levels_ = false;
    double t0_ = 0;
    double t1_ = 1.0;
    double f0_ = 0;
    double f1_ = 0;
    double cursor_ = std::nan("");
};
