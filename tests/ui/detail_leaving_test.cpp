// The detail window never drops an edit: moving to another record or
// closing with unsaved edits asks Save / Discard / Cancel (answered through
// the message box's seam), Save goes through Apply's save, and the keys
// reach the same paths. Also the status text after Apply.
#include "tests/ui/detail_fixture.h"

#include "ui/data_detail_widget.h"
#include "ui/t_aqs_msg_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

enum class move { next, previous, close_button, escape, right_key, page_down, left_key, page_up };

const char* move_name(move m)
{
    switch (m) {
    case move::next: return "Next";
    case move::previous: return "Previous";
    case move::close_button: return "close button";
    case move::escape: return "Escape";
    case move::right_key: return "Right";
    case move::page_down: return "Page Down";
    case move::left_key: return "Left";
    case move::page_up: return "Page Up";
    }
    return "";
}

bool is_close(move m)
{
    return m == move::close_button || m == move::escape;
}

int step_of(move m)
{
    return m == move::previous || m == move::left_key || m == move::page_up ? -1 : 1;
}

void perform(QWidget* window, move m)
{
    switch (m) {
    case move::next: QTest::mouseClick(child<QPushButton>(window, "next_btn"), Qt::LeftButton); break;
    case move::previous: QTest::mouseClick(child<QPushButton>(window, "previous_btn"), Qt::LeftButton); break;
    case move::close_button: QTest::mouseClick(child<QPushButton>(window, "close_btn"), Qt::LeftButton); break;
    case move::escape: QTest::keyClick(window, Qt::Key_Escape); break;
    case move::right_key: QTest::keyClick(window, Qt::Key_Right); break;
    case move::page_down: QTest::keyClick(window, Qt::Key_PageDown); break;
    case move::left_key: QTest::keyClick(window, Qt::Key_Left); break;
    case move::page_up: QTest::keyClick(window, Qt::Key_PageUp); break;
    }
    // A close decided by the answer happens after the close event.
    QCoreApplication::processEvents();
    run_deferred_deletes();
}

} // namespace

TEST_F(detail_test, unsaved_edits_are_asked_about_on_every_way_out)
{
    const move moves[] = {move::next,      move::previous,  move::close_button, move::escape,
                          move::right_key, move::page_down, move::left_key,     move::page_up};
    const msg_answer answers[] = {msg_answer::ok, msg_answer::discard, msg_answer::cancel, msg_answer::close};
    int n = 0;
    for (move m : moves) {
        for (msg_answer answer : answers) {
            SCOPED_TRACE(std::string(move_name(m)) + ", answer " + std::to_string(int(answer)));
            // Three records, the middle one shown, so both steps go somewhere.
            std::vector<data_info> records =
                add_data_set("set_" + std::to_string(n++), {detail_plan(0, 0), detail_plan(0, 1), detail_plan(0, 2)});
            const std::string id = records[1].data_import_id;
            const std::wstring dir = records[1].dir_name;
            const std::wstring old_name = records[1].data_name;
            QPointer<data_detail_widget> window = open(records, 1);
            activate(window);
            child<QLineEdit>(window, "input_data_name")->setText(QStringLiteral("Edited name"));
            ASSERT_TRUE(window->has_unsaved_edits());

            t_aqs_msg_box::set_next_answer(answer);
            perform(window, m);
            EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none) << "no question was asked";
            const msg_box_record box = t_aqs_msg_box::last_answered();
            EXPECT_EQ(box.text, QStringLiteral("Save changes to %1?").arg(QString::fromStdWString(old_name)));
            EXPECT_EQ(box.buttons, k_msg_save_discard_cancel);

            const bool leaves = answer == msg_answer::ok || answer == msg_answer::discard;
            if (is_close(m)) {
                EXPECT_EQ(window.isNull(), leaves);
            } else {
                ASSERT_FALSE(window.isNull());
                EXPECT_EQ(window->current_index(), leaves ? 1 + step_of(m) : 1);
            }
            if (!leaves) {
                // Cancel (or the box's own close) keeps the edit in place.
                EXPECT_EQ(child<QLineEdit>(window, "input_data_name")->text(), QStringLiteral("Edited name"));
            }
            std::wstring stored;
            for (const data_info& r : list_again(id, 0))
                if (r.dir_name == dir)
                    stored = r.data_name;
            EXPECT_EQ(stored, answer == msg_answer::ok ? L"Edited name" : old_name);
            if (window) {
                if (window->has_unsaved_edits())
                    discard_and_close(window);
                else
                    close(window);
            }
        }
    }
}

TEST_F(detail_test, leaving_without_edits_asks_nothing_and_a_refused_save_stays)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    data_detail_widget* window = open(records, 0);
    // A pending answer that no box takes: nothing asked.
    t_aqs_msg_box::set_next_answer(msg_answer::cancel);
    QTest::mouseClick(child<QPushButton>(window, "next_btn"), Qt::LeftButton);
    EXPECT_EQ(window->current_index(), 1);
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::cancel);
    t_aqs_msg_box::set_next_answer(msg_answer::none);

    // Save with a name the data set already has: the save is refused with
    // its warning and the window stays on the record with the edit.
    child<QLineEdit>(window, "input_data_name")->setText(QString::fromStdWString(records[0].data_name));
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(child<QPushButton>(window, "previous_btn"), Qt::LeftButton);
    EXPECT_EQ(t_aqs_msg_box::last_answered().buttons, k_msg_save_discard_cancel);
    // The warning of the refused save is the next box; it waits for its
    // answer and is closed here.
    QWidget* warning = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<t_aqs_msg_box*>(w); b && b->isVisible())
            warning = b;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(child<QLabel>(warning, "text_label")->text(),
              QStringLiteral("Data name already exists! Please modify the data name."));
    warning->close();
    run_deferred_deletes();
    EXPECT_EQ(window->current_index(), 1);
    EXPECT_TRUE(window->has_unsaved_edits());
    discard_and_close(window);
}

TEST_F(detail_test, apply_and_ctrl_s_say_what_they_did_in_the_status_text)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    data_detail_widget* window = open(records, 0);
    activate(window);
    auto* status = child<QLabel>(window, "status_label");
    EXPECT_TRUE(status->text().isEmpty());
    QTest::mouseClick(child<QPushButton>(window, "apply_btn"), Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("No changes to save."));

    child<QCheckBox>(window, "favorite_box")->setChecked(true);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(status->text(), QStringLiteral("Changes saved."));
    EXPECT_FALSE(window->has_unsaved_edits());
    EXPECT_EQ(list_again(records[0].data_import_id, 0)[0].favorite, 1);
    // The next edit takes the word back.
    child<QCheckBox>(window, "favorite_box")->setChecked(false);
    EXPECT_TRUE(status->text().isEmpty());
    child<QCheckBox>(window, "favorite_box")->setChecked(true);

    // The next record starts without a status.
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_EQ(window->current_index(), 1);
    EXPECT_TRUE(status->text().isEmpty());
    close(window);
}

TEST_F(detail_test, arrows_in_a_text_field_move_its_cursor_not_the_record)
{
    std::vector<data_info> records = add_data_set("set_a", {detail_plan(0, 0), detail_plan(0, 1)});
    data_detail_widget* window = open(records, 0);
    activate(window);
    auto* name = child<QLineEdit>(window, "input_data_name");
    name->setFocus();
    name->setCursorPosition(3);
    QTest::keyClick(name, Qt::Key_Right);
    EXPECT_EQ(name->cursorPosition(), 4);
    EXPECT_EQ(window->current_index(), 0);
    // Once the field has no focus the window's keys step.
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(window->current_index(), 1);
    close(window);
}
