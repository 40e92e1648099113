// The report chart renderer and the chart hand-shake, on real Qt Charts
// under the offscreen platform.
#include "analysis/density_picture.h"
#include "core/log.h"
#include "report/report_chart_exchange.h"
#include "report/report_chart_cells.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "tests/support/test_home.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Compares red, green and blue each on its own and ignores alpha. The bound is strict, so a
// tolerance of 12 accepts a difference of 11 but not 12, and a tolerance of 0 matches nothing.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
           std::abs(a.blue() - b.blue()) < tolerance;
}

// Pixels within `tolerance` of `colour` inside `area` (the whole image
// when empty).
int pixels_near(const QImage& image, const QColor& colour, int tolerance, QRect area = QRect())
{
    // A default QRect is empty, so callers that leave the area out count over the whole image. The
    // loops below run to bottom() and right() inclusive, because QRect's edges name the last row
    // and column inside it.
    if (area.isEmpty())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++n;
    return n;
}

// Counts pixels close to the blue the tests take for the spectrum line. The tolerance of 40 is
// wide but still keeps the grey note out: its red of 96 is 91 away from 5.
int series_pixels(const QImage& image)
{
    return pixels_near(image, QColor(5, 94, 162), 40);
}

// Pixels of the grey "No signal" note in the middle of the picture, where
// no axis text is.
int note_pixels(const QImage& image)
{
    // The box runs from 30% to 70% of each side. Each product is formed before the division, since
    // 3 / 10 alone would be 0 in integers.
    const QRect middle(image.width() * 3 / 10, image.height() * 3 / 10, image.width() * 2 / 5, image.height() * 2 / 5);
    return pixels_near(image, QColor(96, 96, 96), 12, middle);
}

// A wavy line of 183 points, 500 Hz apart, with levels between 30 and 50 dB. That stays inside the
// range of 25 to 55 which most tests pass with it, so the whole line can be drawn.
QVector<QPointF> spectrum_points()
{
    QVector<QPointF> points;
    for (int f = 5000; f <= 96000; f += 500)
        points.append(QPointF(f, 40 + 10 * std::sin(f / 7000.0)));
    return points;
}

// What the detail processor sends for a silent recording: a flat line at
// its floor and an empty level range.
QVector<QPointF> silent_points()
{
    QVector<QPointF> points;
    for (int f = 5000; f <= 96000; f += 500)
        points.append(QPointF(f, 0));
    return points;
}

// A pattern of 25 cycles: every phase bin's peak in the lowest row, but
// for bins 40–55 (75°–105°), whose peaks sit 20 times in row 48.
prpd_density cluster_density()
{
    // With 192 bins a bin is 1.875° wide, so bin 40 starts at 75° and bin 55 ends at 105°. The
    // counts are stored row after row from the lowest, which puts a cell at row * bins + bin.
    prpd_density d;
    d.mains_hz = 60;
    d.bins = 192;
    d.rows = 64;
    d.cycles = 25;
    d.counts.assign(std::size_t(d.bins) * std::size_t(d.rows), 0);
    for (int bin = 0; bin < d.bins; ++bin) {
        const bool clustered = bin >= 40 && bin <= 55;
        // Each bin's counts add up to the 25 cycles: 25 in row 0, or 5 there and 20 in row 48.
        d.counts[std::size_t(bin)] = clustered ? 5 : 25;
        if (clustered)
            d.counts[std::size_t(48 * d.bins + bin)] = 20;
    }
    return d;
}

// An assessable finding with this score and the other fields at their defaults. A
// default-constructed discharge_criticality serves as the counterpart that is not assessable.
discharge_criticality scored(int score)
{
    discharge_criticality c;
    c.assessable = true;
    c.score = score;
    return c;
}

// Fills both charts with values far from a silent recording's: other frequency and level ranges, a
// line lifted by 60 dB to between 90 and 110, and a pattern. Whatever a reused plot fails to clear
// then shows in its next pictures.
void loud_charts(report_plot_obj& plot)
{
    QVector<QPointF> loud = spectrum_points();
    for (QPointF& p : loud)
        p.ry() += 60;
    plot.update_wave_fft(loud, 12000, 48000, 95, 115);
    plot.update_prpd_pattern(cluster_density(), scored(88));
    plot.update_wave_prpd({}, 0, 0, 0, 0, 1, 3, 90);
}

// The box of the columns and rows that hold many pixels of exactly
// `colour`: a plot area filled with it, not the few of a colour key's end.
QRect box_of(const QImage& image, QRgb colour)
{
    // Works in two passes: count the matches of each column and row, then join the crossings of
    // those with enough of them. The two thresholds, 20 in a column and 100 in a row, must both
    // hold, so a narrow strip of the colour cannot stretch the box. Alpha is masked off.
    std::vector<int> columns(std::size_t(image.width()), 0), rows(std::size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                ++columns[std::size_t(x)];
                ++rows[std::size_t(y)];
            }
    // Starts as a null rectangle, which |= replaces with the first pixel's. It stays empty when no
    // crossing qualifies, and the tests read that as no pattern drawn.
    QRect box;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (columns[std::size_t(x)] >= 20 && rows[std::size_t(y)] >= 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(report_plot, pictures_have_their_cells_aspect_at_print_resolution)
{
    struct cell_case { bool leak; double height_pt; };
    for (const cell_case c : {cell_case{false, k_discharge_chart_height_pt}, cell_case{true, k_leak_chart_height_pt}}) {
        SCOPED_TRACE(c.leak);
        report_plot_obj plot;
        // The flag given here selects the report kind, and with it the spectrum's height, so it
        // has to come before the pictures are taken.
        plot.begin_recording(c.leak);
        plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
        const QImage spectrum = plot.spectrum_image();
        const QImage prpd = plot.prpd_image();
        // Width and height each at 200 dpi or more for the cell's points,
        // and the same shape as the cell to within a pixel.
        EXPECT_GE(spectrum.width(), 200 * k_report_chart_width_pt / 72);
        // A point is 1/72 inch: a cell 80 pt high needs 200 × 80 / 72, so at least 223 whole
        // pixels.
        EXPECT_GE(spectrum.height(), 200 * c.height_pt / 72);
        EXPECT_NEAR(spectrum.width() * c.height_pt / k_report_chart_width_pt, spectrum.height(), 1.0);
        // The scatter is only in the discharge report, in its 380 × 80 cell.
        EXPECT_NEAR(prpd.width() * k_discharge_chart_height_pt / k_report_chart_width_pt, prpd.height(), 1.0);
        // The scatter keeps the discharge height even in a leak recording, so the two pictures
        // share their width but not necessarily their height.
        EXPECT_EQ(prpd.width(), spectrum.width());
    }
}

TEST(report_plot, axes_name_their_units_and_count_kilohertz_above_10_khz)
{
    struct axis_case {
        double x0, x1;
        const char* frequency;
        bool signal;
    };
    // The upper end of the range decides the unit, with the switch just above 10000: the second
    // and third cases differ by 1 Hz there and share their lower end. The last case shows that a
    // silent spectrum keeps its axis titles.
    const axis_case cases[] = {
        {5000, 96000, "Frequency (kHz)", true},
        {2000, 10000, "Frequency (Hz)", true},
        {2000, 10001, "Frequency (kHz)", true},
        {5000, 96000, "Frequency (kHz)", false},
    };
    for (const axis_case& c : cases) {
        SCOPED_TRACE(c.x1);
        report_plot_obj plot;
        plot.begin_recording(false);
        EXPECT_FALSE(plot.spectrum_has_signal()) << "none before a spectrum";
        // Silent points come with the empty level range 0 to 0, as the detail processor would send
        // them, so the signal flag is tested on matching input.
        plot.update_wave_fft(c.signal ? spectrum_points() : silent_points(), c.x0, c.x1, c.signal ? 25 : 0,
                             c.signal ? 55 : 0);
        EXPECT_EQ(plot.spectrum_has_signal(), c.signal);
        EXPECT_EQ(plot.axis_titles(),
                  (QStringList{c.frequency, QString::fromUtf8("dB re 20 µPa"), QString::fromUtf8("Phase (°)"),
                               "Amplitude"}));
    }
}

TEST(report_plot, a_silent_recording_after_a_loud_one_draws_as_if_reported_alone)
{
    // This plot has seen nothing but the silent recording, so its pictures are the reference for
    // the reused one.
    report_plot_obj alone;
    alone.begin_recording(false);
    alone.update_wave_fft(silent_points(), 5000, 96000, 0, 0);
    alone.update_wave_prpd({}, 0, 0, 0, 0, 0, 0, 0);

    report_plot_obj reused;
    reused.begin_recording(false);
    loud_charts(reused);
    const QImage loud_spectrum = reused.spectrum_image();
    // Makes sure that the loud recording really drew a line and no note. Without this, the
    // comparison below could pass on a plot that had nothing to clear.
    EXPECT_GT(series_pixels(loud_spectrum), 200);
    EXPECT_EQ(note_pixels(loud_spectrum), 0);
    // This call is what has to drop the loud recording's state. The updates after it are the same
    // as those given to the plot that stood alone.
    reused.begin_recording(false);
    reused.update_wave_fft(silent_points(), 5000, 96000, 0, 0);
    reused.update_wave_prpd({}, 0, 0, 0, 0, 0, 0, 0);

    // QImage compares size and pixels, so one leftover tick label or point is enough to fail.
    EXPECT_TRUE(reused.spectrum_image() == alone.spectrum_image()) << "the loud recording's axes stayed";
    EXPECT_TRUE(reused.prpd_image() == alone.prpd_image()) << "the loud recording's points stayed";
    for (const QImage& image : {alone.spectrum_image(), alone.prpd_image()}) {
        EXPECT_EQ(series_pixels(image), 0) << "a silent recording draws no line at 0 dB";
        EXPECT_GT(note_pixels(image), 100) << "an empty chart says so";
    }
}

TEST(report_plot, charts_update_save_both_pictures_and_hand_back_the_classification)
{
    test_home home;
    report_plot_obj plot;
    // The spies must be connected before the first update, since they record only what is emitted
    // from then on.
    QSignalSpy updates(&plot, &report_plot_obj::update_one_plot);
    QSignalSpy finished(&plot, &report_plot_obj::save_report_plot_finish);

    EXPECT_TRUE(box_of(plot.prpd_image(), viridis_rgb(0.0)).isEmpty()) << "no pattern yet";
    EXPECT_EQ(series_pixels(plot.spectrum_image()), 0);

    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    // The pattern arrives between the two chart updates and must not emit update_one_plot: the
    // hand-shake counts those signals, and a third would make it save too early.
    plot.update_prpd_pattern(cluster_density(), scored(55));
    EXPECT_EQ(updates.count(), 1) << "the pattern is no chart update of its own";
    // The point list is empty, yet this still counts as the second chart. The type 2, grade 1 and
    // acceptance 37.5 are kept until the save hands them back.
    plot.update_wave_prpd({}, 0, 0, 0, 0, 2, 1, 37.5);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_GT(series_pixels(plot.spectrum_image()), 200);
    EXPECT_GT(box_of(plot.prpd_image(), viridis_rgb(0.0)).width(), 600) << "the density's cells";

    plot.save_report_plot(home.wpath());
    // No event loop runs here, so the finish signal must be emitted before save_report_plot
    // returns. The assertion stops the test before at(0) is read from an empty spy.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 1);
    EXPECT_DOUBLE_EQ(finished.at(0).at(2).toDouble(), 37.5);
    for (const char* name : {"/report_spectrum.jpg", "/report_prpd.jpg"}) {
        SCOPED_TRACE(name);
        QImageReader reader(home.path() + name);
        EXPECT_EQ(reader.format(), "jpeg");
        // The discharge cell, 380 × 80 pt, at the charts' resolution.
        EXPECT_EQ(reader.size(), QSize(report_chart_pixels(380), report_chart_pixels(80)));
    }
}

TEST(report_plot, a_failed_save_is_logged_and_still_finishes)
{
    test_home home;
    const std::wstring log_path = home.wpath() + L"/log.txt";
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);
    {
        // The inner scope destroys the plot while the log is still open, so that its exit line can
        // be written and checked below.
        report_plot_obj plot;
        QSignalSpy finished(&plot, &report_plot_obj::save_report_plot_finish);
        plot.save_report_plot(home.wpath() + L"/missing/folder");
        // The finish signal comes once even when the folder does not exist, so that a caller
        // waiting for it is not left hanging.
        EXPECT_EQ(finished.count(), 1);
    }
    log_close();
    const QByteArray log = read_test_file(QString::fromStdWString(log_path));
    EXPECT_TRUE(log.contains("report_plot_obj::report_plot_obj"));
    EXPECT_TRUE(log.contains("save_report_plot 0 0"));
    EXPECT_TRUE(log.contains("report_plot_obj exit"));
}

TEST(report_plot, the_handshake_saves_on_the_second_chart_and_then_sets_the_flag)
{
    test_home home;
    report_plot_obj plot;
    report_chart_exchange exchange;
    // Declared after the plot and the exchange, whose addresses it holds, and therefore destroyed
    // before them.
    report_chart_handshake handshake(&plot, &exchange);
    std::vector<std::wstring> saves;
    QObject::connect(&handshake, &report_chart_handshake::save_report_plot,
                     [&saves](const std::wstring& folder) { saves.push_back(folder); });

    data_info record;
    record.data_path = home.wpath();
    // Announcing a recording sets the chart count to 0 and names the folder for the save. The test
    // itself does not call begin_recording, so clearing the plot is left to this step.
    handshake.report_one_new_data(record);
    EXPECT_EQ(handshake.plot_count(), 0);
    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    EXPECT_EQ(saves.size(), 0u);
    EXPECT_FALSE(exchange.charts_saved.load());
    // Delivered before the second chart because that chart triggers the save at once: a pattern
    // arriving later would miss the exchange.
    plot.update_prpd_pattern(cluster_density(), scored(77));
    EXPECT_EQ(saves.size(), 0u);
    // The whole chain runs inside this call: the second chart is counted, the folder goes out with
    // save_report_plot, the plot saves and finishes, and the exchange is filled. The results can
    // be checked as soon as it returns.
    plot.update_wave_prpd({QPointF(90, 0.5)}, 0, 0, 0, 0, 1, 2, 80.0);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves.at(0), home.wpath());
    EXPECT_TRUE(exchange.charts_saved.load());
    EXPECT_EQ(exchange.discharge_type, 1);
    EXPECT_EQ(exchange.discharge_malfunction_grade, 2);
    EXPECT_DOUBLE_EQ(exchange.discharge_acceptance, 80.0);
    EXPECT_TRUE(exchange.signal) << "the spectrum held one";
    EXPECT_TRUE(exchange.criticality_assessable);
    EXPECT_EQ(exchange.criticality_score, 77);
    EXPECT_EQ(exchange.mains_hz, 60) << "the mains the pattern was folded on";
    EXPECT_EQ(exchange.cycles, 25);
    EXPECT_TRUE(QFile::exists(home.path() + "/report_prpd.jpg"));

    // A new recording starts the count again.
    exchange.charts_saved = false;
    data_info next;
    // Nothing in this test creates that folder, and the flag is still expected after the second
    // chart.
    next.data_path = home.wpath() + L"/other";
    handshake.report_one_new_data(next);
    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(exchange.charts_saved.load());
    // Its pattern never came: nothing of the last one is handed over.
    plot.update_wave_prpd({}, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(exchange.charts_saved.load());
    // The score of 77 and the 60 Hz of the first recording must be gone from the exchange.
    EXPECT_FALSE(exchange.criticality_assessable);
    EXPECT_EQ(exchange.mains_hz, 0);
}

TEST(report_plot, the_pattern_picture_is_the_density_with_its_key_as_the_window_draws_it)
{
    const prpd_density d = cluster_density();
    report_plot_obj plot;
    plot.begin_recording(false);
    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    plot.update_prpd_pattern(d, scored(91));
    plot.update_wave_prpd({}, 0, 0, 0, 0, 2, 2, 80);
    EXPECT_EQ(plot.density().mains_hz, 60);
    EXPECT_EQ(plot.criticality().score, 91);
    const QImage picture = plot.prpd_image();
    EXPECT_EQ(picture.size(), QSize(report_chart_pixels(380), report_chart_pixels(80)));

    // The cells fill the plot: its empty ones are the map's first colour,
    // and each cell has the colour the window gives it (density_image).
    const QRect plot_area = box_of(picture, viridis_rgb(0.0));

    // The positions sampled below are computed from this box, so a box that is too small ends the
    // test here.
    ASSERT_GT(plot_area.width(), picture.width() / 2);
    ASSERT_GT(plot_area.height(), picture.height() / 3);
    // Holds one pixel per cell, with y running down while rows count up from the bottom; hence
    // rows - 1 - row in the lookups.
    const QImage cells = density_image(d);
    // Maps a cell to the pixel at its middle in the scaled picture. The added 0.5 keeps the sample
    // half a cell away from the borders, where rounding could pick the neighbour.
    auto centre_of = [&](int bin, int row) {
        return QPoint(plot_area.left() + int((bin + 0.5) * plot_area.width() / d.bins),
                      plot_area.bottom() - int((row + 0.5) * plot_area.height() / d.rows));
    };
    struct cell_case { int bin, row; };
    // Both end bins of the cluster, one inside it, and two empty cells elsewhere.
    for (const cell_case c : {cell_case{40, 48}, cell_case{47, 48}, cell_case{55, 48}, cell_case{150, 30},
                              cell_case{20, 10}}) {
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << " row " << c.row);
        EXPECT_EQ(picture.pixel(centre_of(c.bin, c.row)) & 0xFFFFFF,
                  cells.pixel(c.bin, d.rows - 1 - c.row) & 0xFFFFFF);
    }
    // On the logarithmic scale: 20 of at most 25 pulses.
    EXPECT_EQ(picture.pixel(centre_of(47, 48)) & 0xFFFFFF,
              viridis_rgb(std::lround(255 * std::log(21.0) / std::log(26.0)) / 255.0) & 0xFFFFFF);
    // The cluster spans 75°–105° of the phase axis, nowhere else in its row.
    const int y = centre_of(0, 48).y();
    // The colour of a count of 20 under a peak of 25: log 21 / log 26 is about 0.934, which gives
    // step 238 of 255.
    const QRgb clustered = cells.pixel(47, d.rows - 1 - 48) & 0xFFFFFF;
    // Both stay at -1 if the colour is not found, and the angle checks then fail.
    int first = -1, last = -1;
    for (int x = plot_area.left(); x <= plot_area.right(); ++x)
        if ((picture.pixel(x, y) & 0xFFFFFF) == clustered) {
            if (first < 0)
                first = x;
            last = x;
        }
    // Turns pixel distances into degrees. The tolerance of 2° is just over one bin of 1.875°, so a
    // cluster shifted by two bins would fail.
    const double per_degree = plot_area.width() / 360.0;
    EXPECT_NEAR((first - plot_area.left()) / per_degree, 75, 2);
    EXPECT_NEAR((last - plot_area.left()) / per_degree, 105, 2);

    // The key right of the plot: the map from its first colour at the
    // bottom to its last at the top.
    bool key = false;
    // Looks for the first column beyond the plot that has the map's last colour near the top and
    // its first near the bottom. Sampling 3 pixels inside the ends means the gradient has already
    // moved on a little, which the tolerance of 30 allows for.
    for (int x = plot_area.right() + 2; x < picture.width() && !key; ++x) {
        const QColor top = picture.pixelColor(x, plot_area.top() + 3);
        const QColor bottom = picture.pixelColor(x, plot_area.bottom() - 3);
        key = near(top, QColor(viridis_rgb(1.0)), 30) && near(bottom, QColor(viridis_rgb(0.0)), 30);
    }
    EXPECT_TRUE(key);
    EXPECT_EQ(note_pixels(picture), 0) << "no \"No signal\" over a pattern";

    // A pattern of a finding that is not assessable, or of no cycle, is
    // not drawn: the plot says "No signal".
    for (const bool assessable : {false, true}) {
        // Each pass leaves one thing missing: first a full pattern with a finding that is not
        // assessable, then an assessable finding with an empty pattern.
        SCOPED_TRACE(assessable);
        prpd_density none = d;
        if (assessable)
            none = prpd_density();
        // Clears the pattern drawn before, so that an empty plot cannot be credited to the wrong
        // cause.
        plot.begin_recording(false);
        plot.update_prpd_pattern(none, assessable ? scored(40) : discharge_criticality());
        const QImage empty = plot.prpd_image();
        EXPECT_TRUE(box_of(empty, viridis_rgb(0.0)).isEmpty());
        EXPECT_GT(note_pixels(empty), 100);
    }
}

TEST(report_plot, the_key_labels_zero_the_decades_and_the_highest_count_where_it_has_room)
{
    struct tick_case {
        std::uint32_t peak;
        double height, gap;
        std::vector<std::uint32_t> ticks;
    };
    // On the picture's log(1 + count) scale, a peak of 12000 over 200 units puts 10000 at about
    // 196, less than the gap of 12 below the top, so the decade stays and the peak goes
    // unlabelled. With 30000 it sits near 179 and both fit. The height of 200 also keeps 1 about
    // 13 units above 0, where 100 would leave under 7.
    const tick_case cases[] = {
        {0, 100, 12, {0}},
        {1, 100, 12, {0, 1}},
        {9, 100, 12, {0, 1, 9}},
        {10, 100, 12, {0, 1, 10}},
        {25, 100, 12, {0, 1, 10, 25}},
        {12, 100, 12, {0, 1, 10}},        // 12 sits 5 units above 10
        {12000, 200, 12, {0, 1, 10, 100, 1000, 10000}},
        {30000, 200, 12, {0, 1, 10, 100, 1000, 10000, 30000}},
    };
    for (const tick_case& c : cases) {
        SCOPED_TRACE(c.peak);
        EXPECT_EQ(density_key_ticks(c.peak, c.height, c.gap), c.ticks);
    }
}
