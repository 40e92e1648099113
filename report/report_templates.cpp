#include "report/report_templates.h"

#include "core/log.h"

#include <QFile>
#include <cerrno>

const char* report_template_resource(bool leak, bool chinese)
{
    if (leak)
        return chinese ? ":/TAqsViewer/Resources/t_leak.docx" : ":/TAqsViewer/Resources/t_leak_en.docx";
    return chinese ? ":/TAqsViewer/Resources/t.docx" : ":/TAqsViewer/Resources/t_en.docx";
}

int read_report_template(bool leak, bool chinese, std::string& bytes)
{
    const char* name = report_template_resource(leak, chinese);
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        log_printf("read_report_template %s: not in the resources", name);
        return ENOENT;
    }
    const QByteArray data = file.readAll();
    bytes.assign(data.constData(), std::size_t(data.size()));
    return 0;
}
