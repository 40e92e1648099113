// Preview items on recordings of the sample tool: where the picture comes
// from (prefixed or plain grab photo, the first frame's picture, nothing),
// its decode size, the play mark, the time text, the name, and the
// folder opening through the platform seam; and how mywidget draws.
#include "tests/ui/panel_fixture.h"

#include "catalogue/recording_filter.h"
#include "platform/folder_opener.h"
#include "ui/mywidget.h"
#include "ui/preview_item_widget.h"
#include "tasks/audio_player.h"
#include "tests/support/memory_audio_sink.h"
#include "ui/t_aqs_msg_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QGraphicsEffect>
#include <QTest>

namespace {

// 640 / 480 is about 1.33 and a frame picture gives 2.0, so the aspect ratio alone tells which
// source an item used.
constexpr double k_grab_aspect = 640.0 / 480.0;  // the tool's grab photo
constexpr double k_frame_aspect = 2.0;           // frame pictures below: 200 x 100

// Makes a record without the catalogue, for tests that need only an item. The default data type 1
// gives an item without a play mark.
data_info record_of(const std::wstring& folder, const std::wstring& dir_name, int data_type = 1)
{
    data_info r;
    r.data_path = folder;
    r.dir_name = dir_name;
    r.data_name = L"Flange 7";
    r.time = "2023-05-06 07:08:09.123";
    r.data_type = data_type;
    return r;
}

} // namespace

class preview_item_test : public panel_test {};

TEST_F(preview_item_test, picture_comes_from_the_grab_photo_or_the_first_frame)
{
    struct picture_case {
        const char* what;
        int family;
        bool prefixed;
        sample_grab grab;
        bool frame_pictures;
        sample_broken broken;
        double aspect;  // 0: no picture
    };
    // The first two rows have both a grab photo and frame pictures and expect 1.33, so the photo
    // wins. In the last row frame pictures are requested, but the broken header keeps the item
    // from reaching them.
    const picture_case cases[] = {
        {"plain grab.jpg", 1, false, sample_grab::plain, true, sample_broken::none, k_grab_aspect},
        {"prefixed names", 0, true, sample_grab::prefixed, true, sample_broken::none, k_grab_aspect},
        {"camera model", 3, false, sample_grab::automatic, false, sample_broken::none, k_grab_aspect},
        {"first frame, family 0", 0, false, sample_grab::none, true, sample_broken::none, k_frame_aspect},
        {"first frame, family 2", 2, false, sample_grab::none, true, sample_broken::none, k_frame_aspect},
        {"first frame, prefixed", 1, true, sample_grab::none, true, sample_broken::none, k_frame_aspect},
        {"no picture anywhere", 1, false, sample_grab::none, false, sample_broken::none, 0},
        {"unreadable data file", 1, false, sample_grab::none, true, sample_broken::header_not_json, 0},
    };
    int n = 0;
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.what);
        recording_plan plan = small_recording_plan(c.family, n);
        plan.prefixed = c.prefixed;
        plan.grab = c.grab;
        plan.pictures = c.frame_pictures;
        plan.picture_width = 200;
        plan.picture_height = 100;
        plan.broken = c.broken;
        // The increment comes after the plan has used n, so plan 0 is written to rec_0.
        const std::wstring dir = L"rec_" + std::to_wstring(n++);
        const std::wstring folder = path(L"pictures/" + dir);
        ASSERT_EQ(write_sample_recording(folder, plan), 0);

        // The item receives a pointer to this vector and an index, not a record. Declaring the
        // vector first makes it outlive the item.
        std::vector<data_info> records{record_of(folder, dir)};
        preview_item_widget item(nullptr, &records, 0, nullptr);
        const QImage& image = item.picture()->image();
        // The 0 in the table only marks the case. The item itself reports 1.0 without a picture,
        // so code that divides by the ratio still works.
        if (c.aspect == 0) {
            EXPECT_TRUE(image.isNull());
            EXPECT_DOUBLE_EQ(item.aspect_ratio(), 1.0);
            continue;
        }
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(item.aspect_ratio(), c.aspect, 1e-9);
        // Decoded at the width shown, never larger.
        EXPECT_LE(image.width(), k_preview_picture_width * qApp->devicePixelRatio());
        // Looser than the check above because a decoded size is in whole pixels. A ratio of 2.0 at
        // a width of 121, for example, gives a height of 60 and a ratio of 2.017.
        EXPECT_NEAR(double(image.width()) / image.height(), c.aspect, 0.05);
    }

    // A folder that is gone gives an item all the same.
    std::vector<data_info> records{record_of(path(L"pictures/gone"), L"gone")};
    // The failed lookup costs only the picture: the name comes from the record and is still shown.
    preview_item_widget item(nullptr, &records, 0, nullptr);
    EXPECT_TRUE(item.picture()->image().isNull());
    EXPECT_DOUBLE_EQ(item.aspect_ratio(), 1.0);
    EXPECT_EQ(item.name_check_box()->text(), "Flange 7");
}

TEST_F(preview_item_test, shows_the_catalogued_name_time_and_play_mark)
{
    std::vector<recording_plan> plans{small_recording_plan(0, 0), small_recording_plan(0, 1)};
    // Type 0 gets a play mark and type 1 does not, so the two recordings cover both kinds of item.
    plans[0].data_type = 0;
    plans[0].datetime = "2023-05-06 07:08:09.123";
    plans[0].note.name = "Compressor 3";
    plans[1].data_type = 1;
    const import_data_info set = import_data_set(path(L"sets/hall"), plans);
    std::vector<data_info> records;
    ASSERT_EQ(list_recordings_for_family(set, 0, class_filter{}, records), 0);
    ASSERT_EQ(records.size(), 2u);
    // The test does not rely on the order of the listing. Sorted by folder name, index 0 is the
    // first plan and index 1 the second.
    std::sort(records.begin(), records.end(),
              [](const data_info& a, const data_info& b) { return a.dir_name < b.dir_name; });

    preview_item_widget video(nullptr, &records, 0, nullptr);
    EXPECT_EQ(video.index(), 0);
    EXPECT_EQ(video.name_check_box()->text(), "Compressor 3");
    EXPECT_EQ(video.name_check_box()->toolTip(), "Compressor 3");
    EXPECT_EQ(video.time_label()->text(), "2023/05/06 07:08:09");
    ASSERT_TRUE(video.has_play_mark());
    auto* mark = video.findChild<QLabel*>("play_mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->size(), QSize(50, 50));

    // Sized as the window sizes items; the mark follows the picture.
    for (const QSize size : {QSize(120, 126), QSize(120, 216)}) {
        // The width stays at 120 while the height changes, so the second round shows whether the
        // mark moves when the picture does.
        video.setFixedSize(size);
        video.show();
        QApplication::processEvents();
        const QRect picture = video.picture()->geometry();
        EXPECT_EQ(mark->geometry().center().x() - picture.center().x(), 0);
        // One pixel is allowed because centres are rounded down. A picture 91 high starting at 0
        // has its centre at 45, while the mark then covers 20 to 69 and has its centre at 44.
        EXPECT_LE(std::abs(mark->geometry().center().y() - picture.center().y()), 1);
        // Half of the mark's 50 pixels is 25, so this is the top left corner that centres it.
        EXPECT_EQ(mark->pos(), QPoint(picture.x() + picture.width() / 2 - 25, picture.y() + picture.height() / 2 - 25));
    }

    preview_item_widget picture(nullptr, &records, 1, nullptr);
    EXPECT_FALSE(picture.has_play_mark());
    EXPECT_EQ(picture.findChild<QLabel*>("play_mark"), nullptr);
}

TEST_F(preview_item_test, play_mark_plays_the_recording_and_a_second_click_stops_it)
{
    std::vector<recording_plan> plans{small_recording_plan(0, 0), small_recording_plan(0, 1)};
    for (recording_plan& s : plans)
        s.data_type = 0;
    const import_data_info set = import_data_set(path(L"sets/hall"), plans);
    std::vector<data_info> records;
    ASSERT_EQ(list_recordings_for_family(set, 0, class_filter{}, records), 0);
    ASSERT_EQ(records.size(), 2u);
    // Must be in place before the first click, as it stands in for the sound device and counts the
    // sinks opened on it.
    memory_audio_output output;
    // One player shared by all items, which is why starting one recording silences another. It
    // also outlives the items in the block below.
    audio_player* player = preview_item_widget::grid_player();
    {
        preview_item_widget first(nullptr, &records, 0, nullptr), second(nullptr, &records, 1, nullptr);
        for (preview_item_widget* item : {&first, &second}) {
            item->setFixedSize(120, 126);
            item->show();
        }
        QApplication::processEvents();
        auto* first_mark = first.findChild<QLabel*>("play_mark");
        auto* second_mark = second.findChild<QLabel*>("play_mark");

        QTest::mouseClick(first_mark, Qt::LeftButton);
        // A click only starts the preparation, so the state, the rendering and the sink are
        // checked after it has finished.
        ASSERT_TRUE(prepared(player));
        EXPECT_EQ(player->current_state(), audio_player::state::playing);
        EXPECT_EQ(player->playing_folder(), records[0].data_path);
        EXPECT_EQ(output.last()->rate, 48000);
        // The graphics effect on a mark is its visible sign of playing. It is present on the
        // playing item's mark and removed when the sound stops or moves.
        EXPECT_NE(first_mark->graphicsEffect(), nullptr);
        // The default mode: heterodyne, as long as the recording.
        EXPECT_EQ(player->first_sample(), 0u);
        // 3 * 256 / 4 is 192 samples, with two either way for rounding.
        EXPECT_NEAR(double(player->rendering().size()), 3 * 256 / 4, 2);

        // Another item's mark moves the sound there.
        QTest::mouseClick(second_mark, Qt::LeftButton);
        ASSERT_TRUE(prepared(player));
        EXPECT_EQ(player->playing_folder(), records[1].data_path);
        // The second recording opens a sink of its own, which makes two in all.
        EXPECT_TRUE(output.last() && output.sinks_made() == 2);
        EXPECT_EQ(first_mark->graphicsEffect(), nullptr);
        EXPECT_NE(second_mark->graphicsEffect(), nullptr);

        // The same mark again stops it.
        QTest::mouseClick(second_mark, Qt::LeftButton);
        EXPECT_EQ(player->current_state(), audio_player::state::stopped);
        EXPECT_EQ(second_mark->graphicsEffect(), nullptr);

        // The page going away takes its sound with it, also while it is
        // being prepared.
        QTest::mouseClick(first_mark, Qt::LeftButton);
        // Does not wait for the preparation, so the items are destroyed at the end of the block
        // while the player is still busy.
        EXPECT_NE(player->current_state(), audio_player::state::stopped);
    }
    EXPECT_EQ(player->current_state(), audio_player::state::stopped);

    // Without a sound output: the warning, and nothing plays.
    memory_audio_output none(true);
    preview_item_widget item(nullptr, &records, 0, nullptr);
    item.setFixedSize(120, 126);
    item.show();
    QApplication::processEvents();
    // Queued before the click, because the warning would otherwise stay open with nobody to answer
    // it.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(item.findChild<QLabel*>("play_mark"), Qt::LeftButton);
    ASSERT_TRUE(prepared(player));
    // The answer is gone, which proves that a box was really shown. The next check shows that it
    // was the right one.
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text,
              "No sound output is available on this computer, so the recording cannot be played.");
    EXPECT_EQ(player->current_state(), audio_player::state::stopped);
}

TEST_F(preview_item_test, time_text_drops_the_milliseconds_and_uses_slashes)
{
    struct time_case {
        const char* stored;
        const char* shown;
    };
    // The text is cut by length, not parsed: the last four characters go and dashes become
    // slashes. So 2023-05-06 loses "5-06"'s four characters and leaves 2023/0, while a text of
    // four characters or fewer, such as 12, becomes empty.
    const time_case cases[] = {
        {"2023-05-06 07:08:09.123", "2023/05/06 07:08:09"},
        {"2024-12-31 23:59:59.000", "2024/12/31 23:59:59"},
        {"", ""},
        {"2023-05-06", "2023/0"},
        {".123", ""},
        {"12", ""},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::vector<data_info> records{record_of(path(L"none"), L"none")};
        records[0].time = c.stored;
        preview_item_widget item(nullptr, &records, 0, nullptr);
        EXPECT_EQ(item.time_label()->text(), c.shown);
    }

    // A whole time fits the item's width, also under a large desktop font.
    const QFont desktop = QApplication::font();
    for (int points : {9, 12, 16}) {
        SCOPED_TRACE(points);
        QFont large = desktop;
        large.setPointSize(points);
        // Set before the item is built, so that its label is created with the larger font.
        QApplication::setFont(large);
        std::vector<data_info> records{record_of(path(L"none"), L"none")};
        records[0].time = "2028-08-28 08:48:58.888";
        preview_item_widget item(nullptr, &records, 0, nullptr);
        EXPECT_LE(item.time_label()->fontMetrics().horizontalAdvance(item.time_label()->text()),
                  k_preview_picture_width);
    }
    QApplication::setFont(desktop);
}

TEST_F(preview_item_test, context_menu_opens_the_recording_folder_through_the_platform)
{
    // Two records with the item on index 1, so an item that always opened the first folder would
    // fail.
    std::vector<data_info> records{record_of(path(L"sets/hall/rec_00"), L"rec_00"),
                                   record_of(path(L"sets/hall/rec_01"), L"rec_01")};
    preview_item_widget item(nullptr, &records, 1, nullptr);
    item.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), item.mapToGlobal(QPoint(4, 4)));
    // Delivered synchronously. The test continues with the menu still visible, so the menu must
    // not block while it is open.
    QApplication::sendEvent(&item, &event);
    EXPECT_TRUE(event.isAccepted());
    ASSERT_TRUE(item.context_menu()->isVisible());
    ASSERT_EQ(item.context_menu()->actions().size(), 2);
    QAction* action = item.context_menu()->actions().first();
    EXPECT_EQ(action->text(), "Open folder location");
    EXPECT_EQ(item.context_menu()->actions()[1]->text(), "Export sound of the checked recordings");

    std::vector<std::wstring> opened;
    // Replaces the platform's opener, so no file manager starts. Returning false takes the failure
    // path, whose log entry is checked at the end.
    set_folder_opener([&opened](const std::wstring& folder) {
        opened.push_back(folder);
        return false;  // a folder the desktop cannot open is only logged
    });
    action->trigger();
    // The opener holds a reference to the local vector and must be removed before that vector goes
    // out of scope.
    set_folder_opener({});
    item.context_menu()->hide();
    EXPECT_EQ(opened, std::vector<std::wstring>{path(L"sets/hall/rec_01")});
    EXPECT_NE(log_text().find("preview_item_widget::exporer_folder_action_triggered"), std::string::npos);
}

TEST(mywidget, stretches_or_fits_the_picture)
{
    // Twice as wide as high, so in the square widget below the two modes cover different areas.
    QImage red(100, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct mode_case {
        int mode;
        QPoint inside, outside;  // outside: a pixel not covered, (-1,-1) when all are
    };
    // In a widget of 100 x 100, fit keeps the picture 50 high and centres it, covering rows 25 to
    // 74. Row 50 is then red and row 10 is background. Stretch covers every row, so even row 5 is
    // red.
    const mode_case cases[] = {
        {mywidget::stretch, QPoint(50, 5), QPoint(-1, -1)},
        {mywidget::fit, QPoint(50, 50), QPoint(50, 10)},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.mode);
        mywidget w(nullptr, c.mode);
        w.resize(100, 100);
        QPalette palette = w.palette();
        // A known background colour makes uncovered pixels distinguishable from the picture.
        palette.setColor(QPalette::Window, Qt::white);
        w.setPalette(palette);
        w.set_image(red);
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(c.inside)), QColor(Qt::red));
        // The bottom left corner is reached only by stretching, so it separates the modes in both
        // cases.
        EXPECT_EQ(QColor(shot.pixel(0, 99)), c.mode == mywidget::stretch ? QColor(Qt::red) : QColor(Qt::white));
        if (c.outside.x() >= 0) {
            EXPECT_EQ(QColor(shot.pixel(c.outside)), QColor(Qt::white));
        }
    }

    mywidget grey;
    grey.set_image(red);
    grey.fill_grey();
    EXPECT_EQ(QColor(grey.image().pixel(3, 3)), QColor(240, 240, 240));
    // A failed load also drops the earlier picture, so a stale image cannot stay on show.
    EXPECT_FALSE(grey.load_image(QStringLiteral("/nonexistent/grab.jpg")));
    EXPECT_TRUE(grey.image().isNull());
    // Null data of length 0 is reported as a failed load.
    EXPECT_FALSE(grey.load_image_data(nullptr, 0));
}
