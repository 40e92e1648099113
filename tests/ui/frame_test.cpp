#include "tests/ui/ui_test_support.h"
#include "ui/t_aqs_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Drives the frame with explicit screen positions, as the window system
// reports them: the press position is local, dragging follows the cursor.
void send_mouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A form that refuses to close while it holds no value, as the path forms do.
class refusing_form : public t_aqs_widget {
public:
    bool allow = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (allow)
            event->accept();
        else
            event->ignore();
    }
};

} // namespace

TEST(frame, dragging_the_title_bar_moves_the_window)
{
    struct drag_case { int press_y; bool moves; };
    const drag_case cases[] = {{0, true}, {10, true}, {39, true}, {40, false}, {80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press_y);
        t_aqs_widget w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setGeometry(100, 100, 300, 200);
        w.show();
        const QPoint start = w.pos();

        const QPoint grab(50, c.press_y);
        send_mouse(&w, QEvent::MouseButtonPress, grab, start + grab, Qt::LeftButton);
        send_mouse(&w, QEvent::MouseMove, grab, start + grab + QPoint(30, 20), Qt::LeftButton);
        const QPoint expected = c.moves ? start + QPoint(30, 20) : start;
        EXPECT_EQ(w.pos(), expected);
        send_mouse(&w, QEvent::MouseMove, grab, start + grab + QPoint(35, 25), Qt::LeftButton);
        EXPECT_EQ(w.pos(), c.moves ? expected + QPoint(5, 5) : start);

        send_mouse(&w, QEvent::MouseButtonRelease, grab, start + grab + QPoint(35, 25), Qt::NoButton);
        const QPoint released = w.pos();
        send_mouse(&w, QEvent::MouseMove, grab, start + QPoint(300, 300), Qt::NoButton);
        EXPECT_EQ(w.pos(), released);
    }
}

TEST(frame, first_show_centres_over_the_owner_unless_placed)
{
    QWidget owner;
    owner.setGeometry(200, 150, 600, 400);
    owner.show();
    auto* over_owner = new t_aqs_widget(&owner);
    over_owner->resize(300, 100);
    over_owner->show();
    EXPECT_EQ(over_owner->frameGeometry().center(), owner.frameGeometry().center());

    t_aqs_widget alone;
    alone.setAttribute(Qt::WA_DeleteOnClose, false);
    alone.resize(200, 100);
    alone.show();
    EXPECT_EQ(alone.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

    // Dragged away, hidden and shown again: it stays where the user put it.
    alone.move(10, 20);
    alone.hide();
    alone.show();
    EXPECT_EQ(alone.pos(), QPoint(10, 20));

    auto* placed = new t_aqs_widget(&owner);
    placed->setGeometry(5, 6, 100, 50);
    placed->show();
    EXPECT_EQ(placed->pos(), QPoint(5, 6));
}

TEST(frame, closed_is_emitted_once_for_an_accepted_close)
{
    QPointer<refusing_form> form = new refusing_form;
    QSignalSpy closed(form.data(), &t_aqs_widget::closed);
    form->show();

    EXPECT_FALSE(form->close());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form->isVisible());

    form->allow = true;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(closed.count(), 1);
    run_deferred_deletes();
    EXPECT_TRUE(form.isNull());
}

TEST(frame, a_flow_continues_when_the_form_closes)
{
    // Show-and-wait as the report flow uses it: the next step is connected to
    // closed() and runs only after the form has gone.
    QObject owner;
    int next_step_runs = 0;
    auto* form = new refusing_form;
    QObject::connect(form, &t_aqs_widget::closed, &owner, [&] { ++next_step_runs; });
    form->show();
    form->close();
    EXPECT_EQ(next_step_runs, 0);
    form->allow = true;
    form->close();
    EXPECT_EQ(next_step_runs, 1);
    run_deferred_deletes();
}
