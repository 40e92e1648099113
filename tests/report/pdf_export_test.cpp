// PDF copies by LibreOffice: converted beside their .docx, an abort that
// kills the conversions and leaves no PDF or work folder, a file that
// cannot be read named as failed, no soffice on the PATH, and the calls of
// at most 100 files with the retry of a file a call left out (a stand-in
// converter that, like LibreOffice, silently leaves files out).
#include "report/pdf_export.h"
#include "report_fixture.h"
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class pdf_export : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (find_soffice().empty())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    QString folder() const { return home_.path() + "/reports"; }
    std::wstring document(const char* name, const std::string& body)
    {
        const QString path = folder() + "/" + name + ".docx";
        EXPECT_TRUE(write_test_file(path, QByteArray::fromStdString(make_docx(body))));
        return path.toStdWString();
    }
    QStringList left() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    test_home home_;
};

TEST_F(pdf_export, each_document_gets_its_pdf_and_one_that_cannot_be_read_is_named)
{
    const std::vector<std::wstring> files{document("a", xml_paragraph("first")), document("b", xml_paragraph("second")),
                                          document("c", xml_paragraph("third"))};
    // Gone before its turn (soffice takes any readable file, even one that
    // is no document, as text).
    const QString broken = folder() + "/gone.docx";
    std::vector<std::wstring> all = files;
    all.push_back(broken.toStdWString());
    const std::atomic<bool> abort{false};
    const pdf_export_result r = export_pdfs(all, 2, abort);
    EXPECT_FALSE(r.soffice_missing);
    EXPECT_FALSE(r.aborted);
    ASSERT_EQ(r.written.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString pdf = QString::fromStdWString(r.written[i]);
        EXPECT_EQ(pdf, QString::fromStdWString(files[i]).replace(".docx", ".pdf"));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5) == "%PDF-");
    }
    EXPECT_EQ(r.failed, std::vector<std::wstring>{broken.toStdWString()});
    EXPECT_EQ(left(), (QStringList{"a.docx", "a.pdf", "b.docx", "b.pdf", "c.docx", "c.pdf"}));
}

TEST_F(pdf_export, an_abort_kills_the_conversions_and_leaves_nothing_half_made)
{
    const std::vector<std::wstring> files{document("a", xml_paragraph("first")), document("b", xml_paragraph("second"))};
    // Set before the call: the processes start and are killed at the first
    // look at the flag.
    const std::atomic<bool> abort{true};
    const pdf_export_result r = export_pdfs(files, 2, abort);
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(r.failed, files);
    EXPECT_EQ(left(), (QStringList{"a.docx", "b.docx"}));
}

TEST(pdf_export_batches, calls_hold_at_most_100_files_and_a_file_left_out_is_tried_again_alone)
{
    // The stand-in converts only the first 60 files of each call, never a
    // file named bad_*, and exits 0 either way; it logs each call's files.
    test_home home;
    const QString folder = home.path() + "/reports";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString calls = home.path() + "/calls.txt";
    const QString converter = home.path() + "/soffice";
    ASSERT_TRUE(write_test_file(converter, QByteArray(
        "#!/bin/sh\n"
        "out=; files=; n=0\n"
        "while [ $# -gt 0 ]; do\n"
        "  case $1 in\n"
        "    --outdir) out=$2; shift 2; continue;;\n"
        "    --convert-to) shift 2; continue;;\n"
        "    -*) shift; continue;;\n"
        "  esac\n"
        "  files=\"$files $(basename \"$1\")\"\n"
        "  n=$((n + 1))\n"
        "  base=$(basename \"$1\" .docx)\n"
        "  case $base in bad_*) ;; *) [ $n -le 60 ] && printf '%%PDF-1.4 stand-in' > \"$out/$base.pdf\";; esac\n"
        "  shift\n"
        "done\n"
        "echo \"$n$files\" >> ") + calls.toUtf8() + "\n"));
    ASSERT_TRUE(QFile(converter).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    std::vector<std::wstring> files;
    for (int i = 0; i < 250; ++i) {
        const QString name = i == 10 || i == 240 ? QString("bad_%1").arg(i) : QString("r%1").arg(i, 3, 10, QChar('0'));
        const QString path = folder + "/" + name + ".docx";
        ASSERT_TRUE(write_test_file(path, "docx"));
        files.push_back(path.toStdWString());
    }
    const std::atomic<bool> abort{false};
    const pdf_export_result r = export_pdfs(files, 2, abort, converter.toStdWString());
    EXPECT_FALSE(r.soffice_missing);
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(r.written.size(), 248u);
    EXPECT_EQ(r.failed, (std::vector<std::wstring>{files[10], files[240]}));

    // Three calls of 100, 100 and 50; then one call alone for each of the
    // 40 + 1, 40 and 1 files left out; a bad file is tried twice, no more.
    QStringList lines = QString::fromUtf8(read_test_file(calls)).split('\n', Qt::SkipEmptyParts);
    QList<int> sizes;
    int bad_10 = 0;
    for (const QString& line : lines) {
        sizes << line.section(' ', 0, 0).toInt();
        bad_10 += line.split(' ').contains("bad_10.docx") ? 1 : 0;
    }
    std::sort(sizes.begin(), sizes.end());
    ASSERT_EQ(sizes.size(), 3 + 82);
    EXPECT_EQ(sizes.mid(82), (QList<int>{50, 100, 100}));
    EXPECT_EQ(sizes.count(1), 82);
    EXPECT_EQ(bad_10, 2);
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.filter(".pdf").size(), 248);
    EXPECT_TRUE(left.filter(".pdf_").isEmpty()) << "no work folder left";
}

TEST(pdf_export_missing, without_soffice_on_the_path_nothing_is_tried)
{
    test_home home;
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", (home.path() + "/no_programs").toUtf8());
    EXPECT_TRUE(find_soffice().empty());
    const std::atomic<bool> abort{false};
    const std::vector<std::wstring> files{home.wpath() + L"/a.docx"};
    const pdf_export_result r = export_pdfs(files, 2, abort);
    qputenv("PATH", saved);
    EXPECT_TRUE(r.soffice_missing);
    EXPECT_EQ(r.failed, files);
    EXPECT_FALSE(QFile::exists(home.path() + "/a.pdf"));
}

} // namespace
