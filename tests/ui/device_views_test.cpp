// The device search dialog, the time synchronisation dialog and the status
// bar, fed with camera records as the main window would feed them.
#include "device/device_records.h"
#include "tasks/meta_types.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dev_search_box.h"
#include "ui/dev_sync_time_box.h"
#include "ui/status_bar_widget.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Each camera differs from the others by ip alone; the other two fields are the same throughout,
// so the tests match rows, clocks and results by ip.
search_device_info camera(const char* ip)
{
    return {ip, "127.0.0.1", 1798700000};
}

// The battery is always filled with 0.5, so a status bar case that expects no battery has to
// override it or fail for another reason, such as the reply status.
device_status_info status_of(const char* ip, const char* version, const char* time = "")
{
    device_status_info s;
    s.ip = ip;
    s.version = version;
    s.time = time;
    s.battery = 0.5;
    return s;
}

// Collects label texts row by row, so the result shows the order of the rows as well as their
// wording. It reads whatever the list holds at that moment, including the "Searching" row.
QStringList row_texts(QWidget* box)
{
    QStringList texts;
    auto* list = child<QListWidget>(box, "device_list");
    for (int i = 0; i < list->count(); ++i) {
        QWidget* row = list->itemWidget(list->item(i));
        for (QLabel* label : row->findChildren<QLabel*>())
            texts << label->text();
    }
    return texts;
}

// Rows without an "update_btn" are skipped, so an index here equals the row number only when each
// row has a button. Callers check the size before indexing.
std::vector<QPushButton*> upgrade_buttons(QWidget* box)
{
    std::vector<QPushButton*> buttons;
    auto* list = child<QListWidget>(box, "device_list");
    for (int i = 0; i < list->count(); ++i)
        if (auto* b = list->itemWidget(list->item(i))->findChild<QPushButton*>("update_btn"))
            buttons.push_back(b);
    return buttons;
}

} // namespace

TEST(dev_search_box, lists_cameras_with_their_versions_and_upgrades_the_chosen_one)
{
    // Signal arguments of our own types must be known to the meta-object system before QSignalSpy
    // can record them and value<>() can read them back.
    register_task_meta_types();
    // The box deletes itself after closing, so a QPointer is used: it turns null on deletion,
    // which the end of the test checks.
    QPointer<dev_search_box> box = new dev_search_box("Device search", {}, {});
    box->show();
    EXPECT_EQ(row_texts(box), QStringList{"Searching for devices..."});
    EXPECT_TRUE(upgrade_buttons(box).empty());

    // The second camera has no status; the third's version is markup from
    // the network and stays text.
    box->update_text({camera("127.0.0.20"), camera("127.0.0.21"), camera("127.0.0.22")},
                     {status_of("127.0.0.22", "<b>V9</b>"), status_of("127.0.0.20", "V2.1.0"),
                      status_of("127.0.0.20", "V0.0.1")});
    // Widgets of replaced rows live on until deferred deletes run; flush them so that the searches
    // below find only the new rows.
    run_deferred_deletes();
    EXPECT_EQ(row_texts(box), (QStringList{"Device 1: 127.0.0.20 V2.1.0", "Device 2: 127.0.0.21",
                                           "Device 3: 127.0.0.22 <b>V9</b>"}));
    // With QLabel's default format, "<b>V9</b>" would be taken for rich text and shown as a bold
    // V9.
    for (QLabel* label : box->findChildren<QLabel*>("device_label"))
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    QSignalSpy upgrades(box.data(), &dev_search_box::update_device);
    std::vector<QPushButton*> buttons = upgrade_buttons(box);
    ASSERT_EQ(buttons.size(), 3u);
    // The middle row is the camera without a status: it can be upgraded all the same, and the
    // signal must carry that row's camera. The box stays open afterwards.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    ASSERT_EQ(upgrades.count(), 1);
    EXPECT_EQ(upgrades[0][0].value<search_device_info>().ip, "127.0.0.21");
    EXPECT_TRUE(box->isVisible());

    // A refresh from the upgrade's own click, then a click that reaches a
    // row of the old list: the index lies past the new list and does nothing.
    QPointer<QPushButton> stale = buttons[2];
    // This slot runs inside the click of a button in the list it replaces. The old buttons
    // therefore have to survive until the click has been fully handled.
    QObject::connect(box.data(), &dev_search_box::update_device, box.data(), [&] {
        box->update_text({camera("127.0.0.20")}, {});
    });
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(upgrades.count(), 2);
    // The old button must still exist for the next click to mean anything. Its row index is 2
    // while the new list has one camera, so the count stays at 2.
    ASSERT_FALSE(stale.isNull());
    stale->click();
    EXPECT_EQ(upgrades.count(), 2);
    run_deferred_deletes();
    EXPECT_EQ(row_texts(box), QStringList{"Device 1: 127.0.0.20"});

    QTest::mouseClick(child<QPushButton>(box, "close_btn"), Qt::LeftButton);
    run_deferred_deletes();
    EXPECT_TRUE(box.isNull());
}

TEST(dev_sync_time_box, shows_camera_clocks_to_the_second_and_asks_for_the_sync)
{
    register_task_meta_types();
    struct label_case { std::vector<search_device_info> cameras; QStringList labels; };
    const label_case cases[] = {
        {{camera("127.0.0.20")}, {"Device time:", "Computer time:"}},
        {{camera("127.0.0.20"), camera("127.0.0.21")},
         {"Device time 127.0.0.20:", "Device time 127.0.0.21:", "Computer time:"}},
    };
    // With one camera the label needs no address; with two, each label names its camera. The title
    // and result labels are left out of the comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.join('|').toStdString());
        // This box is never shown or closed, so nothing else deletes it and the unique_ptr can own
        // it.
        std::unique_ptr<dev_sync_time_box> box(new dev_sync_time_box(c.cameras));
        QStringList labels;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->objectName() != "title_label" && label->objectName() != "sync_result_label")
                labels << label->text();
        EXPECT_EQ(labels, c.labels);
    }

    QPointer<dev_sync_time_box> box =
        new dev_sync_time_box({camera("127.0.0.20"), camera("127.0.0.21"), camera("127.0.0.22")});
    box->show();
    const QList<QLineEdit*> edits = box->findChildren<QLineEdit*>("device_time_edit");
    ASSERT_EQ(edits.size(), 3);
    for (QLineEdit* e : edits)
        EXPECT_TRUE(e->isReadOnly());

    box->update_device_status({status_of("127.0.0.21", "", "2026-12-31 10:00:05"),
                               status_of("127.0.0.20", "", "2026-12-31 10:00:01.250"),
                               status_of("127.0.0.20", "", "1999-01-01 00:00:00")});
    EXPECT_TRUE(edits[0]->text().isEmpty()) << "statuses wait for the next tick";
    // Calling the tick directly spares the test from waiting for the real timer.
    box->timer_timout();
    EXPECT_EQ(edits[0]->text(), "2026-12-31 10:00:01");
    EXPECT_EQ(edits[1]->text(), "2026-12-31 10:00:05");
    EXPECT_EQ(edits[2]->text(), "");
    const QString computer = child<QLineEdit>(box, "computer_time_edit")->text();
    EXPECT_TRUE(QDateTime::fromString(computer, "yyyy-MM-dd HH:mm:ss").isValid()) << computer.toStdString();

    // A camera that drops out of the statuses keeps its last clock.
    box->update_device_status({status_of("127.0.0.21", "", "2026-12-31 10:00:06.5")});
    box->timer_timout();
    EXPECT_EQ(edits[0]->text(), "2026-12-31 10:00:01");
    EXPECT_EQ(edits[1]->text(), "2026-12-31 10:00:06");

    QSignalSpy syncs(box.data(), &dev_sync_time_box::sync_time);
    QSignalSpy stops(box.data(), &dev_sync_time_box::sync_time_stop);
    // Each click asks for a sync again; the first does not block the second, close the box or emit
    // sync_time_stop.
    QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(box, "ok_btn"), Qt::LeftButton);
    ASSERT_EQ(syncs.count(), 2);
    const auto sent = syncs[1][0].value<std::vector<search_device_info>>();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].ip, "127.0.0.22");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(stops.count(), 0);

    // Each camera's result, in list order; one failure colours the text.
    auto* result = child<QLabel>(box, "sync_result_label");
    EXPECT_FALSE(result->isVisibleTo(box));
    // Results arrive as .21, .99, .20. The address .99 is not in the box's list, so it adds no
    // line, and .20 is still shown before .21.
    box->sync_time_finish("127.0.0.21", true, "2026-12-31 10:00:07.125", 0, 200);
    box->sync_time_finish("127.0.0.99", true, "2026-12-31 10:00:07.125", 0, 200);
    box->sync_time_finish("127.0.0.20", false, "2026-12-31 10:00:07.000", 0, 400);
    EXPECT_TRUE(result->isVisibleTo(box));
    EXPECT_EQ(result->text(), "127.0.0.20: The camera did not set its clock (error 0, status 400).\n"
                              "127.0.0.21: Camera clock set to 2026-12-31 10:00:07.");
    EXPECT_TRUE(result->styleSheet().contains("#C62828"));
    // A later result for the same camera replaces its earlier one. With the failure of .20 gone,
    // both results are successes and the colour changes.
    box->sync_time_finish("127.0.0.20", true, "2026-12-31 10:00:08.000", 0, 200);
    EXPECT_TRUE(result->styleSheet().contains("#2E7D32"));

    // Closing is what emits sync_time_stop, and it does so once, even after two sync requests.
    QTest::mouseClick(child<QPushButton>(box, "close_btn"), Qt::LeftButton);
    EXPECT_EQ(stops.count(), 1);
    run_deferred_deletes();
    EXPECT_TRUE(box.isNull());
}

TEST(status_bar_widget, shows_what_the_camera_answered_and_never_a_failed_one_as_connected)
{
    device_status_info unreachable;
    unreachable.ip = "127.0.0.20";
    unreachable.poll_time = 1798700000;
    // Version and battery are filled in, so only the reply status of 500 can make this case "Not
    // connected".
    device_status_info refused = status_of("127.0.0.20", "V2.1.0");
    refused.reply_status = 500;
    device_status_info battery_only = unreachable;
    battery_only.battery = 80;
    // Free space is divided by 1024 for display: 12800 gives 12.50 GB, and 512 in the disk-only
    // case gives 0.50 GB.
    device_status_info full = status_of("127.0.0.20", "<i>V2.1.0</i>");
    full.disk_available = 12800;
    full.disk_total = 60000;
    full.battery = 0.39;
    // Without a total, the free space is left out even though it is known; the space after the
    // version remains. NaN fails every range comparison, so it needs its own case to show that it
    // yields level -1.
    device_status_info no_disk_total = status_of("127.0.0.20", "V2");
    no_disk_total.disk_available = 12800;
    no_disk_total.battery = std::numeric_limits<double>::quiet_NaN();
    device_status_info disk_only = unreachable;
    disk_only.disk_available = 512;
    disk_only.disk_total = 1024;
    disk_only.battery = -1;

    struct bar_case {
        const char* name;
        device_status_info status;
        const char* text;
        // The expected battery level; -1 means that there is no usable reading and the battery
        // label is hidden.
        int level;
    };
    const bar_case cases[] = {
        {"unreachable", unreachable, "Not connected", -1},
        {"refused", refused, "Not connected", -1},
        {"battery only", battery_only, "Connected", 4},
        {"full", full, "Version: <i>V2.1.0</i> Free disk space (12.50 GB)", 1},
        {"no disk total", no_disk_total, "Version: V2 ", -1},
        {"disk only", disk_only, "Free disk space (0.50 GB)", -1},
    };
    // One bar serves all cases, so each also proves that nothing is left over from the one before:
    // the battery shown for "full" must vanish for "no disk total".
    status_bar_widget bar;
    bar.show();
    auto* text = child<QLabel>(&bar, "status_text_label");
    auto* battery = child<QLabel>(&bar, "battery_label");
    // The text is already set before the first status, but both labels stay hidden until update()
    // has been called.
    EXPECT_EQ(text->text(), "Not connected");
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(battery->isVisible());
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar.update(c.status);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(bar.battery_level(), c.level);
        EXPECT_EQ(battery->isVisible(), c.level >= 0);
        if (c.level >= 0) {
            EXPECT_TRUE(battery->styleSheet().contains(QString(":/TAqsViewer/Resources/battery%1.png").arg(c.level)));
        }
    }
}
