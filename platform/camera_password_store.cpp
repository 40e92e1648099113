#include "platform/camera_password_store.h"

#include "core/log.h"

#include <QEventLoop>
#include <qt5keychain/keychain.h>

namespace {

const char* const k_service = "TAqsViewer";

QString entry_key(const std::string& camera)
{
    return QStringLiteral("camera root password ") + QString::fromStdString(camera);
}

// Runs the job to its end in a local loop and maps its error.
int run(QKeychain::Job& job, const char* caller, const std::string& camera)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(entry_key(camera));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        return 0;
    case QKeychain::EntryNotFound:
        return k_password_not_stored;
    default:
        log_printf("%s %s keyring error:%d %s", caller, camera.c_str(), static_cast<int>(job.error()),
                   job.errorString().toUtf8().constData());
        return k_no_keyring;
    }
}

} // namespace

int read_camera_password(const std::string& camera, secret_text& password)
{
    QKeychain::ReadPasswordJob job(k_service);
    const int rc = run(job, "read_camera_password", camera);
    if (rc == 0) {
        QByteArray bytes = job.binaryData();
        password = secret_text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        bytes.fill('\0');
    }
    return rc;
}

int store_camera_password(const std::string& camera, const secret_text& password)
{
    QKeychain::WritePasswordJob job(k_service);
    QByteArray bytes(password.data(), static_cast<int>(password.size()));
    job.setBinaryData(bytes);
    bytes.fill('\0');
    const int rc = run(job, "store_camera_password", camera);
    if (rc == 0)
        log_printf("store_camera_password %s stored", camera.c_str());
    return rc == k_password_not_stored ? k_no_keyring : rc;
}

int forget_camera_password(const std::string& camera)
{
    QKeychain::DeletePasswordJob job(k_service);
    const int rc = run(job, "forget_camera_password", camera);
    return rc == k_password_not_stored ? 0 : rc;
}
