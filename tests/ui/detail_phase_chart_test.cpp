// The detail window's phase chart and criticality: the pulse density of a
// recording with bursts locked to its mains, drawn in viridis with its key
// and the mains sine, the switch to the scatter and back, the score as a
// number and a bar in its band's colour; screenshots at 50 and 60 Hz in
// English and Chinese.
#include "analysis/density_picture.h"
#include "tests/ui/detail_fixture.h"

#include "ui/criticality_bar.h"
#include "ui/data_detail_widget.h"
#include "ui/phase_pattern_chart.h"

#include <QChart>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <cmath>

namespace {

// Bursts locked to `mains_hz` at `phase` degrees, twice a cycle, over 60
// frames: a surface discharge on its own mains.
recording_plan locked_bursts(int index, double mains_hz, double phase)
{
    recording_plan plan = detail_plan(2, index, 60);
    plan.signal.kind = sample_signal::discharge_narrow;
    plan.signal.frequency = 36000;
    plan.signal.amplitude = 0.8;
    plan.signal.mains_frequency = mains_hz;
    plan.signal.phase = phase;
    plan.signal.background = 0.002;
    return plan;
}

// CIE L* of an sRGB colour.
double lightness(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// Where the plot area of `chart` lies in its own picture.
QRect plot_rect(phase_pattern_chart* chart)
{
    return chart->mapFromScene(chart->chart()->mapRectToScene(chart->chart()->plotArea())).boundingRect();
}

// The picture column of phase `degrees` inside the plot.
int phase_column(const QRect& plot, double degrees)
{
    return plot.left() + int(std::lround(plot.width() * degrees / 360.0));
}

} // namespace

TEST(phase_pattern, viridis_is_perceptually_ordered_and_counts_go_on_a_log_scale)
{
    // Lightness rises steadily from violet to yellow: equal steps of the
    // scale look like equal steps (a rainbow map would turn back).
    double last = -1;
    for (int i = 0; i <= 64; ++i) {
        const double l = lightness(viridis_rgb(i / 64.0));
        EXPECT_GT(l, last) << i;
        if (i > 0) {
            EXPECT_NEAR(l - last, (lightness(viridis_rgb(1.0)) - lightness(viridis_rgb(0.0))) / 64, 0.6) << i;
        }
        last = l;
    }
    EXPECT_TRUE(near_colour(QColor(viridis_rgb(0.0)), QColor(0x44, 0x01, 0x54), 4));
    EXPECT_TRUE(near_colour(QColor(viridis_rgb(0.5)), QColor(0x21, 0x91, 0x8C), 4));
    EXPECT_TRUE(near_colour(QColor(viridis_rgb(1.0)), QColor(0xFD, 0xE7, 0x25), 4));

    EXPECT_DOUBLE_EQ(density_scale_position(0, 999), 0.0);
    EXPECT_DOUBLE_EQ(density_scale_position(999, 999), 1.0);
    EXPECT_NEAR(density_scale_position(9, 99), 0.5, 1e-12);  // log(10) / log(100)
    EXPECT_DOUBLE_EQ(density_scale_position(0, 0), 0.0);

    prpd_density d;
    d.bins = 3;
    d.rows = 2;
    d.counts = {0, 9, 99,   // row 0, the lowest amplitude
                1, 0, 0};
    const QImage image = density_image(d);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 1), viridis_rgb(0.0));   // row 0 is the bottom line
    EXPECT_EQ(image.pixel(2, 1), viridis_rgb(1.0));
    EXPECT_EQ(image.pixel(1, 1), viridis_rgb(128 / 255.0));
    EXPECT_EQ(image.pixel(0, 0), viridis_rgb(std::lround(255 * std::log(2.0) / std::log(100.0)) / 255.0));
    d.counts.pop_back();
    EXPECT_TRUE(density_image(d).isNull());
}

TEST_F(detail_test, phase_chart_draws_the_density_on_the_records_mains_and_switches_to_the_scatter)
{
    std::vector<data_info> records = add_data_set("set_a", {locked_bursts(0, 60, 100)});
    // The data set's mains setting travels in the record the window shows.
    records[0].mains_hz = 60;
    data_detail_widget* window = open(records, 0);
    auto* chart = child<phase_pattern_chart>(window, "prpd_chart_view");
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->density_shown());
    EXPECT_EQ(chart->density().mains_hz, 60);
    EXPECT_EQ(chart->density().cycles, 60);  // the window's 50 frames are one second
    EXPECT_EQ(chart->x_axis()->titleText(), QStringLiteral("Phase (°)"));
    EXPECT_EQ(chart->x_axis()->tickCount(), 5);  // 0, 90, 180, 270, 360
    EXPECT_EQ(chart->x_axis()->min(), 0);
    EXPECT_EQ(chart->x_axis()->max(), 360);
    EXPECT_EQ(log_count("data_detail_widget::update_prpd_pattern 60 60 "), 1);

    QImage picture = chart->grab().toImage();
    const QRect plot = plot_rect(chart);
    ASSERT_GT(plot.width(), 200);
    // The bursts at 100° and 280° are loud: bright cells in the upper half;
    // at 200° (where the faint sine runs in the lower half) nothing reaches
    // past the noise.
    const auto brightest = [&](double degrees) {
        double best = 0;
        const int x = phase_column(plot, degrees);
        for (int y = plot.top() + 2; y < plot.center().y(); ++y)
            best = std::max(best, lightness(picture.pixel(x, y)));
        return best;
    };
    EXPECT_GT(brightest(102), 45);
    EXPECT_GT(brightest(282), 45);
    EXPECT_LT(brightest(200), 25);
    // The key right of the plot: yellow at its top, violet at its bottom.
    const int key_x = plot.right() + 13;
    EXPECT_TRUE(near_colour(picture.pixelColor(key_x, plot.top() + 2), QColor(viridis_rgb(1.0)), 20));
    EXPECT_TRUE(near_colour(picture.pixelColor(key_x, plot.bottom() - 2), QColor(viridis_rgb(0.0)), 20));

    // The switch: the scatter of the last cycles, in the series' blue.
    QTest::mouseClick(child<QToolButton>(chart, "prpd_scatter_button"), Qt::LeftButton);
    EXPECT_FALSE(chart->density_shown());
    EXPECT_TRUE(child<QToolButton>(chart, "prpd_scatter_button")->isChecked());
    EXPECT_GT(chart->drawn_point_count(), 0);
    picture = chart->grab().toImage();
    int blue = 0, yellow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue += near_colour(c, QColor(5, 94, 162), 30);
            yellow += near_colour(c, QColor(viridis_rgb(1.0)), 30);
        }
    EXPECT_GT(blue, 100);
    EXPECT_EQ(yellow, 0);
    QTest::mouseClick(child<QToolButton>(chart, "prpd_density_button"), Qt::LeftButton);
    EXPECT_TRUE(chart->density_shown());

    // The criticality beside the severity: its number, its band's words
    // and colour, which the severity's grade agrees with.
    auto* bar = child<criticality_bar>(window, "criticality_bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->criticality().assessable);
    const int score = bar->criticality().score;
    EXPECT_EQ(criticality_band_of(score).grade, last_grade);
    EXPECT_EQ(bar->number_text(), QString::number(score));
    EXPECT_EQ(bar->description(), QString("%1 of 100 \u2014 %2").arg(score).arg(child<QLineEdit>(window, "input_severity")->text()));
    const QImage bar_picture = bar->grab().toImage();
    EXPECT_TRUE(near_colour(bar_picture.pixelColor(40, bar_picture.height() / 2),
                            QColor(QRgb(criticality_band_of(score).rgb)), 8));
    close(window);

    // The same recording on 50 Hz (the default): no mains synchrony, the
    // bursts drift through the cycle and the finding scores 0.
    std::vector<data_info> again = add_data_set("set_b", {locked_bursts(1, 60, 100)});
    window = open(again, 0);
    chart = child<phase_pattern_chart>(window, "prpd_chart_view");
    EXPECT_EQ(chart->density().mains_hz, 50);
    EXPECT_EQ(child<criticality_bar>(window, "criticality_bar")->number_text(), QStringLiteral("0"));
    close(window);

    // Nothing recorded: not assessable.
    recording_plan quiet = detail_plan(2, 2, 20);
    quiet.signal.kind = sample_signal::silence;
    std::vector<data_info> silent = add_data_set("set_c", {quiet});
    window = open(silent, 0);
    bar = child<criticality_bar>(window, "criticality_bar");
    EXPECT_FALSE(bar->criticality().assessable);
    EXPECT_EQ(bar->number_text(), QStringLiteral("\u2014"));
    EXPECT_EQ(bar->description(), QStringLiteral("Not assessable"));
    close(window);
}

TEST_F(detail_test, screenshots_of_the_density_at_50_and_60_hz)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    screenshot_font font;
    int n = 0;
    for (const QString& suffix : k_screenshot_languages) {
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        for (const int mains : {50, 60}) {
            std::vector<data_info> records =
                add_data_set("set_" + std::to_string(n), {locked_bursts(n, mains, mains == 50 ? 45 : 100)});
            ++n;
            records[0].mains_hz = mains;
            data_detail_widget* window = open(records, 0);
            const QString name = QString("detail_density_%1hz").arg(mains);
            keep_screenshot(window->grab().toImage(), folder.path(), name + suffix);
            auto* chart = child<phase_pattern_chart>(window, "prpd_chart_view");
            keep_screenshot(chart->grab().toImage(), folder.path(), QString("phase_density_%1hz").arg(mains) + suffix);
            QTest::mouseClick(child<QToolButton>(chart, "prpd_scatter_button"), Qt::LeftButton);
            keep_screenshot(chart->grab().toImage(), folder.path(), QString("phase_scatter_%1hz").arg(mains) + suffix);
            EXPECT_EQ(chart->density().mains_hz, mains);
            close(window);
        }
    }
}
