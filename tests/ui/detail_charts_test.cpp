// The detail window's drawing pieces: the waveform envelope against the
// full polyline, and the spectrogram view's axes and image. Rendered by the
// raster engine of the offscreen platform.
#include "tests/ui/ui_test_support.h"
#include "analysis/spectrogram.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget_charts.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <limits>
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

    // Zoomed into the middle tenth: the envelope of the points in view
    // still draws what every point draws, the edges included (points
    // outside the view must not fold into the edge columns).
    chart.zoom_x(0.1, n / 192000.0 / 2);
    const QImage full_zoomed = render(&chart);
    chart.set_envelope_enabled(true);
    EXPECT_LT(chart.drawn_point_count(), 4 * 640 + 8);
    const QImage envelope_zoomed = render(&chart);
    // Folding them in loses the first and last columns' own extremes: 75
    // pixels apart here, against about 40 for the rasteriser's joins.
    EXPECT_LT(differing_pixels(envelope_zoomed, full_zoomed), 60);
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

namespace {

// A spectrum-like line chart of 1001 points, 0 … 1000 Hz, with its units.
std::unique_ptr<detail_chart> spectrum_chart(QVector<QPointF>& points)
{
    points.clear();
    for (int i = 0; i <= 1000; ++i)
        points.append(QPointF(i, 40 + 20 * std::sin(i / 50.0)));
    auto chart = std::make_unique<detail_chart>(nullptr, detail_chart::line_chart, false);
    chart->resize(640, 300);
    chart->set_axes(new QtCharts::QValueAxis, new QtCharts::QValueAxis);
    chart->set_value_units(QStringLiteral("Hz"), QStringLiteral("dB"));
    chart->set_ranges(0, 1000, 15, 65);
    chart->set_points(points);
    render(chart.get());
    return chart;
}

// The view position of the value x (at mid-height of the plot).
QPoint view_pos(detail_chart& chart, double x)
{
    const QPointF at = chart.chart()->mapToPosition(QPointF(x, 40), chart.series());
    return chart.mapFromScene(chart.chart()->mapToScene(at));
}

void wheel(detail_chart& chart, const QPoint& pos, int notches)
{
    QWheelEvent event(QPointF(pos), QPointF(chart.mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart.viewport(), &event);
}

} // namespace

TEST(detail_charts, line_charts_zoom_by_wheel_and_drag_within_the_series_and_reset)
{
    QVector<QPointF> points;
    auto chart = spectrum_chart(points);
    QtCharts::QValueAxis* x = chart->x_axis();

    // Two notches up at 250 Hz: the span shrinks to 1 / 1.25² and 250 Hz
    // stays under the cursor.
    wheel(*chart, view_pos(*chart, 250), 2);
    EXPECT_NEAR(x->max() - x->min(), 1000 / 1.5625, 1e-6);
    EXPECT_NEAR((250 - x->min()) / (x->max() - x->min()), 0.25, 0.01);
    const int zoomed_points = chart->drawn_point_count();
    EXPECT_LT(zoomed_points, int(points.size()));

    // Far out again: never beyond the series.
    wheel(*chart, view_pos(*chart, 900), -20);
    EXPECT_EQ(x->min(), 0.0);
    EXPECT_EQ(x->max(), 1000.0);

    // A drag from 200 to 600 Hz shows that band; a double click all.
    const QPoint from = view_pos(*chart, 200), to = view_pos(*chart, 600);
    QTest::mousePress(chart->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->viewport(), &move);
    QTest::mouseRelease(chart->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(x->min(), 200, 5);
    EXPECT_NEAR(x->max(), 600, 5);
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, view_pos(*chart, 400));
    EXPECT_EQ(x->min(), 0.0);
    EXPECT_EQ(x->max(), 1000.0);

    // The narrowest zoom is a ten-thousandth of the series.
    for (int i = 0; i < 10; ++i)
        chart->zoom_x(0.01, 500);
    EXPECT_NEAR(x->max() - x->min(), 0.1, 1e-9);
}

TEST(detail_charts, the_value_under_the_cursor_and_round_ticks)
{
    QVector<QPointF> points;
    auto chart = spectrum_chart(points);
    QMouseEvent over(QEvent::MouseMove, QPointF(view_pos(*chart, 400.2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart->viewport(), &over);
    // The nearest point (a pixel spans 1.5 Hz here), one decimal finer
    // than the axes.
    const QString text = chart->readout_text();
    const int shown = text.section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_LE(std::abs(shown - 400), 1) << text.toStdString();
    EXPECT_EQ(text, QString::number(shown) + QStringLiteral(".0 Hz, ") +
                        QString::number(points[shown].y(), 'f', 1) + QStringLiteral(" dB"));
    // Off the plot: no value.
    QMouseEvent off(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->viewport(), &off);
    EXPECT_TRUE(chart->readout_text().isEmpty());

    // A value that is not finite reads "—".
    points[shown].setY(std::numeric_limits<double>::quiet_NaN());
    chart->set_points(points);
    QCoreApplication::sendEvent(chart->viewport(), &over);
    EXPECT_TRUE(chart->readout_text().endsWith(QStringLiteral(", \u2014"))) << chart->readout_text().toStdString();

    struct tick_case { double lo, hi; double step; const char* format; };
    const tick_case cases[] = {{0, 1000, 200, "%.0f"}, {-0.0123, 0.0123, 0.005, "%.3f"}, {0, 1.0, 0.2, "%.1f"}};
    for (const tick_case& c : cases) {
        SCOPED_TRACE(c.hi);
        chart->set_ranges(c.lo, c.hi, c.lo, c.hi);
        QtCharts::QValueAxis* x = chart->x_axis();
        EXPECT_EQ(x->tickType(), QtCharts::QValueAxis::TicksDynamic);
        EXPECT_NEAR(x->tickInterval(), c.step, 1e-12);
        EXPECT_EQ(x->labelFormat(), QString::fromLatin1(c.format));
        // The anchor is a round value inside the range.
        EXPECT_NEAR(std::remainder(x->tickAnchor(), c.step), 0, 1e-9);
        EXPECT_GE(x->tickAnchor(), c.lo - 1e-12);
    }
}

TEST(detail_charts, spectrogram_colour_bar_shows_the_levels_beside_the_image)
{
    colormap_label view(nullptr, 96000, 5000);
    view.resize(460, 218);
    QImage red(8, 4, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    view.set_levels(-42.5, 17.25, false);
    view.update_stft(red, 8, 4, 0, 1, 5000, 96000);
    EXPECT_EQ(view.toolTip(), QStringLiteral("Colour scale: -42.5 to 17.3 dB"));
    const QImage shown = render(&view);
    // The bar right of the plot: the map's top entry at its top, its
    // lowest at its bottom (plot 12 … 175 high, bar 8 px right of it).
    const unsigned char* map = stft_colormap();
    const auto map_index = [map](QRgb c) {
        int best = 0, best_d = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const int d = std::abs(qRed(c) - map[3 * i]) + std::abs(qGreen(c) - map[3 * i + 1]) +
                          std::abs(qBlue(c) - map[3 * i + 2]);
            if (d < best_d)
                best = i, best_d = d;
        }
        return best;
    };
    const int bar_x = 460 - 64 + 8 + 5;
    EXPECT_GE(map_index(shown.pixel(bar_x, 13)), 250);
    EXPECT_LE(map_index(shown.pixel(bar_x, 218 - 42 - 1)), 5);
    // The image still ends left of the bar.
    EXPECT_EQ(QColor(shown.pixel(460 - 64 - 2, 100)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shown.pixel(460 - 64 + 4, 100)), QColor(255, 0, 0));

    view.set_levels(0, 80, true);
    EXPECT_TRUE(view.levels_above_floor());
    EXPECT_EQ(view.toolTip(), QStringLiteral("Colour scale: 0 to 80 dB above the noise floor"));
    view.clear_image();
    EXPECT_TRUE(view.toolTip().isEmpty());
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
