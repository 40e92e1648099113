// The main window's camera flows offscreen against fake cameras found by the
// window's own discovery over loopback (never a broadcast): the Setting
// button of each build, the Setting menu's dialogs, the status bar, the
// unexported-data question of the first discovery, teardown while a search
// runs, the firmware offer's rules and the manual upgrade with its file
// dialog, camera password and host-key questions; screenshots in English
// and Chinese.
#include "core/app_context.h"
#include "core/log.h"
#include "device/device_status.h"
#include "device/device_search.h"
#include "platform/camera_password_store.h"
#include "tasks/aqs_func_obj.h"
#include "tests/support/fake_camera.h"
#include "tests/support/private_keyring.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/dev_search_box.h"
#include "ui/dev_sync_time_box.h"
#include "ui/lang_setting_widget.h"
#include "ui/folder_chooser.h"
#include "ui/import_operate_widget.h"
#include "ui/main_window.h"
#include "ui/password_box.h"
#include "ui/path_setting_forms.h"
#include "ui/status_bar_widget.h"
#include "ui/task_progress_widget.h"

#include <QAction>
#include <QRegularExpression>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The one password the fake camera's SSH login accepts. The manual upgrade test also searches the
// log for it, so it should stay a text that no ordinary log line contains.
const char k_password[] = "camera-root";

// The keyring's answers, waited for here.
int read_kept_password(const std::string& camera, secret_text& password)
{
    QObject context;
    // -1 means no answer yet, and the wait ends at any code from 0 up. If no answer comes, the
    // EXPECT fails and the caller gets -1.
    int result = -1;
    read_camera_password(camera, &context, [&](int rc, secret_text stored) {
        result = rc;
        password = std::move(stored);
    });
    EXPECT_TRUE(wait_until([&result] { return result >= 0; }));
    return result;
}

void forget_kept_password(const std::string& camera)
{
    // The code of the answer is ignored: this checks that the keyring replied, not that there was
    // a password to forget.
    QObject context;
    bool answered = false;
    forget_camera_password(camera, &context, [&answered](int) { answered = true; });
    EXPECT_TRUE(wait_until([&answered] { return answered; }));
}

// Joins the window fixture to fake cameras. start() launches a camera, open_on() points the
// window's discovery at it and waits for its first status, and wait_polls() then measures time in
// status reports. answer_files() takes the place of the file dialog, and shown_box() finds the
// message boxes that were left on screen for the test to click.
class devices_window_test : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        // No session bus: the keyring path is the one without a keyring.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The status monitor's cadence shortened (3 s to 0.2 s, 0.5 s to
        // 50 ms): the rules under test count reports, not seconds.
        device_status_timing timing;
        // At the usual 3 s, wait_polls(w, 2) could take some six seconds; at 200 ms it takes less
        // than half a second.
        timing.interval_ms = 200;
        timing.fast_interval_ms = 50;
        timing.pause_ms = 10;
        // The timing is held by the class and not by one window, so TearDown has to take it back,
        // or later tests in the same process would run with it.
        TAqsViewer::set_status_timing(&timing);
        empty_root = home.path() + "/camera_empty";
        QDir().mkpath(empty_root);
    }
    void TearDown() override
    {
        // The chooser set by answer_files() captures this test object, so it must be gone before
        // the object is.
        set_file_chooser({});
        main_window_fixture::TearDown();
        TAqsViewer::set_status_timing(nullptr);
    }

    // A camera with HTTP and discovery, optionally SSH, serving an empty
    // folder (so it has no unexported data) unless `root` is given.
    void start(fake_camera& camera, const QJsonObject& plan = {}, const std::string& version = "2.4.1",
               bool ssh = false, const QString& root = QString())
    {
        fake_camera_options options;
        // A camera with unexported data would raise the import question at the first discovery,
        // and that box could take an answer prepared for another one.
        options.root = (root.isEmpty() ? empty_root : root).toStdString();
        options.plan_json = QJsonDocument(plan).toJson().toStdString();
        options.extra_args = {"--firmware-version", version};
        if (ssh) {
            QDir().mkpath(scratch.filePath("scratch"));
            // Port 0 lets the system pick a free port, so tests can run side by side; open_on()
            // asks the camera which port it got. The host key file and the scratch folder lie in
            // this test's own temporary folder.
            options.extra_args.insert(options.extra_args.end(),
                                      {"--ssh-port", "0", "--ssh-password", k_password, "--host-key",
                                       scratch.filePath("host_key").toStdString(), "--ssh-scratch",
                                       scratch.filePath("scratch").toStdString()});
        }
        // A failed ASSERT returns from start() only. The test itself goes on and then fails in
        // open_on(), where no status arrives.
        ASSERT_TRUE(camera.start(options)) << camera.error();
    }
    // A window whose discovery probes `camera` (and whose upgrades use its
    // SSH port); it waits for the camera's first status.
    TAqsViewer* open_on(const fake_camera& camera)
    {
        // Discovery starts along with the window, so its target has to be set before open().
        set_discovery_to({camera.address()}, computer.address());
        TAqsViewer* w = open();
        // Without SSH the camera reports no such port, and the worker keeps the one it has.
        if (camera.port("ssh") > 0)
            w->task_worker()->ssh_port = static_cast<std::uint16_t>(camera.port("ssh"));
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. On
        // a timeout the caller still gets the window, with the failure recorded.
        EXPECT_TRUE(wait_until([w] { return !w->device_statuses().empty(); }));
        return w;
    }
    // Waits for `n` more status reports of the window.
    static bool wait_polls(TAqsViewer* w, int n)
    {
        // The spy is made on entry, so earlier reports do not count. The first one counted may
        // belong to a poll already under way, which is why tests that check for silence wait for
        // two.
        QSignalSpy spy(w->status_monitor(), &device_status_sync::update_device_status);
        return wait_until([&spy, n] { return spy.size() >= n; });
    }
    void put_auto_firmware(const QString& name)
    {
        ASSERT_TRUE(write_test_file(QString::fromStdWString(app_ctx().app_dir) + "/" + name, QByteArray(1000, 'f')));
    }
    QString write_firmware(const QString& name, int size)
    {
        const QString path = home.path() + "/fw/" + name;
        // Byte i is (131 * i + 7) mod 256, so a file begins 7, 138, 13. The content is the same on
        // each run yet not constant, and the manual upgrade test compares its SHA-256 with what
        // the camera received.
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
        EXPECT_TRUE(write_test_file(path, bytes));
        return path;
    }
    // Answers the file dialog with the next of `answers`; records its
    // caption, start and filter.
    void answer_files(std::vector<QString> answers)
    {
        // Replaces the answers still waiting, but file_calls goes on counting from where it was.
        file_answers = std::move(answers);
        set_file_chooser([this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            file_caption = caption;
            file_start = start;
            file_filter = filter;
            ++file_calls;
            // With no answer left the dialog acts as cancelled, just as it does for an empty
            // QString in the list. The call has been counted already, so an unexpected dialog
            // still shows in file_calls.
            if (file_answers.empty())
                return QString();
            const QString next = file_answers.front();
            file_answers.erase(file_answers.begin());
            return next;
        });
    }
    // The shown message box of that title, or null.
    static QWidget* shown_box(TAqsViewer* w, const QString& title)
    {
        // Only visible boxes count, because an answered box may live on until deferred deletes
        // run. The title is compared as displayed, so a test in another language has to pass the
        // translated title.
        for (t_aqs_msg_box* box : w->findChildren<t_aqs_msg_box*>()) {
            auto* label = child<QLabel>(box, "title_label");
            if (box->isVisible() && label && label->text() == title)
                return box;
        }
        return nullptr;
    }
    // Neither the box nor its label is checked for null here, so callers wait for shown_box() to
    // find the box first.
    static QString box_text(QWidget* box) { return child<QLabel>(box, "text_label")->text(); }

    // The computer's side of the test: the window's discovery binds port
    // 45602 on an address of this test's own.
    loopback_address computer;
    QString empty_root;
    // One folder for the whole test object, so cameras started one after another in a test are
    // given the same host key path.
    QTemporaryDir scratch;
    std::vector<QString> file_answers;
    QString file_caption;
    QString file_start;
    QString file_filter;
    int file_calls = 0;
};

// A macro and not a function, because GTEST_SKIP() returns from the function it stands in: inside
// a helper it would leave only the helper and the test would run on.
#define CAMERA_BUILD_ONLY()                                                    \
    if (k_branding == 0)                                                       \
    GTEST_SKIP() << "the plain build discovers no camera"

// Texts come in menu order, so comparing with a QStringList checks the order too, and a separator
// would show up as an empty text.
QStringList action_texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

} // namespace

TEST_F(devices_window_test, setting_button_and_status_bar_of_each_build)
{
    TAqsViewer* w = open();
    EXPECT_TRUE(w->setting_button()->isVisible());
    auto* bar = child<QWidget>(w, "navigation_bar");
    ASSERT_NE(bar, nullptr);
    if (k_branding == 0) {
        // The title and the settings of the program; no camera is looked
        // for, so nothing polls.
        EXPECT_EQ(action_texts(w->setting_menu()), (QStringList{"Default save path", "Language setting"}));
        EXPECT_EQ(bar->height(), 48);
        auto* title = child<QLabel>(bar, "navigation_title");
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisible());
        EXPECT_EQ(title->text().toStdString(), app_ctx().app_title);
        // The accessors give null in the plain build, not a hidden or idle object, so code shared
        // by both builds has to test them before use.
        EXPECT_EQ(w->status_bar(), nullptr);
        EXPECT_EQ(w->discovery(), nullptr);
        EXPECT_EQ(w->status_monitor(), nullptr);
        EXPECT_EQ(log_text().find("device_status_sync::run"), std::string::npos);
    } else {
        EXPECT_EQ(action_texts(w->setting_menu()),
                  (QStringList{"Device search", "Time synchronization", "Check for firmware upgrade",
                               "Default save path", "Language setting"}));
        EXPECT_EQ(bar->height(), 80);
        ASSERT_NE(w->status_bar(), nullptr);
        EXPECT_TRUE(w->status_bar()->isVisible());
        ASSERT_NE(w->discovery(), nullptr);
        // Discovery and the status monitor are threads that already run when open() returns; no
        // click is needed to start them.
        EXPECT_TRUE(w->discovery()->isRunning());
        ASSERT_NE(w->status_monitor(), nullptr);
        EXPECT_TRUE(w->status_monitor()->isRunning());
    }
    // The language form from the menu as from the window's margin.
    w->setting_menu()->findChild<QAction*>("language_action")->trigger();
    auto* form = shown_form<lang_setting_widget>(w);
    ASSERT_NE(form, nullptr);
    form->close();
}

TEST_F(devices_window_test, setting_menu_opens_the_device_dialogs)
{
    CAMERA_BUILD_ONLY();
    {
        // No camera known: a notice instead of the clock dialog.
        TAqsViewer* quiet = open();
        // The answer must be in place before the action is triggered: the box is asked and
        // answered inside trigger(), so last_answered() can be read on the next line.
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        quiet->setting_menu()->findChild<QAction*>("time_sync_action")->trigger();
        EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Synchronize the computer system time to the device");
        EXPECT_EQ(t_aqs_msg_box::last_answered().text, "No synchronized device found! Please try again later.");
        EXPECT_EQ(shown_form<dev_sync_time_box>(quiet), nullptr);
        // The search dialog says it is still searching.
        quiet->setting_menu()->findChild<QAction*>("device_search_action")->trigger();
        dev_search_box* box = shown_form<dev_search_box>(quiet);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->findChild<QLabel*>(), nullptr);
        bool searching = false;
        for (QLabel* l : box->findChildren<QLabel*>())
            searching |= l->text() == "Searching for devices...";
        EXPECT_TRUE(searching);
        box->on_close_clicked();
    }

    fake_camera camera;
    start(camera);
    TAqsViewer* w = open_on(camera);
    ASSERT_EQ(w->devices().size(), 1u);
    EXPECT_EQ(w->devices()[0].ip, camera.address());
    // With a single camera found, the window makes it the current one without being asked.
    EXPECT_EQ(w->current_device().ip, camera.address());

    // Device search: the camera's row with its version; "Upgrade" asks for
    // a firmware file, starting on the desktop; cancelled, nothing follows.
    w->setting_menu()->findChild<QAction*>("device_search_action")->trigger();
    dev_search_box* search = shown_form<dev_search_box>(w);
    ASSERT_NE(search, nullptr);
    QStringList rows;
    for (QLabel* l : search->findChildren<QLabel*>())
        rows << l->text();
    EXPECT_TRUE(rows.contains(QString::fromStdString("Device 1: " + camera.address() + " 2.4.1"))) << rows.join('|').toStdString();
    // The empty answer is a cancelled dialog. The chooser runs inside the click, so its count and
    // arguments can be checked straight after.
    answer_files({QString()});
    auto* upgrade = search->findChild<QPushButton*>("update_btn");
    ASSERT_NE(upgrade, nullptr);
    QTest::mouseClick(upgrade, Qt::LeftButton);
    EXPECT_EQ(file_calls, 1);
    EXPECT_EQ(file_caption, "Select firmware file");
    EXPECT_EQ(file_filter, "*.dat");
    EXPECT_EQ(file_start, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_FALSE(w->upgrading());
    search->on_close_clicked();

    // Time synchronisation: "Synchronization" sets the camera's clock.
    w->setting_menu()->findChild<QAction*>("time_sync_action")->trigger();
    dev_sync_time_box* sync = shown_form<dev_sync_time_box>(w);
    ASSERT_NE(sync, nullptr);
    // The dialog opens before the camera has told its time. The filled field shows that the reply
    // is in, and only then is the button pressed.
    ASSERT_TRUE(wait_until([sync] { return !child<QLineEdit>(sync, "device_time_edit")->text().isEmpty(); }));
    QTest::mouseClick(child<QPushButton>(sync, "ok_btn"), Qt::LeftButton);
    // The camera's own record of requests is checked, not the dialog, so this proves that
    // /set_time really reached it.
    ASSERT_TRUE(wait_until([&camera] {
        for (const QJsonObject& e : camera.events("http"))
            if (e.value("route").toString() == "/set_time")
                return true;
        return false;
    }));
    // It says when the clock is set.
    auto* result = child<QLabel>(sync, "sync_result_label");
    // The label stays hidden until there is a result. The pattern below is anchored at both ends,
    // so nothing may stand before or after the sentence and its time.
    ASSERT_TRUE(wait_until([result] { return result->isVisible(); }));
    EXPECT_TRUE(QRegularExpression(R"(^Camera clock set to \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.$)")
                    .match(result->text())
                    .hasMatch())
        << result->text().toStdString();
    QTest::mouseClick(child<QPushButton>(sync, "close_btn"), Qt::LeftButton);
    // The closed dialog is deleted by way of the event loop; running the deletes now ends it
    // before the check that none is shown.
    run_deferred_deletes();
    EXPECT_EQ(shown_form<dev_sync_time_box>(w), nullptr);

    w->setting_menu()->findChild<QAction*>("save_root_action")->trigger();
    EXPECT_NE(shown_form<set_default_export_path_widget>(w), nullptr);
}

TEST_F(devices_window_test, status_bar_shows_the_current_camera)
{
    CAMERA_BUILD_ONLY();
    // The members replace those of the fake camera's status reply. The text is compared by its
    // start only, since the free space follows it, and level -1 stands for a battery state that is
    // not known.
    struct row {
        const char* what;
        QJsonObject members;
        const char* text_start;
        int level;
    };
    // Both scales are accepted: 80 is read as a percentage and 1.0 as a fraction, and each gives
    // level 4, while 0.39 gives 1. A reply with no version and no disk size leaves just the word
    // "Connected".
    const row rows[] = {
        {"percentage", {{"battery", 80}}, "Version: 2.4.1 Free disk space (", 4},
        {"fraction", {{"battery", 0.39}}, "Version: 2.4.1 Free disk space (", 1},
        {"negative", {{"battery", -1}}, "Version: 2.4.1 Free disk space (", -1},
        {"bare reply", {{"version", QJsonValue::Null}, {"disk_total", 0}, {"battery", 1.0}}, "Connected", 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fake_camera camera;
        start(camera, {{"http", QJsonObject{{"status_members", r.members}}}});
        TAqsViewer* w = open_on(camera);
        auto* text = child<QLabel>(w->status_bar(), "status_text_label");
        // open_on() waits for the status to be stored, which may be before the bar shows it.
        ASSERT_TRUE(wait_until([text] { return text->isVisible(); }));
        EXPECT_TRUE(text->text().startsWith(r.text_start)) << text->text().toStdString();
        EXPECT_EQ(w->status_bar()->battery_level(), r.level);
        // A negative level hides the battery altogether instead of drawing it empty.
        EXPECT_EQ(child<QLabel>(w->status_bar(), "battery_label")->isVisible(), r.level >= 0);
        // The first row is recognised by its address, which works only because r is a reference
        // into rows and not a copy.
        if (&r == &rows[0]) {
            // The camera goes away: its polls fail, it is not connected.
            camera.stop();
            ASSERT_TRUE(wait_until([text] { return text->text() == "Not connected"; }));
            // A camera that stops answering stays in the list; only its status changes.
            EXPECT_EQ(w->devices().size(), 1u);
        }
    }
}

TEST_F(devices_window_test, unexported_data_is_asked_about_on_the_first_discovery_of_one_camera)
{
    CAMERA_BUILD_ONLY();
    const QString root = home.path() + "/camera_data";
    recording_plan s = recording_plan_for(1, 0, false);
    ASSERT_EQ(write_sample_recording((root + "/rec_0").toStdWString(), s), 0);
    fake_camera camera;
    start(camera, {}, "2.4.1", false, root);
    // Set before the window opens, because the question comes with the first discovery, while
    // open_on() is still waiting.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    TAqsViewer* w = open_on(camera);
    ASSERT_TRUE(wait_until([] { return t_aqs_msg_box::last_answered().title == "Data import"; }));
    // Later reports ask no more.
    QSignalSpy asked(w, &TAqsViewer::check_device_has_data);
    w->update_search_device_vector(w->devices());
    EXPECT_EQ(asked.size(), 0);

    // A first report of two cameras asks neither, and ends the first
    // discovery.
    set_quiet_discovery();
    TAqsViewer* quiet = open();
    QSignalSpy asked_quiet(quiet, &TAqsViewer::check_device_has_data);
    // No camera is behind these two addresses. The reports are handed to the window directly, with
    // discovery kept quiet so that no report of its own comes between them.
    search_device_info a;
    a.ip = "127.0.0.251";
    search_device_info b;
    b.ip = "127.0.0.252";
    quiet->update_search_device_vector({a, b});
    // A single camera would be asked about if this were the first report, but the report of two
    // has already used that up.
    quiet->update_search_device_vector({a});
    EXPECT_EQ(asked_quiet.size(), 0);
    // Of several cameras, the first in the report becomes the current one.
    EXPECT_EQ(quiet->current_device().ip, "127.0.0.251");

    // The Import button ends the first discovery too.
    TAqsViewer* imported = open();
    QSignalSpy asked_imported(imported, &TAqsViewer::check_device_has_data);
    // Opening the import wizard counts as the first discovery even though no camera has been
    // reported, so the single camera reported afterwards raises no question.
    imported->on_import_data_btn_clicked();
    ASSERT_NE(imported->import_wizard(), nullptr);
    imported->import_wizard()->close();
    run_deferred_deletes();
    imported->update_search_device_vector({a});
    EXPECT_EQ(asked_imported.size(), 0);
}

TEST_F(devices_window_test, teardown_while_a_search_runs)
{
    CAMERA_BUILD_ONLY();
    // Valid replies without pause keep the search going for its 5 s.
    fake_camera camera;
    // The flood lasts 10 s and so outlasts the 5 s search, which puts the teardown in the middle
    // of it.
    start(camera, {{"udp", QJsonObject{{"default", QJsonObject{{"reply", "flood"}, {"flood_seconds", 10}}}}}});
    set_discovery_to({camera.address()}, computer.address());
    open();
    // A probe seen by the camera proves that the search is under way. Without this wait the window
    // might be gone before the search began.
    ASSERT_TRUE(wait_until([&camera] { return !camera.events("udp").empty(); }));
    // Destroying the window has to end both threads first; the order of the log lines below is the
    // proof.
    window.reset();
    const std::string log = log_text();
    const auto search_end = log.find("device_search::run exit");
    const auto status_end = log.find("device_status_sync::run exit");
    // The bracket keeps the two "run exit" lines from matching, and rfind() takes the last match,
    // the program's own exit line.
    const auto exit_line = log.rfind("] exit");
    ASSERT_NE(search_end, std::string::npos);
    ASSERT_NE(status_end, std::string::npos);
    // npos is the largest value of its type, so with no exit line both comparisons below would
    // pass; this has to be checked first.
    ASSERT_NE(exit_line, std::string::npos);
    EXPECT_LT(search_end, exit_line);
    EXPECT_LT(status_end, exit_line);
}

TEST_F(devices_window_test, firmware_offer_rules)
{
    CAMERA_BUILD_ONLY();
    struct row {
        const char* what;
        const char* firmware; // in the application folder; null for none
        std::string version;  // the camera's
        QJsonObject plan;
        const char* offer;    // the offer's text, with <ip> for the address; null for none
    };
    // Makes the camera answer /status with 404, so the window learns neither a version nor a
    // camera number. That is why the offer in that row names the address and "an unknown version".
    const QJsonObject not_found{{"http", QJsonObject{{"routes", QJsonObject{{"/status", QJsonObject{{"status", 404}}}}}}}};
    const row rows[] = {
        {"older camera", "AQS_V2.0.0.0.dat", "1.0.0.0", {},
         "Camera 512 runs 1.0.0.0; 2.0.0.0 is available. Upgrade now?"},
        {"older by its numbers", "AQS_V2.5.0.0.dat", "2.4.1", {},
         "Camera 512 runs 2.4.1; 2.5.0.0 is available. Upgrade now?"},
        {"404 whatever the version", "AQS_V2.0.0.0.dat", "9.0.0.0", not_found,
         "Camera <ip> runs an unknown version; 2.0.0.0 is available. Upgrade now?"},
        {"same version, fewer parts", "AQS_V2.4.1.0.dat", "2.4.1", {}, nullptr},
        {"newer camera", "AQS_V2.0.0.0.dat", "2.4.1", {}, nullptr},
        {"no firmware file", nullptr, "1.0.0.0", not_found, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        QDir app_dir(QString::fromStdWString(app_ctx().app_dir));
        // The application folder is shared by all rows. A file left by the row before could be
        // offered again, and the row without firmware needs the folder to hold none.
        for (const QString& old : app_dir.entryList({"AQS_V*.dat"}))
            app_dir.remove(old);
        if (r.firmware)
            put_auto_firmware(r.firmware);
        fake_camera camera;
        start(camera, r.plan, r.version);
        t_aqs_msg_box::set_next_answer(msg_answer::cancel);
        TAqsViewer* w = open_on(camera);
        // A negative version means that no firmware file was found.
        EXPECT_EQ(w->auto_update_file().version >= 0, r.firmware != nullptr);
        ASSERT_TRUE(wait_polls(w, 1));
        // An offer uses up the prepared cancel, so an answer still waiting after another report
        // means that none was made.
        const bool offered = t_aqs_msg_box::next_answer() == msg_answer::none;
        EXPECT_EQ(offered, r.offer != nullptr);
        if (!offered)
            continue;
        EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Upgrade");
        EXPECT_EQ(t_aqs_msg_box::last_answered().text,
                  QString::fromLatin1(r.offer).replace("<ip>", QString::fromStdString(camera.address())));
        // Declined: this camera is not asked again for this version...
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        // The prepared ok must stay unused through two more reports. A repeated offer would take
        // it and begin an upgrade.
        ASSERT_TRUE(wait_polls(w, 2));
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok);
        // ...until the user asks again from the Setting menu.
        t_aqs_msg_box::set_next_answer(msg_answer::cancel);
        // Asking from the menu sets the earlier refusal aside, and the offer comes within
        // trigger(), so there is nothing to wait for.
        w->setting_menu()->findChild<QAction*>("firmware_action")->trigger();
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
        EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Upgrade");
        // Clears what may be left, so that no prepared answer reaches a box of the next row.
        t_aqs_msg_box::set_next_answer(msg_answer::none);
    }
}

TEST_F(devices_window_test, the_offer_waits_for_an_open_question_to_be_answered)
{
    CAMERA_BUILD_ONLY();
    put_auto_firmware("AQS_V2.0.0.0.dat");
    fake_camera camera;
    start(camera, {}, "1.0.0.0");
    // Another question is open, for real, when the camera first reports.
    set_discovery_to({camera.address()});
    TAqsViewer* w = open();
    // Built and shown directly with no prepared answer, so it stays open while the camera's
    // reports come in, as it would with a user who has not replied yet.
    auto* other = new t_aqs_msg_box(w, "Other question", "Still there?", msg_icon_question, 2);
    other->setWindowModality(Qt::WindowModal);
    other->show();
    ASSERT_TRUE(wait_until([w] { return !w->device_statuses().empty(); }));
    // One more report after the first status gives the offer its chance to appear, which is what
    // makes its absence mean something.
    ASSERT_TRUE(wait_polls(w, 1));
    EXPECT_EQ(shown_box(w, "Upgrade"), nullptr);
    // The offer is held back, not dropped: armed() is false while an offer is waiting, and false
    // again during an upgrade, and true once the matter is settled.
    EXPECT_FALSE(w->update_offer().armed());
    // Answered: the offer comes in its turn, once.
    QTest::mouseClick(child<QPushButton>(other, "cancel_btn"), Qt::LeftButton);
    // No answer is prepared here, so the offer appears as a real box and can be found and clicked.
    ASSERT_TRUE(wait_until([w] { return shown_box(w, "Upgrade") != nullptr; }));
    EXPECT_EQ(box_text(shown_box(w, "Upgrade")), "Camera 512 runs 1.0.0.0; 2.0.0.0 is available. Upgrade now?");
    QTest::mouseClick(child<QPushButton>(shown_box(w, "Upgrade"), "cancel_btn"), Qt::LeftButton);
    run_deferred_deletes();
    // The camera is still older, so a further report would bring the offer back if the refusal had
    // not been noted.
    ASSERT_TRUE(wait_polls(w, 1));
    EXPECT_EQ(shown_box(w, "Upgrade"), nullptr);
    EXPECT_TRUE(w->update_offer().armed());
}

TEST_F(devices_window_test, accepted_offer_asks_the_password_and_the_host_key_then_stays_quiet)
{
    CAMERA_BUILD_ONLY();
    put_auto_firmware("AQS_V2.0.0.0.dat");
    fake_camera camera;
    // The upgrade logs in over SSH, so unlike the tests that only decline the offer, this one
    // needs a camera with an SSH port.
    start(camera, {}, "1.0.0.0", true);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    TAqsViewer* w = open_on(camera);
    ASSERT_TRUE(wait_until([w] { return shown_form<camera_password_box>(w) != nullptr; }));
    EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Upgrade");
    EXPECT_TRUE(w->upgrading());
    EXPECT_FALSE(w->update_offer().armed());

    // A wrong password, not to be remembered; the unknown host key is
    // accepted first.
    camera_password_box* box = shown_form<camera_password_box>(w);
    child<QLineEdit>(box, "password_edit")->setText("wrong");
    child<QCheckBox>(box, "remember_box")->setChecked(true);
    // Meant for the host key question, which comes up once the password is confirmed. It is used
    // up there, so the final "Device upgrade" box is shown for real and has to be waited for.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
    ASSERT_TRUE(wait_until([w] { return shown_box(w, "Device upgrade") != nullptr; }));
    EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Camera host key");
    EXPECT_EQ(box_text(shown_box(w, "Device upgrade")), "The camera refused the password.");
    EXPECT_FALSE(w->upgrading());
    EXPECT_TRUE(w->update_offer().armed());
    // The start is noted even though the upgrade failed; the quiet time checked below is counted
    // from it.
    EXPECT_GT(w->update_offer().last_start(), 0);
    // The login failed: nothing was kept.
    EXPECT_EQ(log_text().find("camera password"), std::string::npos);

    // Within 120 s of the start no offer, though the camera is still older.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    // The offer was accepted and not declined, so no refusal keeps it away now. Only the time
    // since the last start does, and the cancel is still unused after two reports.
    ASSERT_TRUE(wait_polls(w, 2));
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::cancel);
}

TEST_F(devices_window_test, manual_upgrade_from_the_device_search_dialog)
{
    CAMERA_BUILD_ONLY();
    fake_camera camera;
    start(camera, {}, "1.0.0.0", true);
    TAqsViewer* w = open_on(camera);
    const QString firmware = write_firmware("AQS_V1.2.0.0.dat", 70000);
    // One answer for each click on "Upgrade" below, in order: a real file, a cancelled dialog, and
    // a name without a version. The last file is never written, as the name alone decides what the
    // confirmation says.
    answer_files({firmware, QString(), home.path() + "/fw/update.dat"});

    w->setting_menu()->findChild<QAction*>("device_search_action")->trigger();
    dev_search_box* search = shown_form<dev_search_box>(w);
    ASSERT_NE(search, nullptr);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(search->findChild<QPushButton*>("update_btn"), Qt::LeftButton);
    // Kept as a copy, because last_answered() changes with each box that is answered later.
    const msg_box_record confirm = t_aqs_msg_box::last_answered();
    EXPECT_EQ(confirm.title, "Device upgrade");
    EXPECT_TRUE(confirm.text.contains(QString::fromStdString(camera.address())));
    EXPECT_TRUE(confirm.text.contains("version 1.0.0.0"));
    EXPECT_TRUE(confirm.text.contains("version 1.2.0.0"));

    // The keyring is asked without waiting for it: its answer comes after
    // the click has returned. No keyring: the password is asked for, and
    // kept only after the login; the first contact shows the host key's
    // fingerprint.
    EXPECT_TRUE(w->upgrading());
    EXPECT_EQ(shown_form<camera_password_box>(w), nullptr);
    ASSERT_TRUE(wait_until([w] { return shown_form<camera_password_box>(w) != nullptr; }));
    camera_password_box* box = shown_form<camera_password_box>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(child<QLabel>(box, "password_label")->text().contains(QString::fromStdString(camera.address())));
    EXPECT_EQ(child<QLineEdit>(box, "password_edit")->echoMode(), QLineEdit::Password);
    child<QLineEdit>(box, "password_edit")->setText(k_password);
    child<QCheckBox>(box, "remember_box")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
    // The progress window is there as soon as the password is confirmed, before the camera's key
    // has been accepted.
    EXPECT_NE(shown_form<device_update_progress_widget>(w), nullptr);
    // No answer is prepared this time, so the question stays on screen and its fingerprint can be
    // read.
    ASSERT_TRUE(wait_until([w] { return shown_box(w, "Camera host key") != nullptr; }));
    QWidget* host_key = shown_box(w, "Camera host key");
    EXPECT_TRUE(box_text(host_key).contains("SHA256:")) << box_text(host_key).toStdString();
    QTest::mouseClick(child<QPushButton>(host_key, "ok_btn"), Qt::LeftButton);

    ASSERT_TRUE(wait_until([w] { return shown_box(w, "Device upgrade") != nullptr; }));
    EXPECT_EQ(box_text(shown_box(w, "Device upgrade")),
              "Firmware upload finished. Wait for the device to restart, then check the firmware version.");
    EXPECT_FALSE(w->upgrading());
    // The progress window is deleted through the event loop, so the check that it is gone has to
    // come after this.
    run_deferred_deletes();
    EXPECT_EQ(shown_form<device_update_progress_widget>(w), nullptr);
    const QByteArray sent = read_test_file(firmware);
    ASSERT_FALSE(sent.isEmpty());
    const QString digest = QCryptographicHash::hash(sent, QCryptographicHash::Sha256).toHex();
    bool closed = false;
    bool rebooted = false;
    // The close event carries the SHA-256 of the file as the camera received it, so a match with
    // the local digest means it arrived whole. The loop collects both facts and does not check
    // that the reboot came last.
    for (const QJsonObject& e : camera.events("ssh")) {
        closed |= e.value("event").toString() == "close" && e.value("sha256").toString() == digest;
        rebooted |= e.value("event").toString() == "exec" && e.value("command").toString() == "reboot";
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(rebooted);
    // Accepting the key has recorded the camera's address, which is how a later contact can do
    // without the question.
    const QByteArray known = read_test_file(QString::fromStdWString(known_hosts_path()));
    ASSERT_FALSE(known.isEmpty());
    EXPECT_TRUE(known.contains(QByteArray::fromStdString(camera.address())));
    const std::string log = log_text();
    // "Remember" was ticked but there is no keyring. The failure is logged with the address only,
    // and the upgrade still finished. The password itself must not appear anywhere in the log.
    EXPECT_NE(log.find("camera password not kept for " + camera.address() + " err:2"), std::string::npos);
    EXPECT_EQ(log.find(k_password), std::string::npos);

    // The dialog starts at the last file now; cancelled, nothing happens.
    QTest::mouseClick(search->findChild<QPushButton*>("update_btn"), Qt::LeftButton);
    EXPECT_EQ(file_start, firmware);
    EXPECT_FALSE(w->upgrading());
    // A file whose name holds no version.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    QTest::mouseClick(search->findChild<QPushButton*>("update_btn"), Qt::LeftButton);
    EXPECT_TRUE(t_aqs_msg_box::last_answered().text.contains("unknown version"));
    EXPECT_FALSE(w->upgrading());
}

TEST_F(devices_window_test, screenshots_of_the_camera_flows)
{
    CAMERA_BUILD_ONLY();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    put_auto_firmware("AQS_V2.0.0.0.dat");
    const QString firmware = write_firmware("AQS_V2.1.0.0.dat", 1000);
    // A house dialog shown by the flow, kept and checked.
    auto save_dialog = [&](QWidget* dialog, const QString& name) {
        // A failed ASSERT leaves only this lambda, so the flow goes on with the next dialog.
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        expect_house_dialog(keep_widget_screenshot(dialog, folder.path(), name), name);
    };
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        // Set before the window is opened and kept for the whole pass, so that the window and its
        // dialogs are made in this language.
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        // An empty suffix is English. shown_box() compares the displayed title, so each pass needs
        // its own texts to find the boxes.
        const QString offer_title = suffix.isEmpty() ? "Upgrade" : "升级";
        const QString upgrade_title = suffix.isEmpty() ? "Device upgrade" : "设备升级";
        const QString host_key_title = suffix.isEmpty() ? "Camera host key" : "相机主机密钥";
        fake_camera camera;
        // Charge 0.7 is drawn as level 3, the number given to expect_status_bar() below.
        start(camera, {{"http", QJsonObject{{"status_members", QJsonObject{{"battery", 0.7}}}}}}, "1.0.0.0", true);
        TAqsViewer* w = open_on(camera);

        // The offer, shown for real; then the window with its status bar.
        ASSERT_TRUE(wait_until([&] { return shown_box(w, offer_title) != nullptr; }));
        save_dialog(shown_box(w, offer_title), "camera_offer" + suffix);
        // Declined, so that the box does not stand over the window in the next picture and later
        // reports do not bring it back.
        QTest::mouseClick(child<QPushButton>(shown_box(w, offer_title), "cancel_btn"), Qt::LeftButton);
        run_deferred_deletes();
        const QImage window_image = keep_widget_screenshot(w, folder.path(), "camera_window_status_bar" + suffix);
        // The title bar is 80 high in the camera builds, so y 40 is its middle, where the plain
        // blue must show.
        EXPECT_EQ(window_image.pixelColor(800, 40), k_title_blue);
        expect_status_bar(window_image, w->status_bar(), w, 3);

        // The button runs the menu's own loop; shown without it here.
        QMenu* menu = w->setting_menu();
        menu->popup(w->setting_button()->mapToGlobal(w->setting_button()->rect().bottomLeft()));
        ASSERT_TRUE(wait_until([menu] { return menu->isVisible(); }));
        expect_menu_drawn(keep_widget_screenshot(menu, folder.path(), "camera_setting_menu" + suffix), menu, QPoint());
        menu->close();

        w->setting_menu()->findChild<QAction*>("time_sync_action")->trigger();
        dev_sync_time_box* sync = shown_form<dev_sync_time_box>(w);
        ASSERT_NE(sync, nullptr);
        ASSERT_TRUE(wait_until([sync] { return !child<QLineEdit>(sync, "device_time_edit")->text().isEmpty(); }));
        save_dialog(sync, "camera_time_sync" + suffix);
        sync->on_close_clicked();

        w->setting_menu()->findChild<QAction*>("device_search_action")->trigger();
        dev_search_box* search = shown_form<dev_search_box>(w);
        save_dialog(search, "camera_device_search" + suffix);
        answer_files({firmware});
        QTest::mouseClick(search->findChild<QPushButton*>("update_btn"), Qt::LeftButton);
        // The confirmation is on screen although the click has returned: it does not block, and
        // the rest of the upgrade follows from its button.
        ASSERT_NE(shown_box(w, upgrade_title), nullptr);
        save_dialog(shown_box(w, upgrade_title), "camera_upgrade_confirm" + suffix);
        QTest::mouseClick(child<QPushButton>(shown_box(w, upgrade_title), "ok_btn"), Qt::LeftButton);
        ASSERT_TRUE(wait_until([w] { return shown_form<camera_password_box>(w) != nullptr; }));
        camera_password_box* box = shown_form<camera_password_box>(w);
        ASSERT_NE(box, nullptr);
        auto* password = child<QLineEdit>(box, "password_edit");
        password->setText(k_password);
        save_dialog(box, "camera_password" + suffix);
        {
            // The password drawn as a row of dots, one for each character.
            const QImage image = box->grab().toImage();
            // Four pixels are taken off each side, so the frame of the field is not measured as
            // part of the dots.
            const QRect field = rect_in(password, box).adjusted(4, 4, -4, -4);
            const QRect dots = ink_bounds(image, field, QColor(Qt::white));
            const QFontMetrics metrics(password->font());
            const QChar bullet(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password));
            // The expected row is the style's own password character repeated once for each of the
            // 11 characters of the password. Its width may differ by 8 pixels from the drawn one,
            // while plain text or a missing character should not fit.
            const QString bullets(password->text().size(), bullet);
            EXPECT_NEAR(dots.width(), metrics.horizontalAdvance(bullets), 8);
        }
        QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return shown_box(w, host_key_title) != nullptr; }));
        save_dialog(shown_box(w, host_key_title), "camera_host_key" + suffix);
        // Refusing the key ends the upgrade before any file is sent. The closing box has the same
        // title as the confirmation, which was answered earlier.
        QTest::mouseClick(child<QPushButton>(shown_box(w, host_key_title), "cancel_btn"), Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return shown_box(w, upgrade_title) != nullptr; }));
        save_dialog(shown_box(w, upgrade_title), "camera_upgrade_finish" + suffix);
        EXPECT_FALSE(w->upgrading());

        window.reset();
        // The next language must meet an unknown key again to be asked about it. The result is
        // ignored, since the file need not exist.
        QFile::remove(QString::fromStdWString(known_hosts_path()));
    }
}

TEST_F(devices_window_test, remembered_password_is_kept_in_the_keyring_only_after_its_login)
{
    CAMERA_BUILD_ONLY();
    private_keyring keyring;
    QProcessEnvironment environment;
    if (!keyring.start(environment))
        GTEST_SKIP() << "no dbus-daemon or gnome-keyring-daemon here";
    // SetUp has removed this variable, and does so again before the next test of this fixture, so
    // the private keyring is used here alone.
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address().toUtf8());
    secret_text probe;
    // Nothing has been stored yet, so a keyring that can be reached must answer "not stored". Any
    // other answer means that this process does not talk to the private one, and the test could
    // prove nothing.
    if (read_kept_password("127.0.0.1", probe) != k_password_not_stored)
        GTEST_SKIP() << "this process reached the session bus before the keyring started";

    fake_camera camera;
    start(camera, {}, "1.0.0.0", true);
    TAqsViewer* w = open_on(camera);
    const QString firmware = write_firmware("AQS_V1.2.0.0.dat", 40000);
    answer_files({firmware, firmware, firmware});
    // Runs one upgrade from confirmation to closing box and returns that box's text. A null
    // password means that no password box may appear. The lambda returns a value, so it uses
    // EXPECT and leaves early by hand.
    auto upgrade = [&](const char* password, bool host_key_question) {
        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        w->update_device(w->devices()[0]);
        EXPECT_EQ(t_aqs_msg_box::last_answered().title, "Device upgrade");
        if (password) {
            EXPECT_TRUE(wait_until([w] { return shown_form<camera_password_box>(w) != nullptr; }));
            camera_password_box* box = shown_form<camera_password_box>(w);
            EXPECT_NE(box, nullptr);
            if (!box)
                return QString();
            child<QLineEdit>(box, "password_edit")->setText(password);
            child<QCheckBox>(box, "remember_box")->setChecked(true);
            // Prepared only when the question is expected; otherwise the answer would be left for
            // the closing box, which then would not be shown for the wait below.
            if (host_key_question)
                t_aqs_msg_box::set_next_answer(msg_answer::ok);
            QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
        }
        EXPECT_TRUE(wait_until([w] { return shown_box(w, "Device upgrade") != nullptr; }));
        if (!password) {
            EXPECT_EQ(shown_form<camera_password_box>(w), nullptr);
        }
        QWidget* finish = shown_box(w, "Device upgrade");
        const QString text = finish ? box_text(finish) : QString();
        // The closing box must be gone before the next run, which looks for a box of the same
        // title and would find this one.
        if (finish)
            QTest::mouseClick(child<QPushButton>(finish, "ok_btn"), Qt::LeftButton);
        run_deferred_deletes();
        return text;
    };

    // A login that failed keeps nothing, though "Remember" was ticked.
    EXPECT_EQ(upgrade("wrong", true), "The camera refused the password.");
    secret_text kept;
    EXPECT_EQ(read_kept_password(camera.address(), kept), k_password_not_stored);

    // One that succeeded is kept, and the next upgrade asks for nothing.
    EXPECT_EQ(upgrade(k_password, false), "Firmware upload finished. Wait for the device to restart, then check the firmware version.");
    ASSERT_EQ(read_kept_password(camera.address(), kept), 0);
    // Built from pointer and size, so the comparison covers the exact length and does not depend
    // on a terminating zero.
    EXPECT_EQ(std::string(kept.data(), kept.size()), k_password);
    // The null password makes the lambda check that the password box stays away: the login works
    // with the kept password alone.
    EXPECT_EQ(upgrade(nullptr, false), "Firmware upload finished. Wait for the device to restart, then check the firmware version.");
    forget_kept_password(camera.address());
}
