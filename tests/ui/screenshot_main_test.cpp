// Renders the main window with sample data sets at 1600x900 and the
// settings and report forms, in English and Chinese, to PNG files in the
// test's temporary folder, copied to <build>/screenshots so the look can be
// checked by eye, and checks a few pixels of the window against the house
// colours.
#include "core/app_config.h"
#include "core/app_context.h"
#include "core/log.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_helpers.h"
#include "ui/data_list_widget.h"
#include "ui/data_rename_wodget.h"
#include "ui/lang_setting_widget.h"
#include "ui/main_window.h"
#include "ui/path_setting_forms.h"
#include "ui/report_info_widget.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using screenshot_main_test = window_test;

QString g_folder;  // the test's temporary folder

QImage save(QWidget* w, const QString& name)
{
    return keep_widget_screenshot(w, g_folder, name);
}

void save_forms(const QString& suffix)
{
    std::vector<std::pair<QWidget*, QString>> forms = {
        {new set_default_export_path_widget, "form_default_save_path"},
        {new set_report_path_widget, "form_report_folder"},
        {new lang_setting_widget, "form_language"},
        {new report_info_widget, "form_report"},
        {new data_rename_wodget(QStringLiteral("Compressor hall east")), "form_rename_data_set"},
    };
    // A locally imported data set: the form says that its folder moves too.
    auto* local = new data_rename_wodget(QStringLiteral("Compressor hall east"));
    local->show_folder_note(QStringLiteral("/home/inspector/surveys/2024/Compressor hall east"));
    forms.emplace_back(local, QStringLiteral("form_rename_local_data_set"));
    for (auto& [form, name] : forms) {
        save(form, name + suffix);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        delete form;
    }
}

} // namespace

TEST_F(screenshot_main_test, main_window_and_forms)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    g_folder = folder.path();
    screenshot_font font;

    add_data_set(L"Compressor hall east", 14, 0);
    add_data_set(L"Substation 4", 6, 2);
    add_data_set(L"Pipe rack", 3, 1);
    app_config().report_location = L"Substation 4, hall B";
    app_config().report_test_result = L"No discharge found.\nFlange 7 leaks about 2 l/min.";

    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        std::unique_ptr<TAqsViewer> w(open_window());
        const QImage empty = save(w.get(), "main_window_no_data_set" + suffix);
        ASSERT_TRUE(open_data_set(w.get(), L"Compressor hall east"));
        const QImage image = save(w.get(), "main_window" + suffix);
        ASSERT_EQ(image.size() / image.devicePixelRatio(), QSize(1600, 900));

        // The navigation bar, the window background in the left margin and
        // the Import button beside the "Datasets" title.
        EXPECT_EQ(image.pixelColor(800, 40), k_title_blue);
        EXPECT_EQ(image.pixelColor(10, 400), QColor(0xE2, 0xE2, 0xE2));
        EXPECT_EQ(empty.pixelColor(800, 40), k_title_blue);
        QPushButton* import = w->data_list()->findChild<QPushButton*>();
        ASSERT_NE(import, nullptr);
        const QPoint inside = import->mapTo(w.get(), QPoint(4, import->height() / 2));
        EXPECT_EQ(image.pixelColor(inside), QColor(30, 117, 217));
        // The search button shows its picture on the field's white.
        auto* search = w->findChild<QPushButton*>("search_btn");
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(image.pixelColor(search->mapTo(w.get(), QPoint(1, 1))), QColor(Qt::white));

        ASSERT_TRUE(open_data_set(w.get(), L"Substation 4"));
        save(w.get(), "main_window_discharge" + suffix);
        w.reset();
        log_open(app_ctx().log_path, k_log_size_limit);

        save_forms(suffix);
    }
}
