/*
 * Supplies the built-in Word templates from the program's Qt resources, either as bytes in memory
 * or as files at paths the caller names. The resource is chosen by language and, for reports, by
 * kind; read_resource loads it and stage adds the atomic write, so reading and staging share one
 * way in. Results are 0 or an errno-style code, and a failure is logged at the step where it
 * occurs.
 */
#include "report/report_templates.h"

#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <QFile>
#include <cerrno>

const char* report_template_resource(bool leak, bool chinese)
{
    if (leak)
        return chinese ? ":/TAqsViewer/Resources/t_leak.docx" : ":/TAqsViewer/Resources/t_leak_en.docx";
    return chinese ? ":/TAqsViewer/Resources/t.docx" : ":/TAqsViewer/Resources/t_en.docx";
}

namespace {

int read_resource(const char* name, std::string& bytes)
{
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        log_printf("read_report_template %s: not in the resources", name);
        return ENOENT;
    }
    const QByteArray data = file.readAll();
    bytes.assign(data.constData(), std::size_t(data.size()));
    return 0;
}

int stage(const char* name, const std::wstring& path)
{
    std::string bytes;
    int ret = read_resource(name, bytes);
    if (ret != 0)
        return ret;
    ret = write_file_atomically(path, bytes);
    if (ret != 0)
        log_printf("stage_report_templates %s: errno %d %s", utf8_from_wide(path).c_str(), ret,
                   system_error_text(ret).c_str());
    return ret;
}

} // namespace

int read_report_template(bool leak, bool chinese, std::string& bytes)
{
    return read_resource(report_template_resource(leak, chinese), bytes);
}

int stage_report_templates(bool chinese, const std::wstring& discharge_path, const std::wstring& leak_path)
{
    // The discharge template goes first and the first failure ends the loop, so an error on the
    // leak template leaves the discharge file in place.
    for (const bool leak : {false, true}) {
        const int ret = stage(report_template_resource(leak, chinese), leak ? leak_path : discharge_path);
        if (ret != 0)
            return ret;
    }
    return 0;
}

const char* summary_template_resource(bool chinese)
{
    return chinese ? ":/TAqsViewer/Resources/summary.docx" : ":/TAqsViewer/Resources/summary_en.docx";
}

int stage_summary_template(bool chinese, const std::wstring& path)
{
    return stage(summary_template_resource(chinese), path);
}
