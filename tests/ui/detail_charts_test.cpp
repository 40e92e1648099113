// The detail window's drawing pieces: the waveform envelope against the
// full polyline, and the spectrogram view's axes and image. Rendered by the
// raster engine of the offscreen platform.
#include "tests/ui/ui_test_support.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget_charts.h"

#include <QImage>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

QImage render(QWidget* w)
{
    w->show();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differing_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

TEST(detail_charts, envelope_keeps_first_extremes_and_last_of_each_column_in_order)
{
    // x 0 … 2 over two pixels: ten points in each pixel column.
    QVector<QPointF> points;
    const double ys[] = {0, 5, -3, 1, 2, 0, 0, 0, 0, 4, 1, 1, -7, 1, 9, 1, 1, 1, 1, 2};
    for (int i = 0; i < 20; ++i)
        points.append(QPointF(i * 0.1, ys[i]));
    const QVector<QPointF> out = wave_envelope(points, 0, 2, 0, 2);
    const QVector<QPointF> expected = {points[0], points[1], points[2], points[9],
                                       points[10], points[12], points[14], points[19]};
    EXPECT_EQ(out, expected);
    // Few points per column: drawn as they are.
    EXPECT_EQ(wave_envelope(points, 0, 2, 0, 4), points);
    EXPECT_EQ(wave_envelope(points, 0, 0, 0, 2), points);
}

TEST(detail_charts, envelope_draws_the_same_picture_as_every_point)
{
    // 250 frames of 3840 samples: a decaying tone in noise.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.2);
    QVector<QPointF> points;
    const int n = 960000;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / 192000.0;
        points.append(QPointF(t, 2.5 * std::exp(-t) * std::sin(2 * M_PI * 37 * t) + noise(random)));
    }
    detail_chart chart(nullptr, detail_chart::line_chart, false);
    chart.resize(640, 300);
    chart.set_axes(new QtCharts::QValueAxis, new QtCharts::QValueAxis);
    chart.set_ranges(0, n / 192000.0, -4, 4);
    chart.set_points(points);
    const QImage envelope = render(&chart);
    EXPECT_LT(chart.drawn_point_count(), 4 * 640 + 4);
    chart.set_envelope_enabled(false);
    EXPECT_EQ(chart.drawn_point_count(), n);
    const QImage full = render(&chart);
    // The same pixels, up to the odd one where the rasteriser's segment
    // joins fall differently.
    EXPECT_LT(differing_pixels(envelope, full), envelope.width() * envelope.height() / 5000);
}

TEST(detail_charts, scatter_drawn_by_the_view_looks_as_the_series_own_markers)
{
    // A discharge pattern: two clusters and points on the plot's edges.
    std::mt19937 random(5);
    std::normal_distribution<double> spread(0, 12);
    QVector<QPointF> points;
    for (int i = 0; i < 600; ++i) {
        const double centre = i % 2 ? 90 : 270;
        points.append(QPointF(std::clamp(centre + spread(random), 0.0, 360.0), (i % 37) / 36.0));
    }
    points.append({QPointF(0, 0), QPointF(360, 1.05), QPointF(180, 0.5)});
    const auto make = [] {
        auto* chart = new detail_chart(nullptr, detail_chart::scatter_chart, false);
        chart->resize(460, 220);
        chart->set_axes(new QtCharts::QValueAxis, new QtCharts::QValueAxis);
        chart->set_ranges(0, 360, 0, 1.05);
        return std::unique_ptr<detail_chart>(chart);
    };
    auto drawn = make();
    drawn->set_points(points);
    EXPECT_EQ(drawn->series()->count(), 0);  // no graphics item per point
    auto reference = make();
    reference->series()->replace(points);
    const QImage mine = render(drawn.get());
    const QImage theirs = render(reference.get());
    const int diff = differing_pixels(mine, theirs);
    // Markers land on the same pixels, up to a pixel's rounding of the odd
    // edge; without them the pictures would differ by thousands.
    auto empty = make();
    const int without = differing_pixels(render(empty.get()), theirs);
    EXPECT_GT(without, 2000);
    EXPECT_LT(diff, without / 50) << diff << " of " << without;
}

TEST(detail_charts, spectrogram_view_draws_the_image_inside_its_axes)
{
    colormap_label view(nullptr, 96000, 5000);
    EXPECT_EQ(view.time_start(), 0.0);
    EXPECT_EQ(view.time_end(), 1.0);
    EXPECT_EQ(view.freq_bottom(), 5000.0);
    EXPECT_EQ(view.freq_top(), 96000.0);
    view.resize(405, 254);
    QImage red(8, 4, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    view.update_stft(red, 8, 4, 0.5, 1.5, 1000, 20000);
    EXPECT_EQ(view.time_start(), 0.5);
    EXPECT_EQ(view.freq_top(), 20000.0);
    const QImage shown = render(&view);
    // The plot rectangle is 65 px from the left, 12 from the top, 320 x 200.
    EXPECT_EQ(QColor(shown.pixel(65 + 160, 12 + 100)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(67, 14)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shown.pixel(30, 112)), QColor(255, 0, 0));
    view.clear_image();
    EXPECT_TRUE(view.image().isNull());
    EXPECT_NE(QColor(render(&view).pixel(65 + 160, 12 + 100)), QColor(255, 0, 0));
}
