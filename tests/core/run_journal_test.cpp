// A run's journal: its first line and one line per step, read back as it
// was written; its lock while the run lives and its removal at the end;
// another program's claim of it; the lines a reader keeps (a torn last one
// left out) and those it refuses, which keep the journal unread.
#include "core/run_journal.h"

#include "core/app_context.h"
#include "core/file_ops.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {

class run_journal_test : public ::testing::Test {
protected:
    // Points the application-wide data folder at the temporary home before each test, so the
    // journals of one test are not found by the next. The value ends in a slash.
    void SetUp() override { app_ctx().data_dir = home.data_path().toStdWString() + L"/"; }

    // Reads the file on disk and not the copy in memory, even while the journal is still open.
    QByteArray text_of(const run_journal& journal) const
    {
        return read_test_file(QString::fromStdWString(journal.path()));
    }

    test_home home;
};

// Compares each field, including the device and inode of the folder above, and treats a different
// order as a difference.
bool same_items(const std::vector<journal_item>& a, const std::vector<journal_item>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].data_set != b[i].data_set || a[i].dir_name != b[i].dir_name || a[i].path != b[i].path ||
            a[i].file != b[i].file || a[i].parent_device != b[i].parent_device ||
            a[i].parent_inode != b[i].parent_inode)
            return false;
    }
    return true;
}

} // namespace

TEST_F(run_journal_test, each_step_is_one_line_read_back_as_written)
{
    // The folder has to exist before removal_item is called below, because the item records the
    // device and inode of the folder above it.
    ASSERT_TRUE(QDir().mkpath(home.path() + "/Site_C/rec_00"));
    run_journal journal;
    ASSERT_EQ(journal.open(k_journal_delete, {"1_5_7_0", "512_5_7_0"}), 0);
    ASSERT_TRUE(journal.is_open());
    const std::wstring folder = journal_folder();
    EXPECT_EQ(journal.path().compare(0, folder.size() + 1, folder + L"/"), 0);
    EXPECT_EQ(journal.path().substr(journal.path().size() - 6), L".jsonl");

    const std::wstring site = home.wpath() + L"/Site_C";
    const journal_item recording = removal_item("1_5_7_0", L"rec_00", site + L"/rec_00");
    struct stat st{};
    // The folder above rec_00 is Site_C, so its identity as reported by stat is what the item must
    // hold.
    ASSERT_EQ(::stat(home.u8path().append("/Site_C").c_str(), &st), 0);
    EXPECT_EQ(recording.parent_device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(recording.parent_inode, static_cast<std::uint64_t>(st.st_ino));
    // An empty directory name stands for the data set's own folder. The trailing slash is taken
    // off the path.
    const journal_item own_folder = removal_item("1_5_7_0", L"", site + L"/");
    EXPECT_EQ(own_folder.path, site);

    // Names that need escaping and characters beyond ASCII travel whole.
    const std::vector<journal_step> steps = {
        journal_step::folder("512_5_7_0", L"", home.wpath() + L"/export/Hall \"B\""),
        journal_step::folder("512_5_7_0", L"rec_\u00e9", home.wpath() + L"/export/Hall \"B\"/rec_\u00e9"),
        journal_step::part("512_5_7_0", L"rec_\u00e9", home.wpath() + L"/export/Hall \"B\"/rec_\u00e9/Data.dat.part",
                           home.wpath() + L"/export/Hall \"B\"/rec_\u00e9/Data.dat"),
        journal_step::data_set_row("512_5_7_0", home.wpath() + L"/export/Hall \"B\""),
        journal_step::removal(journal_step_kind::remove, {recording, own_folder}),
        journal_step::removal(journal_step_kind::gone, {recording}),
    };
    for (const journal_step& step : steps)
        ASSERT_EQ(journal.note(step), 0);

    // The journal is still open here: each step must be in the file once note has returned, or a
    // run that dies would leave no trace of its last step.
    const QByteArray text = text_of(journal);
    // One line for the header and one for each of the six steps.
    EXPECT_EQ(text.count('\n'), 1 + static_cast<int>(steps.size()));
    EXPECT_TRUE(text.endsWith('\n'));
    journal_contents read;
    std::string error;
    ASSERT_TRUE(parse_run_journal(text.toStdString(), read, error)) << error;
    EXPECT_TRUE(read.begun);
    EXPECT_EQ(read.run, "delete");
    EXPECT_EQ(read.data_sets, (std::vector<std::string>{"1_5_7_0", "512_5_7_0"}));
    ASSERT_EQ(read.steps.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.steps[i].kind, steps[i].kind);
        // Only a removal's announcement keeps the identity of the folder above.
        std::vector<journal_item> expected = steps[i].items;
        // The other kinds are written without this identity, so the reader returns zero for it.
        // The expectation is adjusted to match.
        if (steps[i].kind != journal_step_kind::remove)
            for (journal_item& item : expected)
                item.parent_device = item.parent_inode = 0;
        EXPECT_TRUE(same_items(read.steps[i].items, expected));
    }
    // What the run keeps in memory is what a reader finds.
    EXPECT_EQ(journal.contents().steps.size(), steps.size());
    EXPECT_EQ(journal.contents().run, "delete");

    // Kept before the close so that the file can be looked up afterwards; closing at the normal
    // end of a run removes it.
    const std::wstring path = journal.path();
    journal.close();
    EXPECT_FALSE(journal.is_open());
    EXPECT_FALSE(path_exists(path));
    EXPECT_TRUE(list_journals().empty());
    // A step noted after the close is refused with an error and not silently lost.
    EXPECT_EQ(journal.note(steps[0]), EBADF);
}

TEST_F(run_journal_test, a_living_run_keeps_its_journal_from_every_claim)
{
    run_journal first;
    run_journal second;
    // Two runs of the same kind on the same data set may be open together; each gets a file of its
    // own.
    ASSERT_EQ(first.open(k_journal_camera_import, {"512_1_2_0"}), 0);
    ASSERT_EQ(second.open(k_journal_camera_import, {"512_1_2_0"}), 0);
    EXPECT_NE(first.path(), second.path());
    // The listing is sorted, but which of the two names comes first is not known here, so the
    // expected order is worked out with min and max.
    EXPECT_EQ(list_journals(), (std::vector<std::wstring>{std::min(first.path(), second.path()),
                                                          std::max(first.path(), second.path())}));

    orphan_journal orphan;
    // The run and the claim live in one process here and still exclude each other, so the lock has
    // to belong to the opened file and not to the process.
    EXPECT_EQ(orphan.claim(first.path()), EWOULDBLOCK);
    const std::wstring path = first.path();
    first.close();
    // A refused claim leaves the object usable for another try. The result is now ENOENT because
    // the close removed the file.
    EXPECT_EQ(orphan.claim(path), ENOENT);

    // A run that ended without closing (its process died) leaves a journal
    // whose lock is free: it is claimed, read and discarded.
    ASSERT_TRUE(write_test_file(QString::fromStdWString(journal_folder()) + "/local_import_1.jsonl",
                                "{\"journal\":1,\"run\":\"local_import\",\"data_sets\":[]}\n"));
    const std::wstring left = journal_folder() + L"/local_import_1.jsonl";
    ASSERT_EQ(orphan.claim(left), 0);
    orphan_journal rival;
    EXPECT_EQ(rival.claim(left), EWOULDBLOCK);  // one repair at a time
    std::string text;
    ASSERT_EQ(orphan.read(text), 0);
    journal_contents read;
    std::string error;
    ASSERT_TRUE(parse_run_journal(text, read, error)) << error;
    EXPECT_EQ(read.run, "local_import");
    EXPECT_TRUE(read.steps.empty());
    // Discarding removes the file while the claim is still held, so no rival can take it over in
    // between.
    EXPECT_EQ(orphan.discard(), 0);
    EXPECT_FALSE(path_exists(left));
    // The second run is still alive, and its journal must be untouched by the repair of the other.
    EXPECT_EQ(list_journals(), std::vector<std::wstring>{second.path()});
}

TEST_F(run_journal_test, a_reader_keeps_whole_lines_and_refuses_what_is_no_journal)
{
    // Both pieces end in a line feed. The cases join them and cut them short to imitate a write
    // that was interrupted.
    const std::string header = "{\"journal\":1,\"run\":\"camera_import\",\"data_sets\":[\"5_1_2_0\"]}\n";
    const std::string folder = "{\"step\":\"folder\",\"items\":[{\"data_set\":\"5_1_2_0\",\"path\":\"/x/A\"}]}\n";
    struct read_case {
        const char* name;
        std::string text;
        bool readable;
        bool begun;
        std::size_t steps;
    };
    // A torn last line is what an interrupted write leaves, so it is skipped: after one whole
    // folder step and 30 characters of another, one step counts. A bad line elsewhere makes the
    // whole text unreadable. The required fields depend on the step: a part needs its final file
    // and a removal the identity of the folder above, while a gone step does without a path.
    const read_case cases[] = {
        {"empty", "", true, false, 0},
        {"first line cut short", header.substr(0, 20), true, false, 0},
        {"header only", header, true, true, 0},
        {"last step cut short", header + folder + folder.substr(0, 30), true, true, 1},
        {"two steps", header + folder + folder, true, true, 2},
        {"other version", "{\"journal\":2,\"run\":\"delete\",\"data_sets\":[]}\n", false, false, 0},
        {"unknown run", "{\"journal\":1,\"run\":\"format\",\"data_sets\":[]}\n", false, false, 0},
        {"no data sets", "{\"journal\":1,\"run\":\"delete\"}\n", false, false, 0},
        {"not JSON in the middle", header + "garbage\n" + folder, false, false, 0},
        {"unknown step", header + "{\"step\":\"format\",\"items\":[{\"data_set\":\"5\",\"path\":\"/\"}]}\n", false,
         false, 0},
        {"step without items", header + "{\"step\":\"folder\",\"items\":[]}\n", false, false, 0},
        {"two items in a folder step",
         header + "{\"step\":\"folder\",\"items\":[{\"data_set\":\"5\",\"path\":\"/a\"},{\"data_set\":\"5\",\"path\":\"/b\"}]}\n",
         false, false, 0},
        {"part without its file", header + "{\"step\":\"part\",\"items\":[{\"data_set\":\"5\",\"path\":\"/a.part\"}]}\n",
         false, false, 0},
        {"removal without the folder above",
         header + "{\"step\":\"remove\",\"items\":[{\"data_set\":\"5\",\"dir_name\":\"r\",\"path\":\"/a/r\"}]}\n", false,
         false, 0},
        {"gone needs no path", header + "{\"step\":\"gone\",\"items\":[{\"data_set\":\"5\",\"dir_name\":\"r\"}]}\n", true,
         true, 1},
        {"a path that is a number", header + "{\"step\":\"folder\",\"items\":[{\"data_set\":\"5\",\"path\":7}]}\n",
         false, false, 0},
        {"no data set", header + "{\"step\":\"folder\",\"items\":[{\"path\":\"/a\"}]}\n", false, false, 0},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.name);
        journal_contents read;
        std::string error;
        EXPECT_EQ(parse_run_journal(c.text, read, error), c.readable) << error;
        // The message is set exactly when the text is refused, so an empty or torn header gives no
        // error, only begun as false.
        EXPECT_EQ(error.empty(), c.readable);
        // For refused texts the contents are not compared, so the last two values in those rows
        // have no effect.
        if (!c.readable)
            continue;
        EXPECT_EQ(read.begun, c.begun);
        EXPECT_EQ(read.steps.size(), c.steps);
    }
}
