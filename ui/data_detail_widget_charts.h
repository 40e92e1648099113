// The chart views of the detail window: one series on two value axes in a
// bordered view. A line chart with many more points than plot pixels draws
// the per-pixel-column envelope of its points (first, lowest, highest and
// last point of each column, in their order), which rasterises to the same
// picture as the full polyline at a fraction of the cost; the full points
// are kept and the envelope is rebuilt when the plot area changes width.
// A scatter chart draws its points itself over the plot area, one copy of
// a cached marker image per point, instead of one graphics item per point;
// the markers look as the series' own would. Line series are drawn with
// OpenGL only where a context can be created, else by the raster engine.
// GUI thread only.
#pragma once

#include <QChartView>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <vector>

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

    void set_ranges(double x0, double x1, double y0, double y1);
    // Keeps the points and draws them (or their envelope, line charts).
    void set_points(const QVector<QPointF>& points);
    const QVector<QPointF>& points() const { return points_; }
    // Points handed to the series: the envelope or all of them.
    int drawn_point_count() const;
    // Draws every point even when an envelope would do (for comparisons).
    void set_envelope_enabled(bool on);

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void redraw();
    // The scatter marker drawn with the point at this sub-pixel phase.
    const QImage& marker(int phase_x, int phase_y);
    double marker_shift() const;
    // The plot area in device pixels.
    QRectF plot_pixels() const;

    kind kind_;
    QtCharts::QValueAxis* x_axis_ = nullptr;
    QtCharts::QValueAxis* y_axis_ = nullptr;
    QtCharts::QXYSeries* series_ = nullptr;
    QVector<QPointF> points_;
    QRectF drawn_pixels_;
    bool envelope_ = true;
    std::vector<QImage> markers_;
    qreal marker_ratio_ = 0;
};
