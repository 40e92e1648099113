// Reports from the main window on a real catalogue with sample recordings,
// the real task worker, detail processor and chart renderer: the run from
// the Report button through both forms to the .docx files and the finish
// box, the folder opened on Confirm, a report folder that cannot be made,
// the abort from the progress dialog, and a report engine that fails its
// probe at start.
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "platform/folder_opener.h"
#include "tasks/aqs_func_obj.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_tool_bar.h"
#include "ui/main_window.h"
#include "ui/path_setting_forms.h"
#include "ui/report_info_widget.h"
#include "ui/report_progress_widget.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {


// The tests compare these texts whole with the box that came up, so a change of wording in the
// window has to be matched here. The first is expected after an aborted run as well as a full one,
// the second both at start and when the Report button is pressed.
const char k_complete[] = "Report generation is complete! Click \"Confirm\" to open the report folder.";
const char k_no_word[] = "Word application failed to load. Report generation will not be possible!";

// Fixture for runs through the real window. A test writes and catalogues its recordings, opens the
// window, starts the run and then leaves an answer for the message box that ends it. The folder
// opener is replaced by a recorder, so a test can tell which folder would have been opened.
class main_window_report_test : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        // The recorder answers true, so the window takes the folder as opened. It holds a pointer
        // to this fixture, which is why TearDown has to take it out again.
        set_folder_opener([this](const std::wstring& folder) {
            opened.push_back(folder);
            return true;
        });
    }

    void TearDown() override
    {
        main_window_fixture::TearDown();
        // An empty function drops the recorder before the fixture it points to is destroyed.
        set_folder_opener({});
        // The probe is set on the class, not on one window, so a failing one would otherwise still
        // be in place for the next test.
        TAqsViewer::set_word_probe(nullptr);
    }

    // A data set of recordings long enough for both report charts.
    void add_report_set(const std::wstring& name, int count)
    {
        std::vector<recording_plan> plans;
        for (int i = 0; i < count; ++i) {
            recording_plan s = recording_plan_for(0, i);
            s.frame_count = 25;
            s.samples_per_frame = 0;
            plans.push_back(s);
        }
        ASSERT_EQ(write_sample_data_set(path(name), plans), 0);
        // The whole set is catalogued under one application name, taken from the first plan.
        catalogue_folder(path(name), resolved_recording_plan(plans[0]).app_name);
    }

    // Report button, Confirm on the report form, the folder typed into the
    // report folder form and Confirm: the run starts.
    void start_report(TAqsViewer* w, const QString& root)
    {
        // Drops an answer left over from before, so that a box raised while the forms are open
        // cannot use it up. For the same reason callers set the answer for the finish box only
        // after this helper returns.
        t_aqs_msg_box::set_next_answer(msg_answer::none);
        QTest::mouseClick(w->tool_bar()->report_button(), Qt::LeftButton);
        report_info_widget* form = shown_form<report_info_widget>(w);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        set_report_path_widget* folder_form = shown_form<set_report_path_widget>(w);
        ASSERT_NE(folder_form, nullptr);
        EXPECT_EQ(shown_form<report_progress_widget>(w), nullptr) << "no run before the form has closed";
        folder_form->findChild<QLineEdit*>("path_edit")->setText(root);
        // The run starts within this click: callers look up the progress form straight afterwards,
        // without waiting.
        QTest::mouseClick(folder_form->findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    }

    // The .docx files of a report folder, by name.
    static QStringList documents(const std::wstring& folder)
    {
        // The name order is case sensitive, so "Summary.docx" comes before the "rec_" files in the
        // expected lists. A folder that does not exist gives an empty list.
        return QDir(QString::fromStdWString(folder)).entryList({"*.docx"}, QDir::Files, QDir::Name);
    }

    // Folders handed to the opener, in order of the calls.
    std::vector<std::wstring> opened;
};

// Waits for the progress form to go, since it may close some time after the box has been answered.
// False means it was still shown when the wait ran out.
bool progress_closed(TAqsViewer* w)
{
    return wait_until([w] { return shown_form<report_progress_widget>(w) == nullptr; });
}

} // namespace

TEST_F(main_window_report_test, a_run_writes_one_document_per_checked_recording_then_opens_its_folder)
{
    add_report_set(L"site", 3);
    TAqsViewer* w = open();
    ASSERT_EQ(w->word_probe_result(), 0);
    ASSERT_TRUE(open_data_set(w, L"site"));
    // The list runs from the newest recording down, so rows 0 and 2 of three leave out rec_0001,
    // which must then be missing from the documents.
    check_item(w, 0);  // rec_0002
    check_item(w, 2);  // rec_0000
    start_report(w, home.path() + "/reports");
    auto* progress = shown_form<report_progress_widget>(w);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->windowModality() == Qt::WindowModal);

    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    // A box that takes the stored answer sets it back to none, so this wait ends when the finish
    // box has been answered, and last_answered() then describes that box.
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Report generation");
    EXPECT_EQ(box.text, k_complete);
    EXPECT_EQ(box.icon, msg_icon_info);
    EXPECT_EQ(box.buttons, 2);
    ASSERT_TRUE(progress_closed(w));

    const std::wstring folder = w->report_folder();
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // part of the name after "site_" differs from run to run and is left open.
    EXPECT_EQ(folder.rfind(home.wpath() + L"/reports/site_", 0), 0u) << utf8_from_wide(folder);
    EXPECT_EQ(documents(folder), QStringList({"Summary.docx", "rec_0000.docx", "rec_0002.docx"}));
    EXPECT_EQ(opened, std::vector<std::wstring>{normalise_separators(folder)});
    EXPECT_NE(log_text().find("emit gen_report"), std::string::npos);
    EXPECT_EQ(log_count("] save_report_plot "), 2);
    // Each pattern reached the renderer, which draws the density from it.
    EXPECT_EQ(log_count("] report_plot_obj::update_prpd_pattern "), 2);

    // A second run, of every record: the chart connections of the first
    // were taken down, so each recording is charted and saved once.
    w->tool_bar()->select_all_box()->setChecked(true);
    start_report(w, home.path() + "/reports");
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, k_complete);
    ASSERT_TRUE(progress_closed(w));
    // The same data set and root still give the second run a folder of its own, so the first
    // report is not overwritten.
    EXPECT_NE(w->report_folder(), folder);
    EXPECT_EQ(documents(w->report_folder()), QStringList({"Summary.docx", "rec_0000.docx", "rec_0001.docx", "rec_0002.docx"}));
    // The log covers both runs: 2 recordings from the first and 3 from the second make 5. A chart
    // connection left over from the first run would push the count higher.
    EXPECT_EQ(log_count("] save_report_plot "), 5);
    EXPECT_EQ(log_count("] report_plot_obj::update_prpd_pattern "), 5);
    EXPECT_EQ(opened.size(), 1u) << "Cancel leaves the folder closed";
}

TEST_F(main_window_report_test, a_report_folder_that_cannot_be_made_gives_the_warning_box)
{
    add_report_set(L"site", 1);
    // A plain file stands where the parent folder would have to be, so no folder can be created
    // below it.
    ASSERT_TRUE(write_test_file(home.path() + "/taken", "a file, not a folder"));
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    w->tool_bar()->select_all_box()->setChecked(true);
    start_report(w, home.path() + "/taken/reports");

    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Report generation warning");
    // Only the start is compared, because the error code that follows depends on the system.
    EXPECT_TRUE(box.text.startsWith("Failed to create the report folder. Error code: ")) << box.text.toStdString();
    EXPECT_EQ(box.icon, msg_icon_warning);
    EXPECT_EQ(box.buttons, 1);
    ASSERT_TRUE(progress_closed(w));
    EXPECT_TRUE(w->report_folder().empty());
    // The box was answered with ok, as after a good run, yet nothing may be opened.
    EXPECT_TRUE(opened.empty());
}

TEST_F(main_window_report_test, the_progress_close_button_asks_then_the_run_stops_before_the_next_recording)
{
    add_report_set(L"site", 4);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    // The task holds after its first report until the user has answered.
    QSemaphore answered;
    std::atomic<bool> held{false};
    // The direct connection runs the lambda in the thread that emits the signal, so acquire()
    // blocks the task while the window goes on handling events. exchange() returns false only the
    // first time, so later progress reports pass without waiting.
    QObject::connect(
        w->task_worker(), &aqs_func_obj::gen_report_progress, w->task_worker(),
        [&](double) {
            if (!held.exchange(true))
                answered.acquire();
        },
        Qt::DirectConnection);
    w->tool_bar()->select_all_box()->setChecked(true);
    start_report(w, home.path() + "/reports");
    auto* progress = shown_form<report_progress_widget>(w);
    ASSERT_NE(progress, nullptr);
    // From here the run is known to be under way and standing still, so the clicks below cannot
    // race with its end.
    ASSERT_TRUE(wait_until([&] { return held.load(); }));
    auto* close_btn = progress->findChild<QPushButton*>("close_btn");
    ASSERT_NE(close_btn, nullptr);

    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    QTest::mouseClick(close_btn, Qt::LeftButton);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Confirm termination of report generation?");
    EXPECT_FALSE(w->task_worker()->gen_report_abort_flag);

    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(close_btn, Qt::LeftButton);
    EXPECT_TRUE(w->task_worker()->gen_report_abort_flag);
    EXPECT_TRUE(progress->isVisible()) << "open until the task reports its end";

    // An aborted run still finishes with its folder.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    // The answer is stored before the task is let go, so the finish box finds it however soon it
    // comes.
    answered.release();
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::next_answer() == msg_answer::none; }));
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, k_complete);
    ASSERT_TRUE(progress_closed(w));
    // A full run over four recordings would leave five documents, one for each and the summary.
    EXPECT_EQ(documents(w->report_folder()).size(), 1);
}

TEST_F(main_window_report_test, closing_the_window_during_a_report_stops_the_run_before_the_workers_end)
{
    // The newest recording has no frames, so no chart ever comes for it
    // and the task waits; the next one needs the detail processor again.
    std::vector<recording_plan> plans;
    for (int i = 0; i < 2; ++i) {
        plans.push_back(recording_plan_for(0, i));
        // The last plan is the newest recording, which is taken first, so the run gets stuck on it
        // before it reaches the one with 25 frames.
        plans.back().frame_count = i == 1 ? 0 : 25;
        plans.back().samples_per_frame = 0;
    }
    ASSERT_EQ(write_sample_data_set(path(L"site"), plans), 0);
    catalogue_folder(path(L"site"), resolved_recording_plan(plans[0]).app_name);
    TAqsViewer* w = open();
    ASSERT_TRUE(open_data_set(w, L"site"));
    w->tool_bar()->select_all_box()->setChecked(true);
    start_report(w, home.path() + "/reports");
    // The window must be closed in the middle of the run, so the test waits until the task has
    // logged its start.
    ASSERT_TRUE(wait_until([this] { return log_text().find("gen_report:") != std::string::npos; }));

    // The path is copied first because the log is read after the window has been destroyed.
    const std::wstring log_path = app_ctx().log_path;
    window.reset();
    const std::string log = read_test_file(QString::fromStdWString(log_path)).toStdString();
    // The searches below begin at this entry, so that only what was logged during the shutdown
    // counts.
    const size_t ready = log.find("ready exit");
    ASSERT_NE(ready, std::string::npos);
    const size_t run_end = log.find("gen_report_finish thread", ready);
    const size_t task = log.find("aqs_func_obj exit", ready);
    const size_t detail = log.find("data_detail_func_obj exit", ready);
    ASSERT_NE(run_end, std::string::npos);
    ASSERT_NE(task, std::string::npos);
    ASSERT_NE(detail, std::string::npos);
    EXPECT_LT(run_end, task);
    EXPECT_LT(task, detail) << "the processor outlives the task that calls it";
    // The searched text is 7 characters long, so its last occurrence must end exactly where the
    // log ends: nothing is logged after it. If it were missing, npos + 7 would wrap round to 6,
    // which cannot be the size of a log that holds the entries above.
    EXPECT_EQ(log.rfind("] exit\n") + 7, log.size());
}

TEST_F(main_window_report_test, a_failed_engine_probe_warns_at_start_and_refuses_reports)
{
    add_report_set(L"site", 1);
    // Both the probe and the answer must be in place before open(), since the window probes the
    // engine and shows the warning while it is being opened. Any result but 0 stands for failure
    // here, and the window keeps the value as it came.
    TAqsViewer::set_word_probe([] { return 5; });
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    TAqsViewer* w = open();
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
    msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, k_no_word);
    EXPECT_EQ(box.icon, msg_icon_warning);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(w->word_probe_result(), 5);

    // The rest of the window works; the Report button only warns.
    ASSERT_TRUE(open_data_set(w, L"site"));
    check_item(w, 0);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(w->tool_bar()->report_button(), Qt::LeftButton);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, k_no_word);
    // The refusal comes before the first form, so no part of the report dialogue is shown.
    EXPECT_EQ(shown_form<report_info_widget>(w), nullptr);
}
