// The start-up repair over journals of killed runs, written by the real
// journal writer and left behind as a killed process leaves them: what a
// camera import created and did not catalogue is taken back, a delete's
// finished removals lose their rows, and nothing the journal does not name
// is touched — not the inspector's files, not a row whose folder is merely
// absent. Unreadable journals and those of running runs stay.
#include "tests/tasks/task_fixture.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "core/file_ops.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "tasks/data_deletion.h"
#include "tasks/run_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool exists(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

class run_repair_test : public task_test {
protected:
    // The journal as the run wrote it so far, left in the journal folder
    // with its lock free, the way a killed process leaves it.
    void leave_behind(run_journal& journal)
    {
        const QString text = QString::fromUtf8(read_test_file(QString::fromStdWString(journal.path())));
        const QString left = QString::fromStdWString(journal.path()).replace(".jsonl", "_killed.jsonl");
        journal.close();
        ASSERT_TRUE(write_test_file(left, text.toUtf8()));
    }

    QString q(const char* relative) const { return home.path() + "/" + relative; }
    bool has_row(const std::string& id, const char* dir_name) const
    {
        for (const data_info& r : recordings_of(id))
            if (r.dir_name == wide_from_utf8(dir_name))
                return true;
        return false;
    }
    bool has_data_set(const std::string& id) const
    {
        for (const import_data_info& s : data_sets())
            if (s.id == id)
                return true;
        return false;
    }
    std::size_t journals_left() const
    {
        return QDir(QString::fromStdWString(journal_folder())).entryList(QDir::Files).size();
    }
};

TEST_F(run_repair_test, a_killed_camera_import_is_taken_back_to_what_it_catalogued)
{
    // Cam: rec_00 catalogued; rec_01 downloaded in part (no row); rec_02
    // without a row, and a file somebody put in it. Empty: a data set that
    // received nothing. Mine: the same, with the inspector's file in its
    // folder. Unstored: a folder whose row was never written.
    const std::wstring exports = path(L"export");
    const std::vector<fixture_data_set> rows = {
        {"512_1_1_0", exports + L"/Cam", L"Cam", {L"rec_00"}},
        {"512_1_2_0", exports + L"/Empty", L"Empty", {}},
        {"512_1_3_0", exports + L"/Mine", L"Mine", {}},
        {"1_1_4_0", path(L"Unplugged"), L"Unplugged", {L"rec_00"}},  // its folder is absent: not named
    };
    insert_fixture_rows(rows);
    for (const char* file : {"export/Cam/rec_00/Data.dat", "export/Cam/rec_01/Data.mp4", "export/Cam/rec_01/grab.jpg",
                             "export/Cam/rec_01/note.json.part", "export/Cam/rec_02/Data.mp4",
                             "export/Cam/rec_02/mine.txt", "export/Mine/inspector.txt", "export/cam_notes.txt"})
        ASSERT_TRUE(write_test_file(q(file), "x"));
    ASSERT_TRUE(QDir().mkpath(q("export/Empty")));
    ASSERT_TRUE(QDir().mkpath(q("export/Unstored")));

    run_journal journal;
    ASSERT_EQ(journal.open(k_journal_camera_import, {"512_1_1_0"}), 0);
    auto folder = [&](const std::string& id, const std::wstring& dir, const std::wstring& at) {
        ASSERT_EQ(journal.note(journal_step::folder(id, dir, at)), 0);
    };
    auto part = [&](const std::string& id, const std::wstring& dir, const std::wstring& file) {
        ASSERT_EQ(journal.note(journal_step::part(id, dir, file + L".part", file)), 0);
    };
    const std::wstring cam = exports + L"/Cam";
    folder("512_1_1_0", L"", cam);
    ASSERT_EQ(journal.note(journal_step::data_set_row("512_1_1_0", cam)), 0);
    folder("512_1_1_0", L"rec_00", cam + L"/rec_00");
    part("512_1_1_0", L"rec_00", cam + L"/rec_00/Data.dat");
    folder("512_1_1_0", L"rec_01", cam + L"/rec_01");
    for (const wchar_t* f : {L"Data.mp4", L"grab.jpg", L"note.json"})
        part("512_1_1_0", L"rec_01", cam + L"/rec_01/" + f);
    folder("512_1_1_0", L"rec_02", cam + L"/rec_02");
    part("512_1_1_0", L"rec_02", cam + L"/rec_02/Data.mp4");
    folder("512_1_2_0", L"", exports + L"/Empty");
    ASSERT_EQ(journal.note(journal_step::data_set_row("512_1_2_0", exports + L"/Empty")), 0);
    folder("512_1_3_0", L"", exports + L"/Mine");
    ASSERT_EQ(journal.note(journal_step::data_set_row("512_1_3_0", exports + L"/Mine")), 0);
    folder("512_1_5_0", L"", exports + L"/Unstored");
    leave_behind(journal);

    const run_repair_summary summary = finish_killed_runs();
    EXPECT_EQ(summary.finished, 1);
    EXPECT_EQ(summary.unreadable + summary.running + summary.failed, 0);
    EXPECT_EQ(journals_left(), 0u);

    EXPECT_TRUE(has_row("512_1_1_0", "rec_00"));
    EXPECT_TRUE(exists(q("export/Cam/rec_00/Data.dat")));
    EXPECT_FALSE(exists(q("export/Cam/rec_01")));
    EXPECT_FALSE(exists(q("export/Cam/rec_02/Data.mp4")));
    EXPECT_EQ(read_test_file(q("export/Cam/rec_02/mine.txt")), "x");  // not named: it stays, and its folder
    EXPECT_FALSE(has_data_set("512_1_2_0"));
    EXPECT_FALSE(exists(q("export/Empty")));
    EXPECT_TRUE(has_data_set("512_1_3_0"));  // its folder holds the inspector's file: both stay
    EXPECT_EQ(read_test_file(q("export/Mine/inspector.txt")), "x");
    EXPECT_FALSE(exists(q("export/Unstored")));
    EXPECT_EQ(read_test_file(q("export/cam_notes.txt")), "x");
    EXPECT_TRUE(has_row("1_1_4_0", "rec_00"));  // merely absent is no reason

    const std::string log = log_text();
    for (const std::string& line :
         {"removed part file " + utf8_from_wide(cam) + "/rec_01/note.json.part",
          "removed recording folder " + utf8_from_wide(cam) + "/rec_01 (not catalogued)",
          "kept " + utf8_from_wide(cam) + "/rec_02: it is not empty (1 entries)",
          "removed empty data set 512_1_2_0 (" + utf8_from_wide(exports) + "/Empty)",
          "kept data set 512_1_3_0: its folder " + utf8_from_wide(exports) + "/Mine is not empty (1 entries)",
          "removed data set folder " + utf8_from_wide(exports) + "/Unstored (not catalogued)"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // One line per repair, each naming the journal it came from.
    EXPECT_EQ(log.find("removed recording folder " + utf8_from_wide(cam) + "/rec_00"), std::string::npos);
    EXPECT_NE(log.find("run_repair camera_import_"), std::string::npos);
}

TEST_F(run_repair_test, a_killed_delete_loses_the_rows_of_what_it_removed_and_nothing_else)
{
    // S: rec_00 gone (journal says so); rec_01 gone without its "gone"
    // line (its folder is absent from the same folder); rec_02 half
    // removed; rec_03 absent, but the folder above is another one than
    // when its removal was announced (an unmounted drive); rec_04 not
    // named. T: every row gone already, its folder empty. U: the same, with
    // the inspector's file in its folder.
    write_data_set(path(L"S"), 5);
    insert_fixture_rows({{"1_2_1_0", path(L"S"), L"S", {L"rec_00", L"rec_01", L"rec_02", L"rec_03", L"rec_04"}},
                         {"1_2_2_0", path(L"T"), L"T", {}},
                         {"1_2_3_0", path(L"U"), L"U", {}}});
    ASSERT_TRUE(QDir().mkpath(q("T")));
    ASSERT_TRUE(write_test_file(q("U/inspector.txt"), "mine"));

    run_journal journal;
    ASSERT_EQ(journal.open(k_journal_delete, {"1_2_1_0", "1_2_2_0", "1_2_3_0"}), 0);
    auto announce = [&](const char* dir) {
        const journal_item item = removal_item("1_2_1_0", wide_from_utf8(dir), path(L"S/") + wide_from_utf8(dir));
        EXPECT_EQ(journal.note(journal_step::removal(journal_step_kind::remove, {item})), 0);
        return item;
    };
    const journal_item rec_00 = announce("rec_00");
    ASSERT_TRUE(QDir(q("S/rec_00")).removeRecursively());
    ASSERT_EQ(journal.note(journal_step::removal(journal_step_kind::gone, {rec_00})), 0);
    announce("rec_01");
    ASSERT_TRUE(QDir(q("S/rec_01")).removeRecursively());
    announce("rec_02");
    ASSERT_TRUE(QFile::remove(q("S/rec_02/Data.dat")));
    journal_item rec_03 = removal_item("1_2_1_0", L"rec_03", path(L"S/rec_03"));
    rec_03.parent_inode += 1;
    ASSERT_EQ(journal.note(journal_step::removal(journal_step_kind::remove, {rec_03})), 0);
    ASSERT_TRUE(QDir(q("S/rec_03")).removeRecursively());
    leave_behind(journal);

    const run_repair_summary summary = finish_killed_runs();
    EXPECT_EQ(summary.finished, 1);
    EXPECT_EQ(journals_left(), 0u);
    EXPECT_FALSE(has_row("1_2_1_0", "rec_00"));
    EXPECT_FALSE(has_row("1_2_1_0", "rec_01"));
    EXPECT_TRUE(has_row("1_2_1_0", "rec_02"));
    EXPECT_TRUE(exists(q("S/rec_02")));
    EXPECT_TRUE(has_row("1_2_1_0", "rec_03"));
    EXPECT_TRUE(has_row("1_2_1_0", "rec_04"));
    EXPECT_TRUE(exists(q("S/rec_04/Data.dat")));
    EXPECT_TRUE(has_data_set("1_2_1_0"));
    EXPECT_FALSE(has_data_set("1_2_2_0"));
    EXPECT_FALSE(exists(q("T")));
    EXPECT_FALSE(has_data_set("1_2_3_0"));
    EXPECT_EQ(read_test_file(q("U/inspector.txt")), "mine");

    const std::string log = log_text();
    for (const std::string& line :
         {"removed the row of deleted recording " + utf8_from_wide(path(L"S/rec_00")),
          "removed the row of deleted recording " + utf8_from_wide(path(L"S/rec_01")),
          "kept the row of " + utf8_from_wide(path(L"S/rec_02")) + ": its removal had begun",
          "kept the row of " + utf8_from_wide(path(L"S/rec_03")) + ": its removal had begun",
          std::string("removed data set 1_2_2_0 left empty by the deletion")})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    // A second start finds nothing to do.
    EXPECT_EQ(finish_killed_runs().finished, 0);
}

TEST_F(run_repair_test, unreadable_running_and_empty_journals)
{
    ASSERT_TRUE(write_test_file(q("export/A/rec_00/Data.dat.part"), "part"));
    ASSERT_TRUE(write_test_file(q("export/B/rec_00/Data.dat.part"), "part"));
    insert_fixture_rows({{"1_3_1_0", path(L"L"), L"L", {}}});
    ASSERT_TRUE(write_test_file(q("L/inspector.txt"), "mine"));
    const QString folder = QString::fromStdWString(journal_folder());

    // Unreadable: a good part step after a line that is not one. Kept,
    // logged, and what it names stays.
    run_journal unreadable;
    ASSERT_EQ(unreadable.open(k_journal_camera_import, {"5_3_1_0"}), 0);
    ASSERT_EQ(unreadable.note(journal_step::part("5_3_1_0", L"rec_00", path(L"export/A/rec_00/Data.dat.part"),
                                                 path(L"export/A/rec_00/Data.dat"))),
              0);
    QByteArray text = read_test_file(QString::fromStdWString(unreadable.path()));
    unreadable.close();
    text.insert(text.indexOf('\n') + 1, "{\"step\":\"folder\"\n");
    ASSERT_TRUE(write_test_file(folder + "/camera_import_unreadable.jsonl", text));

    // Running: its lock is held, nothing it names is touched.
    run_journal running;
    ASSERT_EQ(running.open(k_journal_camera_import, {"5_3_2_0"}), 0);
    ASSERT_EQ(running.note(journal_step::part("5_3_2_0", L"rec_00", path(L"export/B/rec_00/Data.dat.part"),
                                              path(L"export/B/rec_00/Data.dat"))),
              0);

    // Empty: its run died before the first line.
    ASSERT_TRUE(write_test_file(folder + "/delete_empty.jsonl", ""));

    // A local import: its data set L holds no recording; the row goes, the
    // folder is the inspector's and stays.
    run_journal local;
    ASSERT_EQ(local.open(k_journal_local_import, {}), 0);
    ASSERT_EQ(local.note(journal_step::data_set_row("1_3_1_0", path(L"L"))), 0);
    leave_behind(local);

    const run_repair_summary summary = finish_killed_runs();
    EXPECT_EQ(summary.finished, 1);
    EXPECT_EQ(summary.running, 1);
    EXPECT_EQ(summary.unreadable, 1);
    EXPECT_TRUE(QFileInfo::exists(folder + "/camera_import_unreadable.jsonl"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/delete_empty.jsonl"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdWString(running.path())));
    EXPECT_EQ(read_test_file(q("export/A/rec_00/Data.dat.part")), "part");
    EXPECT_EQ(read_test_file(q("export/B/rec_00/Data.dat.part")), "part");
    EXPECT_FALSE(has_data_set("1_3_1_0"));
    EXPECT_EQ(read_test_file(q("L/inspector.txt")), "mine");
    const std::string log = log_text();
    EXPECT_NE(log.find("run_repair kept unreadable journal " + folder.toStdString() +
                       "/camera_import_unreadable.jsonl: line 2: "),
              std::string::npos);
    EXPECT_NE(log.find("run_repair removed empty journal delete_empty.jsonl"), std::string::npos);

    // Once the run ends its journal goes with it; the unreadable one stays.
    running.close();
    EXPECT_EQ(finish_killed_runs().unreadable, 1);
    EXPECT_EQ(journals_left(), 1u);
}

TEST_F(run_repair_test, a_run_that_cannot_keep_its_journal_changes_nothing)
{
    // A file where the journal folder belongs: no journal can be made.
    write_data_set(path(L"site"), 2);
    write_data_set(path(L"other"), 1);
    task_worker worker;
    emit worker.requests.import_local_data({path(L"site")});
    ASSERT_TRUE(worker.wait_for(1));
    const std::optional<import_data_info> site = data_set_named(L"site");
    ASSERT_TRUE(site);
    ASSERT_TRUE(write_test_file(QString::fromStdWString(journal_folder()) + "_", ""));
    ASSERT_TRUE(QDir(QString::fromStdWString(journal_folder())).removeRecursively());
    ASSERT_TRUE(QFile::rename(QString::fromStdWString(journal_folder()) + "_", QString::fromStdWString(journal_folder())));

    emit worker.requests.import_local_data({path(L"other")});
    ASSERT_TRUE(worker.wait_for(2));
    EXPECT_FALSE(worker.events.back().success);
    EXPECT_EQ(worker.events.back().text.rfind("The import could not be recorded in its journal: ", 0), 0u)
        << worker.events.back().text;
    EXPECT_FALSE(data_set_named(L"other"));

    const std::vector<data_info> records = recordings_of(site->id);
    const deletion_outcome outcome = delete_recordings(records, true, {}, nullptr);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.text, "2 of 2 recordings could not be deleted. The deletion could not be recorded in its "
                            "journal: Not a directory.");
    EXPECT_EQ(recordings_of(site->id).size(), 2u);
    EXPECT_TRUE(exists(q("site/rec_00/Data.dat")));
    EXPECT_TRUE(exists(q("site/rec_01/Data.dat")));
}
