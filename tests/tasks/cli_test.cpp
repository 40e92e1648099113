// taqs import, remove and delete end to end, as separate processes on the
// test home's catalogue.
#include "tests/tasks/task_fixture.h"
#include "tests/support/cli_process.h"

#include "core/file_ops.h"
#include "core/text_convert.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

cli_run taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args);
}

} // namespace

TEST_F(task_test, cli_imports_removes_and_deletes)
{
    write_data_set(path(L"site"), 3);
    const QString site = QString::fromStdWString(path(L"site"));

    cli_run r = taqs({"import", site});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json, (QJsonObject{{"success", true}, {"text", "Local data import completed!"}}));
    EXPECT_EQ(r.progress, (QStringList{"0.333333", "0.666667", "1"}));
    ASSERT_NE(data_set_named(L"site"), std::nullopt);
    const QString id = QString::fromStdString(data_set_named(L"site")->id);

    r = taqs({"import", site});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_TRUE(r.error.contains("The local dataset directory name is the same as the existing dataset name!"));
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
        EXPECT_TRUE(r.json.isEmpty());
    }
    EXPECT_EQ(recordings_of(id.toStdString()).size(), 3u);

    r = taqs({"remove", id, "--select", "rec_01"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json, (QJsonObject{{"success", true}, {"text", ""}, {"data_set_dropped", false}}));
    EXPECT_EQ(r.progress, QStringList{"1"});
    EXPECT_TRUE(is_directory(path(L"site/rec_01")));
    EXPECT_EQ(recordings_of(id.toStdString()).size(), 2u);

    r = taqs({"delete", id, "--select", "rec_02,rec_00"});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["data_set_dropped"], true);
    EXPECT_EQ(r.progress, (QStringList{"0.5", "1"}));
    EXPECT_FALSE(is_directory(path(L"site/rec_00")));
    EXPECT_FALSE(is_directory(path(L"site/rec_02")));
    // The removed recording's folder was still inside: the data set's
    // folder goes with everything in it.
    EXPECT_FALSE(is_directory(path(L"site")));
    EXPECT_TRUE(data_sets().empty());
}

TEST_F(task_test, cli_delete_without_selection_takes_every_recording)
{
    write_data_set(path(L"plant/east"), 2);
    write_data_set(path(L"plant/west"), 1);
    ASSERT_EQ(taqs({"import", QString::fromStdWString(path(L"plant"))}).exit_code, 0);
    ASSERT_NE(data_set_named(L"east_plant"), std::nullopt);
    const QString east = QString::fromStdString(data_set_named(L"east_plant")->id);

    const cli_run r = taqs({"delete", east});
    EXPECT_EQ(r.exit_code, 0) << r.error.toStdString();
    EXPECT_EQ(r.json["data_set_dropped"], true);
    EXPECT_FALSE(is_directory(path(L"plant/east")));
    EXPECT_TRUE(is_directory(path(L"plant/west/rec_00")));
    ASSERT_EQ(data_sets().size(), 1u);
    EXPECT_EQ(data_sets()[0].name, L"west_plant");
}
