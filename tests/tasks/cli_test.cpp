// taqs import, remove and delete end to end, as separate processes on the
// test home's catalogue, and their failures: exit codes and finish texts.
#include "tests/tasks/task_fixture.h"
#include "tests/support/cli_process.h"

#include "core/file_ops.h"
#include "core/text_convert.h"
#include "tests/support/unprivileged.h"

#include <QJsonArray>
#include <QJsonObject>
#include <sys/stat.h>

namespace {

// `unprivileged`: without root's rights, so that file modes hold.
cli_run taqs(const QStringList& args, bool unprivileged = false)
{
    return run_cli(TAQS_CLI, args, unprivileged);
}

} // namespace

// The steps build on one another: three recordings come in, a round of refused calls must change
// nothing, rec_01 loses only its row, and deleting the other two empties the data set. Moving a
// step changes the counts that the later ones expect.
TEST_F(task_test, cli_imports_removes_and_deletes)
{
    write_data_set(path(L"site"), 3);
    const QString site = QString::fromStdWString(path(L"site"));

    cli_run r = taqs({"import", site});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    // The whole object is compared, so a missing or additional key fails as well as a wrong value.
    EXPECT_EQ(r.json, (QJsonObject{{"success", true},
                                   {"text", "3 recordings imported"},
                                   {"imported", 3},
                                   {"skipped", QJsonArray{}}}));
    // One value per recording, as done over total: 1/3, 2/3 and 3/3, compared as printed text.
    EXPECT_EQ(r.progress, (QStringList{"0.333333", "0.666667", "1"}));
    ASSERT_NE(data_set_named(L"site"), std::nullopt);
    const QString id = QString::fromStdString(data_set_named(L"site")->id);

    // Recordings that cannot be read import nothing: the run fails, names
    // them and says why.
    recording_plan broken = small_recording_plan(1, 0);
    broken.broken = sample_broken::header_not_json;
    ASSERT_EQ(write_sample_data_set(path(L"broken site"), {broken}), 0);
    r = taqs({"import", QString::fromStdWString(path(L"broken site"))});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.json["success"], false);
    EXPECT_EQ(r.json["imported"], 0);
    // dir_name carries the data set's folder in front of the recording's own, hence "broken
    // site/rec_00" and not just "rec_00".
    EXPECT_EQ(r.json["skipped"],
              (QJsonArray{QJsonObject{{"dir_name", "broken site/rec_00"}, {"reason", "not readable"}}}));
    EXPECT_TRUE(r.error.contains("taqs: 0 recordings imported, 1 skipped: not readable")) << r.error.toStdString();

    // Needs the first import: the same folder now meets its own name in the catalogue.
    r = taqs({"import", site});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_TRUE(r.error.contains("The local dataset directory name is the same as the existing dataset name!"));
    // In order: a network address, the home folder itself, a folder that does not exist, no folder
    // at all, an id not in the catalogue, a selection with one unknown name, and an unknown
    // option. The last two use the real id, so that only the selection or the option can be the
    // cause.
    for (const QStringList& refused : {QStringList{"import", "smb://server/share"},
                                       QStringList{"import", QString::fromStdWString(home.wpath())},
                                       QStringList{"import", site + "_missing"},
                                       QStringList{"import"},
                                       QStringList{"remove", "1_0_0_0"},
                                       QStringList{"delete", id, "--select", "rec_00,nope"},
                                       QStringList{"delete", id, "--bogus"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        r = taqs(refused);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_FALSE(r.error.isEmpty());
        // These calls end without a finish object, unlike the unreadable import above, which ran
        // and reported success as false.
        EXPECT_TRUE(r.json.isEmpty());
    }
    // Still three: rec_00 exists, yet "rec_00,nope" did not delete it, so one unknown name refuses
    // the whole selection.
    EXPECT_EQ(recordings_of(id.toStdString()).size(), 3u);

    r = taqs({"remove", id, "--select", "rec_01"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json, (QJsonObject{{"success", true}, {"text", ""}, {"data_set_dropped", false}}));
    EXPECT_EQ(r.progress, QStringList{"1"});
    EXPECT_TRUE(is_directory(path(L"site/rec_01")));
    EXPECT_EQ(recordings_of(id.toStdString()).size(), 2u);

    // These are the last two rows of the data set, which is why it is dropped this time. Two units
    // of work give 0.5 and 1.
    r = taqs({"delete", id, "--select", "rec_02,rec_00"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["data_set_dropped"], true);
    EXPECT_EQ(r.json["text"], "The folder site was kept: it holds 1 other item.");
    EXPECT_EQ(r.progress, (QStringList{"0.5", "1"}));
    EXPECT_FALSE(is_directory(path(L"site/rec_00")));
    EXPECT_FALSE(is_directory(path(L"site/rec_02")));
    // The removed recording's folder is still inside: only what was
    // catalogued goes, and the data set's folder stays with it.
    EXPECT_TRUE(is_directory(path(L"site/rec_01")));
    EXPECT_TRUE(data_sets().empty());
}

TEST_F(task_test, cli_delete_without_selection_takes_every_recording)
{
    write_data_set(path(L"plant/east"), 2);
    write_data_set(path(L"plant/west"), 1);
    // Importing the parent folder catalogues both data sets below it, each named after its own
    // folder and then the parent: plant/east becomes east_plant.
    ASSERT_EQ(taqs({"import", QString::fromStdWString(path(L"plant"))}).exit_code, 0);
    ASSERT_NE(data_set_named(L"east_plant"), std::nullopt);
    const QString east = QString::fromStdString(data_set_named(L"east_plant")->id);

    const cli_run r = taqs({"delete", east});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["data_set_dropped"], true);
    EXPECT_FALSE(is_directory(path(L"plant/east")));
    EXPECT_TRUE(is_directory(path(L"plant/west/rec_00")));
    // Fatal on a wrong size, because the next line indexes the list.
    ASSERT_EQ(data_sets().size(), 1u);
    EXPECT_EQ(data_sets()[0].name, L"west_plant");
}

TEST_F(task_test, cli_remove_and_delete_that_fail_exit_non_zero_with_the_cause)
{
    write_data_set(path(L"site"), 3);
    ASSERT_EQ(taqs({"import", QString::fromStdWString(path(L"site"))}).exit_code, 0);
    ASSERT_NE(data_set_named(L"site"), std::nullopt);
    const QString id = QString::fromStdString(data_set_named(L"site")->id);
    const QString catalogue = home.data_path() + "/config/config.db";
    ASSERT_TRUE(QFileInfo::exists(catalogue));
    // Has to follow the import, so that the catalogue and the recordings are already there to be
    // handed over. The runs without root's rights must be able to change them wherever no mode
    // forbids it.
    ASSERT_TRUE(hand_tree_to_unprivileged(home.path()));

    // A catalogue that refuses the deletes (for root too, by its trigger),
    // one whose file cannot be written, and a data-set folder that cannot be
    // written; the last two through the file modes, without root's rights.
    struct cli_case {
        const char* name;
        QStringList args;
        const char* trigger;
        QString locked;  // chmod 0555 / 0444 for the run
        const char* text;
    };
    // The total in each text is the number of recordings asked for: one selected name gives "1 of
    // 1", while no selection means the three of the data set.
    const cli_case cases[] = {
        {"delete, catalogue refuses", {"delete", id, "--select", "rec_00"},
         "CREATE TRIGGER refuse BEFORE DELETE ON data_list BEGIN SELECT RAISE(ABORT, 'read-only'); END", {},
         "1 of 1 recordings could not be deleted. The catalogue could not be written."},
        {"remove, catalogue refuses", {"remove", id},
         "CREATE TRIGGER refuse BEFORE DELETE ON data_list BEGIN SELECT RAISE(ABORT, 'read-only'); END", {},
         "3 of 3 recordings could not be removed. The catalogue could not be written."},
        {"delete, catalogue file read-only", {"delete", id, "--select", "rec_00,rec_01"}, nullptr, catalogue,
         "2 of 2 recordings could not be deleted. The catalogue could not be written."},
        {"delete, data-set folder read-only", {"delete", id}, nullptr, QString::fromStdWString(path(L"site")),
         "3 of 3 recordings could not be deleted. A recording folder could not be deleted: Permission denied."},
    };
    for (const cli_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger) {
            // Creating a trigger returns no rows, so an empty result is the expected one.
            ASSERT_EQ(raw_column(c.trigger), std::vector<std::string>{});
        }
        const bool lowered = !c.locked.isEmpty();
        if (lowered) {
            ASSERT_EQ(chmod(c.locked.toLocal8Bit().constData(), QFileInfo(c.locked).isDir() ? 0555 : 0444), 0);
        }
        // The log grows from case to case. Searching from its present length keeps a line written
        // by an earlier case from satisfying this one.
        const std::size_t log_before = log_text().size();
        const cli_run r = taqs(c.args, lowered);
        if (lowered) {
            // The modes go back before the checks, and the trigger below goes too, since the next
            // case works on the same folder and catalogue and creates a trigger of the same name.
            ASSERT_EQ(chmod(c.locked.toLocal8Bit().constData(), QFileInfo(c.locked).isDir() ? 0755 : 0644), 0);
        }
        if (c.trigger)
            raw_column("DROP TRIGGER refuse");

        EXPECT_EQ(r.exit_code, 1) << r.error.toStdString();
        EXPECT_EQ(r.json, (QJsonObject{{"success", false}, {"text", c.text}, {"data_set_dropped", false}}));
        // Holds after every case, also the ones that selected fewer, and so the same id and
        // folders can serve the next.
        EXPECT_EQ(recordings_of(id.toStdString()).size(), 3u);
        for (const wchar_t* dir : {L"site/rec_00/Data.dat", L"site/rec_01/Data.dat", L"site/rec_02/Data.dat"})
            EXPECT_TRUE(path_exists(path(dir))) << utf8_from_wide(dir);
        EXPECT_NE(log_text().find("delete_data failed: ", log_before), std::string::npos);
        expect_catalogue_agrees_with_disk();
    }

    // The same kind of run succeeds once triggers and modes are gone, which shows that the
    // failures came from them and not from the lowered rights.
    const cli_run done = taqs({"delete", id}, true);
    EXPECT_EQ(done.exit_code, 0) << done.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/site"));
    EXPECT_TRUE(data_sets().empty());
}
