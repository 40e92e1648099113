/*
 * Puts the progress dialogs through shared checks by way of their t_aqs_progress_widget base,
 * using a table that pairs a factory for each dialog with its expected texts, signatures and
 * finish call. Answers to the abort question are armed in t_aqs_msg_box before the click or close
 * that raises it, then read back with last_answered(). Finish slots are called directly through
 * the table and, in the last test, by name through the event queue. Dialogs that delete themselves
 * on closing are held by QPointer, and run_deferred_deletes() has to run before those pointers are
 * expected to be null.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/report_progress_widget.h"
#include "ui/task_progress_widget.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// One row of the table. The signatures are looked up in the meta-object as plain strings, so a
// renamed signal or slot shows up as a failing test, not as a build error.
struct variant {
    const char* name;
    // Returns a new dialog without a parent. The caller owns it, unless it is shown and left to
    // delete itself on closing.
    std::function<t_aqs_progress_widget*()> make;
    const char* title;
    const char* text_at_42_5;
    const char* question;      // empty: no abort question
    const char* abort_signal;  // normalised signature
    const char* finish_slot;   // normalised signature, empty for none
    // Ends the task as its worker would. Null in the "task" row, which makes the close test skip
    // that row.
    std::function<void(t_aqs_progress_widget*)> finish;
};

const std::vector<variant>& variants()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<variant> v = {
        {"task", [] { return new task_progress_widget; }, "Progress", "Processing... 42.5%", "",
         "task_abort()", "", nullptr},
        {"delete", [] { return new delete_data_progress_widget(true); }, "Deleting recordings",
         "Deleting recordings... 42.5%", "Confirm to terminate the deletion?", "task_abort()",
         "delete_data_finish(bool,std::string,bool)",
         [](t_aqs_progress_widget* w) {
             // The cast holds because this row's make() builds the same type; the two lambdas of a
             // row must be changed together.
             static_cast<delete_data_progress_widget*>(w)->delete_data_finish(true, "", false);
         }},
        {"remove", [] { return new delete_data_progress_widget(false); }, "Removing recordings",
         "Removing recordings... 42.5%", "Confirm to terminate the removal?", "task_abort()",
         "delete_data_finish(bool,std::string,bool)",
         [](t_aqs_progress_widget* w) {
             static_cast<delete_data_progress_widget*>(w)->delete_data_finish(true, "", false);
         }},
        {"update", [] { return new device_update_progress_widget; }, "Device upgrade",
         "Uploading firmware... 42.5%", "Abort the device upgrade?", "task_abort()", "update_finish(bool,std::string)",
         [](t_aqs_progress_widget* w) {
             // Reports a failure where the other rows report success, so the close test also
             // covers a dialog whose task ended badly.
             static_cast<device_update_progress_widget*>(w)->update_finish(false, "failed");
         }},
        {"import", [] { return new import_local_data_progress_widget; }, "Importing local data",
         "Importing local data... 42.5%", "Confirm to terminate the import?", "task_abort()",
         "import_finish(bool,std::string)",
         [](t_aqs_progress_widget* w) {
             static_cast<import_local_data_progress_widget*>(w)->import_finish(true, "ok");
         }},
        {"report", [] { return new report_progress_widget; }, "Generate report",
         "Report generation in progress... 42.5%", "Confirm termination of report generation?",
         "report_abort()", "gen_report_finish(std::wstring,bool,std::wstring)",
         [](t_aqs_progress_widget* w) {
             static_cast<report_progress_widget*>(w)->gen_report_finish(L"/r", true, L"");
         }},
    };
    return v;
}

QString bar_text(QWidget* w)
{
    return child<QProgressBar>(w, "progress_bar")->text();
}

} // namespace

TEST(progress_widget, shows_title_and_progress_with_one_decimal)
{
    for (const auto& v : variants()) {
        SCOPED_TRACE(v.name);
        // These dialogs are never shown or closed, so nothing else deletes them and a unique_ptr
        // can own them.
        std::unique_ptr<t_aqs_progress_widget> w(v.make());
        EXPECT_EQ(w->size(), QSize(500, 120));
        EXPECT_EQ(child<QLabel>(w.get(), "title_label")->text(), v.title);
        auto* bar = child<QProgressBar>(w.get(), "progress_bar");
        EXPECT_EQ(bar->value(), 0);
        // Only the tail is compared, because the words before it differ from dialog to dialog.
        EXPECT_TRUE(bar_text(w.get()).endsWith("... 0.0%"));

        // The bar's whole-number value drops the fraction (42) while its text keeps one decimal
        // (42.5%).
        w->update_progress_value(0.425);
        EXPECT_EQ(bar->value(), 42);
        EXPECT_EQ(bar_text(w.get()), v.text_at_42_5);
    }

    struct value_case { double x; int value; const char* tail; };
    // The value is cut off, not rounded: 0.999 gives 99, and 100 appears only at 1.0. 0.0004 is
    // 0.04%, which shows as 0.0%.
    const value_case cases[] = {
        {0.0, 0, "... 0.0%"}, {0.0004, 0, "... 0.0%"}, {0.999, 99, "... 99.9%"}, {1.0, 100, "... 100.0%"}};
    task_progress_widget w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        w.update_progress_value(c.x);
        EXPECT_EQ(child<QProgressBar>(&w, "progress_bar")->value(), c.value);
        EXPECT_TRUE(bar_text(&w).endsWith(c.tail)) << bar_text(&w).toStdString();
    }
}

// Connections made from signature strings are matched at run time, so a changed parameter type
// would leave them unconnected without stopping the build.
TEST(progress_widget, abort_signals_and_finish_slots_have_the_connected_signatures)
{
    for (const auto& v : variants()) {
        SCOPED_TRACE(v.name);
        std::unique_ptr<t_aqs_progress_widget> w(v.make());
        const QMetaObject* mo = w->metaObject();
        // The lookup gives -1 for an unknown signature, so any index from 0 up means that the
        // signal exists.
        EXPECT_GE(mo->indexOfSignal(v.abort_signal), 0);
        EXPECT_GE(mo->indexOfSignal("closed()"), 0);
        for (const char* slot : {"update_progress_value(double)", "on_close_clicked()", "on_msg_box_cancle_clicked()"})
            EXPECT_GE(mo->indexOfSlot(slot), 0) << slot;
        // An empty string starts with the terminating zero, so a row without a finish slot is
        // skipped.
        if (*v.finish_slot) {
            EXPECT_GE(mo->indexOfSlot(v.finish_slot), 0) << v.finish_slot;
        }
    }
}

// Takes each dialog through cancel, close and OK answers, then an outside close, and last the end
// of the task. The order matters: the counts build up, and the dialog must survive until the
// finish call.
TEST(progress_widget, close_asks_first_and_closes_only_when_the_task_ends)
{
    seam_guard guard;
    for (const auto& v : variants()) {
        if (!v.finish)
            continue;
        SCOPED_TRACE(v.name);
        QPointer<t_aqs_progress_widget> w = v.make();
        // SIGNAL() needs its text at compile time, so the first letter chooses between the two:
        // 'r' for report_abort(), otherwise task_abort().
        QSignalSpy abort(w.data(), v.abort_signal[0] == 'r' ? SIGNAL(report_abort()) : SIGNAL(task_abort()));
        QSignalSpy closed(w.data(), &t_aqs_widget::closed);
        w->show();
        auto* close_btn = child<QPushButton>(w, "close_btn");

        // Armed before the click, because the question is answered while the click is being
        // handled.
        t_aqs_msg_box::set_next_answer(msg_answer::cancel);
        QTest::mouseClick(close_btn, Qt::LeftButton);
        const msg_box_record asked = t_aqs_msg_box::last_answered();
        EXPECT_EQ(asked.title, "Prompt");
        EXPECT_EQ(asked.text, v.question);
        EXPECT_EQ(asked.icon, msg_icon_question);
        EXPECT_EQ(asked.buttons, 2);
        EXPECT_EQ(abort.count(), 0);
        EXPECT_TRUE(w->isVisible());

        // Closing the question with its own close button is not an abort either.
        t_aqs_msg_box::set_next_answer(msg_answer::close);
        QTest::mouseClick(close_btn, Qt::LeftButton);
        EXPECT_EQ(abort.count(), 0);

        t_aqs_msg_box::set_next_answer(msg_answer::ok);
        QTest::mouseClick(close_btn, Qt::LeftButton);
        // OK only requests the abort. The dialog stays open until the worker reports its end
        // through the finish slot.
        EXPECT_EQ(abort.count(), 1);
        EXPECT_TRUE(w->isVisible());

        // A close from outside before the end only asks again.
        t_aqs_msg_box::set_next_answer(msg_answer::cancel);
        // close() returns false when the dialog refuses the close event.
        EXPECT_FALSE(w->close());
        EXPECT_EQ(t_aqs_msg_box::last_answered().text, v.question);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(closed.count(), 0);

        v.finish(w);
        // The dialog can still be read here, since its deletion is only posted and takes place in
        // run_deferred_deletes() below.
        EXPECT_TRUE(w->finished());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(closed.count(), 1);
        run_deferred_deletes();
        EXPECT_TRUE(w.isNull());
    }
}

TEST(progress_widget, plain_dialog_has_no_abort_question)
{
    seam_guard guard;
    task_progress_widget w;
    // The dialog lives on the stack, so it must not delete itself if it is closed.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy abort(&w, &task_progress_widget::task_abort);
    w.show();
    // OK is the answer that would cause an abort, so a question raised by mistake would both use
    // it up and raise the signal count.
    t_aqs_msg_box::set_next_answer(msg_answer::ok);
    QTest::mouseClick(child<QPushButton>(&w, "close_btn"), Qt::LeftButton);
    // Nothing asked: the armed answer is still waiting.
    EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::ok);
    EXPECT_EQ(abort.count(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST(progress_widget, finish_slot_runs_through_a_queued_connection)
{
    // The task worker lives in another thread: its finish signal reaches the
    // dialog queued, carrying std::string / std::wstring values.
    QPointer<delete_data_progress_widget> del = new delete_data_progress_widget(true);
    QPointer<report_progress_widget> rep = new report_progress_widget;
    del->show();
    rep->show();
    // Returns false if no slot matches the name and argument types. A queued call also copies its
    // arguments, which needs std::string and std::wstring registered as meta types; the test
    // program's main() does that.
    ASSERT_TRUE(QMetaObject::invokeMethod(del, "delete_data_finish", Qt::QueuedConnection, Q_ARG(bool, true),
                                          Q_ARG(std::string, "info"), Q_ARG(bool, true)));
    ASSERT_TRUE(QMetaObject::invokeMethod(rep, "gen_report_finish", Qt::QueuedConnection,
                                          Q_ARG(std::wstring, L"/reports"), Q_ARG(bool, true),
                                          Q_ARG(std::wstring, L"")));
    // The call is only posted so far; a slot run directly would already have hidden the dialog.
    EXPECT_TRUE(del->isVisible());
    QCoreApplication::processEvents();
    // A dialog already deleted and one merely hidden are both accepted here; the null checks after
    // run_deferred_deletes() settle that it is gone.
    EXPECT_TRUE(del.isNull() || !del->isVisible());
    EXPECT_TRUE(rep.isNull() || !rep->isVisible());
    run_deferred_deletes();
    EXPECT_TRUE(del.isNull());
    EXPECT_TRUE(rep.isNull());
}
