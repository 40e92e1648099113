/*
 * Turns SSH options into a plan and arguments for a fake_camera, which does the work of running
 * the process and keeping the log. The camera member is declared after the temporary folder and so
 * is destroyed first, stopping the process before its files go.
 */
#include "tests/support/ssh_camera.h"

#include <QDir>
#include <QJsonDocument>

ssh_camera_options camera_faults(const QJsonObject& faults)
{
    ssh_camera_options options;
    options.faults = faults;
    return options;
}

bool ssh_camera::start(const ssh_camera_options& options)
{
    const QString scratch = dir_.filePath("scratch");
    QDir().mkpath(scratch);
    fake_camera_options camera;
    camera.root = scratch.toStdString();
    camera.plan_json = QJsonDocument(QJsonObject{{"ssh", options.faults}}).toJson().toStdString();
    // Port 0 lets the system choose; the number chosen comes back in the ready line, where port()
    // finds it.
    camera.extra_args = {"--no-http", "--ssh-port", "0",
                         "--ssh-password", options.password.toStdString(),
                         "--host-key", (options.host_key.isEmpty() ? dir_.filePath("host_key") : options.host_key).toStdString(),
                         "--ssh-scratch", scratch.toStdString()};
    if (!options.authorized_key.isEmpty())
        camera.extra_args.insert(camera.extra_args.end(), {"--authorized-key", options.authorized_key.toStdString()});
    return camera_.start(camera) && camera_.port("ssh") > 0;
}

QString ssh_camera::local_path(const QString& remote) const
{
    // `remote` begins with '/', so it is appended as text; filePath() would return an absolute
    // path unchanged and lead out of the scratch folder.
    return dir_.filePath("scratch") + remote;
}

std::vector<QJsonObject> ssh_camera::events(const QString& event) const
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& record : camera_.events("ssh"))
        if (event.isEmpty() || record.value("event").toString() == event)
            out.push_back(record);
    return out;
}
