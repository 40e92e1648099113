// The import wizard offscreen against fake cameras: the steps and their
// buttons, hover rows, connect off the window's thread (a silent camera, a
// refusing one, a wizard closed while it runs), the name checks, select all
// then untick, the abort question, the end page; and through the main
// window the Import button of each build, the unexported-data prompt with
// the device-has-data mode, and a whole export into the data-set panel.
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "device/aqs_web_func_obj.h"
#include "tasks/aqs_func_obj.h"
#include "tests/support/device_timing_scope.h"
#include "tests/support/fake_camera.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_list_widget.h"
#include "ui/import_data_box_widget.h"
#include "ui/import_operate_widget.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// For reading the wizard's signal arguments out of QSignalSpy.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::wstring>)

namespace {

class import_wizard_test : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        camera_root = home.path() + "/camera";
        for (int i = 0; i < 3; ++i) {
            recording_plan s = recording_plan_for(1, i, false);
            s.note.name = "Valve " + std::to_string(i);
            ASSERT_EQ(write_sample_recording((camera_root + QString("/rec_%1").arg(i)).toStdWString(), s), 0);
        }
        app_config().export_root = path(L"export");
    }
    void TearDown() override
    {
        // A connect still running would end in a later test.
        wait_until([] { return import_data_box_widget::requests_running() == 0; });
        QApplication::processEvents();
        main_window_fixture::TearDown();
    }
    void start(fake_camera& camera, const std::string& plan = "{}", std::vector<std::string> extra = {})
    {
        fake_camera_options options;
        options.root = camera_root.toStdString();
        options.plan_json = plan;
        options.extra_args = std::move(extra);
        ASSERT_TRUE(camera.start(options)) << camera.error();
    }
    static search_device_info device_of(const fake_camera& camera)
    {
        search_device_info d;
        d.ip = camera.address();
        d.host_addr = "127.0.0.1";
        return d;
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    static import_data_box_widget* row(QWidget* w, int i)
    {
        return w->findChild<import_data_box_widget*>(QString("import_data_box_%1").arg(i));
    }
    // Clicks "Connect" on row `i` and waits for the request to end.
    static void connect_row(import_operate_widget* w, int i)
    {
        import_data_box_widget* r = row(w, i);
        r->connect_button()->click();
        ASSERT_TRUE(wait_until([r] { return !r->connecting(); }));
    }
    static QCheckBox* data_row(import_operate_widget* w, int i) { return w->data_box(i); }
    // Clicks Next with the box seam armed; the box the click opened, if any.
    static msg_box_record next_answered(QWidget* w)
    {
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
        const bool asked = t_aqs_msg_box::next_answer() == msg_answer::none;
        t_aqs_msg_box::set_next_answer(msg_answer::none);
        return asked ? t_aqs_msg_box::last_answered() : msg_box_record{};
    }

    // The unexported-data prompt confirmed for `camera` holding `names`,
    // then every recording chosen for a new data set `name`, removal ticked
    // as `remove` says: the export runs when this returns.
    import_operate_widget* export_all(TAqsViewer* win, const fake_camera& camera,
                                      const std::vector<std::wstring>& names, const QString& name, bool remove)
    {
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        emit win->web_worker()->device_has_data(device_of(camera), names);
        QApplication::processEvents();
        import_operate_widget* w = win->import_wizard();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        EXPECT_TRUE(wait_until([w] { return w->shown_names().size() == 3; }));
        child<QCheckBox>(w, "remove_box")->setChecked(remove);
        QTest::mouseClick(button(w, "select_all_btn"), Qt::LeftButton);
        child<QLineEdit>(w, "name_edit")->setText(name);
        EXPECT_EQ(next_answered(w).title, "");
        EXPECT_EQ(w->step(), 2);
        return w;
    }
    static std::vector<std::string> routes(const fake_camera& camera)
    {
        std::vector<std::string> out;
        for (const QJsonObject& e : camera.events("http"))
            out.push_back(e.value("route").toString().toStdString());
        return out;
    }

    QString camera_root;
};

std::vector<std::wstring> names_of(const QVariant& v)
{
    return v.value<std::vector<std::wstring>>();
}

} // namespace

TEST_F(import_wizard_test, steps_from_connect_to_the_end_page)
{
    fake_camera camera;
    start(camera);
    auto* w = new import_operate_widget({device_of(camera)});
    QPointer<import_operate_widget> guard(w);
    QSignalSpy connected(w, &import_operate_widget::device_connect);
    QSignalSpy fetch(w, &import_operate_widget::get_device_data_name);
    QSignalSpy cancel_fetch(w, &import_operate_widget::get_device_data_name_cancle);
    QSignalSpy started(w, &import_operate_widget::start_import_data);
    QSignalSpy abort(w, &import_operate_widget::import_data_abort);
    QSignalSpy refresh(w, &import_operate_widget::import_data_finish_refesh_data_list);
    w->show();

    // Step 0: Next waits for a connected camera.
    EXPECT_EQ(w->step(), 0);
    EXPECT_FALSE(button(w, "next_btn")->isEnabled());
    EXPECT_TRUE(button(w, "local_data_btn")->isVisible());
    EXPECT_FALSE(button(w, "select_all_btn")->isVisible());
    EXPECT_EQ(w->size(), QSize(696, 358));

    // "Connect" is always there; hovering a row shades it and makes it the
    // list's current row, its height stays.
    auto* list = child<QListWidget>(w, "device_list");
    EXPECT_FALSE(row(w, 0)->connect_button()->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row(w, 0), &enter);
    EXPECT_FALSE(row(w, 0)->connect_button()->isHidden());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->sizeHint().height(), import_data_box_widget::k_height);
    EXPECT_TRUE(row(w, 0)->styleSheet().contains("#EDEDED"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row(w, 0), &leave);
    EXPECT_FALSE(row(w, 0)->connect_button()->isHidden());
    EXPECT_TRUE(row(w, 0)->styleSheet().contains("#FFFFFF"));

    connect_row(w, 0);
    ASSERT_EQ(connected.size(), 1);
    EXPECT_EQ(connected[0][0].value<search_device_info>().ip, camera.address());
    EXPECT_TRUE(w->connected());
    EXPECT_TRUE(button(w, "next_btn")->isEnabled());

    // Step 1: the names arrive one by one; one not in the camera's list
    // (a late name of another fetch) gets no row.
    QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(fetch.size(), 1);
    EXPECT_EQ(w->size(), QSize(696, 600));
    EXPECT_FALSE(button(w, "local_data_btn")->isVisible());
    w->update_device_data_name(L"rec_2", L"Valve 2");
    w->update_device_data_name(L"rec_9", L"Not here");
    w->update_device_data_name(L"rec_1", L"Valve 1");
    EXPECT_EQ(w->shown_names(), (std::vector<std::wstring>{L"rec_2", L"rec_1"}));
    EXPECT_EQ(data_row(w, 1)->text(), "Valve 1");
    // Time and size follow each name; a row without them shows a dash.
    w->update_device_data_facts(L"rec_1", "2024-03-18 09:41:28.614", 1536000);
    w->update_device_data_facts(L"rec_9", "2024-03-18 09:41:29.614", 1);
    QWidget* row_1 = data_row(w, 1)->parentWidget();
    EXPECT_EQ(child<QLabel>(row_1, "data_time")->text(), "2024-03-18 09:41:28");
    EXPECT_EQ(child<QLabel>(row_1, "data_size")->text(), QLocale().formattedDataSize(1536000, 1, QLocale::DataSizeTraditionalFormat));
    EXPECT_EQ(child<QLabel>(data_row(w, 0)->parentWidget(), "data_time")->text(), QStringLiteral("\u2014"));

    // Select all takes every folder of the camera, also rec_0 whose name
    // has not arrived, but not a row the user unticks afterwards; a late
    // name arrives ticked.
    QTest::mouseClick(button(w, "select_all_btn"), Qt::LeftButton);
    EXPECT_EQ(button(w, "select_all_btn")->text(), "Clear");
    EXPECT_TRUE(data_row(w, 0)->isChecked() && data_row(w, 1)->isChecked());
    data_row(w, 1)->setChecked(false);
    child<QLineEdit>(w, "name_edit")->setText("Pump room");
    EXPECT_EQ(next_answered(w).title, "");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0][0].value<std::string>(), camera.address());
    EXPECT_EQ(started[0][1].toString(), "Pump room");
    EXPECT_EQ(names_of(started[0][2]), (std::vector<std::wstring>{L"rec_2", L"rec_0"}));
    EXPECT_GE(cancel_fetch.size(), 1);

    // Step 2: nothing can go back or start again; Cancel asks, Confirm
    // aborts, the wizard stays.
    EXPECT_EQ(w->step(), 2);
    EXPECT_FALSE(button(w, "previous_btn")->isEnabled());
    EXPECT_FALSE(button(w, "next_btn")->isEnabled());
    w->update_import_progress(0.5);
    EXPECT_EQ(child<QProgressBar>(w, "progress_bar")->value(), 50);
    EXPECT_EQ(child<QProgressBar>(w, "progress_bar")->format(), "Exporting... 50.0%");
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(button(w, "cancel_btn"), Qt::LeftButton);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Abort the data import?");
    EXPECT_EQ(abort.size(), 1);
    EXPECT_TRUE(guard);
    EXPECT_EQ(w->step(), 2);
    w->close();  // the window manager's close asks the same
    EXPECT_TRUE(guard && w->isVisible());
    t_aqs_msg_box::set_next_answer(msg_answer::none);

    // The finish: a failure is shown, then the end page.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    w->import_data_finish(false, "Data import aborted");
    EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Data import aborted");
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Data import aborted");
    EXPECT_EQ(w->step(), 3);
    EXPECT_EQ(button(w, "next_btn")->text(), "Finish");
    EXPECT_FALSE(button(w, "previous_btn")->isEnabled());
    EXPECT_FALSE(button(w, "cancel_btn")->isEnabled());
    EXPECT_EQ(child<QLabel>(w, "end_label")->text(), "Data import failed");
    {
        // Its picture tells it too: a red disc, not the success's green.
        QTemporaryDir folder;
        const QImage end = keep_widget_screenshot(w, folder.path(), "import_wizard_step3_failed");
        const QRect picture = rect_in(child<QWidget>(w, "end_picture"), w);
        EXPECT_TRUE(near_colour(end.pixelColor(picture.center() - QPoint(0, 30)), QColor(0xD9, 0x44, 0x3A), 16));
    }
    QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
    EXPECT_EQ(refresh.size(), 1);
    run_deferred_deletes();
    EXPECT_FALSE(guard);
}

TEST_F(import_wizard_test, the_name_is_checked_before_the_export_starts)
{
    add_data_set(L"Existing", 1);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(path(L"export/Kept folder"))));
    auto* w = new import_operate_widget({});
    QPointer<import_operate_widget> guard(w);
    QSignalSpy started(w, &import_operate_widget::start_import_device_has_data);
    w->start_device_has_data({L"rec_1", L"rec_0"});
    w->show();
    EXPECT_EQ(w->step(), 1);
    w->update_device_data_name(L"rec_1", L"Valve 1");

    struct name_case {
        QString name;
        const char* text;
    };
    const name_case cases[] = {
        {"", "The data name cannot be empty!"},
        {"   ", "The data name cannot be empty!"},
        {"a/b", "Illegal characters found in the data name! Please modify it."},
        {"a:b", "Illegal characters found in the data name! Please modify it."},
        {"..", "Illegal characters found in the data name! Please modify it."},
        {"line\nbreak", "Illegal characters found in the data name! Please modify it."},
        {QString(256, 'x'), "Illegal characters found in the data name! Please modify it."},
        {"Existing", "Data name already exists! Please modify it."},
        {"Kept folder", "Data name already exists! Please modify it."},
        {"Fresh", "Select the data you want to import!"},  // nothing ticked
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        child<QLineEdit>(w, "name_edit")->setText(c.name);
        const msg_box_record box = next_answered(w);
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(w->step(), 1);
    }
    EXPECT_EQ(started.size(), 0);

    data_row(w, 0)->setChecked(true);
    EXPECT_EQ(next_answered(w).title, "");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0][0].toString(), "Fresh");
    EXPECT_EQ(names_of(started[0][1]), (std::vector<std::wstring>{L"rec_1"}));
    EXPECT_EQ(w->step(), 2);
    w->import_data_finish(true, "");
    EXPECT_EQ(child<QLabel>(w, "end_label")->text(), "Data import succeeded");
    w->on_cancle_clicked();
    run_deferred_deletes();
    EXPECT_FALSE(guard);
}

TEST_F(import_wizard_test, connect_leaves_the_window_responsive_and_its_failures_are_told)
{
    // The camera takes the data list request and never answers.
    fake_camera silent;
    start(silent, R"({"http":{"routes":{"/data_list":{"silent":true}}}})");
    fake_camera refusing;  // holds its address, nothing listens on the web port
    start(refusing, "{}", {"--no-http"});
    auto* w = new import_operate_widget({device_of(silent), device_of(refusing)});
    QPointer<import_operate_widget> guard(w);
    w->show();

    row(w, 0)->connect_button()->click();
    EXPECT_EQ(import_data_box_widget::requests_running(), 1);
    EXPECT_FALSE(child<QComboBox>(w, "device_box")->isEnabled());
    EXPECT_TRUE(child<QLabel>(w, "connect_label")->isVisible());
    // Events keep flowing while the camera is silent.
    bool ran = false;
    QMetaObject::invokeMethod(w, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(wait_until([&ran] { return ran; }));
    EXPECT_EQ(import_data_box_widget::requests_running(), 1);

    // Closed while it connects: the request ends, its result finds no row.
    QTest::mouseClick(button(w, "cancel_btn"), Qt::LeftButton);
    run_deferred_deletes();
    EXPECT_FALSE(guard);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    ASSERT_TRUE(wait_until([] { return import_data_box_widget::requests_running() == 0; }));
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok);  // no box opened
    t_aqs_msg_box::set_next_answer(msg_answer::none);

    // A camera that refuses the connection, chosen in the opened camera
    // list, is told, and Next stays off.
    auto* again = new import_operate_widget({device_of(silent), device_of(refusing)});
    again->show();
    child<QComboBox>(again, "device_box")->showPopup();
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    connect_row(again, 1);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "Failed to connect to the device. Please try again!");
    child<QComboBox>(again, "device_box")->hidePopup();
    EXPECT_FALSE(again->connected());
    EXPECT_FALSE(button(again, "next_btn")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(again, "device_box")->isEnabled());
    EXPECT_EQ(next_answered(again).title, "");  // Next is disabled: nothing happens
    again->close();
}

TEST_F(import_wizard_test, the_remove_choice_is_stored_at_once_and_starts_unticked_every_time)
{
    app_config().export_remove_device_data = false;
    auto* w = new import_operate_widget({});
    w->start_device_has_data({L"rec_0"});
    auto* box = child<QCheckBox>(w, "remove_box");
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    EXPECT_TRUE(app_config().export_remove_device_data);
    app_cfg stored;
    ASSERT_EQ(read_config_file(app_ctx().config_dir + L"/config.json", stored), 0);
    EXPECT_TRUE(stored.export_remove_device_data);
    w->close();
    run_deferred_deletes();
    // The next export removes nothing unless it is ticked again.
    auto* next = new import_operate_widget({});
    EXPECT_FALSE(child<QCheckBox>(next, "remove_box")->isChecked());
    EXPECT_FALSE(app_config().export_remove_device_data);
    ASSERT_EQ(read_config_file(app_ctx().config_dir + L"/config.json", stored), 0);
    EXPECT_FALSE(stored.export_remove_device_data);
    next->close();
}

TEST_F(import_wizard_test, the_camera_list_drops_down_under_its_box_and_names_each_camera)
{
    search_device_info a, b;
    a.ip = "127.0.0.21";
    b.ip = "127.0.0.22";
    auto* w = new import_operate_widget({a, b});
    w->show();
    w->move(60, 40);
    QApplication::processEvents();
    // By address until the statuses come; then by serial and version.
    EXPECT_EQ(child<QLabel>(row(w, 0), "name_label")->text(), "Camera at 127.0.0.21");
    device_status_info first, second;
    first.ip = a.ip;
    first.sn = 4242;
    first.version = "2.4.1";
    second.ip = b.ip;
    w->update_device_status({second, first});
    EXPECT_EQ(child<QLabel>(row(w, 0), "name_label")->text(), "Camera 4242 (2.4.1)");
    EXPECT_EQ(child<QLabel>(row(w, 0), "address_label")->text(), "127.0.0.21");
    EXPECT_EQ(child<QLabel>(row(w, 1), "name_label")->text(), "Camera at 127.0.0.22");
    auto* box = child<QComboBox>(w, "device_box");
    EXPECT_EQ(box->currentText(), QStringLiteral("Camera 4242 (2.4.1) \u2014 127.0.0.21"));

    box->showPopup();
    QApplication::processEvents();
    QWidget* popup = child<QListWidget>(w, "device_list")->window();
    ASSERT_NE(popup, static_cast<QWidget*>(w));
    ASSERT_TRUE(popup->isVisible());
    const QPoint under = box->mapToGlobal(QPoint(0, box->height()));
    EXPECT_EQ(popup->geometry().topLeft(), under);
    EXPECT_GE(popup->width(), box->width());
    // Each row whole inside the list, its Connect button inside the row.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QPushButton* connect = row(w, i)->connect_button();
        EXPECT_TRUE(connect->isVisible());
        EXPECT_TRUE(row(w, i)->rect().contains(connect->geometry()));
        EXPECT_GE(connect->width(), connect->fontMetrics().horizontalAdvance(connect->text()));
    }
    box->hidePopup();
    w->close();
}

TEST_F(import_wizard_test, the_import_button_opens_the_wizard_only_in_the_camera_build)
{
    TAqsViewer* win = open();
    answer_chooser(QString());
    emit win->data_list()->import_data_btn_clicked();
    QApplication::processEvents();
    if (k_branding != 0) {
        ASSERT_NE(win->import_wizard(), nullptr);
        EXPECT_EQ(win->import_wizard()->step(), 0);
        EXPECT_EQ(chooser_calls, 0);
        // "Local Data" closes the wizard and opens the folder dialog.
        QTest::mouseClick(win->import_wizard()->local_data_button(), Qt::LeftButton);
        run_deferred_deletes();
        EXPECT_EQ(win->import_wizard(), nullptr);
    } else {
        EXPECT_EQ(win->import_wizard(), nullptr);
    }
    EXPECT_EQ(chooser_calls, 1);
}

TEST_F(import_wizard_test, unexported_data_prompt_exports_into_the_panel)
{
    fake_camera camera;
    start(camera);
    TAqsViewer* win = open();
    const search_device_info dev = device_of(camera);

    // Cancel keeps nothing.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    emit win->web_worker()->device_has_data(dev, {L"rec_2", L"rec_1", L"rec_0"});
    QApplication::processEvents();
    EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Data import");
    EXPECT_EQ(win->import_wizard(), nullptr);

    // Confirm opens the wizard on step 1 for that camera; the web worker
    // fetches the names from the camera.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    emit win->web_worker()->device_has_data(dev, {L"rec_2", L"rec_1", L"rec_0"});
    QApplication::processEvents();
    import_operate_widget* w = win->import_wizard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->device_has_data_mode());
    EXPECT_EQ(w->step(), 1);
    EXPECT_EQ(win->current_device().ip, camera.address());
    ASSERT_TRUE(wait_until([w] { return w->shown_names().size() == 3; }));
    EXPECT_EQ(data_row(w, 0)->text(), "Valve 2");
    // Each recording's time and size as the camera holds it.
    QWidget* first = data_row(w, 0)->parentWidget();
    ASSERT_TRUE(wait_until([first] { return child<QLabel>(first, "data_size")->text() != QStringLiteral("\u2014"); }));
    const QFileInfo dat(camera_root + "/rec_2/Data.dat");
    const QFileInfo mp4(camera_root + "/rec_2/Data.mp4");
    EXPECT_EQ(child<QLabel>(first, "data_size")->text(),
              QLocale().formattedDataSize(dat.size() + (mp4.exists() ? mp4.size() : 0), 1, QLocale::DataSizeTraditionalFormat));
    EXPECT_EQ(child<QLabel>(first, "data_time")->text().size(), 19);
    // Removing from the camera is ticked for this export only.
    EXPECT_FALSE(child<QCheckBox>(w, "remove_box")->isChecked());
    child<QCheckBox>(w, "remove_box")->setChecked(true);

    // Everything but rec_1, into the panel; the camera keeps rec_1.
    QTest::mouseClick(button(w, "select_all_btn"), Qt::LeftButton);
    data_row(w, 1)->setChecked(false);
    child<QLineEdit>(w, "name_edit")->setText("From camera");
    EXPECT_EQ(next_answered(w).title, "");
    ASSERT_TRUE(wait_until([w] { return w->step() == 3; }));
    EXPECT_EQ(child<QLabel>(w, "end_label")->text(), "Data import succeeded");
    EXPECT_EQ(child<QProgressBar>(w, "progress_bar")->value(), 100);
    QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
    run_deferred_deletes();
    EXPECT_EQ(win->import_wizard(), nullptr);

    const std::vector<import_data_info> sets = data_sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, L"From camera");
    EXPECT_EQ(dir_names_of(sets[0].id), (std::vector<std::wstring>{L"rec_0", L"rec_2"}));
    auto* panel_list = win->data_list()->findChild<QListWidget*>();
    ASSERT_NE(panel_list, nullptr);
    EXPECT_EQ(panel_list->count(), 1);
    int removals = 0;
    for (const QJsonObject& e : camera.events("http"))
        removals += e.value("route").toString() == "/rd";
    EXPECT_EQ(removals, 2);
}

TEST_F(import_wizard_test, going_back_or_connecting_another_camera_ends_the_device_has_data_mode)
{
    fake_camera camera;
    start(camera);
    auto* w = new import_operate_widget({device_of(camera)});
    QSignalSpy cancel_fetch(w, &import_operate_widget::get_device_data_name_cancle);
    QSignalSpy started(w, &import_operate_widget::start_import_data);
    w->start_device_has_data({L"rec_0"});
    w->show();
    QTest::mouseClick(button(w, "previous_btn"), Qt::LeftButton);
    EXPECT_EQ(w->step(), 0);
    EXPECT_EQ(cancel_fetch.size(), 1);
    EXPECT_FALSE(w->connected());
    EXPECT_FALSE(w->device_has_data_mode());
    EXPECT_FALSE(button(w, "next_btn")->isEnabled());
    // A name of the cancelled fetch arriving now has no row to go to.
    w->update_device_data_name(L"rec_0", L"Valve 0");
    EXPECT_TRUE(w->shown_names().empty());

    connect_row(w, 0);
    QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
    w->update_device_data_name(L"rec_0", L"Valve 0");
    data_row(w, 0)->setChecked(true);
    child<QLineEdit>(w, "name_edit")->setText("Connected");
    EXPECT_EQ(next_answered(w).title, "");
    ASSERT_EQ(started.size(), 1);  // the connected camera's export
    EXPECT_EQ(started[0][0].value<std::string>(), camera.address());
    w->import_data_finish(true, "");
    w->close();
}

TEST_F(import_wizard_test, screenshots_of_each_step)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        search_device_info a, b;
        a.ip = "127.0.0.21";
        b.ip = "127.0.0.22";
        auto* w = new import_operate_widget({a, b});
        device_status_info known;
        known.ip = a.ip;
        known.sn = 4242;
        known.version = "2.4.1";
        w->update_device_status({known});
        auto save = [&](const char* name) {
            const QImage image = keep_widget_screenshot(w, folder.path(), "import_wizard_" + QString(name) + suffix);
            expect_house_dialog(image, name);
            return image;
        };
        save("step0");
        // The camera list opened, its first row under the pointer: shaded,
        // with its Connect button; the second plain white.
        child<QComboBox>(w, "device_box")->showPopup();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row(w, 0), &enter);
        QApplication::processEvents();
        auto* list = child<QListWidget>(w, "device_list");
        const QImage rows = list->window()->grab().toImage();
        keep_screenshot(rows, folder.path(), "import_wizard_step0_list" + suffix);
        const QRect hovered = rect_in(row(w, 0), list->window());
        const QRect plain = rect_in(row(w, 1), list->window());
        const QRect connect = rect_in(row(w, 0)->connect_button(), list->window());
        EXPECT_NE(rows.pixelColor(hovered.left() + 4, hovered.top() + 4), QColor(Qt::white));
        EXPECT_TRUE(vivid(rows.pixelColor(connect.topLeft() + QPoint(3, 3))));
        EXPECT_EQ(rows.pixelColor(plain.left() + 4, plain.top() + 4), QColor(Qt::white));
        // The other row's Connect is there too.
        EXPECT_TRUE(vivid(rows.pixelColor(connect.left() + 3, plain.top() + connect.top() - hovered.top() + 3)));
        child<QComboBox>(w, "device_box")->hidePopup();

        w->connect_device_index(0, {L"rec_2", L"rec_1", L"rec_0"});
        QTest::mouseClick(button(w, "next_btn"), Qt::LeftButton);
        w->update_device_data_name(L"rec_2", L"Compressor 2 flange");
        w->update_device_data_name(L"rec_1", L"Valve 1");
        w->update_device_data_name(L"rec_0", L"rec_0");
        w->update_device_data_facts(L"rec_2", "2024-03-18 09:41:29.614", 2411724);
        w->update_device_data_facts(L"rec_1", "2024-03-18 09:41:28.614", 83886080);
        data_row(w, 1)->setChecked(true);
        child<QLineEdit>(w, "name_edit")->setText("Substation A");
        const QImage names = save("step1");
        // Only the ticked recording's box shows the dark tick.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QRect box = rect_in(data_row(w, i), w);
            const QRect indicator(box.topLeft(), QSize(16, box.height()));
            EXPECT_EQ(ink_bounds(names, indicator, QColor(Qt::white), 128).isEmpty(), i != 1);
        }
        EXPECT_EQ(next_answered(w).title, "");

        w->update_import_progress(0.425);
        const QImage progress = save("step2");
        {
            SCOPED_TRACE("step2");
            expect_bar_filled_to(progress, rect_in(child<QWidget>(w, "progress_bar"), w), 0.425);
        }
        w->import_data_finish(true, "");
        // The green disc of the success picture, above its tick.
        const QImage end = save("step3");
        const QRect picture = rect_in(child<QWidget>(w, "end_picture"), w);
        EXPECT_TRUE(near_colour(end.pixelColor(picture.center() - QPoint(0, 30)), QColor(0x2E, 0xA5, 0x5C), 16));
        w->close();
        run_deferred_deletes();
    }
}

TEST_F(import_wizard_test, enter_goes_on_and_escape_cancels_and_every_step_fits_a_1280_by_720_screen)
{
    search_device_info a;
    a.ip = "127.0.0.21";
    QPointer<import_operate_widget> w = new import_operate_widget({a});
    w->show();
    activate(w);
    // Step 0 without a camera connected: Enter does nothing.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(w->step(), 0);
    EXPECT_LE(w->height(), 720 - 48);
    w->connect_device_index(0, {L"rec_0"});
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(w->step(), 1);
    EXPECT_LE(w->height(), 720 - 48);
    EXPECT_LE(w->width(), 1280);
    // Step 1: Enter asks for the name first, as Next does.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::keyClick(child<QLineEdit>(w, "name_edit"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "The data name cannot be empty!");
    EXPECT_EQ(w->step(), 1);
    // Escape cancels: the wizard closes.
    QTest::keyClick(child<QLineEdit>(w, "name_edit"), Qt::Key_Escape);
    run_deferred_deletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(import_wizard_test, closing_the_window_during_an_export_asks_then_aborts_it_and_leaves_nothing_behind)
{
    // The first recording's data file comes a byte every 50 ms: the window
    // is closed while its part file is being written.
    fake_camera camera;
    start(camera, R"({"http":{"files":{"rec_2/Data.dat":{"trickle":0.05,"trickle_from":"body"}}}})");
    // The wizard reads the start of that file too, for its size: a short
    // deadline for replies into memory ends that read soon.
    device_timing timing;
    timing.memory_reply_ms = 300;
    device_timing_scope shorter(timing);
    TAqsViewer* win = open();
    import_operate_widget* w = export_all(win, camera, {L"rec_2", L"rec_1", L"rec_0"}, "Closing", true);
    ASSERT_NE(w, nullptr);
    const QString folder = QString::fromStdWString(path(L"export/Closing"));
    ASSERT_TRUE(wait_until([&] { return QFile::exists(folder + "/rec_2/Data.dat.part"); }));

    // Cancel: the export goes on, the window stays.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    win->close();
    EXPECT_EQ(t_aqs_msg_box::last_answered().text, "A data import is running. Abort it and close the window?");
    EXPECT_EQ(t_aqs_msg_box::last_answered().buttons, 2);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(w->step(), 2);
    EXPECT_EQ(log_count("user exit"), 0);

    // Confirm: the window closes once the export has taken back its steps.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    win->close();
    EXPECT_TRUE(win->isVisible());
    ASSERT_TRUE(wait_until([win] { return !win->isVisible(); }));
    EXPECT_EQ(log_count("user exit"), 1);
    const std::vector<std::string> seen = routes(camera);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "/ef");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "/rd"), 0);
    EXPECT_TRUE(data_sets().empty());
    EXPECT_FALSE(QDir(folder).exists());
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        EXPECT_FALSE(files.next().endsWith(".part")) << files.filePath().toStdString();
    EXPECT_TRUE(QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).isEmpty());
}

TEST_F(import_wizard_test, a_partial_export_says_what_was_imported_and_what_stays)
{
    // rec_1 is listed again under a name with a blank, and rec_0's video is
    // refused: the box tells both, with the refused name under Details.
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        // A camera of its own each time: the last one let go of rec_1 and rec_2.
        fake_camera camera;
        start(camera, R"({"http":{"folder_aliases":{"20240303 with blank":"rec_1"},)"
                      R"("files":{"rec_0/Data.mp4":{"status":500}}}})");
        TAqsViewer* win = open();
        import_operate_widget* w =
            export_all(win, camera, {L"rec_2", L"rec_1", L"rec_0", L"20240303 with blank"}, "Partial" + suffix, true);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(wait_until([w] { return w->step() == 3; }));
        auto* box = w->findChild<t_aqs_msg_box*>("import_finish_box");
        ASSERT_NE(box, nullptr);
        if (suffix.isEmpty()) {
            EXPECT_EQ(child<QLabel>(box, "title_label")->text(), "Data import incomplete");
            EXPECT_EQ(child<QLabel>(box, "text_label")->text(),
                      "1 of 4 recordings could not be imported. They are still on the camera.\n"
                      "3 recordings imported, 1 without its video; 2 removed from the camera, 1 kept on it");
            EXPECT_EQ(child<QLabel>(w, "end_label")->text(), "Data import incomplete");
        }
        QTest::mouseClick(child<QPushButton>(box, "details_btn"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(child<QWidget>(box, "details_text")->isVisible());
        if (suffix.isEmpty()) {
            EXPECT_EQ(child<QPlainTextEdit>(box, "details_text")->toPlainText(),
                      "20240303 with blank: the name is refused: a blank");
        }
        keep_widget_screenshot(box, shots.path(), "import_finish_partial" + suffix);
        box->close();
        keep_widget_screenshot(w, shots.path(), "import_wizard_step3_incomplete" + suffix);
        const std::optional<import_data_info> set = catalogued_data_set_named(("Partial" + suffix).toStdWString());
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(dir_names_of(set->id), (std::vector<std::wstring>{L"rec_0", L"rec_1", L"rec_2"}));
        window.reset();
    }
}
