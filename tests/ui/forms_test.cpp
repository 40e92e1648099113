// The settings and report forms on a real configuration file: what each
// stores, when it writes config.json, what it refuses, and when it lets the
// caller go on.
#include "core/app_config.h"
#include "core/app_context.h"
#include "tests/ui/window_fixture.h"
#include "ui/data_rename_wodget.h"
#include "ui/folder_chooser.h"
#include "ui/lang_setting_widget.h"
#include "ui/password_box.h"
#include "ui/path_setting_forms.h"
#include "ui/report_info_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

namespace {

using forms_test = window_test;

QString config_file()
{
    return QString::fromStdWString(config_json_path());
}

// Reads the file into a fresh app_cfg, so a test can tell what was written to disk from what
// app_config() holds in memory.
app_cfg stored_config()
{
    app_cfg cfg;
    read_config_file(config_json_path(), cfg);
    return cfg;
}

// One row per path form, so both forms run through the same checks. The member pointer `field`
// picks the same setting from the configuration in memory and from the one read back from disk.
// `make` returns a new form at each call.
struct path_form_case {
    const char* name;
    std::function<path_setting_form*()> make;
    std::wstring app_cfg::*field;
    const char* field_name;
    const char* caption;
    const char* empty_warning;
};

const std::vector<path_form_case>& path_forms()
{
    static const std::vector<path_form_case> cases = {
        {"export", [] { return new set_default_export_path_widget; }, &app_cfg::export_root, "export_root",
         "Import data save path", "The data save directory cannot be empty!"},
        {"report", [] { return new set_report_path_widget; }, &app_cfg::report_root, "report_root",
         "Report generation directory", "The report generation directory cannot be empty!"},
    };
    return cases;
}

} // namespace

TEST_F(forms_test, path_forms_store_a_chosen_folder_only_on_confirm)
{
    for (const path_form_case& c : path_forms()) {
        SCOPED_TRACE(c.name);
        // Start with an empty setting and no file, so that the file's existence later proves that
        // the form wrote it.
        app_config().*c.field = L"";
        QFile::remove(config_file());

        // The form deletes itself after closing; the QPointer shows when that has happened and can
        // be pointed at the next form.
        QPointer<path_setting_form> form = c.make();
        form->show();
        auto* edit = child<QLineEdit>(form, "path_edit");
        ASSERT_NE(edit, nullptr);

        // Empty field: the chooser starts on the desktop; cancelling it
        // leaves the text.
        answer_chooser(QString());
        click(form, "explorer_btn");
        EXPECT_EQ(chooser_caption, c.caption);
        EXPECT_EQ(chooser_start.toStdWString(), home.wpath() + L"/Desktop");
        EXPECT_TRUE(edit->text().isEmpty());

        // The answer has to be set before the click, because the field is read as soon as the
        // click returns.
        answer_chooser(home.path() + "/reports");
        click(form, "explorer_btn");
        EXPECT_EQ(edit->text(), home.path() + "/reports");
        EXPECT_TRUE(app_config().*c.field == L"") << "shown only, not stored";
        EXPECT_FALSE(QFileInfo::exists(config_file()));

        // The spy must be attached before the click that closes the form. The form itself is
        // deleted only when deferred deletes run, so the checks in between can still use it.
        QSignalSpy closed(form.data(), &t_aqs_widget::closed);
        click(form, "ok_btn");
        EXPECT_EQ(closed.count(), 1);
        // Confirming has to change both copies, the configuration in memory and the file.
        EXPECT_TRUE(app_config().*c.field == home.wpath() + L"/reports");
        EXPECT_TRUE(stored_config().*c.field == home.wpath() + L"/reports");
        EXPECT_NE(log_text().find(std::string("save config ") + c.field_name), std::string::npos);
        run_deferred_deletes();
        EXPECT_TRUE(form.isNull());

        // Reopened on a stored folder, the chooser starts there; confirming
        // it unchanged writes nothing.
        QFile::remove(config_file());
        form = c.make();
        form->show();
        click(form, "explorer_btn");
        EXPECT_EQ(chooser_start, home.path() + "/reports");
        click(form, "ok_btn");
        EXPECT_FALSE(QFileInfo::exists(config_file()));
        EXPECT_NE(log_text().find(std::string("app_cfg.") + c.field_name + " no change"), std::string::npos);
        run_deferred_deletes();
        EXPECT_TRUE(form.isNull());
    }
}

TEST_F(forms_test, a_cleared_path_form_cannot_be_left_until_it_holds_a_folder)
{
    for (const path_form_case& c : path_forms()) {
        SCOPED_TRACE(c.name);
        // The form opens on a stored folder and only its field is cleared, so the check after the
        // loop can tell whether a refused exit touched the stored value.
        app_config().*c.field = home.wpath() + L"/kept";
        QPointer<path_setting_form> form = c.make();
        form->show();
        auto* edit = child<QLineEdit>(form, "path_edit");
        edit->clear();
        QSignalSpy closed(form.data(), &t_aqs_widget::closed);

        // Every way out: Confirm, Cancel and the title-bar button where the
        // form has them, and a close from the window manager.
        std::vector<std::function<void()>> ways = {[&] { click(form, "ok_btn"); },
                                                   [&] { form->close(); }};
        // The two forms need not have the same buttons; a button that is not found is left out of
        // the list.
        if (child<QPushButton>(form, "cancel_btn"))
            ways.push_back([&] { click(form, "cancel_btn"); });
        if (child<QPushButton>(form, "close_btn"))
            ways.push_back([&] { click(form, "close_btn"); });
        for (const auto& leave : ways) {
            // The answer is queued before leaving, since the warning is answered while leave()
            // runs. It is set back to none at the end of each pass, so that a later box cannot
            // pick up a leftover answer.
            t_aqs_msg_box::set_next_answer(msg_answer::ok);
            leave();
            const msg_box_record box = t_aqs_msg_box::last_answered();
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.text, c.empty_warning);
            EXPECT_EQ(box.icon, msg_icon_warning);
            EXPECT_EQ(box.buttons, 1);
            // The refused exit must leave the form open without emitting closed(), because callers
            // take that signal as leave to go on.
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(closed.count(), 0);
            t_aqs_msg_box::set_next_answer(msg_answer::none);
        }
        EXPECT_TRUE(app_config().*c.field == home.wpath() + L"/kept");

        // With a folder again, a window-manager close goes through without
        // storing the edited text: the caller goes on with the stored one.
        edit->setText(home.path() + "/edited");
        // close() returns true only when the form accepts the close event. The field now holds
        // "/edited" while the setting keeps "/kept": only confirming stores.
        EXPECT_TRUE(form->close());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(app_config().*c.field == home.wpath() + L"/kept");
        run_deferred_deletes();
    }
}

TEST_F(forms_test, language_form_stores_a_new_language_and_asks_to_end_the_program)
{
    // Fixes the language in force at 0. The combo box index is the language id, so entry 0 is now
    // the unchanged choice and entry 1 a change.
    app_config().lang_id = 0;
    QPointer<lang_setting_widget> form = new lang_setting_widget;
    form->show();
    QSignalSpy changed(form.data(), &lang_setting_widget::lang_change);
    auto* combo = child<QComboBox>(form, "lang_combo");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "English");
    EXPECT_EQ(combo->itemText(1), "Chinese");

    // The language in force: nothing happens, the form stays.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click(form, "ok_btn");
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok) << "no box was shown";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFileInfo::exists(config_file()));

    // Dismissing the prompt by its close button keeps the language stored
    // and the program running.
    combo->setCurrentIndex(1);
    // The language is stored before the prompt is answered, so closing the prompt does not undo
    // it; it only withholds lang_change.
    t_aqs_msg_box::set_next_answer(msg_answer::close);
    click(form, "ok_btn");
    EXPECT_EQ(app_config().lang_id, 1);
    EXPECT_EQ(stored_config().lang_id, 1);
    EXPECT_EQ(changed.count(), 0);
    const msg_box_record prompt = t_aqs_msg_box::last_answered();
    EXPECT_EQ(prompt.title, "Prompt");
    EXPECT_EQ(prompt.text, "The language has been set. Click \"Confirm\" to restart the software in the new "
                           "language.");
    EXPECT_EQ(prompt.icon, msg_icon_warning);
    EXPECT_NE(log_text().find("app_cfg.lang:1"), std::string::npos);
    // A return value of 0 from writing the configuration means success.
    EXPECT_NE(log_text().find("write_config_rtn:0"), std::string::npos);

    // Confirming the prompt ends the program (the window listens to
    // lang_change) and closes the form.
    combo->setCurrentIndex(0);
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click(form, "ok_btn");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored_config().lang_id, 0);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());

    // Cancel stores nothing.
    form = new lang_setting_widget;
    form->show();
    // The selection is changed first, so that Cancel has something to discard: the setting must
    // remain 0 although the combo box shows 1.
    child<QComboBox>(form, "lang_combo")->setCurrentIndex(1);
    click(form, "cancel_btn");
    EXPECT_EQ(app_config().lang_id, 0);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());
}

TEST_F(forms_test, report_form_stores_every_field_then_starts_the_report)
{
    // A reference to the live configuration, not a copy: what the form stores shows up in `cfg`
    // without reading it again.
    app_cfg& cfg = app_config();
    cfg.report_test_purpose = 1;
    cfg.report_location = L"Substation 4, hall B";
    cfg.report_temperature = 21;
    cfg.report_humidity = 40;
    cfg.report_test_result = L"first\nsecond";

    QPointer<report_info_widget> form = new report_info_widget;
    form->show();
    EXPECT_EQ(child<QComboBox>(form, "purpose_combo")->currentText(), "Spot check");
    EXPECT_EQ(child<QLineEdit>(form, "location_edit")->text(), "Substation 4, hall B");
    // The two bytes are the UTF-8 form of the degree sign. The literal is split because "C" is a
    // hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(child<QDoubleSpinBox>(form, "temperature_spin")->suffix(), QString::fromUtf8("\xC2\xB0" "C"));
    EXPECT_EQ(child<QTextEdit>(form, "test_result_edit")->toPlainText(), "first\nsecond");

    // Cancel and the close button store nothing and start nothing.
    QSignalSpy started(form.data(), &report_info_widget::start_gen_report);
    child<QLineEdit>(form, "location_edit")->setText("elsewhere");
    click(form, "cancel_btn");
    EXPECT_TRUE(cfg.report_location == L"Substation 4, hall B");
    EXPECT_EQ(started.count(), 0);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());

    form = new report_info_widget;
    form->show();
    // A new spy is needed, since the first one watched a form that has been deleted.
    QSignalSpy started2(form.data(), &report_info_widget::start_gen_report);
    QSignalSpy closed(form.data(), &t_aqs_widget::closed);
    // The report starts after the form has closed.
    bool closed_first = false;
    // Records the number of closed() signals at the moment the report starts. Checking both counts
    // after the click would not reveal their order.
    QObject::connect(form.data(), &report_info_widget::start_gen_report,
                     [&] { closed_first = closed.count() == 1; });
    child<QComboBox>(form, "purpose_combo")->setCurrentIndex(0);
    child<QLineEdit>(form, "location_edit")->setText(QString::fromUtf8("变电站 7"));
    auto* temperature = child<QDoubleSpinBox>(form, "temperature_spin");
    temperature->setValue(-300);  // held at the lower limit
    child<QLineEdit>(form, "work_condition_edit")->setText("full load");
    auto* humidity = child<QDoubleSpinBox>(form, "humidity_spin");
    // Above the upper limit, so the spin box holds the value at 100, which is what must be stored.
    humidity->setValue(101);
    // An emptied field has to be stored as empty rather than skipped, or the previous worker would
    // stay in the configuration.
    child<QLineEdit>(form, "worker_edit")->clear();
    child<QLineEdit>(form, "weather_edit")->setText("dry");
    child<QTextEdit>(form, "test_result_edit")->setPlainText("no discharge");
    child<QLineEdit>(form, "test_advice_edit")->setText("repeat in 6 months");
    auto* pdf = child<QCheckBox>(form, "pdf_check");
    EXPECT_FALSE(pdf->isChecked());
    // A check box reacts only to clicks on its indicator and text. Clicking near the left edge
    // hits the indicator, while the centre of a wide check box may lie beyond the text.
    QTest::mouseClick(pdf, Qt::LeftButton, Qt::NoModifier, QPoint(8, pdf->height() / 2));
    click(form, "ok_btn");
    EXPECT_EQ(started2.count(), 1);
    EXPECT_TRUE(closed_first);

    const app_cfg stored = stored_config();
    // The same checks run on the configuration in memory and on the copy read from disk, so a
    // field that is set but not written, or is damaged on the way through the file, is caught.
    for (const app_cfg* c : {static_cast<const app_cfg*>(&cfg), &stored}) {
        EXPECT_EQ(c->report_test_purpose, 0);
        EXPECT_TRUE(c->report_location == L"变电站 7");
        // A range instead of an exact value, because the spin box rounds its limit to the number
        // of decimals it shows.
        EXPECT_GE(c->report_temperature, -273.15);
        EXPECT_LE(c->report_temperature, -273);
        EXPECT_TRUE(c->report_work_condition == L"full load");
        EXPECT_EQ(c->report_humidity, 100);
        EXPECT_TRUE(c->report_worker.empty());
        EXPECT_TRUE(c->report_weather == L"dry");
        EXPECT_TRUE(c->report_test_result == L"no discharge");
        EXPECT_TRUE(c->report_test_advice == L"repeat in 6 months");
        EXPECT_TRUE(c->report_pdf);
    }
    run_deferred_deletes();
}

TEST_F(forms_test, test_results_keep_at_most_three_paragraphs)
{
    std::unique_ptr<report_info_widget> form(new report_info_widget);
    // The unique_ptr owns this form. Confirming closes it, and with delete-on-close left on it
    // would be deleted twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    auto* edit = child<QTextEdit>(form.get(), "test_result_edit");
    edit->setFocus();
    // `typed` is what this step adds and `text` is the whole content afterwards. The steps build
    // on each other, so their order matters.
    struct step { const char* typed; const char* text; };
    // Typed one after another: the fourth paragraph drops the first.
    const step steps[] = {
        {"one", "one"},
        {"\ntwo", "one\ntwo"},
        {"\nthree", "one\ntwo\nthree"},
        {"\nfour", "two\nthree\nfour"},
        {"\nfive", "three\nfour\nfive"},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.typed);
        const QString typed = s.typed;
        // Real key events are sent one at a time, so the limit is tested as a user meets it.
        // Return must start a new paragraph here, not confirm the form.
        for (QChar ch : typed) {
            if (ch == '\n')
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClick(edit, ch.toLatin1());
        }
        EXPECT_EQ(edit->toPlainText(), s.text);
        // Also checks the document's own paragraph count, which the three expected lines of plain
        // text do not show directly.
        EXPECT_LE(edit->document()->blockCount(), 3);
    }
    click(form.get(), "ok_btn");
    EXPECT_TRUE(app_config().report_test_result == L"three\nfour\nfive");
}

TEST_F(forms_test, enter_confirms_and_escape_cancels_every_form)
{
    // Set by the cases whose forms report through a signal. The two path cases look at the stored
    // file instead. It is reset before each key.
    bool done = false;
    // Types `text` into the line edit `name` of the form, which keeps the focus.
    auto type_into = [](const char* name, const QString& text) {
        // Captures by value, because the returned function is stored in the table and called long
        // after type_into has returned.
        return [name, text](QWidget* form) {
            auto* field = child<QLineEdit>(form, name);
            field->setFocus();
            field->setText(text);
            return static_cast<QWidget*>(field);
        };
    };
    // Each case knows how to make its form, how to change something in it, and how to tell that
    // the change was confirmed.
    struct key_case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QWidget*(QWidget*)> edit;  // returns the focused field
        std::function<bool()> confirmed;
    };
    const key_case cases[] = {
        {"default save path", [] { return new set_default_export_path_widget; },
         type_into("path_edit", "/tmp/exports/new"), [] { return stored_config().export_root == L"/tmp/exports/new"; }},
        {"report folder", [] { return new set_report_path_widget; }, type_into("path_edit", "/tmp/reports/new"),
         [] { return stored_config().report_root == L"/tmp/reports/new"; }},
        {"language", [&done] {
             auto* form = new lang_setting_widget;
             QObject::connect(form, &lang_setting_widget::lang_change, [&done] { done = true; });
             return form;
         }, [](QWidget* form) {
             auto* combo = child<QComboBox>(form, "lang_combo");
             combo->setFocus();
             // Must differ from language 0, which is set before each key; confirming an unchanged
             // language would emit nothing.
             combo->setCurrentIndex(1);
             return static_cast<QWidget*>(combo);
         }, [&done] { return done; }},
        {"report", [&done] {
             auto* form = new report_info_widget;
             QObject::connect(form, &report_info_widget::start_gen_report, [&done] { done = true; });
             return form;
         }, type_into("location_edit", "Hall C"), [&done] { return done; }},
        {"rename", [&done] {
             auto* form = new data_rename_wodget("Hall A");
             // Requires the new name itself, so a signal that carried the old "Hall A" would not
             // count as confirmed.
             QObject::connect(form, &data_rename_wodget::data_naw_name, [&done](QString n) { done = n == "Hall B"; });
             return form;
         }, type_into("name_edit", "Hall B"), [&done] { return done; }},
        {"camera password", [&done] {
             auto* form = new camera_password_box("127.0.0.20");
             QObject::connect(form, &camera_password_box::password_given, [&done](secret_text, bool) { done = true; });
             return form;
         }, type_into("password_edit", "secret"), [&done] { return done; }},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(key);
            done = false;
            app_config().export_root = L"/tmp/exports";
            app_config().report_root = L"/tmp/reports";
            app_config().lang_id = 0;
            // The defaults must also reach the disk, since the path cases read the file. Otherwise
            // the folder stored with Return would still be there and make the Enter pass succeed
            // without a write.
            ASSERT_EQ(write_config(), 0);
            QPointer<QWidget> form = c.make();
            form->show();
            // Key events go to the focused field, so the form is made the active window before the
            // field takes the focus.
            activate(form);
            QWidget* field = c.edit(form);
            // The language form's prompt is confirmed as it comes.
            t_aqs_msg_box::set_next_answer(msg_answer::ok);
            // Qt reports the Enter key of the number pad as Key_Enter with the keypad modifier,
            // and the main one as Key_Return. Both must confirm.
            QTest::keyClick(field, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            t_aqs_msg_box::set_next_answer(msg_answer::none);
            run_deferred_deletes();
            // A form may be deleted or merely hidden once it is done; either counts as closed.
            EXPECT_TRUE(form.isNull() || !form->isVisible());
            EXPECT_EQ(c.confirmed(), key != Qt::Key_Escape);
            // A form that still exists is closed here, so that it cannot take the focus or the
            // keys from the next one.
            if (form)
                form->close();
            run_deferred_deletes();
        }
    }
}

TEST_F(forms_test, report_form_takes_a_logo_it_can_print_and_refuses_one_it_cannot)
{
    // A wide PNG and an SVG are taken and shown as they will print; a file
    // that is no picture is refused with a warning and the logo stays.
    const QString png = home.path() + "/logo.png";
    QImage wide(800, 200, QImage::Format_ARGB32);
    wide.fill(QColor(31, 111, 178));
    ASSERT_TRUE(wide.save(png));
    const QString svg = home.path() + "/logo.svg";
    ASSERT_TRUE(write_test_file(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                     "<circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"#1F6FB2\"/></svg>"));
    // The name ends in .png but the content is text, so the refusal must come from reading the
    // file, not from its extension.
    const QString broken = home.path() + "/notes.png";
    ASSERT_TRUE(write_test_file(broken, "not a picture"));
    QString answer;
    QString filter;
    // The chooser holds `answer` and `filter` by reference, so the test sets `answer` before each
    // click. It has to be uninstalled before these locals go out of scope, which the end of the
    // test does.
    set_file_chooser([&](QWidget*, const QString&, const QString&, const QString& f) {
        filter = f;
        return answer;
    });

    QPointer<report_info_widget> form = new report_info_widget;
    form->show();
    auto* preview = child<QLabel>(form, "logo_preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), "No logo");
    EXPECT_FALSE(child<QPushButton>(form, "logo_remove_btn")->isEnabled());

    answer = png;
    click(form, "logo_btn");
    EXPECT_TRUE(filter.contains("*.svg"));
    EXPECT_EQ(child<QLineEdit>(form, "logo_path_edit")->text(), png);
    // Must hold before going on, because the ratio below divides by the height of this pixmap.
    ASSERT_FALSE(preview->pixmap(Qt::ReturnByValue).isNull());
    // The 4:1 logo fills the box's width, half its height.
    EXPECT_NEAR(double(preview->pixmap(Qt::ReturnByValue).width()) / preview->pixmap(Qt::ReturnByValue).height(),
                4.0, 0.1);

    answer = broken;
    // The warning is answered during the click, so its answer is queued first.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    click(form, "logo_btn");
    const msg_box_record box = t_aqs_msg_box::last_answered();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, "notes.png cannot be the logo: it is not a readable PNG, JPEG or SVG picture.");
    t_aqs_msg_box::set_next_answer(msg_answer::none);
    EXPECT_EQ(child<QLineEdit>(form, "logo_path_edit")->text(), png) << "the logo stays";

    answer = svg;
    // A valid picture still replaces the logo after a refusal; the refused file leaves the form
    // usable.
    click(form, "logo_btn");
    EXPECT_FALSE(preview->pixmap(Qt::ReturnByValue).isNull());
    click(form, "ok_btn");
    EXPECT_TRUE(app_config().report_logo == svg.toStdWString());
    EXPECT_TRUE(stored_config().report_logo == svg.toStdWString()) << "remembered in config.json";
    run_deferred_deletes();

    // Reopened, it shows the stored logo; Remove and Confirm clear it.
    form = new report_info_widget;
    form->show();
    EXPECT_EQ(child<QLineEdit>(form, "logo_path_edit")->text(), svg);
    // Remove only empties the form's choice; the stored logo is cleared by the confirmation that
    // follows.
    click(form, "logo_remove_btn");
    EXPECT_EQ(child<QLabel>(form, "logo_preview")->text(), "No logo");
    click(form, "ok_btn");
    EXPECT_TRUE(stored_config().report_logo.empty());
    // Drops the chooser that refers to this test's locals, so that later tests do not call it.
    set_file_chooser(nullptr);
    run_deferred_deletes();
}
