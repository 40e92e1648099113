// taqs report end to end: the real executable, as separate processes on a
// catalogue the same executable filled, its JSON answer and the files it
// wrote read back with python-docx.
#include "report_fixture.h"
#include "tests/support/cli_process.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Runs the executable once and waits for its end. The environment must be set before the start, as
// a process takes it over when it is launched; a test passes its own to change what this one run
// sees.
cli_run taqs(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    start_cli(process, TAQS_CLI, args);
    return finish_cli(process, 180000);
}

// Two kinds of 30-frame recording that differ in the signal: noise for a leak, a narrow discharge
// otherwise. The directory name comes back as the report's file name, so "pd" gives pd.docx.
recording_plan camera_recording(const char* dir_name, bool leak)
{
    recording_plan plan;
    plan.family = 3;
    plan.dir_name = dir_name;
    plan.frame_count = 30;
    plan.leak = leak;
    plan.signal.kind = leak ? sample_signal::noise : sample_signal::discharge_narrow;
    plan.signal.amplitude = 2.0;
    return plan;
}

// Runs a helper program and returns its standard output.
QString program_output(const QString& program, const QStringList& args)
{
    // A program that does not start or does not finish in time shows up here just as missing
    // output, so callers must check for text they expect and not for the absence of something.
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A data set of one discharge and one leak recording, catalogued by the
// executable; its id.
QString catalogued_site(const test_home& home)
{
    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. With no data
    // set in the list the id is empty, which callers assert against before they go on.
    const QString site = home.path() + "/site";
    EXPECT_EQ(write_sample_data_set(site.toStdWString(), {camera_recording("pd", false), camera_recording("leak", true)}),
              0);
    EXPECT_EQ(taqs({"import", site}).exit_code, 0);
    const QJsonArray sets = taqs({"list"}).document.array();
    return sets.isEmpty() ? QString() : sets.at(0).toObject().value("id").toString();
}

} // namespace

// Checks a --pdf run from three sides: the files in the folder, the list in the JSON answer, and
// each PDF's text, title property and fonts as the poppler tools read them.
TEST(report_cli, pdf_copies_lie_beside_the_reports_with_their_fonts_embedded)
{
    // pdftotext and pdfinfo, used further down, belong to poppler-utils like pdffonts, so one of
    // the three is looked up for all.
    if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdffonts").isEmpty())
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    test_home home;
    const QString id = catalogued_site(home);
    ASSERT_FALSE(id.isEmpty());
    const cli_run a = taqs({"report", id, "--out", home.path() + "/out", "--lang", "zh", "--pdf"});
    ASSERT_EQ(a.exit_code, 0) << a.progress.join('\n').toStdString();
    const QJsonObject answer = a.json;
    EXPECT_EQ(answer.value("success"), true);
    EXPECT_EQ(answer.value("text"), "");
    EXPECT_EQ(a.progress.last(), "1");
    const QString folder = answer.value("folder").toString();
    // Hidden entries and folders are listed too, so a leftover of the conversion would break the
    // comparison. The sort is case-sensitive, which puts "Summary" before "leak".
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Summary.csv", "Summary.docx", "Summary.pdf", "leak.docx", "leak.pdf", "pd.docx", "pd.pdf"}))
        << "one PDF beside each document, no work folder left";
    // The JSON lists the PDFs beside the documents, with their kind.
    QStringList listed;
    // Builds entries such as "leak:leak.pdf"; they are sorted afterwards, so the order of the JSON
    // array is not part of the check.
    for (const QJsonValue& v : answer.value("reports").toArray())
        listed << v.toObject().value("kind").toString() + ":" + QFileInfo(v.toObject().value("file").toString()).fileName();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"discharge:pd.docx", "discharge:pd.pdf", "leak:leak.docx", "leak:leak.pdf",
                                   "summary:Summary.csv", "summary:Summary.docx", "summary:Summary.pdf"}));
    // `title` is text looked for on the pages, `property` the whole Title entry of the PDF's
    // metadata. The latter also carries the site or data set name, so the two are compared
    // separately.
    struct pdf_case { const char* name; const char* title; const char* property; };
    for (const pdf_case c : {pdf_case{"pd", "声学成像仪局部放电测试报告", "声学成像仪局部放电测试报告 — Compressor hall east"},
                             pdf_case{"leak", "泄漏检测", "声学成像仪测试报告 — 泄漏检测 — Compressor hall east"},
                             pdf_case{"Summary", "声学成像仪巡检汇总", "巡检汇总 — site"}}) {
        SCOPED_TRACE(c.name);
        // The folder in the answer ends with a slash, so the name is appended directly.
        const QString pdf = folder + c.name + ".pdf";
        EXPECT_TRUE(program_output("pdftotext", {pdf, "-"}).contains(QString::fromUtf8(c.title)));
        // The PDF carries the document's title.
        const QString info = program_output("pdfinfo", {pdf});
        // pdfinfo prints one property per line; the multiline option lets ^ and $ match at each
        // line, so group 1 holds the rest of the Title line alone.
        const QRegularExpressionMatch title = QRegularExpression("^Title:\\s+(.*)$", QRegularExpression::MultilineOption)
                                                  .match(info);
        EXPECT_EQ(title.captured(1).trimmed(), QString::fromUtf8(c.property)) << info.toStdString();
        // pdffonts: two heading lines, then one line per font with its
        // "emb" column.
        const QStringList fonts = program_output("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        // Without this an empty list, for instance from a failed pdffonts, would pass the loop
        // below unchecked.
        EXPECT_FALSE(fonts.isEmpty());
        // The pattern is anchored at the line's end, where emb, sub and uni are followed by the
        // two numbers of the object ID. "yes yes no 12 0" matches; "no yes yes 12 0" does not, as
        // three flags are needed and the first must be yes.
        for (const QString& font : fonts)
            EXPECT_TRUE(font.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$")))
                << font.toStdString();
    }
}

// Both recordings must still appear in the summary's table although no report of their own is
// written.
TEST(report_cli, summary_only_writes_the_survey_summary_alone_in_the_runs_language)
{
    test_home home;
    const QString id = catalogued_site(home);
    ASSERT_FALSE(id.isEmpty());
    const cli_run a = taqs({"report", id, "--out", home.path() + "/out", "--lang", "zh", "--summary-only"});
    ASSERT_EQ(a.exit_code, 0) << a.progress.join('\n').toStdString();
    const QString folder = a.json.value("folder").toString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Summary.csv", "Summary.docx"}));
    const QJsonObject dump = dump_docx(folder + "Summary.docx");
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(), QString::fromUtf8("声学成像仪巡检汇总"));
    // The table is found by the heading before it and not by a fixed index; a negative result
    // means there is no such table.
    const int every = table_after(dump, QString::fromUtf8("全部记录"));
    ASSERT_GE(every, 0);
    EXPECT_EQ(cell_text(dump, every, 0, 5), QString::fromUtf8("严重程度"));
    // One heading row and one row for each of the two recordings.
    ASSERT_EQ(row_count(dump, every), 3);
    // The leak row's level in Chinese, coloured.
    bool leak_row = false;
    // Starts at 1 to pass over the heading row. The leak row is known by its "of 10 levels"
    // ending, so the test does not depend on the order of the recordings.
    for (int r = 1; r <= 2; ++r)
        if (cell_text(dump, every, r, 5).endsWith(QString::fromUtf8("（共 10 级）"))) {
            leak_row = true;
            EXPECT_FALSE(cell_fill(dump, every, r, 5).isEmpty());
        }
    // The fill is checked inside the condition, so this flag is what fails the test when no row
    // matches.
    EXPECT_TRUE(leak_row);
    // The JSON names the two summary files, no report.
    const QJsonArray reports = a.json.value("reports").toArray();
    ASSERT_EQ(reports.size(), 2);
    for (const QJsonValue& r : reports)
        EXPECT_EQ(r.toObject().value("kind").toString(), "summary");
}

// A missing converter is a remark and not a failure: exit code 0 and success stay, and `text`
// carries the reason.
TEST(report_cli, without_libreoffice_the_reports_count_and_the_run_says_why_there_is_no_pdf)
{
    test_home home;
    const QString id = catalogued_site(home);
    ASSERT_FALSE(id.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces the PATH of the report process alone; the import and list runs above, and the test
    // itself, keep the normal one.
    env.insert("PATH", home.path() + "/no_programs");
    const cli_run a = taqs({"report", id, "--out", home.path() + "/out", "--lang", "en", "--pdf"}, env);
    ASSERT_EQ(a.exit_code, 0) << a.progress.join('\n').toStdString();
    const QJsonObject answer = a.json;
    EXPECT_EQ(answer.value("success"), true);
    EXPECT_EQ(answer.value("text"), "LibreOffice (soffice) was not found, so no PDF copies were made; "
                                    "the Word reports are complete.");
    EXPECT_EQ(QDir(answer.value("folder").toString()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                                QDir::Name),
              (QStringList{"Summary.csv", "Summary.docx", "leak.docx", "pd.docx"}));
}

// One catalogue serves four steps in turn: a single selected report, all reports, a folder that
// cannot be made, and refused arguments. `a`, `answer`, `folder` and `dump` are reused, so each
// step must assign those it reads.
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
    // Progress is the share of recordings done: one selected recording gives just "1", while the
    // two of the next run give "0.5" and "1".
    EXPECT_EQ(a.progress, QStringList{"1"});
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"Summary.csv", "Summary.docx", "leak.docx"}));
    QJsonObject dump = dump_docx(folder + "leak.docx");
    EXPECT_TRUE(dump.value("faults").toArray().isEmpty());
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(),
              QString::fromUtf8("声学成像仪测试报告 — 泄漏检测"));
    EXPECT_EQ(cell_text(dump, 0, 1, 0), QString::fromUtf8("泄漏量"));
    // Only tested for being filled in, so a change in the estimated amount does not break the
    // test.
    EXPECT_FALSE(cell_text(dump, 0, 1, 1).isEmpty());
    EXPECT_EQ(cell_pictures(dump, 2, 2, 0).size(), 1) << "the spectrum chart drawn offscreen";

    // Every recording, in English: the discharge one with both charts.
    a = taqs({"report", id, "--out", home.path() + "/out", "--lang", "en"});
    ASSERT_EQ(a.exit_code, 0) << a.error.toStdString();
    folder = a.json.value("folder").toString();
    EXPECT_EQ(a.progress, (QStringList{"0.5", "1"}));
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"Summary.csv", "Summary.docx", "leak.docx", "pd.docx"}));
    // Each file written, for scripts: the reports with their folder, kind
    // and severity as their first cell states it, then the summary.
    const QJsonArray reports = a.json.value("reports").toArray();
    // Two reports and the two summary files.
    ASSERT_EQ(reports.size(), 4);
    QStringList listed;
    for (const QJsonValue& v : reports) {
        const QJsonObject r = v.toObject();
        // A summary has no recording directory, so its middle part is empty and the entry reads
        // "summary::Summary.csv".
        listed << r.value("kind").toString() + ":" + r.value("dir_name").toString() + ":" +
                      QFileInfo(r.value("file").toString()).fileName();
        EXPECT_TRUE(r.value("file").toString().startsWith(folder));
        if (r.value("kind").toString() != "summary") {
            // Reads the document back to hold the JSON to what the report itself prints in its
            // first table. Summary files are left out, as they cover more than one recording.
            EXPECT_EQ(r.value("severity").toString(), cell_text(dump_docx(r.value("file").toString()), 0, 0, 1));
        }
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"discharge:pd:pd.docx", "leak:leak:leak.docx", "summary::Summary.csv",
                                   "summary::Summary.docx"}));
    dump = dump_docx(folder + "pd.docx");
    EXPECT_EQ(dump_blocks(dump).at(0).toObject().value("text").toString(), "Partial Discharge Detection Report");
    EXPECT_EQ(cell_text(dump, 1, 0, 0), "Report Name");
    // Rows 2 and 4 of the third table each hold one chart of the discharge report.
    EXPECT_EQ(cell_pictures(dump, 2, 2, 0).size(), 1);
    EXPECT_EQ(cell_pictures(dump, 2, 4, 0).size(), 1);

    // A report root that cannot be made: the finish's text, translated.
    a = taqs({"report", id, "--out", "/dev/null/reports", "--lang", "zh"});
    // /dev/null is no directory, so creating a folder below it fails even for root. The 20 in the
    // expected text is ENOTDIR. The run still gives its JSON answer, with the folder it tried.
    EXPECT_EQ(a.exit_code, 1);
    answer = a.json;
    EXPECT_EQ(answer.value("success"), false);
    EXPECT_EQ(answer.value("text").toString(), QString::fromUtf8("无法创建报告导出目录，错误码：20"));
    EXPECT_EQ(a.error, QString::fromUtf8("taqs: 无法创建报告导出目录，错误码：20"));
    EXPECT_TRUE(answer.value("folder").toString().startsWith("/dev/null/reports/site_"));

    // In turn: no --out, an unknown language, a mains value not accepted, a selection with one
    // known and one unknown name, an id that is not in the catalogue, and no id at all. Unlike the
    // failed run above, these must give no JSON. The exact exit code is left open.
    for (const QStringList& refused : {QStringList{"report", id},
                                       QStringList{"report", id, "--out", home.path(), "--lang", "fr"},
                                       QStringList{"report", id, "--out", home.path(), "--mains", "70"},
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

// Follows one detected mains frequency through the Word report, the CSV and, where the tools
// exist, the PDF, which must agree with each other.
TEST(report_cli, mains_folds_every_discharge_on_the_frequency_given_and_the_pdf_says_so)
{
    // Bursts locked to 60 Hz mains, folded as the recording shows.
    test_home home;
    const QString site = home.path() + "/site";
    recording_plan plan = camera_recording("pd60", false);
    // One burst per cycle at a fixed phase gives "--mains auto" a 60 Hz pattern to find; the
    // result is checked as "60 Hz (detected)" below.
    plan.signal.mains_frequency = 60;
    plan.signal.bursts_per_cycle = 1;
    plan.signal.phase = 120;
    ASSERT_EQ(write_sample_data_set(site.toStdWString(), {plan}), 0);
    ASSERT_EQ(taqs({"import", site}).exit_code, 0);
    const QJsonArray sets = taqs({"list"}).document.array();
    ASSERT_EQ(sets.size(), 1);
    const QString id = sets.at(0).toObject().value("id").toString();

    // The PDF part is optional: without either tool the run is made without --pdf and the Word and
    // CSV checks still count, where a skip would drop them all.
    const bool pdf = !QStandardPaths::findExecutable("soffice").isEmpty() &&
                     !QStandardPaths::findExecutable("pdftotext").isEmpty();
    QStringList args{"report", id, "--out", home.path() + "/out", "--lang", "en", "--mains", "auto"};
    if (pdf)
        args << "--pdf";
    const cli_run a = taqs(args);
    ASSERT_EQ(a.exit_code, 0) << a.error.toStdString();
    const QString folder = a.json.value("folder").toString();
    const QJsonObject dump = dump_docx(folder + "pd60.docx");
    const int settings = table_after(dump, "Instrument and Settings");
    EXPECT_EQ(cell_text(dump, settings, 2, 1), "60 Hz (detected)");
    // 30 frames of 20 ms, of which the report analyses 25: 30 cycles.
    EXPECT_EQ(cell_text(dump, settings, 2, 4), "30");
    const QJsonArray csv = read_csv(folder + "Summary.csv");
    // The heading and one recording.
    ASSERT_EQ(csv.size(), 2);
    const QJsonArray head = csv.at(0).toArray();
    // Columns are looked up by name, so their order may change; indexOf gives -1 for a missing
    // one, which the assertions stop before it is used as an index.
    const int mains = int(head.toVariantList().indexOf("mains_hz"));
    const int score = int(head.toVariantList().indexOf("criticality"));
    ASSERT_GE(mains, 0);
    ASSERT_GE(score, 0);
    EXPECT_EQ(csv.at(1).toArray().at(mains).toString(), "60");
    // The score is taken from the CSV and not written out here, so the test checks that the files
    // agree, whatever the value: a 42 there must read "Criticality 42 of 100 (criticality-1)" in
    // the report.
    const QString criticality = "Criticality " + csv.at(1).toArray().at(score).toString() + " of 100 (criticality-1)";
    EXPECT_EQ(cell_text(dump, 0, 0, 2), criticality);
    if (!pdf)
        return;
    // The PDF copy reads the same.
    const QString text = program_output("pdftotext", {"-layout", folder + "pd60.pdf", "-"});
    EXPECT_TRUE(text.contains(criticality)) << text.toStdString();
    EXPECT_TRUE(text.contains("60 Hz (detected)"));
}
