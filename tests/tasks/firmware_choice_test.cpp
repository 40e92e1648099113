// The automatic firmware file (which file of two folders wins) and the rules
// of the firmware offer, on real folders and plain status records.
#include "tasks/firmware_choice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The content is the same for each file, so only names and places can decide a test. A failed open
// ends this helper alone, because ASSERT_ returns from the function it stands in.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("firmware");
}

device_status_info status_of(const std::string& version, int reply_status = 0)
{
    device_status_info s;
    s.ip = "127.0.0.20";
    s.version = version;
    s.reply_status = reply_status;
    return s;
}

constexpr std::int64_t k_file_version = 1LL * 1000000000 + 2 * 1000000 + 3 * 1000 + 4; // 1.2.3.4

} // namespace

TEST(firmware_choice, the_highest_version_of_both_folders_wins)
{
    QTemporaryDir app;
    QTemporaryDir data;
    ASSERT_TRUE(app.isValid() && data.isValid());
    touch(app.filePath("AQS_V1.2.3.4.dat"));
    touch(app.filePath("AQS_V9.9.9.9.txt"));        // not a .dat
    touch(app.filePath("AQS_Vnothing.dat"));        // no version
    // Packed, this is 1010000000 against 1002003004. Compared as text, "1.10" would sort below
    // "1.2" and the wrong file would win.
    touch(data.filePath("AQS_V1.10.0.0.dat"));      // 1.10 is above 1.2
    touch(data.filePath("AQS_V1.2.3.4_copy.dat"));  // a tie keeps the first one
    ASSERT_TRUE(QDir(app.path()).mkdir("AQS_V7.0.0.0.dat")); // a folder
    QFile::link(app.filePath("AQS_V1.2.3.4.dat"), data.filePath("AQS_V8.0.0.0.dat"));

    const firmware_file f = find_auto_firmware({app.path().toStdWString(), data.path().toStdWString()});
    EXPECT_EQ(f.path, data.filePath("AQS_V1.10.0.0.dat").toStdWString());
    EXPECT_EQ(f.version_text, "1.10.0.0");
    EXPECT_EQ(f.version, 1010000000LL);

    QFile::remove(data.filePath("AQS_V1.10.0.0.dat"));
    const firmware_file tie = find_auto_firmware({app.path().toStdWString(), data.path().toStdWString()});
    EXPECT_EQ(tie.path, app.filePath("AQS_V1.2.3.4.dat").toStdWString());
    EXPECT_EQ(tie.version, k_file_version);
}

TEST(firmware_choice, no_file_in_missing_or_empty_folders)
{
    QTemporaryDir app;
    // One folder exists but is empty, the other does not exist. Both simply add no candidates, and
    // the result has an empty path and version -1.
    const firmware_file f = find_auto_firmware({app.path().toStdWString(), L"/nonexistent/firmware"});
    EXPECT_TRUE(f.path.empty());
    EXPECT_EQ(f.version, -1);
}

TEST(firmware_choice, a_chosen_file_without_a_version_in_its_name)
{
    const firmware_file named = firmware_file_of(L"/x/1.0.0.0/AQS_V2.0.0.1.dat");
    EXPECT_EQ(named.version_text, "2.0.0.1");
    const firmware_file plain = firmware_file_of(L"/x/1.0.0.0/update.dat");
    EXPECT_EQ(plain.version, -1);
    EXPECT_TRUE(plain.version_text.empty());
    // The path is kept without a version, which tells a chosen file with version -1 from no file
    // at all.
    EXPECT_EQ(plain.path, L"/x/1.0.0.0/update.dat");
}

TEST(firmware_choice, offer_rules)
{
    struct row {
        const char* what;
        device_status_info status;
        const char* file_version;
        bool wanted;
    };
    const row rows[] = {
        {"older camera", status_of("V1.2.3.3"), "1.2.3.4", true},
        {"same version", status_of("1.2.3.4"), "1.2.3.4", false},
        {"same version, fewer parts", status_of("2.4.1"), "2.4.1.0", false},
        {"older, fewer parts", status_of("2.4.1"), "2.5.0.0", true},
        {"newer by a two-digit part", status_of("2.10"), "2.9.0.0", false},
        {"newer camera", status_of("1.3.0.0"), "1.2.3.4", false},
        {"version unknown", status_of(""), "1.2.3.4", false},
        {"404 whatever the version", status_of("9.9.9.9", 404), "1.2.3.4", true},
        {"404 without a version", status_of("", 404), "1.2.3.4", true},
        {"other failure", status_of("", 500), "1.2.3.4", false},
        {"no firmware file", status_of("1.0.0.0", 404), "", false},
    };
    // One const object serves all rows: wanted() only answers, and shown() does the recording, so
    // no row affects the next.
    const firmware_offer offer;
    for (const row& r : rows)
        EXPECT_EQ(offer.wanted(r.status, r.file_version, 1000.0), r.wanted) << r.what;
}

TEST(firmware_choice, each_camera_is_asked_once_for_each_version_until_asked_again)
{
    device_status_info first = status_of("1.0.0.0");
    first.sn = 4242;
    device_status_info second = status_of("1.0.0.0");
    second.ip = "127.0.0.31";
    // Without a serial number the camera goes by its address, as the last check shows.
    second.sn = 0;
    firmware_offer offer;
    ASSERT_TRUE(offer.wanted(first, "1.2.3.4", 1000.0));
    // This does two things: it blocks further offers until answered(), and it records this camera
    // with this version.
    offer.shown(first, "1.2.3.4");
    // One offer at a time: none while this one waits for its answer.
    EXPECT_FALSE(offer.wanted(second, "1.2.3.4", 1000.0));
    // Lifts the block but keeps the record, so the first camera is still refused while the second
    // is free.
    offer.answered();
    EXPECT_FALSE(offer.wanted(first, "1.2.3.4", 1000.0));
    EXPECT_TRUE(offer.was_asked(first, "1.2.3.4"));
    // The same camera at another address is the same camera.
    device_status_info moved = first;
    moved.ip = "127.0.0.32";
    EXPECT_FALSE(offer.wanted(moved, "1.2.3.4", 1000.0));
    // Another camera, or a newer file, is asked.
    EXPECT_TRUE(offer.wanted(second, "1.2.3.4", 1000.0));
    EXPECT_TRUE(offer.wanted(first, "1.2.4.0", 1000.0));
    offer.ask_again();
    EXPECT_TRUE(offer.wanted(first, "1.2.3.4", 1000.0));
    EXPECT_EQ(camera_name_of(first), "4242");
    EXPECT_EQ(camera_name_of(second), "127.0.0.31");
}

TEST(firmware_choice, offer_arming_and_quiet_time)
{
    const device_status_info older = status_of("1.0.0.0");
    firmware_offer offer;
    // From here until finished() nothing is offered, however late it gets: 5000.0 is refused below
    // too.
    offer.started(1000.0);
    EXPECT_FALSE(offer.wanted(older, "1.2.3.4", 1000.0));
    // Asking again while an upgrade runs does not arm the offer.
    offer.ask_again();
    EXPECT_FALSE(offer.wanted(older, "1.2.3.4", 5000.0));
    offer.finished();
    EXPECT_FALSE(offer.wanted(older, "1.2.3.4", 1100.0));
    // Quiet time counts from the 1000.0 given to started(), since finished() takes no time.
    // Exactly 120 later is still quiet; 1120.5 is past it.
    EXPECT_FALSE(offer.wanted(older, "1.2.3.4", 1120.0));
    EXPECT_TRUE(offer.wanted(older, "1.2.3.4", 1120.5));
}
