#include "report/pdf_export.h"

#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// Every font embedded, the standard 14 included, so that the PDF prints the
// same on a computer without our fonts.
const char k_pdf_filter[] = "pdf:writer_pdf_Export:{\"EmbedStandardFonts\":{\"type\":\"boolean\",\"value\":\"true\"}}";
constexpr int k_poll_ms = 50;
constexpr int k_kill_wait_ms = 5000;

struct batch {
    std::vector<std::size_t> files;  // indexes into the caller's list
    std::unique_ptr<QTemporaryDir> profile;
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<QProcess> process;
};

QString pdf_beside(const QString& docx)
{
    return docx.left(docx.size() - 5) + ".pdf";
}

} // namespace

std::wstring find_soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice")).toStdWString();
}

pdf_export_result export_pdfs(const std::vector<std::wstring>& docx_files, int processes,
                              const std::atomic<bool>& abort)
{
    pdf_export_result result;
    if (docx_files.empty())
        return result;
    const QString soffice = QString::fromStdWString(find_soffice());
    if (soffice.isEmpty()) {
        log_printf("export_pdfs: soffice not found on PATH, %zu reports stay .docx only", docx_files.size());
        result.soffice_missing = true;
        result.failed = docx_files;
        return result;
    }

    // One soffice per batch: its start-up (about a second) is paid once
    // for the batch's files, and the batches convert side by side.
    const std::size_t count = std::min<std::size_t>(std::max(1, processes), docx_files.size());
    std::vector<batch> batches(count);
    for (std::size_t i = 0; i < docx_files.size(); ++i)
        batches[i % count].files.push_back(i);
    std::vector<bool> done(docx_files.size(), false);

    for (batch& b : batches) {
        b.profile.reset(new QTemporaryDir(QDir::tempPath() + "/taqs_soffice_XXXXXX"));
        // The PDFs are written into a folder of the batch beside the first
        // report, and moved next to their .docx only once soffice has ended.
        const QString report_folder = QFileInfo(QString::fromStdWString(docx_files[b.files.front()])).absolutePath();
        b.out.reset(new QTemporaryDir(report_folder + "/.pdf_XXXXXX"));
        if (!b.profile->isValid() || !b.out->isValid()) {
            log_printf("export_pdfs: no work folder: %s %s", qPrintable(b.profile->errorString()),
                       qPrintable(b.out->errorString()));
            continue;
        }
        QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(b.profile->path()).toString(),
                         "--headless", "--norestore", "--convert-to", k_pdf_filter, "--outdir", b.out->path()};
        for (const std::size_t i : b.files)
            args << QString::fromStdWString(docx_files[i]);
        b.process.reset(new QProcess);
        b.process->setProcessChannelMode(QProcess::MergedChannels);
        b.process->start(soffice, args);
        if (!b.process->waitForStarted()) {
            log_printf("export_pdfs: %s did not start: %s", qPrintable(soffice), qPrintable(b.process->errorString()));
            b.process.reset();
        }
    }

    bool running = true;
    while (running && !abort.load()) {
        running = false;
        for (batch& b : batches)
            if (b.process && b.process->state() != QProcess::NotRunning) {
                b.process->waitForFinished(k_poll_ms / static_cast<int>(count) + 1);
                running = running || b.process->state() != QProcess::NotRunning;
            }
    }
    if (abort.load()) {
        result.aborted = true;
        for (batch& b : batches)
            if (b.process && b.process->state() != QProcess::NotRunning) {
                b.process->kill();
                b.process->waitForFinished(k_kill_wait_ms);
            }
        log_printf("export_pdfs aborted");
    }

    for (batch& b : batches) {
        if (!b.process || result.aborted)
            continue;
        const bool clean = b.process->exitStatus() == QProcess::NormalExit && b.process->exitCode() == 0;
        if (!clean)
            log_printf("export_pdfs: soffice exit %d status %d: %s", b.process->exitCode(),
                       int(b.process->exitStatus()), b.process->readAll().trimmed().constData());
        for (const std::size_t i : b.files) {
            const QString docx = QString::fromStdWString(docx_files[i]);
            const QString made = b.out->path() + "/" + QFileInfo(pdf_beside(docx)).fileName();
            const QString target = pdf_beside(docx);
            if (!clean || !QFileInfo(made).isFile() || QFileInfo(made).size() == 0)
                continue;
            QFile::remove(target);
            if (!QFile::rename(made, target)) {
                log_printf("export_pdfs: %s could not be moved to %s", qPrintable(made), qPrintable(target));
                continue;
            }
            done[i] = true;
        }
    }
    for (std::size_t i = 0; i < docx_files.size(); ++i) {
        if (done[i]) {
            result.written.push_back(pdf_beside(QString::fromStdWString(docx_files[i])).toStdWString());
        } else {
            result.failed.push_back(docx_files[i]);
            if (!result.aborted)
                log_printf("export_pdfs: %s not converted", qPrintable(QString::fromStdWString(docx_files[i])));
        }
    }
    return result;
}
