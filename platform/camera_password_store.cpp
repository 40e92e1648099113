#include "platform/camera_password_store.h"

#include "core/log.h"

#include <QMetaObject>
#include <QObject>
#include <qt5keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

const char* const k_service = "TAqsViewer";

QString entry_key(const std::string& camera)
{
    return QStringLiteral("camera root password ") + QString::fromStdString(camera);
}

// The job's error as one of the results, logged unless it is one of them.
int result_of(const QKeychain::Job& job, const char* caller, const std::string& camera)
{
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

// Starts `job` (which deletes itself once finished). `answer` reads the
// job when it has finished; what it returns goes to `context` queued, so
// `done` never runs inside the call that started the job.
template <class Answer>
void start(QKeychain::Job* job, const std::string& camera, QObject* context, Answer answer)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry_key(camera));
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [context, answer = std::move(answer)](QKeychain::Job* finished) mutable {
                         QMetaObject::invokeMethod(context, answer(*finished), Qt::QueuedConnection);
                     });
    job->start();
}

} // namespace

void read_camera_password(const std::string& camera, QObject* context, std::function<void(int, secret_text)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(k_service);
    start(job, camera, context, [camera, done = std::move(done)](QKeychain::Job& finished) {
        const int rc = result_of(finished, "read_camera_password", camera);
        auto password = std::make_shared<secret_text>();
        if (rc == 0) {
            QByteArray bytes = static_cast<QKeychain::ReadPasswordJob&>(finished).binaryData();
            *password = secret_text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            bytes.fill('\0');
        }
        return [done, rc, password] { done(rc, std::move(*password)); };
    });
}

void store_camera_password(const std::string& camera, const secret_text& password, QObject* context,
                           std::function<void(int)> done)
{
    auto* job = new QKeychain::WritePasswordJob(k_service);
    QByteArray bytes(password.data(), static_cast<int>(password.size()));
    job->setBinaryData(bytes);
    bytes.fill('\0');
    start(job, camera, context, [camera, done = std::move(done)](QKeychain::Job& finished) {
        int rc = result_of(finished, "store_camera_password", camera);
        if (rc == 0)
            log_printf("store_camera_password %s stored", camera.c_str());
        else if (rc == k_password_not_stored)
            rc = k_no_keyring;
        return [done, rc] { done(rc); };
    });
}

void forget_camera_password(const std::string& camera, QObject* context, std::function<void(int)> done)
{
    auto* job = new QKeychain::DeletePasswordJob(k_service);
    start(job, camera, context, [camera, done = std::move(done)](QKeychain::Job& finished) {
        const int rc = result_of(finished, "forget_camera_password", camera);
        return [done, rc] { done(rc == k_password_not_stored ? 0 : rc); };
    });
}
