/*
 * Sets the application font and translator, then stores translated strings in the shared context.
 * Translation happens at the moment of each call, so the label and title functions must run after
 * the translator is installed; the stored strings do not follow a later change of language.
 */
#include "app/startup_texts.h"

#include "core/app_context.h"
#include "core/log.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QTranslator>

void install_app_font()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    // Qt reports a pixel size of -1 for a font set by point size, so that value in the log is
    // normal.
    qDebug() << font.family();
    log_printf("font:%s,%d,%d", font.family().toUtf8().constData(), font.pointSize(), font.pixelSize());
}

void install_translation(QTranslator& translator, int lang_id)
{
    const char* file = nullptr;
    if (lang_id == 0)
        file = ":/TAqsViewer/taqsviewer_en.qm";
    else if (lang_id == 1)
        file = ":/TAqsViewer/taqsviewer_zh.qm";
    // A failed load is logged and start-up goes on: an empty translator finds nothing, and the
    // source texts are shown.
    if (file && !translator.load(QString::fromLatin1(file)))
        log_printf("install_translation load err:%s", file);
    QCoreApplication::installTranslator(&translator);
}

void fill_shared_labels()
{
    // The entry's texts share the translation context of the main window.
    app_context& ctx = app_ctx();
    ctx.test_purpose[0] = QCoreApplication::translate("TAqsViewer", "Routine inspection").toStdString();
    ctx.test_purpose[1] = QCoreApplication::translate("TAqsViewer", "Spot check").toStdString();
    ctx.temperature_unit = QCoreApplication::translate("TAqsViewer", "°C").toStdString();
    ctx.model_label = QCoreApplication::translate("TAqsViewer", "Tavro AQS-501").toStdWString();
}

void set_app_title()
{
    const QString title = k_branding == 1
                              ? QCoreApplication::translate("TAqsViewer", "AQS Data Export and Management")
                              : QCoreApplication::translate("TAqsViewer", "Data Export and Management");
    app_ctx().app_title = title.toStdString();
}
