// The detail window's Listen controls and Export menu on real recordings and
// the real processor: playback into the in-memory sink with the cursor over
// waveform and spectrogram following what was consumed, the message without
// a sound output (the real one under the offscreen platform, and the seam's),
// the exports through the folder chooser's seam, and screenshots.
#include "tests/ui/detail_fixture.h"

#include "analysis/audible.h"
#include "tasks/audio_player.h"
#include "tests/support/memory_audio_sink.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget.h"
#include "ui/data_detail_widget_charts.h"
#include "ui/folder_chooser.h"
#include "ui/t_aqs_msg_box.h"

#include <QAction>
#include <QApplication>
#include <QAudioDeviceInfo>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXYSeries>

#include <cmath>

namespace {

// Sixty frames of 7680 samples, 460800 in all, holding a 42 kHz tone. That lies above human
// hearing, so playing it takes a shift in frequency or a slower replay, the two modes the first
// test goes through. The video is turned off because these tests need just the sound.
recording_plan tone_plan(int index)
{
    recording_plan s = detail_plan(3, index, 60);
    s.video = false;
    s.samples_per_frame = 7680;
    s.signal.frequency = 42000;
    return s;
}

// Takes the first line item of the chart's scene. QGraphicsScene::items() lists the topmost first,
// so another line item stacked above the play cursor would be returned instead. The scene keeps
// ownership, and the result is null when there is no line, so callers assert it before use.
QGraphicsLineItem* wave_cursor(data_detail_widget* window)
{
    auto* chart = child<detail_chart>(window, "wave_chart_view");
    for (QGraphicsItem* item : chart->chart()->scene()->items())
        if (auto* line = dynamic_cast<QGraphicsLineItem*>(item))
            return line;
    return nullptr;
}

// Triggers an Export menu entry with the folder chooser answering `folder`
// and the box that follows answered Confirm; returns that box.
msg_box_record export_to(data_detail_widget* window, const char* action, const QString& folder)
{
    // The lambda holds its own copy of the folder and stays installed until it is replaced, which
    // is why it is cleared again right after the trigger.
    set_folder_chooser([folder](QWidget*, const QString&, const QString&) { return folder; });
    // Must be set before the trigger: the action runs its slots at once, and the box comes up
    // before trigger() returns.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    child<QAction>(window, action)->trigger();
    set_folder_chooser(nullptr);
    // Showing a box uses up the prepared answer. One that is still pending means last_answered()
    // would hand back the record of an earlier box.
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none) << "no box was shown";
    return t_aqs_msg_box::last_answered();
}

} // namespace

// Goes through play, pause, resume and stop in the first mode, then plays again with time
// expansion. Sound moves on just when the test consumes samples, so the expected times are exact
// and no real clock is involved.
TEST_F(detail_test, listen_plays_and_the_cursor_follows_what_was_consumed)
{
    // Nothing passes this object to the window; its existence is enough to stand in for the sound
    // output. It therefore has to be alive before Listen is clicked and for as long as the player
    // plays.
    memory_audio_output output;
    std::vector<data_info> records = add_data_set("set", {tone_plan(0)});
    data_detail_widget* window = open(records, 0);
    auto* listen = child<QPushButton>(window, "listen_btn");
    auto* stop = child<QPushButton>(window, "stop_btn");
    auto* stft = child<colormap_label>(window, "stft_label");
    auto* wave = child<detail_chart>(window, "wave_chart_view");
    QGraphicsLineItem* cursor = wave_cursor(window);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(listen->text(), "Listen");
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(child<QSpinBox>(window, "listen_lo_box")->isVisibleTo(window));
    EXPECT_FALSE(child<QComboBox>(window, "listen_factor_box")->isVisibleTo(window));

    click(window, "listen_btn");
    audio_player* player = window->player();
    // The click returns before the sound is ready, so the button is checked here, ahead of the
    // wait in prepared().
    EXPECT_FALSE(listen->isEnabled()) << "pressed again while the sound is prepared";
    ASSERT_TRUE(prepared(player));
    ASSERT_EQ(player->current_state(), audio_player::state::playing);
    ASSERT_NE(output.last(), nullptr);
    EXPECT_EQ(output.last()->rate, 48000);
    EXPECT_EQ(listen->text(), "Pause");
    EXPECT_TRUE(stop->isEnabled());

    // A quarter of the waveform's second heard: both cursors stand there.
    EXPECT_EQ(output.consume(12000), 12000);
    // Asks for the position now, so the cursor checks do not depend on when the player would
    // report it by itself.
    player->update_position();
    // 12000 samples at 48000 a second are 0.25 s. The cursor time is counted on the chart's own
    // axis, so the axis minimum is added.
    const double t = wave->x_axis()->min() + 0.25;
    EXPECT_DOUBLE_EQ(stft->cursor_time(), t);
    EXPECT_GT(stft->cursor_x(), 0);
    ASSERT_TRUE(cursor->isVisible());
    // Turns the time into a pixel position of the chart, the unit the cursor's line is held in.
    // The value 0 only fills the y part, which is not used.
    const double x = wave->chart()->mapToPosition(QPointF(t, 0), wave->series()).x();
    EXPECT_DOUBLE_EQ(cursor->line().x1(), x);
    EXPECT_GT(x, wave->chart()->plotArea().left());
    EXPECT_LT(x, wave->chart()->plotArea().right());

    click(window, "listen_btn");
    EXPECT_EQ(player->current_state(), audio_player::state::paused);
    EXPECT_EQ(listen->text(), "Resume");
    // A paused sink takes nothing. Had these 4800 samples counted, the position after resuming
    // would be 0.45 s and not 0.35 s.
    EXPECT_EQ(output.consume(4800), 0);
    click(window, "listen_btn");
    EXPECT_EQ(player->current_state(), audio_player::state::playing);
    EXPECT_EQ(output.consume(4800), 4800);
    player->update_position();
    // Another 4800 of 48000 samples add 0.1 s, so playback went on from 0.25 s instead of starting
    // over.
    EXPECT_DOUBLE_EQ(stft->cursor_time(), t + 0.1);

    click(window, "stop_btn");
    EXPECT_EQ(player->current_state(), audio_player::state::stopped);
    EXPECT_TRUE(output.last()->stopped);
    EXPECT_FALSE(cursor->isVisible());
    // -1 stands for no cursor; a column inside the picture is 0 or more.
    EXPECT_EQ(stft->cursor_x(), -1);
    EXPECT_EQ(listen->text(), "Listen");

    // Time expansion: the factor box instead of the frequency, and ten
    // seconds heard for one of the recording.
    auto* mode = child<QComboBox>(window, "listen_mode_box");
    mode->setCurrentIndex(1);
    EXPECT_FALSE(child<QSpinBox>(window, "listen_lo_box")->isVisibleTo(window));
    EXPECT_TRUE(child<QComboBox>(window, "listen_factor_box")->isVisibleTo(window));
    click(window, "listen_btn");
    ASSERT_TRUE(prepared(player));
    ASSERT_EQ(player->current_state(), audio_player::state::playing);
    EXPECT_EQ(output.consume(48000), 48000);
    player->update_position();
    // 48000 samples are one second heard, and at a factor of ten that covers 0.1 s of the
    // recording. The count starts from the axis minimum again because the stop dropped the earlier
    // position.
    EXPECT_DOUBLE_EQ(stft->cursor_time(), wave->x_axis()->min() + 0.1);
    // Changing the mode stops what plays.
    mode->setCurrentIndex(0);
    EXPECT_EQ(player->current_state(), audio_player::state::stopped);
    close(window);
}

// Both cases use one window, so the second also shows that a refused playback leaves Listen ready
// to be pressed again.
TEST_F(detail_test, without_a_sound_output_a_message_and_the_window_goes_on)
{
    std::vector<data_info> records = add_data_set("set", {tone_plan(0), tone_plan(1)});
    data_detail_widget* window = open(records, 0);
    // Read rather than assumed, because the check after the step to the next recording is worked
    // out from it.
    const int index = window->current_index();
    struct output_case {
        const char* name;
        bool seam;
    };
    // The computer's own output under the offscreen platform, and the seam
    // that refuses like a computer without a sound card.
    const output_case cases[] = {{"system", false}, {"seam", true}};
    for (const output_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fails loudly instead of passing untested, and continues so that the seam's case still
        // runs. The log count after the loop then fails too, as it expects one line from both
        // cases.
        if (!c.seam && !QAudioDeviceInfo::defaultOutputDevice().isNull()) {
            ADD_FAILURE() << "this machine has a sound output; the case needs one without";
            continue;
        }
        // Declared outside the branch so that it lives until the end of the pass. In the system
        // case it stays null, and the player reaches the computer's real output.
        std::unique_ptr<memory_audio_output> none;
        if (c.seam)
            none = std::make_unique<memory_audio_output>(true);
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        click(window, "listen_btn");
        // The message comes at the end of the preparation, so the box is looked for after this
        // wait.
        ASSERT_TRUE(prepared(window->player()));
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
        EXPECT_EQ(t_aqs_msg_box::last_answered().text,
                  "No sound output is available on this computer, so the recording cannot be played.");
        EXPECT_EQ(window->player()->current_state(), audio_player::state::stopped);
        EXPECT_EQ(child<QPushButton>(window, "listen_btn")->text(), "Listen");
    }
    EXPECT_EQ(log_count("audio_player::play no sound output"), 2);

    // The window goes on: stepping to the next recording draws it.
    const int before = runs();
    click(window, "next_btn");
    ASSERT_TRUE(wait_runs(before + 1));
    // With two recordings the next one is always the other: 0 leads to 1, and 1 wraps round to 0.
    EXPECT_EQ(window->current_index(), index == 0 ? 1 : 0);
    EXPECT_FALSE(child<detail_chart>(window, "wave_chart_view")->points().isEmpty());
    close(window);
}

TEST_F(detail_test, export_menu_writes_sound_and_tables_into_the_chosen_folder)
{
    std::vector<data_info> records = add_data_set("set", {tone_plan(0)});
    data_detail_widget* window = open(records, 0);
    const QString out = home.path() + "/exported";
    // The folder has to exist beforehand; the failing cases below rely on a missing folder not
    // being created by the export.
    ASSERT_TRUE(QDir().mkpath(out));

    msg_box_record box = export_to(window, "export_wav_action", out);
    EXPECT_EQ(box.icon, msg_icon_info);
    EXPECT_TRUE(QFile::exists(out + "/rec_00.wav"));
    box = export_to(window, "export_audible_action", out);
    EXPECT_EQ(box.icon, msg_icon_info);
    // The name carries the listening mode and frequency. No Listen control was touched before, so
    // these are the settings the window opened with.
    EXPECT_TRUE(QFile::exists(out + "/rec_00_heterodyne_38kHz.wav"));
    box = export_to(window, "export_csv_action", out);
    EXPECT_EQ(box.icon, msg_icon_info);
    for (const char* table : {"spectrum", "waveform", "discharge", "results"})
        EXPECT_TRUE(QFile::exists(out + "/rec_00_" + table + ".csv")) << table;

    // A folder that cannot be written: a warning, and nothing left behind.
    box = export_to(window, "export_wav_action", home.path() + "/no/such");
    EXPECT_EQ(box.icon, msg_icon_warning);
    EXPECT_TRUE(box.text.startsWith("Failed to write")) << box.text.toStdString();
    box = export_to(window, "export_csv_action", home.path() + "/no/such");
    EXPECT_EQ(box.icon, msg_icon_warning);

    // Cancelled: no box, nothing written.
    set_folder_chooser([](QWidget*, const QString&, const QString&) { return QString(); });
    // Triggered directly and not through export_to(), which expects a box. No answer is prepared
    // here, since cancelling must not show one.
    child<QAction>(window, "export_wav_action")->trigger();
    set_folder_chooser(nullptr);
    // One WAV, one audible file and four tables make six.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 6);
    close(window);
}

// For each language it plays half a second, looks for the cursor's colour in the window's picture,
// then paints the open menu into the same picture.
TEST_F(detail_test, screenshots_of_listening_and_the_export_menu)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    memory_audio_output output;
    screenshot_font font;
    // Counts across the languages so that each pass gets a data set name of its own.
    int n = 0;
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        // Set before the window is built, so its texts come up in this language, and kept until
        // after the window is closed.
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {tone_plan(0)});
        data_detail_widget* window = open(records, 0);
        click(window, "listen_btn");
        ASSERT_TRUE(prepared(window->player()));
        // 24000 of 48000 samples are half a second, which puts the cursor well inside the plot.
        output.consume(24000);
        window->player()->update_position();
        QImage image = window->grab().toImage();
        keep_screenshot(image, folder.path(), "detail_listen" + suffix);
        EXPECT_EQ(image.pixelColor(5, 5), k_title_blue);
        // The red play cursor over the waveform, top to bottom of its plot.
        auto* wave = child<detail_chart>(window, "wave_chart_view");
        QGraphicsLineItem* cursor = wave_cursor(window);
        ASSERT_NE(cursor, nullptr);
        ASSERT_TRUE(cursor->isVisible());
        // The line's own coordinates are used as scene coordinates below, which holds as long as
        // the item sits at the scene's origin.
        const QLineF line = cursor->line();
        for (double along : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE(along);
            const QPoint at = wave->mapTo(window, wave->mapFromScene(line.pointAt(along)));
            bool red = false;
            // Looks one pixel to either side, because rounding and smoothing can move or spread a
            // thin line. One red pixel of the three is enough.
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor seen = image.pixelColor(at + QPoint(dx, 0));
                red |= seen.red() >= 200 && seen.green() <= 90 && seen.blue() <= 90;
            }
            EXPECT_TRUE(red) << at.x() << "," << at.y();
        }

        // The menu at the foot of the window opens above its button; its
        // picture is painted into the window's, each entry's text drawn.
        auto* button = child<QPushButton>(window, "export_btn");
        QMenu* menu = button->menu();
        // popup() returns at once where exec() would block the test; the events processed next let
        // the menu show itself.
        menu->popup(button->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        // The menu's height above the button's top edge, so the bottom of its picture meets the
        // button. A menu 90 pixels high starts 90 pixels above.
        const QPoint at = button->mapTo(window, QPoint(0, -menu->height()));
        QPainter painter(&image);
        // A menu is a window of its own, so the grab of the detail window does not contain it.
        painter.drawPixmap(at, menu->grab());
        // Painting has to end before the image is saved and its pixels are read.
        painter.end();
        keep_screenshot(image, folder.path(), "detail_export_menu" + suffix);
        EXPECT_EQ(menu->actions().size(), 3);
        expect_menu_drawn(image, menu, at);
        menu->hide();
        close(window);
    }
}
