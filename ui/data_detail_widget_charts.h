// The chart views of the detail window: one series on two value axes in a
// bordered view. A line chart with many more points than plot pixels draws
// the per-pixel-column envelope of its points (first, lowest, highest and
// last point of each column, in their order), which rasterises to the same
// picture as the full polyline at a fraction of the cost; the full points
// are kept and the envelope is rebuilt when the plot area changes width.
// A scatter chart draws its points itself over the plot area, one copy of
// a cached marker image per point, instead of one graphics item per point;
// the markers look as the series' own would. Line charts label their axes
// with round 1-2-5 ticks, zoom in time or frequency with the wheel or a
// drag (the right button or a double click shows the whole series again)
// and show the value of the point under the cursor. Line series are drawn
// with OpenGL only where a context can be created, else by the raster
// engine. GUI thread only.
#pragma once

#include <QChartView>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <vector>

class QGraphicsSimpleTextItem;

namespace QtCharts {
class QValueAxis;
class QXYSeries;
} // namespace QtCharts

// Whether this process can create an OpenGL context (asked once).
bool opengl_drawing_available();

// The points to draw for `points` (ascending x) when x0 … x1 spans the
// device pixels pixel_left … pixel_left + pixel_width: for each pixel
// column its first, minimum, maximum and last point in their original
// order, without repeats. A series with no more than four points per
// column is returned as it is.
QVector<QPointF> wave_envelope(const QVector<QPointF>& points, double x0, double x1, double pixel_left,
                               double pixel_width);

class detail_chart : public QtCharts::QChartView {
    Q_OBJECT
public:
    enum kind { line_chart, scatter_chart };
    detail_chart(QWidget* parent, kind k, bool use_opengl);

    // Takes ownership of both axes and attaches the series to them.
    void set_axes(QtCharts::QValueAxis* x, QtCharts::QValueAxis* y);
    QtCharts::QValueAxis* x_axis() const { return x_axis_; }
    QtCharts::QValueAxis* y_axis() const { return y_axis_; }
    QtCharts::QXYSeries* series() const { return series_; }

    // The whole series' ranges: shown at once, and the bounds of zooming.
    void set_ranges(double x0, double x1, double y0, double y1);
    // The units of the value shown under the cursor ("Hz", "dB"; empty for
    // none).
    void set_value_units(const QString& x_unit, const QString& y_unit);
    // Zooming (line charts): the x range shrinks by `factor` (< 1 zooms in)
    // about the value `centre`, within the whole range; reset shows it all.
    void zoom_x(double factor, double centre);
    void reset_zoom();
    // The value under the cursor as shown ("1000 Hz, 60.2 dB"); empty when
    // the cursor is off the plot.
    QString readout_text() const;
    // Keeps the points and draws them (or their envelope, line charts).
    void set_points(const QVector<QPointF>& points);
    const QVector<QPointF>& points() const { return points_; }
    // Points handed to the series: the envelope or all of them.
    int drawn_point_count() const;
    // Draws every point even when an envelope would do (for comparisons).
    void set_envelope_enabled(bool on);

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void redraw();
    // Round ticks for the axis's current range, as many as its length in
    // the plot leaves room for.
    void apply_round_ticks(QtCharts::QValueAxis* axis);
    void set_axis_range(QtCharts::QValueAxis* axis, double lo, double hi);
    void show_readout(const QPointF& view_pos);
    // The scatter marker drawn with the point at this sub-pixel phase.
    const QImage& marker(int phase_x, int phase_y);
    double marker_shift() const;
    // The side of a marker image in pixels, the point at its centre.
    int marker_side() const;
    // The plot area in device pixels.
    QRectF plot_pixels() const;

    kind kind_;
    QtCharts::QValueAxis* x_axis_ = nullptr;
    QtCharts::QValueAxis* y_axis_ = nullptr;
    QtCharts::QXYSeries* series_ = nullptr;
    QVector<QPointF> points_;
    QRectF drawn_pixels_;
    bool envelope_ = true;
    double full_x0_ = 0, full_x1_ = 0;
    QString x_unit_, y_unit_;
    QGraphicsSimpleTextItem* readout_ = nullptr;
    std::vector<QImage> markers_;
    qreal marker_ratio_ = 0;
};
