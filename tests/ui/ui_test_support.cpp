#include "tests/ui/ui_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void keep_screenshot(const QImage& image, const QString& folder, const QString& name)
{
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    const QString file = folder + "/" + name + ".png";
    ASSERT_TRUE(image.save(file)) << name.toStdString();
    ASSERT_TRUE(QDir().mkpath(TAQS_SCREENSHOT_DIR));
    const QString copy = QStringLiteral(TAQS_SCREENSHOT_DIR "/") + name + ".png";
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(file, copy)) << name.toStdString();
}
