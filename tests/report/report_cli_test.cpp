// taqs report end to end: the real executable, as separate processes on a
// catalogue the same executable filled, its JSON answer and the files it
// wrote read back with python-docx.
#include "report_fixture.h"
#include "tests/support/cli_process.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

cli_run taqs(const QStringList& args)
{
    return run_cli(TAQS_CLI, args, false, 180000);
}

sample_spec camera_recording(const char* dir_name, bool leak)
{
    sample_spec spec;
    spec.family = 3;
    spec.dir_name = dir_name;
    spec.frame_count = 30;
    spec.leak = leak;
    spec.signal.kind = leak ? sample_signal::noise : sample_signal::discharge_narrow;
    spec.signal.amplitude = 2.0;
    return spec;
}

} // namespace

TEST(report_cli, taqs_report_writes_the_selected_reports_and_answers_in_json)
{
    test_home home;
    const QString site = home.path() + "/site";
    ASSERT_EQ(write_sample_data_set(site.toStdWString(), {camera_recording("pd", false), camera_recording("leak", true)}),
              0);
    ASSERT_EQ(taqs({"import", site}).exit_code, 0);
    const QJsonArray sets = taqs({"list"}).document.array();
    ASSERT_EQ(sets.size(), 1);
    const QString id = sets.at(0).toObject().value("id").toString();

    // One recording, in Chinese.
    cli_run a = taqs({"report", id, "--out", home.path() + "/out", "--select", "leak", "--lang", "zh"});
    ASSERT_EQ(a.exit_code, 0) << a.error.toStdString();
    QJsonObject answer = a.json;
    EXPECT_EQ(answer.value("success"), true);
    EXPECT_EQ(answer.value("text"), "");
    QString folder = answer.value("folder").toString();
    EXPECT_TRUE(folder.startsWith(home.path() + "/out/site_")) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith("/"));
    EXPECT_EQ(a.progress, QStringList{"1"});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"leak.docx"});
    QJsonObject dump = dump_docx(folder + "leak.docx");
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(),
              QString::fromUtf8("声学成像仪测试报告 — 泄漏检测"));
    EXPECT_EQ(cell_text(dump, 0, 1, 0), QString::fromUtf8("泄漏量"));
    EXPECT_FALSE(cell_text(dump, 0, 1, 1).isEmpty());
    EXPECT_EQ(cell_pictures(dump, 2, 2, 0).size(), 1) << "the spectrum chart drawn offscreen";

    // Every recording, in English: the discharge one with both charts.
    a = taqs({"report", id, "--out", home.path() + "/out", "--lang", "en"});
    ASSERT_EQ(a.exit_code, 0) << a.error.toStdString();
    folder = a.json.value("folder").toString();
    EXPECT_EQ(a.progress, (QStringList{"0.5", "1"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"leak.docx", "pd.docx"}));
    dump = dump_docx(folder + "pd.docx");
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(), "Partial Discharge Detection Report");
    EXPECT_EQ(cell_text(dump, 1, 0, 0), "Report Name");
    EXPECT_EQ(cell_pictures(dump, 2, 2, 0).size(), 1);
    EXPECT_EQ(cell_pictures(dump, 2, 4, 0).size(), 1);

    // A report root that cannot be made: the finish's text, translated.
    a = taqs({"report", id, "--out", "/dev/null/reports", "--lang", "zh"});
    EXPECT_EQ(a.exit_code, 1);
    answer = a.json;
    EXPECT_EQ(answer.value("success"), false);
    EXPECT_EQ(answer.value("text").toString(), QString::fromUtf8("无法创建报告导出目录，错误码：20"));
    EXPECT_EQ(a.error, QString::fromUtf8("taqs: 无法创建报告导出目录，错误码：20"));
    EXPECT_TRUE(answer.value("folder").toString().startsWith("/dev/null/reports/site_"));

    for (const QStringList& refused : {QStringList{"report", id},
                                       QStringList{"report", id, "--out", home.path(), "--lang", "fr"},
                                       QStringList{"report", id, "--out", home.path(), "--select", "pd,nope"},
                                       QStringList{"report", "1_0_0_0", "--out", home.path()},
                                       QStringList{"report"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        a = taqs(refused);
        EXPECT_NE(a.exit_code, 0);
        EXPECT_TRUE(a.document.isNull());
        EXPECT_TRUE(a.error.startsWith("taqs: ")) << "a reason on stderr";
    }
}
