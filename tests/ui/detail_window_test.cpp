// The detail window on real recordings, a real catalogue and the real
// processor in its thread: stepping through records and frames, the
// coalescing timer, Apply's comparisons and saving, and what each family
// shows.
#include "tests/ui/detail_fixture.h"

#include "analysis/leak.h"
#include "analysis/prpd.h"
#include "core/file_ops.h"
#include "recording/data_note.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget.h"
#include "ui/data_detail_widget_record.h"
#include "ui/elided_line_edit.h"
#include "ui/previw_label.h"

#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace {

// Cuts the text between the last "update_data b:" and the end of its line. For "update_data
// b:/x\n" the key starts at 0 and is 14 long, the newline is at 16, so 16 - 0 - 14 = 2 characters
// are taken. On a last line without a newline the length wraps to a huge count, which substr trims
// to the end of the log.
std::string last_request_path(const std::string& log)
{
    const std::string key = "update_data b:";
    const std::size_t at = log.rfind(key);
    // Without this exit npos + 14 would wrap to 13, and substr would return unrelated log text or
    // throw on a short log. An empty result simply fails the comparison in the test.
    if (at == std::string::npos)
        return {};
    return log.substr(at + key.size(), log.find('\n', at) - at - key.size());
}

// Takes the first QTimer that findChild meets among the window's descendants, with no object name
// to select it. Another timer in the window's tree could be returned instead, and the callers use
// the result without a null check.
QTimer* switch_timer(QWidget* window)
{
    return window->findChild<QTimer*>();
}

} // namespace

// Both ends of the list in turn: index 0 with the previous button, index 1 of two records with the
// next button. The click must leave the index alone and also start no work, now or later.
TEST_F(detail_test, previous_on_first_and_next_on_last_queue_nothing)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    ASSERT_EQ(records.size(), 2u);
    struct step_case { int index; const char* button; };
    const step_case cases[] = {{0, "previous_btn"}, {1, "next_btn"}};
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.button);
        data_detail_widget* window = open(records, c.index);
        // Opening the window may log requests of its own, so the count is taken after it and
        // compared, rather than expected to be zero.
        const int queued = log_count("data_detail_handle_add ");
        click(window, c.button);
        EXPECT_EQ(window->current_index(), c.index);
        EXPECT_EQ(log_count("data_detail_handle_add "), queued);
        EXPECT_EQ(log_count("switch_data "), 0);
        // A running timer would mean a request still to come, after the counts above were already
        // checked.
        EXPECT_FALSE(switch_timer(window)->isActive());
        close(window);
    }
}

// Three clicks go from record 0 to 3 while the timer holds the work back. The expected total is
// two runs: one for opening and one for record 3, with none for records 1 and 2.
TEST_F(detail_test, quick_clicks_on_next_make_one_run_for_the_last_record)
{
    std::vector<recording_plan> plans;
    for (int i = 0; i < 4; ++i)
        plans.push_back(detail_plan(0, i));
    std::vector<data_info> records = add_data_set("set_a", plans);
    data_detail_widget* window = open(records, 0);
    // The opening run has to be over and counted before the clicks, or the second run awaited
    // below might not be the one they caused.
    ASSERT_EQ(runs(), 1);
    for (int i = 0; i < 3; ++i)
        click(window, "next_btn");
    // The index follows the clicks at once, before the delayed run has been waited for.
    EXPECT_EQ(window->current_index(), 3);
    ASSERT_TRUE(wait_runs(2));
    // An idle timer together with exactly two finished updates rules out a further run that would
    // arrive after the checks.
    EXPECT_FALSE(switch_timer(window)->isActive());
    EXPECT_EQ(log_count("update_data finish"), 2);
    EXPECT_EQ(log_count("data_detail_func_obj::update_data empty"), 0);
    // The path in the log shows which record the processor was really asked for. The index and the
    // name field alone would pass even if the last run had been for an earlier record.
    EXPECT_EQ(QString::fromStdString(last_request_path(log_text())).toStdWString(), records[3].data_path);
    EXPECT_EQ(child<QLineEdit>(window, "input_data_name")->text().toStdWString(), records[3].data_name);
    close(window);
    // The window is destroyed by the close helper, so widgets fetched from it must be read before
    // that call, as the name field is above.
    EXPECT_EQ(log_count("data_detail_widget::~data_detail_widget"), 1);
}

// With 20 frames the valid starts are 0 to 19. From 10, thumbnail 2 leads to 10 + 2 = 12, a page
// of six to 18, the next page to 24 cut back to 19, and a page back to 19 - 6 = 13.
TEST_F(detail_test, frame_window_moves_by_buttons_and_thumbnails_and_stops_at_the_last_frame)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0, 20)});
    // Set in the list entry after the recording was stored, so the start frame reaches the window
    // through the record it is given.
    records[0].dd_start_frame_idx = 10;
    data_detail_widget* window = open(records, 0);
    auto* picture = child<previw_label>(window, "preview_label");
    ASSERT_TRUE(picture->strip_visible());
    EXPECT_FALSE(picture->thumbnail(5).isNull());

    QTest::mouseClick(child<QWidget>(window, "thumbnail_2"), Qt::LeftButton);
    EXPECT_EQ(window->frame_index(), 12);
    click(window, "right_page_btn");
    EXPECT_EQ(window->frame_index(), 18);
    click(window, "right_page_btn");
    EXPECT_EQ(window->frame_index(), 19);
    // Counted while already at frame 19: the following click cannot move the window and must not
    // queue the same frames again.
    const int queued = log_count("data_detail_handle_add ");
    click(window, "right_page_btn");
    EXPECT_EQ(window->frame_index(), 19);
    EXPECT_EQ(log_count("data_detail_handle_add "), queued);
    click(window, "left_page_btn");
    EXPECT_EQ(window->frame_index(), 13);
    // The clicks above are made without waiting, so the run that follows has to read from 13,
    // where they ended, and not from one of the starts passed on the way.
    ASSERT_TRUE(wait_runs(2));
    EXPECT_NE(log_text().find("read_data_frames dd_start_frame_idx:13,"), std::string::npos);
    // The moved frame window is an edit Apply would save.
    discard_and_close(window);
}

// What the boxes show is often not what is stored, so comparing the shown value with the stored
// one would find edits nobody made. Each case stores something its box cannot give back exactly,
// or an earlier edit, and then presses Apply untouched.
TEST_F(detail_test, apply_without_a_change_writes_nothing)
{
    // The last two members have defaults, so a case spells out its note or the earlier edit only
    // where that is its subject. New members should go at the end, as the cases are filled by
    // position.
    struct unchanged_case {
        const char* what;
        int family;
        std::string datetime;
        double spl, distance;
        bool leak;
        std::string note = "Hiss near flange, checked twice";
        bool edited = false;
    };
    // Examples of the difference: 72.347 shows as 72.3 dB, 2.56 as 2.6 m, and 0.4 is raised to 1
    // m, the lowest distance shown. A text box returns CR LF as a plain line feed and a
    // non-breaking space as an ordinary one, so the note read back differs from the stored one
    // too.
    const unchanged_case cases[] = {
        {"family 0, off-grid level and distance", 0, "2024-03-18 09:41:27.614", 72.347, 2.56, false},
        {"time without milliseconds", 0, "2024-03-18 09:41:27", 61.25, 0.4, false},
        {"leak recording", 0, "2024-03-18 09:41:27.614", 80.05, 3.5, true},
        {"family 2", 2, "2024-03-18 09:41:27.614", 55.55, 12.49, false},
        {"family 3 video", 3, "2024-03-18 09:41:27.614", 66.666, 1.5, false},
        {"note with CR LF and a non-breaking space", 0, "2024-03-18 09:41:27.614", 72.347, 2.56, false,
         "Valve 3\r\nflange\u00a0left"},
        {"level beyond the box's 500 dB", 0, "2024-03-18 09:41:27.614", 650.04, 2.56, false},
        {"edits of an earlier session", 0, "2024-03-18 09:41:27.614", 72.347, 2.56, false,
         "Hiss near flange, checked twice", true},
    };
    int n = 0;
    for (const unchanged_case& c : cases) {
        SCOPED_TRACE(c.what);
        recording_plan plan = detail_plan(c.family, 0);
        plan.datetime = c.datetime;
        plan.spl = c.spl;
        plan.distance = c.distance;
        plan.leak = c.leak;
        plan.note.note = c.note;
        // True for the last case alone. The text set next also has a CR LF in it, which a text box
        // does not hand back as it was.
        plan.edit.write = c.edited;
        plan.edit.data_note = "Tightened\r\nand re-measured";
        // A data set of its own for each case keeps the returned list to one record, so index 0 is
        // the recording just made.
        const std::string set = "set_" + std::to_string(n++);
        std::vector<data_info> records = add_data_set(set, {plan});
        // Taken before the window opens, so a write made by opening it would be caught as well as
        // one made by Apply.
        const auto files = snapshot(records[0].data_path);
        const QByteArray catalogue = catalogue_bytes();
        data_detail_widget* window = open(records, 0);
        QSignalSpy names(window, &data_detail_widget::data_name_change);
        QSignalSpy filters(window, &data_detail_widget::select_filter_state_changed);
        click(window, "apply_btn");
        EXPECT_EQ(snapshot(records[0].data_path), files);
        EXPECT_EQ(catalogue_bytes(), catalogue);
        // Listeners must not be told of a change either, or they would refresh for nothing.
        EXPECT_EQ(names.count(), 0);
        EXPECT_EQ(filters.count(), 0);
        close(window);
    }
}

// Takes four edits through the whole round: widgets, Apply, signals, catalogue and files, then a
// fresh listing and a new window. The reopened window must show the edits and must not take them
// for new changes.
TEST_F(detail_test, edited_distance_name_and_time_show_after_reopening)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    data_detail_widget* window = open(records, 0);
    // The arguments are kept here because their values are checked, where other tests only count
    // the signals. The lambdas hold references to these vectors, so the vectors have to outlive
    // the window that is connected to them.
    std::vector<std::pair<int, std::wstring>> names;
    std::vector<std::pair<int, std::string>> times;
    QObject::connect(window, &data_detail_widget::data_name_change,
                     [&names](int i, std::wstring name) { names.emplace_back(i, name); });
    QObject::connect(window, &data_detail_widget::data_time_change,
                     [&times](int i, std::string time) { times.emplace_back(i, time); });
    child<QDoubleSpinBox>(window, "input_data_distance")->setValue(2.6);
    child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Pump 4 \u6cf5"));
    child<QDateTimeEdit>(window, "input_data_time")
        ->setDateTime(QDateTime::fromString("2025-01-02 03:04:05", "yyyy-MM-dd HH:mm:ss"));
    child<QTextEdit>(window, "input_data_note")->setPlainText(QStringLiteral("Loose bolt"));
    click(window, "apply_btn");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].first, 0);
    EXPECT_EQ(names[0].second, L"Pump 4 \u6cf5");
    ASSERT_EQ(times.size(), 1u);
    // The typed time has whole seconds; it is reported, and later listed, with the milliseconds
    // filled in as .000.
    EXPECT_EQ(times[0].second, "2025-01-02 03:04:05.000");
    // The new time changes the order of the list, so the recording is recognised afterwards by its
    // folder name and not by its old index.
    const std::string id = records[0].data_import_id;
    const std::wstring dir = records[0].dir_name;
    close(window);

    // Listed anew from the data set's id, so the checks do not rest on the entries the window
    // worked on.
    std::vector<data_info> listed = list_again(id, 0);
    ASSERT_EQ(listed.size(), 2u);
    // The new time is the newest: the edited recording is listed first.
    ASSERT_EQ(listed[0].dir_name, dir);
    EXPECT_EQ(listed[0].time, "2025-01-02 03:04:05.000");
    EXPECT_EQ(listed[0].data_name, L"Pump 4 \u6cf5");
    window = open(listed, 0);
    // Metres with one decimal: 2.6 m, not 3 m.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(window, "input_data_distance")->value(), 2.6);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "input_data_distance")->text(), QStringLiteral("2.6 m"));
    EXPECT_EQ(child<QLineEdit>(window, "input_data_name")->text(), QStringLiteral("Pump 4 \u6cf5"));
    EXPECT_EQ(child<QDateTimeEdit>(window, "input_data_time")->text(), QStringLiteral("2025-01-02 03:04:05"));
    EXPECT_EQ(child<QTextEdit>(window, "input_data_note")->toPlainText(), QStringLiteral("Loose bolt"));
    // The notes file is named after the recording's folder and holds the bare text: a byte order
    // mark or a closing newline would fail this comparison.
    EXPECT_EQ(read_test_file(QString::fromStdWString(listed[0].data_path + L"/" + dir + L"_Notes.txt")),
              QByteArray("Loose bolt"));
    // Applying again without a touch now writes nothing either.
    const auto files = snapshot(listed[0].data_path);
    click(window, "apply_btn");
    EXPECT_EQ(snapshot(listed[0].data_path), files);
    close(window);
}

// A float ends near 3.4e38, so a peak of 1e39 becomes infinity. That level cannot be stored, but
// it must not hold back the name and the note edited along with it.
TEST_F(detail_test, an_edit_of_a_recording_beyond_500_db_shows_after_reopening)
{
    // A level map peak past the float range: the level is infinite and the
    // level box shows "—", not a bound it never had.
    recording_plan loud = detail_plan(0, 0);
    loud.spl = 1e39;
    std::vector<data_info> records = add_data_set("set_a", {loud});
    ASSERT_TRUE(std::isinf(records[0].spl));
    data_detail_widget* window = open(records, 0);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "input_data_spl")->text(), QStringLiteral("\u2014"));
    child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Loud one"));
    child<QTextEdit>(window, "input_data_note")->setPlainText(QStringLiteral("Edited note"));
    click(window, "apply_btn");
    close(window);

    // The edits are looked for in a newly listed record and a new window, since the old window
    // would show the typed text whether or not it was saved.
    std::vector<data_info> listed = list_again(records[0].data_import_id, 0);
    window = open(listed, 0);
    EXPECT_EQ(child<QLineEdit>(window, "input_data_name")->text(), QStringLiteral("Loud one"));
    EXPECT_EQ(child<QTextEdit>(window, "input_data_note")->toPlainText(), QStringLiteral("Edited note"));
    // A second Apply keeps the edited note, in the catalogue and the files.
    child<QCheckBox>(window, "favorite_box")->setChecked(true);
    click(window, "apply_btn");
    close(window);
    // Only the favourite was touched the second time, so a save that fell back to the original
    // note for the untouched field would show up here.
    listed = list_again(records[0].data_import_id, 0);
    EXPECT_EQ(listed[0].data_note, L"Edited note");
    EXPECT_EQ(listed[0].favorite, 1);
    EXPECT_EQ(read_test_file(QString::fromStdWString(listed[0].data_path + L"/rec_00_Notes.txt")),
              QByteArray("Edited note"));
    // The level left out of the stored edit is reported in the log, so the omission can be traced.
    EXPECT_NE(log_text().find("write_data_edit spl inf cannot be stored"), std::string::npos);
}

// One check box is the whole edit, so it has to count as a change by itself. It must reach both
// note.json and the catalogue, and be announced exactly once.
TEST_F(detail_test, favorite_alone_is_saved_and_refreshes_the_grid)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0)});
    data_detail_widget* window = open(records, 0);
    QSignalSpy filters(window, &data_detail_widget::select_filter_state_changed);
    auto* favorite = child<QCheckBox>(window, "favorite_box");
    ASSERT_TRUE(favorite->isVisible());
    EXPECT_FALSE(favorite->isChecked());
    favorite->setChecked(true);
    click(window, "apply_btn");
    EXPECT_EQ(filters.count(), 1);
    data_info note;
    // The reader returns 0 on success. Asserting it first keeps the favourite check from looking
    // at a record that was never filled.
    ASSERT_EQ(read_data_note(join_path(records[0].data_path, L"note.json").c_str(), note), 0);
    EXPECT_EQ(note.favorite, 1);
    // Saving the flag rewrites note.json, and entries unrelated to the edit, such as the gps one,
    // have to survive that.
    EXPECT_NE(read_test_file(QString::fromStdWString(records[0].data_path + L"/note.json")).indexOf("gps"), -1);
    EXPECT_EQ(list_again(records[0].data_import_id, 0)[0].favorite, 1);
    close(window);
}

// Renames a recording whose class boxes are hidden. Apply must leave the stored class alone here:
// writing the state of hidden boxes would replace discharge 3, valid type 1 and the favourite.
TEST_F(detail_test, other_families_show_no_boxes_and_keep_their_class)
{
    const int families[] = {1, 2, 3};
    int n = 0;
    for (int family : families) {
        SCOPED_TRACE(family);
        recording_plan plan = detail_plan(family, 0);
        plan.note.discharge = 3;
        plan.note.valid_type = 1;
        plan.note.favorite = 1;
        // The favourite is given both in the note and in the plan, and is read back below from
        // both the catalogue row and note.json.
        plan.favorite = 1;
        std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {plan});
        data_detail_widget* window = open(records, 0);
        for (const char* name : {"normal_box", "check_box", "general_defect_box", "severe_defect_box",
                                 "critical_defects_box", "favorite_box"})
            EXPECT_FALSE(child<QCheckBox>(window, name)->isVisible()) << name;
        QSignalSpy filters(window, &data_detail_widget::select_filter_state_changed);
        child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Renamed"));
        click(window, "apply_btn");
        // A new name does not alter the class or the favourite, so there is nothing for a filter
        // to react to.
        EXPECT_EQ(filters.count(), 0);
        const data_info row = list_again(records[0].data_import_id, family)[0];
        EXPECT_EQ(row.data_name, L"Renamed");
        EXPECT_EQ(row.discharge, 3);
        EXPECT_EQ(row.valid_type, 1);
        EXPECT_EQ(row.favorite, 1);
        data_info note;
        ASSERT_EQ(read_data_note(join_path(records[0].data_path, L"note.json").c_str(), note), 0);
        EXPECT_EQ(note.discharge, 3);
        EXPECT_EQ(note.favorite, 1);
        close(window);
    }
}

// The same name is tried twice: in set_a, where another recording has it, and in set_b, where none
// does. The first try is refused with nothing written, the second is saved.
TEST_F(detail_test, duplicate_name_is_refused_only_within_the_data_set)
{
    std::vector<data_info> first = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    std::vector<data_info> second = add_data_set("set_b", {detail_plan(0, 5)});
    ASSERT_EQ(first.size(), 2u);
    const std::wstring taken = first[1].data_name;
    // If both recordings had the same name from the start, setting it would be no edit and the
    // refusal would not be tested.
    ASSERT_NE(taken, first[0].data_name);

    data_detail_widget* window = open(first, 0);
    const auto files = snapshot(first[0].data_path);
    const QByteArray catalogue = catalogue_bytes();
    // The answer has to be in place before the click, because the message box comes up while Apply
    // is being handled.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    child<QLineEdit>(window, "input_data_name")->setText(QString::fromStdWString(taken));
    click(window, "apply_btn");
    EXPECT_EQ(t_aqs_msg_box::last_answered().text,
              QStringLiteral("Data name already exists! Please modify the data name."));
    EXPECT_EQ(snapshot(first[0].data_path), files);
    EXPECT_EQ(catalogue_bytes(), catalogue);
    // A refused name stays in the field as an unsaved edit, so the window is closed by the helper
    // that discards it.
    discard_and_close(window);

    window = open(second, 0);
    child<QLineEdit>(window, "input_data_name")->setText(QString::fromStdWString(taken));
    click(window, "apply_btn");
    EXPECT_EQ(list_again(second[0].data_import_id, 0)[0].data_name, taken);
    close(window);
    run_deferred_deletes();
}

// One window goes through the three refusals in turn, so a refused Apply must also leave it
// usable. The files and the catalogue are recorded once before the loop and have to match after
// each attempt.
TEST_F(detail_test, an_empty_blank_or_illegal_name_is_refused_as_the_data_set_rename_refuses_it)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0)});
    const std::wstring name = records[0].data_name;
    data_detail_widget* window = open(records, 0);
    const auto files = snapshot(records[0].data_path);
    const QByteArray catalogue = catalogue_bytes();
    QSignalSpy names(window, &data_detail_widget::data_name_change);
    struct name_case {
        QString typed;
        QString refusal;
    };
    const name_case cases[] = {
        {QString(), QStringLiteral("The data name cannot be empty!")},
        {QStringLiteral("   "), QStringLiteral("The data name cannot be empty!")},
        {QStringLiteral("Pump 3/4"), QStringLiteral("Illegal characters found in the data name! Please modify it.")},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        child<QLineEdit>(window, "input_data_name")->setText(c.typed);
        // A valid edit is added to the bad name: the refusal has to stop the whole Apply, not just
        // the name, so the favourite must not be saved by itself.
        child<QCheckBox>(window, "favorite_box")->setChecked(true);
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        click(window, "apply_btn");
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);  // the box was shown and answered
        EXPECT_EQ(t_aqs_msg_box::last_answered().title, QStringLiteral("Warning"));
        EXPECT_EQ(t_aqs_msg_box::last_answered().text, c.refusal);
        EXPECT_EQ(snapshot(records[0].data_path), files);
        EXPECT_EQ(catalogue_bytes(), catalogue);
        // The list entry shared with the window is checked as well, since it could take the
        // refused name while the disk stays unchanged.
        EXPECT_EQ(records[0].data_name, name);
    }
    EXPECT_EQ(names.count(), 0);
    discard_and_close(window);
}

// Blocks one of the three files in each round. The two others must also end as they began, so a
// save that got part of the way has to be taken back, and neither the catalogue nor the listeners
// may see any of it.
TEST_F(detail_test, unwritable_side_file_warns_and_leaves_everything_as_it_was)
{
    // A folder in the place of a file makes its replacement fail for every
    // user, root included.
    const wchar_t* blocked[] = {L"data_edit.json", L"note.json", L"rec_00_Notes.txt"};
    int n = 0;
    for (const wchar_t* name : blocked) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {detail_plan(0, 0)});
        const std::wstring target = join_path(records[0].data_path, name);
        delete_file(target);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(target)));
        // Taken after the folder has been put in place, so the folder itself belongs to the
        // expected state.
        const auto files = snapshot(records[0].data_path);
        const QByteArray catalogue = catalogue_bytes();

        data_detail_widget* window = open(records, 0);
        QSignalSpy names(window, &data_detail_widget::data_name_change);
        QSignalSpy filters(window, &data_detail_widget::select_filter_state_changed);
        child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Renamed"));
        child<QCheckBox>(window, "favorite_box")->setChecked(true);
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        click(window, "apply_btn");
        const msg_box_record box = t_aqs_msg_box::last_answered();
        EXPECT_EQ(box.title, QStringLiteral("Warning"));
        // The warning has to name the file that could not be written, which differs in each round.
        EXPECT_TRUE(box.text.contains(QString::fromWCharArray(name))) << box.text.toStdString();
        EXPECT_EQ(snapshot(records[0].data_path), files);
        EXPECT_EQ(catalogue_bytes(), catalogue);
        EXPECT_EQ(names.count(), 0);
        EXPECT_EQ(filters.count(), 0);
        discard_and_close(window);
    }
}

// Covers three states of the leak rows: figures with units for a line under pressure, hidden for a
// recording that is no leak, and a dash where no figure can be computed.
TEST_F(detail_test, leak_recording_shows_rate_level_and_cost_with_units)
{
    recording_plan plan = detail_plan(0, 0);
    plan.leak = true;
    // Absolute pressure in Pa and temperature in K, as the estimate takes them.
    plan.header_extras = {{"leak_pressure", "687500"}, {"leak_temperature", "296.75"}};
    std::vector<data_info> records = add_data_set("set_a", {plan});
    data_detail_widget* window = open(records, 0);
    auto* rate = child<QDoubleSpinBox>(window, "input_leak_rate");
    auto* level = child<QDoubleSpinBox>(window, "input_leak_level");
    auto* cost = child<QDoubleSpinBox>(window, "input_energy_cost");
    ASSERT_TRUE(rate->isVisible());
    EXPECT_TRUE(level->isVisible());
    EXPECT_TRUE(cost->isVisible());

    // The expected figures come from the same estimate applied to the window's own record, so the
    // test checks what the boxes show and not the formula.
    data_info expected = window->current_record();
    double flow = 0, money = 0, grade = 0;
    std::wstring flow_unit, cost_unit;
    leak_estimate(expected, &flow, &money, &grade, &flow_unit, &cost_unit);
    EXPECT_EQ(rate->suffix(), QStringLiteral(" ") + QString::fromStdWString(flow_unit));
    EXPECT_EQ(cost->suffix(), QStringLiteral(" ") + QString::fromStdWString(cost_unit));
    EXPECT_TRUE(cost->suffix().endsWith(QStringLiteral("/Year")));
    // The tolerances are half of the last place compared: 0.005 for a rate to two decimals, 0.5
    // for a cost in whole units.
    EXPECT_NEAR(rate->value(), flow, 0.005);
    EXPECT_NEAR(cost->value(), money, 0.5);
    EXPECT_TRUE(cost->toolTip().endsWith(cost->suffix()));  // the whole text, which the box may cut
    EXPECT_EQ(level->value(), grade);
    // For a leak the distance box is filled from leak_distance, rounded here to one decimal: a
    // stored 3.46 would show as 3.5.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(window, "input_data_distance")->value(),
                     std::round(expected.leak_distance * 10) / 10);

    // A louder leak is a larger one.
    child<QDoubleSpinBox>(window, "input_data_spl")->setValue(expected.spl + 10);
    child<QDoubleSpinBox>(window, "input_data_distance")->setValue(9);
    click(window, "apply_btn");
    // The rate is read from the same open window, so Apply has to recompute the figures without a
    // reopening.
    EXPECT_GT(rate->value(), flow);
    // The list entry holds the whole saved record, the leak distance too.
    EXPECT_EQ(records[0].leak_distance, 9);
    // The level passes through a box with one decimal, which can move it by up to 0.05 dB.
    EXPECT_NEAR(records[0].spl, expected.spl + 10, 0.05);
    EXPECT_EQ(records[0].freq_select, 1);
    close(window);

    std::vector<data_info> plain = add_data_set("set_b", {detail_plan(0, 0)});
    window = open(plain, 0);
    EXPECT_FALSE(child<QDoubleSpinBox>(window, "input_leak_rate")->isVisible());
    close(window);

    // A line at atmospheric pressure has no leak figure to compute: "—",
    // not a number the box happens to hold; a finite figure after it shows
    // again.
    recording_plan still = plan;
    // 101325 Pa is standard atmospheric pressure. Given as an absolute pressure it leaves no
    // excess to drive a flow.
    still.header_extras = {{"leak_pressure", "101325"}, {"leak_temperature", "296.75"}};
    recording_plan later = detail_plan(0, 1);
    later.leak = true;
    later.header_extras = plan.header_extras;
    // Listed newest first: the later one, then the one at atmospheric pressure.
    std::vector<data_info> none = add_data_set("set_c", {still, later});
    window = open(none, 1);
    rate = child<QDoubleSpinBox>(window, "input_leak_rate");
    EXPECT_EQ(rate->text(), QStringLiteral("\u2014"));
    // Goes from index 1 to the pressurised recording at 0 in the same window, so the dash must not
    // stick to the box.
    click(window, "previous_btn");
    EXPECT_NE(rate->text(), QStringLiteral("\u2014"));
    EXPECT_TRUE(rate->text().endsWith(rate->suffix())) << rate->text().toStdString();
    close(window);
}

// The expected texts are built from the type and grade the processor last delivered, so the window
// is checked against the real result and not against fixed wording.
TEST_F(detail_test, family_2_shows_the_processor_discharge_texts)
{
    // Narrow bursts twice per mains cycle over a full second of frames, and
    // a warning threshold every level passes: a moderate surface discharge.
    recording_plan plan = detail_plan(2, 0, 60);
    plan.signal.kind = sample_signal::discharge_narrow;
    plan.signal.amplitude = 0.8;
    plan.signal.phase = 60;
    plan.signal.background = 0.002;
    // The two limits lie far apart, the upper one out of reach at 200, so the levels pass the
    // warning without becoming critical.
    plan.prpd_peak_warning = -100;
    plan.prpd_peak_critical = 200;
    std::vector<data_info> records = add_data_set("set_a", {plan});
    data_detail_widget* window = open(records, 0);
    auto* type = child<QLineEdit>(window, "input_discharge_type");
    auto* severity = child<QLineEdit>(window, "input_severity");
    ASSERT_TRUE(type->isVisible());
    ASSERT_TRUE(severity->isVisible());
    data_info texts;
    texts.discharge_type = last_type;
    texts.discharge_malfunction_grade = last_grade;
    discharge_result_texts(texts);
    // Guards the comparison: with a grade of 0 the texts could agree without a discharge having
    // been found.
    EXPECT_GT(last_grade, 0);
    EXPECT_EQ(severity->text().toStdWString(), texts.discharge_grade_text);
    EXPECT_EQ(type->text().toStdWString(), texts.discharge_type_text);
    EXPECT_FALSE(type->text().isEmpty());
    close(window);

    std::vector<data_info> other = add_data_set("set_b", {detail_plan(0, 0)});
    window = open(other, 0);
    EXPECT_FALSE(child<QLineEdit>(window, "input_discharge_type")->isVisible());
    close(window);
}

// Every record stores valid type 1 and discharge 3, and the family decides which of them is shown:
// "Check" for 0, 1 and 3, "Severe Defect" for 2. Family 0 shows it in the boxes, the others in a
// read-only row.
TEST_F(detail_test, stored_class_and_analysis_are_labelled_apart_and_values_show_as_stored)
{
    // stored_text is null where boxes is true; it is read only in the branch for the read-only
    // row.
    struct family_case {
        int family;
        bool boxes;               // the stored class in the check boxes
        const char* stored_text;  // else in the read-only row
        bool analysis;            // the computed type and severity rows
        const char* wave_title;
    };
    const family_case cases[] = {
        {0, true, nullptr, false, "Amplitude"},
        {1, false, "Check", false, "Amplitude (Pa)"},
        {2, false, "Severe Defect", true, "Amplitude (Pa)"},
        {3, false, "Check", false, "Amplitude (Pa)"},
    };
    int n = 0;
    for (const family_case& c : cases) {
        SCOPED_TRACE(c.family);
        recording_plan plan = detail_plan(c.family, 0);
        plan.note.valid_type = 1;
        plan.note.discharge = 3;
        std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {plan});
        data_detail_widget* window = open(records, 0);
        EXPECT_EQ(child<QLabel>(window, "classified_label")->isVisible(), c.boxes);
        auto* stored = child<QLineEdit>(window, "input_stored_class");
        EXPECT_EQ(stored->isVisible(), !c.boxes);
        EXPECT_TRUE(stored->isReadOnly());
        if (c.boxes)
            EXPECT_TRUE(child<QCheckBox>(window, "check_box")->isChecked());
        else
            EXPECT_EQ(stored->text(), QString::fromLatin1(c.stored_text));
        EXPECT_EQ(child<QLabel>(window, "analysis_heading")->isVisible(), c.analysis);
        EXPECT_EQ(child<QLineEdit>(window, "input_discharge_type")->isVisible(), c.analysis);
        auto* wave = child<QtCharts::QChartView>(window, "wave_chart_view");
        const auto axes = wave->chart()->axes(Qt::Vertical);
        // Asserted before axes[0] is used, and it also makes sure the title checked belongs to the
        // only vertical axis.
        ASSERT_EQ(axes.size(), 1);
        EXPECT_EQ(axes[0]->titleText(), QString::fromLatin1(c.wave_title));
        close(window);
    }

    struct level_case { double spl; const char* shown; };
    // Values are rounded to one decimal but not cut to the box's 500 dB: 650.04 shows as 650.0,
    // while 499.96 reaches 500.0 by rounding alone.
    const level_case levels[] = {{72.347, "72.3 dB"}, {650.04, "650.0 dB"}, {499.96, "500.0 dB"}};
    for (const level_case& c : levels) {
        SCOPED_TRACE(c.spl);
        recording_plan plan = detail_plan(0, 0);
        plan.spl = c.spl;
        // The counter runs on from the family loop, so these sets begin at set_4 and do not clash
        // with the earlier ones.
        std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {plan});
        data_detail_widget* window = open(records, 0);
        EXPECT_EQ(child<QDoubleSpinBox>(window, "input_data_spl")->text(), QString::fromLatin1(c.shown));
        close(window);
    }
}

// The scale is followed through four runs: opening, fixed scale on, next record, fixed scale off.
// Each change is waited for, because the levels come with the processed image and not with the
// click.
TEST_F(detail_test, the_spectrogram_scale_is_its_own_or_fixed_above_the_noise_floor_for_every_record)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0, 20), detail_plan(0, 1, 20)});
    data_detail_widget* window = open(records, 0);
    auto* view = child<colormap_label>(window, "stft_label");
    EXPECT_FALSE(view->levels_above_floor());
    EXPECT_LT(view->level_low(), view->level_high());
    // Kept from the first record so that a later window on the same record can be compared with
    // it.
    const double own_high = view->level_high();

    auto* fixed = child<QCheckBox>(window, "stft_fixed_scale_box");
    ASSERT_TRUE(fixed->isVisible());
    fixed->setChecked(true);
    ASSERT_TRUE(wait_runs(2));
    EXPECT_TRUE(view->levels_above_floor());
    EXPECT_EQ(view->level_low(), 0.0);
    EXPECT_EQ(view->level_high(), 80.0);
    // The next record keeps the fixed scale.
    click(window, "next_btn");
    ASSERT_TRUE(wait_runs(3));
    EXPECT_TRUE(view->levels_above_floor());
    EXPECT_EQ(view->level_high(), 80.0);
    fixed->setChecked(false);
    ASSERT_TRUE(wait_runs(4));
    EXPECT_FALSE(view->levels_above_floor());
    close(window);

    // A new window starts with each image over its own range.
    window = open(records, 0);
    EXPECT_FALSE(child<colormap_label>(window, "stft_label")->levels_above_floor());
    // The same recording computed again over its own range must give exactly the same upper level,
    // which also shows that nothing of the fixed scale was carried over.
    EXPECT_EQ(child<colormap_label>(window, "stft_label")->level_high(), own_high);
    close(window);
}

// text() must keep the whole name while only shown_text() is shortened, as a cut name could
// otherwise be taken for an edit and saved.
TEST_F(detail_test, a_long_name_is_cut_with_an_ellipsis_and_shown_whole_on_hover)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0)});
    data_detail_widget* window = open(records, 0);
    auto* name = child<elided_line_edit>(window, "input_data_name");
    ASSERT_NE(name, nullptr);
    const QString long_name = QStringLiteral("Compressor hall north, second bay, valve 12");
    name->setText(long_name);
    EXPECT_EQ(name->text(), long_name);
    EXPECT_TRUE(name->shown_text().endsWith(QChar(0x2026))) << name->shown_text().toStdString();
    EXPECT_LT(name->shown_text().size(), long_name.size());
    EXPECT_EQ(name->toolTip(), long_name);
    // The field has to recover when a short name follows: no ellipsis, and no tooltip left over
    // from the long one.
    name->setText(QStringLiteral("Pump 4"));
    EXPECT_EQ(name->shown_text(), QStringLiteral("Pump 4"));
    EXPECT_TRUE(name->toolTip().isEmpty());
    discard_and_close(window);
}

TEST_F(detail_test, title_bar_drags_maximise_toggles_and_the_picture_takes_0_6_of_the_height)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0)});
    data_detail_widget* window = open(records, 0);
    QSignalSpy exits(window, &data_detail_widget::exit);
    // 729 * 0.6 is 437.4, and the conversion to int drops the fraction, so 437 pixels are
    // expected.
    EXPECT_EQ(child<previw_label>(window, "preview_label")->height(), int(729 * 0.6));

    // Sends the event straight to the window, so no child under the point can take it. The global
    // position is worked out at the moment of sending and so follows a window that has already
    // moved. Moves carry NoButton as their own button, with the held ones in the button set, as Qt
    // reports them.
    const auto mouse = [window](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    struct drag_case { const char* what; int press_y; QPoint moved_by; };
    // With the window at (100, 100) the press is at global (400, 120) and the move at (450, 145),
    // which gives a shift of (50, 25). The second press, at y 60, lies below the bar and must
    // shift nothing.
    const drag_case cases[] = {{"title bar", 20, {50, 25}}, {"below the title bar", 60, {0, 0}}};
    for (const drag_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the window elsewhere, so each one starts from a set place. The
        // position is then read back instead of being assumed.
        window->move(100, 100);
        const QPoint start = window->pos();
        mouse(QEvent::MouseButtonPress, {300, c.press_y}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {350, c.press_y + 25}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {350, c.press_y + 25}, Qt::NoButton);
        EXPECT_EQ(window->pos(), start + c.moved_by);
    }

    click(window, "maximum_btn");
    EXPECT_TRUE(window->isMaximized());
    // No dragging while maximised.
    const QPoint maximised_at = window->pos();
    mouse(QEvent::MouseButtonPress, {300, 20}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {350, 45}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {350, 45}, Qt::NoButton);
    EXPECT_EQ(window->pos(), maximised_at);
    click(window, "maximum_btn");
    EXPECT_FALSE(window->isMaximized());

    close(window);
    // The spy keeps what it recorded, so the signal sent during closing can still be counted once
    // the window is gone.
    EXPECT_EQ(exits.count(), 1);
}

TEST(detail_record, the_distance_shows_in_metres_with_one_decimal_within_its_range)
{
    struct distance_case { double stored; double shown; };
    // Values are rounded to one decimal and kept within 1 to 50: 2.66 gives 2.7, 0.4 and -3 give
    // 1, 50.04 and 1e300 give 50. NaN needs a case of its own, since it compares false with both
    // limits and would slip through a plain clamp; it has to show as 1.
    const distance_case cases[] = {{2.63, 2.6}, {2.66, 2.7}, {7, 7}, {0.4, 1}, {1, 1}, {50, 50}, {50.04, 50},
                                   {51, 50}, {-3, 1}, {std::nan(""), 1}, {1e300, 50}};
    for (const distance_case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_DOUBLE_EQ(shown_distance(c.stored), c.shown);
    }
}
