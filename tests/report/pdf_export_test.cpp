// PDF copies by LibreOffice: converted beside their .docx, an abort that
// kills the conversions and leaves no PDF or work folder, a file that
// cannot be read named as failed, and no soffice on the PATH.
#include "report/pdf_export.h"
#include "report_fixture.h"
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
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
