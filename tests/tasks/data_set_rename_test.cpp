// Renaming a data set: the folder moves and the catalogue follows it; a
// folder that cannot move leaves both as they were, and a catalogue that
// refuses the write gets the folder moved back.
#include "tests/tasks/task_fixture.h"

#include "core/file_ops.h"
#include "core/text_convert.h"
#include "tasks/data_set_rename.h"

#include <QDir>

#include <cerrno>

class data_set_rename_test : public task_test {
protected:
    void SetUp() override
    {
        task_test::SetUp();
        insert_fixture_rows({{"1", path(L"sets/plant"), L"plant", {L"rec_00", L"rec_01"}},
                             // Named apart from its folder, its root written with a trailing separator.
                             {"2", path(L"sets/hall_folder/"), L"hall", {L"rec_00"}}});
        for (const char* f : {"sets/plant/rec_00", "sets/plant/rec_01", "sets/hall_folder/rec_00"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(path(wide_from_utf8(f)))));
    }

    import_data_info catalogued(const std::wstring& name)
    {
        const auto set = data_set_named(name);
        EXPECT_TRUE(set) << utf8_from_wide(name);
        return set ? *set : import_data_info{};
    }
};

TEST_F(data_set_rename_test, the_folder_moves_and_the_catalogue_follows)
{
    struct rename_case {
        const char* what;
        std::wstring from;
        std::wstring to;
        std::wstring root;  // relative to the home, afterwards
        std::wstring gone;  // the folder that no longer exists, if any
    };
    const rename_case cases[] = {
        {"a new name", L"plant", L"plant east", L"sets/plant east", L"sets/plant"},
        {"the folder's own name: only the row changes", L"hall", L"hall_folder", L"sets/hall_folder", L""},
        {"a name with spaces and non-ASCII letters", L"plant east", L"\u4e1c\u5382 2", L"sets/\u4e1c\u5382 2",
         L"sets/plant east"},
    };
    for (const rename_case& c : cases) {
        SCOPED_TRACE(c.what);
        const import_data_info before = catalogued(c.from);
        const data_set_rename_result r = rename_data_set_and_folder(before, c.to);
        EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        EXPECT_EQ(r.data_set.id, before.id);
        EXPECT_EQ(r.data_set.name, c.to);
        EXPECT_EQ(r.data_set.local_root, path(c.root));

        const import_data_info after = catalogued(c.to);
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.local_root, path(c.root));
        EXPECT_FALSE(data_set_named(c.from));
        EXPECT_TRUE(is_directory(path(c.root)));
        if (!c.gone.empty()) {
            EXPECT_FALSE(is_directory(path(c.gone)));
        }
        EXPECT_EQ(recordings_of(before.id).size(), before.id == "1" ? 2u : 1u);
    }
    expect_catalogue_agrees_with_disk();
}

TEST_F(data_set_rename_test, a_failed_step_leaves_folder_and_catalogue_agreeing)
{
    // Something of the new name beside the folder blocks the move.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(path(L"sets/plant west"))));
    ASSERT_TRUE(write_test_file(QString::fromStdWString(path(L"sets/plant west/keep.txt")), "other files"));

    struct failure_case {
        const char* what;
        std::wstring to;
        const char* trigger;  // makes the catalogue refuse the write
        const char* refusal;  // part of the text the user reads
    };
    const failure_case cases[] = {
        {"a folder of that name exists", L"plant west", nullptr, "already exists next to the dataset directory"},
        {"the catalogue refuses", L"plant north",
         "CREATE TRIGGER refuse BEFORE UPDATE ON data_import BEGIN SELECT RAISE(ABORT, 'read-only'); END",
         "could not be renamed in the catalogue"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trigger) {
            ASSERT_EQ(raw_column(c.trigger), std::vector<std::string>{});
        }
        const import_data_info before = catalogued(L"plant");
        const data_set_rename_result r = rename_data_set_and_folder(before, c.to);
        EXPECT_TRUE(r.refusal.contains(QString::fromLatin1(c.refusal))) << r.refusal.toStdString();
        EXPECT_EQ(r.data_set.name, L"plant");
        EXPECT_EQ(r.data_set.local_root, path(L"sets/plant"));

        EXPECT_EQ(catalogued(L"plant").local_root, path(L"sets/plant"));
        EXPECT_FALSE(data_set_named(c.to));
        EXPECT_TRUE(is_directory(path(L"sets/plant/rec_01")));
        expect_catalogue_agrees_with_disk();
    }
    EXPECT_FALSE(is_directory(path(L"sets/plant north")));
    EXPECT_EQ(read_test_file(QString::fromStdWString(path(L"sets/plant west/keep.txt"))), "other files");
    EXPECT_NE(log_text().find("rename_data_set_and_folder catalogue err id:1"), std::string::npos);
}

TEST_F(data_set_rename_test, a_missing_folder_is_reported_with_its_cause)
{
    ASSERT_EQ(shell_delete(path(L"sets/hall_folder")), 0);
    const data_set_rename_result r = rename_data_set_and_folder(catalogued(L"hall"), L"hall 2");
    EXPECT_EQ(r.refusal.toStdString(),
              "The dataset directory could not be renamed: " + system_error_text(ENOENT));
    EXPECT_EQ(catalogued(L"hall").local_root, path(L"sets/hall_folder/"));
    EXPECT_FALSE(data_set_named(L"hall 2"));
}

TEST_F(data_set_rename_test, typed_names_are_refused_for_what_the_user_can_mend)
{
    struct name_case {
        QString name;
        const char* refusal;  // data_set_name_refusal; empty when accepted
        bool as_recording;    // data_name_refusal accepts it too
    };
    const name_case cases[] = {
        {"plant east", "", true},
        {QString::fromUtf8("\xE4\xB8\x9C\xE5\x8E\x82"), "", true},
        {"", "The data name cannot be empty!", false},
        {"plant/east", "Illegal characters found in the data name! Please modify it.", false},
        // Another data set's name; a recording may still be called so.
        {"hall", "Dataset name already exists! Please modify it.", true},
        // Names are compared as stored, letter case included.
        {"Hall", "", true},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(data_set_name_refusal(c.name).toStdString(), c.refusal);
        EXPECT_EQ(data_name_refusal(c.name).isEmpty(), c.as_recording);
    }

    // A recording's new name is refused only where its own data set has
    // another recording called so.
    struct recording_case {
        const char* data_set;
        QString name;
        const char* refusal;
    };
    const recording_case recordings[] = {
        {"1", "rec_01", "Data name already exists! Please modify the data name."},
        {"2", "rec_01", ""},
        {"1", "Rec_01", ""},
        {"1", "rec 01", ""},
        {"1", "", "The data name cannot be empty!"},
        {"2", "rec/01", "Illegal characters found in the data name! Please modify it."},
    };
    for (const recording_case& c : recordings) {
        SCOPED_TRACE(std::string(c.data_set) + " " + c.name.toStdString());
        EXPECT_EQ(recording_name_refusal(c.data_set, c.name).toStdString(), c.refusal);
    }
}
