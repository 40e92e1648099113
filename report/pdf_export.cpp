#include "report/pdf_export.h"

#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Every font embedded, the standard 14 included, so that the PDF prints the
// same on a computer without our fonts.
const char k_pdf_filter[] = "pdf:writer_pdf_Export:{\"EmbedStandardFonts\":{\"type\":\"boolean\",\"value\":\"true\"}}";
constexpr int k_poll_ms = 50;
constexpr int k_kill_wait_ms = 5000;

// One soffice call: its files (indexes into the caller's list) and the
// folder it writes them into.
struct job {
    std::vector<std::size_t> files;
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<QProcess> process;
};

// A process slot: its own profile, reused by the calls it runs one after
// another (two instances on one profile refuse each other).
struct lane {
    std::unique_ptr<QTemporaryDir> profile;
    std::unique_ptr<job> running;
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
                              const std::atomic<bool>& abort, const std::wstring& converter, std::size_t batch_limit)
{
    pdf_export_result result;
    if (docx_files.empty())
        return result;
    const QString soffice = QString::fromStdWString(converter.empty() ? find_soffice() : converter);
    if (soffice.isEmpty()) {
        log_printf("export_pdfs: soffice not found on PATH, %zu reports stay .docx only", docx_files.size());
        result.soffice_missing = true;
        result.failed = docx_files;
        return result;
    }

    // Calls of at most batch_limit files: soffice's start-up (about a
    // second) is paid once per call, and a call silently leaves files out
    // past a few hundred (LibreOffice 7.4 stops at 246 and exits 0).
    batch_limit = std::max<std::size_t>(1, batch_limit);
    std::deque<std::vector<std::size_t>> pending;
    for (std::size_t i = 0; i < docx_files.size(); i += batch_limit) {
        std::vector<std::size_t> files;
        for (std::size_t k = i; k < std::min(docx_files.size(), i + batch_limit); ++k)
            files.push_back(k);
        pending.push_back(std::move(files));
    }
    std::vector<int> attempts(docx_files.size(), 0);
    std::vector<bool> done(docx_files.size(), false);
    std::vector<lane> lanes(std::size_t(std::max(1, std::min<int>(processes, int(pending.size())))));
    for (lane& s : lanes) {
        s.profile.reset(new QTemporaryDir(QDir::tempPath() + "/taqs_soffice_XXXXXX"));
        if (!s.profile->isValid())
            log_printf("export_pdfs: no profile folder: %s", qPrintable(s.profile->errorString()));
    }

    auto start = [&](lane& s, std::vector<std::size_t> files) {
        std::unique_ptr<job> j(new job);
        j->files = std::move(files);
        for (const std::size_t i : j->files)
            ++attempts[i];
        // The PDFs are written into a folder of the call's own beside the
        // first report, and moved next to their .docx once it has ended.
        const QString report_folder = QFileInfo(QString::fromStdWString(docx_files[j->files.front()])).absolutePath();
        j->out.reset(new QTemporaryDir(report_folder + "/.pdf_XXXXXX"));
        if (!s.profile->isValid() || !j->out->isValid()) {
            log_printf("export_pdfs: no work folder: %s", qPrintable(j->out->errorString()));
        } else {
            QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(s.profile->path()).toString(),
                             "--headless", "--norestore", "--convert-to", k_pdf_filter, "--outdir", j->out->path()};
            for (const std::size_t i : j->files)
                args << QString::fromStdWString(docx_files[i]);
            j->process.reset(new QProcess);
            j->process->setProcessChannelMode(QProcess::MergedChannels);
            j->process->start(soffice, args);
            if (!j->process->waitForStarted()) {
                log_printf("export_pdfs: %s did not start: %s", qPrintable(soffice),
                           qPrintable(j->process->errorString()));
                j->process.reset();
            }
        }
        s.running = std::move(j);
    };

    // A call that has ended: its PDFs go beside their documents; a file it
    // left out is tried once more, alone, before it counts as failed.
    auto collect = [&](job& j) {
        const bool clean = j.process && j.process->exitStatus() == QProcess::NormalExit && j.process->exitCode() == 0;
        if (j.process && !clean)
            log_printf("export_pdfs: soffice exit %d status %d: %s", j.process->exitCode(),
                       int(j.process->exitStatus()), j.process->readAll().trimmed().constData());
        for (const std::size_t i : j.files) {
            const QString docx = QString::fromStdWString(docx_files[i]);
            const QString made = j.out->path() + "/" + QFileInfo(pdf_beside(docx)).fileName();
            const QString target = pdf_beside(docx);
            if (clean && QFileInfo(made).isFile() && QFileInfo(made).size() > 0) {
                QFile::remove(target);
                if (QFile::rename(made, target)) {
                    done[i] = true;
                    continue;
                }
                log_printf("export_pdfs: %s could not be moved to %s", qPrintable(made), qPrintable(target));
            }
            if (attempts[i] < 2) {
                log_printf("export_pdfs: %s missing after its call of %zu, converted again", qPrintable(docx),
                           j.files.size());
                pending.push_back({i});
            }
        }
    };

    for (;;) {
        if (abort.load()) {
            result.aborted = true;
            for (lane& s : lanes)
                if (s.running && s.running->process && s.running->process->state() != QProcess::NotRunning) {
                    s.running->process->kill();
                    s.running->process->waitForFinished(k_kill_wait_ms);
                }
            log_printf("export_pdfs aborted");
            break;
        }
        bool busy = false;
        for (lane& s : lanes) {
            if (s.running) {
                QProcess* p = s.running->process.get();
                if (p && p->state() != QProcess::NotRunning) {
                    p->waitForFinished(k_poll_ms / static_cast<int>(lanes.size()) + 1);
                    if (p->state() != QProcess::NotRunning) {
                        busy = true;
                        continue;
                    }
                }
                collect(*s.running);
                s.running.reset();
            }
            if (!pending.empty()) {
                start(s, std::move(pending.front()));
                pending.pop_front();
                busy = true;
            }
        }
        if (!busy && pending.empty())
            break;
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
