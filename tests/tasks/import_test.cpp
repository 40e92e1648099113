// The local import: folder shapes and the data sets they give, names and
// ids, the file and note choice, the outcome texts, skipped recordings,
// abort, and a process killed in the middle of a data set.
#include "tests/tasks/task_fixture.h"

#include "core/app_context.h"
#include "core/file_ops.h"
#include "core/text_convert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <functional>

namespace {

// Checks the last part of an id, the number of the folder within its import. "1_1700000000_-42_0"
// matches k = 0: digits, a number that may be negative, then k. The anchors keep k = 1 from
// matching an id that ends in _11.
bool id_has_number(const std::string& id, int k)
{
    return QRegularExpression(QString("^1_\\d+_-?\\d+_%1$").arg(k)).match(QString::fromStdString(id)).hasMatch();
}

} // namespace

// The plainest shape: the chosen folder is itself the data set. Everything the import stores for a
// recording is compared with the plan it was written from.
TEST_F(import_test, data_set_folder_of_three_recordings)
{
    std::vector<recording_plan> plans = {small_recording_plan(0, 0), small_recording_plan(1, 1),
                                         small_recording_plan(3, 2)};
    ASSERT_EQ(write_sample_data_set(path(L"site A"), plans), 0);

    // Chosen with a trailing slash, which must reach neither the name nor the stored root.
    const task_event finish = import({path(L"site A/")});
    EXPECT_TRUE(finish.success);
    EXPECT_EQ(finish.text, "3 recordings imported");
    EXPECT_EQ(finish.summary.imported, 3);
    // Compared exactly, which holds as long as each step is the finished units divided by the
    // total in double.
    EXPECT_EQ(worker.progress(task_event::import_progress), (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));

    const std::vector<import_data_info> sets = data_sets();
    // An ASSERT, because the lines below index the first set.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, L"site A");
    EXPECT_EQ(sets[0].local_root, path(L"site A"));
    EXPECT_EQ(sets[0].sn, "1");
    // The chosen folder itself has number 0; data sets in its sub-folders count from 1.
    EXPECT_TRUE(id_has_number(sets[0].id, 0)) << sets[0].id;
    EXPECT_EQ(sets[0].app_name, "TavroAqsApp");  // the first recording's

    const std::vector<data_info> records = recordings_of(sets[0].id);
    ASSERT_EQ(dir_names(records), (std::vector<std::string>{"rec_00", "rec_01", "rec_02"}));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected values are read from the resolved plan, so a change to the sample defaults
        // needs no change here.
        const recording_plan plan = resolved_recording_plan(plans[i]);
        EXPECT_EQ(records[i].data_name, wide_from_utf8(plan.note.name));
        EXPECT_EQ(records[i].data_note, wide_from_utf8(plan.note.note));
        EXPECT_EQ(records[i].time, plan.datetime);
        EXPECT_EQ(records[i].frame_num, plan.frame_count);
        EXPECT_EQ(records[i].fs, plan.fs);
        EXPECT_EQ(records[i].valid_type, plan.note.valid_type);
        // The recording's level is that of its first frame, allowed a small rounding error.
        EXPECT_NEAR(records[i].spl, sample_frame_spl(plan, 0), 0.01);
        EXPECT_NEAR(records[i].distance, plan.distance, 1e-9);
    }
}

// The chosen folder holds no recordings of its own, so it gives no data set, and its number 0
// stays unused.
TEST_F(import_test, folder_of_data_set_folders_names_them_after_both)
{
    write_data_set(path(L"plant/east"), 2);
    write_data_set(path(L"plant/west"), 3);

    const task_event finish = import({path(L"plant")});
    EXPECT_EQ(finish.text, "5 recordings imported");
    EXPECT_EQ(data_set_named(L"plant"), std::nullopt);
    const std::optional<import_data_info> east = data_set_named(L"east_plant");
    const std::optional<import_data_info> west = data_set_named(L"west_plant");
    ASSERT_TRUE(east.has_value());
    ASSERT_TRUE(west.has_value());
    // Numbers follow the order of the folders, east before west.
    EXPECT_TRUE(id_has_number(east->id, 1)) << east->id;
    EXPECT_TRUE(id_has_number(west->id, 2)) << west->id;
    EXPECT_EQ(east->local_root, path(L"plant/east"));
    EXPECT_EQ(recordings_of(east->id).size(), 2u);
    EXPECT_EQ(recordings_of(west->id).size(), 3u);
    EXPECT_EQ(worker.progress(task_event::import_progress).back(), 1.0);
}

// Both levels hold recordings with the same folder names. They must end up in two data sets with
// two each, neither merged nor dropped as duplicates.
TEST_F(import_test, folder_of_recordings_and_a_data_set_folder)
{
    write_data_set(path(L"hall"), 2);
    write_data_set(path(L"hall/pumps"), 2);

    EXPECT_EQ(import({path(L"hall")}).text, "4 recordings imported");
    const std::optional<import_data_info> hall = data_set_named(L"hall");
    const std::optional<import_data_info> pumps = data_set_named(L"pumps_hall");
    ASSERT_TRUE(hall.has_value());
    ASSERT_TRUE(pumps.has_value());
    // Here number 0 is taken by the chosen folder, and the sub-folder still gets 1.
    EXPECT_TRUE(id_has_number(hall->id, 0)) << hall->id;
    EXPECT_TRUE(id_has_number(pumps->id, 1)) << pumps->id;
    EXPECT_EQ(dir_names(recordings_of(hall->id)), (std::vector<std::string>{"rec_00", "rec_01"}));
    EXPECT_EQ(dir_names(recordings_of(pumps->id)), (std::vector<std::string>{"rec_00", "rec_01"}));
    const std::vector<double> progress = worker.progress(task_event::import_progress);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
}

// Puts three recordings with different note sources side by side in one data set, so the choice
// has to be made for each recording and not once per folder.
TEST_F(import_test, note_comes_from_the_prefixed_notes_file_or_the_edits)
{
    recording_plan older = small_recording_plan(0, 0);
    older.prefixed = true;
    older.notes_txt = true;
    recording_plan edited = small_recording_plan(3, 1);
    // The edits are written in addition to the plan's own note, and have to win over it.
    edited.edit.write = true;
    recording_plan plain_with_notes = small_recording_plan(1, 2);
    plain_with_notes.notes_txt = true;  // Notes.txt of the plain layout is not a note source
    ASSERT_EQ(write_sample_data_set(path(L"mixed"), {older, edited, plain_with_notes}), 0);

    import({path(L"mixed")});
    ASSERT_NE(data_set_named(L"mixed"), std::nullopt);
    const std::vector<data_info> records = recordings_of(data_set_named(L"mixed")->id);
    // Guards the fixed indexes below, which also rely on the recordings coming back in folder
    // order.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].data_note, wide_from_utf8(older.notes_text));
    EXPECT_EQ(records[0].data_name, L"rec_00");  // no note.json read: the folder name
    EXPECT_EQ(records[1].data_name, wide_from_utf8(edited.edit.data_name));
    EXPECT_EQ(records[1].data_note, wide_from_utf8(edited.edit.data_note));
    // The note of the plan is expected although a Notes.txt lies beside it.
    EXPECT_EQ(records[2].data_note, wide_from_utf8(plain_with_notes.note.note));
}

// Finding nothing is a successful finish with a text, not an error. The text separates folders
// without any sub-folder from those whose sub-folders hold no recording.
TEST_F(import_test, folders_without_recordings_tell_why)
{
    struct nothing_case {
        const char* what;
        // Gets the full path of the case's folder; the missing-folder case does nothing with it,
        // so the path does not exist.
        std::function<void(const QString&)> make;
        const char* text;
    };
    const nothing_case cases[] = {
        {"empty folder", [](const QString& f) { QDir().mkpath(f); }, "No data found!"},
        {"missing folder", [](const QString&) {}, "No data found!"},
        {"files only", [](const QString& f) { write_test_file(f + "/Data.dat", "x"); }, "No data found!"},
        {"sub-folders without data files",
         [](const QString& f) {
             write_test_file(f + "/a/note.json", "{}");
             write_test_file(f + "/b/Notes.txt", "text");
         },
         "No data available for import!"},
    };
    int finishes = 0;
    for (const nothing_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The description doubles as the folder name, so each case has a path of its own, with
        // spaces in it.
        const QString folder = home.path() + "/" + c.what;
        c.make(folder);
        emit worker.requests.import_local_data({folder.toStdWString()});
        // The count covers all finishes since the test began, so it rises by one with each case.
        ASSERT_TRUE(worker.wait_for(++finishes));
        EXPECT_TRUE(worker.events.back().success);
        EXPECT_EQ(worker.events.back().text, c.text);
    }
    EXPECT_TRUE(data_sets().empty());
    EXPECT_TRUE(raw_column("select dir_name from data_list").empty());
}

// Imports a data set with one good recording among broken ones together with a set that is broken
// throughout. The good one must be stored, and the set without any must not appear.
TEST_F(import_test, unreadable_recordings_are_skipped_with_a_log_line)
{
    recording_plan good = small_recording_plan(1, 0);
    recording_plan not_json = small_recording_plan(1, 1);
    not_json.broken = sample_broken::header_not_json;
    recording_plan no_frame = small_recording_plan(1, 2);
    no_frame.frame_count = 0;
    recording_plan no_tail = small_recording_plan(3, 3);
    no_tail.broken = sample_broken::zero_tail_size;
    ASSERT_EQ(write_sample_data_set(path(L"damaged"), {good, not_json, no_frame, no_tail}), 0);
    ASSERT_EQ(write_sample_data_set(path(L"all broken"), {not_json, no_frame}), 0);

    const task_event mixed = import({path(L"damaged"), path(L"all broken")});
    EXPECT_TRUE(mixed.success);
    // Three broken recordings in the first folder and two in the second make five. All share one
    // reason, so the text can name it.
    EXPECT_EQ(mixed.text, "1 recording imported, 5 skipped: not readable");
    EXPECT_EQ(mixed.summary.imported, 1);
    std::vector<std::wstring> skipped;
    for (const skipped_folder& s : mixed.summary.skipped) {
        skipped.push_back(s.dir_name);
        EXPECT_EQ(s.reason, "not readable");
    }
    // Skipped folders are listed in the order the folders were chosen, each with its data set's
    // name in front, since rec_01 alone would occur twice.
    EXPECT_EQ(skipped, (std::vector<std::wstring>{L"damaged/rec_01", L"damaged/rec_02", L"damaged/rec_03",
                                                  L"all broken/rec_01", L"all broken/rec_02"}));
    ASSERT_NE(data_set_named(L"damaged"), std::nullopt);
    EXPECT_EQ(dir_names(recordings_of(data_set_named(L"damaged")->id)), (std::vector<std::string>{"rec_00"}));
    EXPECT_EQ(data_set_named(L"all broken"), std::nullopt);
    // Skipped recordings count as finished units, so the progress still ends at 1.
    EXPECT_EQ(worker.progress(task_event::import_progress).back(), 1.0);

    const std::string log = log_text();
    // The summary calls every one of them not readable; only the log tells the causes apart, by
    // error number or by the missing frame.
    EXPECT_NE(log.find("import_local_data skip err:-1 " + utf8_from_wide(path(L"damaged/rec_01"))), std::string::npos);
    EXPECT_NE(log.find("import_local_data skip no frame " + utf8_from_wide(path(L"damaged/rec_02"))), std::string::npos);
    EXPECT_NE(log.find("import_local_data skip err:-3 " + utf8_from_wide(path(L"damaged/rec_03"))), std::string::npos);

    // Nothing readable at all.
    emit worker.requests.import_local_data({path(L"all broken")});
    // The second finish of this test, as the worker's count includes the import above.
    ASSERT_TRUE(worker.wait_for(2));
    EXPECT_EQ(worker.events.back().text, "0 recordings imported, 2 skipped: not readable");
    EXPECT_EQ(worker.events.back().summary.imported, 0);
}

// Unlike a folder without data, a catalogue that cannot be opened is a failure, although the
// chosen recordings are fine.
TEST_F(import_test, a_catalogue_that_cannot_be_opened_fails_the_import)
{
    write_data_set(path(L"site"), 2);
    // A folder where the catalogue file belongs: SQLite cannot open it.
    const std::string db = utf8_from_wide(catalogue_path());
    // The file has to go first, because a folder cannot be created under a name already in use.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(db)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(db)));

    const task_event finish = import({path(L"site")});
    EXPECT_FALSE(finish.success);
    EXPECT_EQ(finish.text, "Failed to open the catalogue!");
}

// Stopping is not a failure: what was finished is kept, even a data set that is only partly
// imported, and the text says that the import ended early.
TEST_F(import_test, abort_between_recordings_commits_what_was_done)
{
    write_data_set(path(L"site/north"), 3);
    write_data_set(path(L"site/south"), 3);
    // Written from another thread while the task runs, as the window's
    // abort button does.
    aqs_func_obj* w = worker.worker();
    // A direct connection runs the lambda inside the emit, so the flag is set before the import
    // moves on to its next recording. Queued, it would arrive at some later moment and the number
    // of recordings imported would be left to chance.
    QObject::connect(w, &aqs_func_obj::update_import_local_progress, w,
                     [w](double) { w->import_local_abort_flag = true; }, Qt::DirectConnection);

    const task_event finish = import({path(L"site")});
    EXPECT_TRUE(finish.success);
    EXPECT_EQ(finish.text, "1 recording imported (stopped before the end)");
    // One of six: the total covers both data sets from the start, and no further step is reported
    // after the stop.
    EXPECT_EQ(worker.progress(task_event::import_progress), (std::vector<double>{1.0 / 6}));
    const std::vector<import_data_info> sets = data_sets();
    // The first set is stored with the one recording it got; the second was never begun and leaves
    // no empty entry.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, L"north_site");
    EXPECT_EQ(dir_names(recordings_of(sets[0].id)), (std::vector<std::string>{"rec_00"}));
    EXPECT_EQ(orphan_recordings(), 0);
}

// A kill gives the import no chance to tidy up, so only the catalogue's transactions can keep it
// whole. A data set must be there with all its recordings or not at all.
TEST_F(import_test, killed_import_leaves_whole_data_sets_only)
{
    // Eight sets of 250 are 2000 recordings, so one set is 0.125 of the progress. The sets are
    // this large so that the kill lands well before the end.
    constexpr int sets = 8;
    constexpr int per_set = 250;
    for (int s = 0; s < sets; ++s)
        write_data_set(path(L"big/set" + std::to_wstring(s)), per_set);

    // Run as a separate process, since SIGKILL on the worker would take the test down with it.
    QProcess child;
    // The progress lines come on standard error, and the read calls below work on the selected
    // channel only.
    child.setReadChannel(QProcess::StandardError);
    child.start(TAQS_CLI, {"import", QString::fromStdWString(path(L"big"))});
    ASSERT_TRUE(child.waitForStarted());
    double seen = 0;
    bool killed = false;
    // Returns false when the process ends or stays silent for a minute, so the loop cannot hang;
    // the assertion after it then reports that no kill took place.
    while (!killed && child.waitForReadyRead(60000)) {
        while (child.canReadLine()) {
            // Text that is not a number converts to 0 and so does not trigger the kill.
            seen = child.readLine().trimmed().toDouble();
            // Past the first data set and inside a later one.
            if (seen >= 0.3) {
                ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
                killed = true;
                break;
            }
        }
    }
    ASSERT_TRUE(killed) << "the import ended before it could be interrupted";
    // Reaps the process, so the catalogue is opened only once the killed import is gone for good.
    child.waitForFinished();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Opening the catalogue makes SQLite roll back what the killed process left unfinished; the
    // checks look at the state after that.
    EXPECT_EQ(raw_column("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(orphan_recordings(), 0);
    const std::vector<import_data_info> stored = data_sets();
    // Two sets were complete when the threshold was reached. The import may have gone a little
    // further before the signal arrived, so the count is a range and not a fixed number.
    EXPECT_GE(stored.size(), 2u);
    EXPECT_LT(stored.size(), static_cast<size_t>(sets));
    for (const import_data_info& s : stored) {
        SCOPED_TRACE(utf8_from_wide(s.name));
        // The set being written at the kill must not show up with a part of its 250 recordings.
        EXPECT_EQ(recordings_of(s.id).size(), static_cast<size_t>(per_set));
    }
}
