/*
 * Builds the parts that forms share and gives a form its keyboard handling. make_form_button_row()
 * hangs a form_keys filter on the window of the Confirm button; the filter clicks the buttons
 * instead of calling the form's slots, so a key and a mouse click take the same path.
 */
#include "ui/settings_form_parts.h"

#include "ui/t_aqs_msg_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QPushButton>

QComboBox* make_form_combo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setStyleSheet(QString::fromLatin1(k_style_combo));
    auto* list = new QListView(combo);
    list->setStyleSheet(QString::fromLatin1(k_style_combo_list));
    combo->setView(list);
    return combo;
}

void show_form_warning(QWidget* form, const QString& title, const QString& text)
{
    show_msg_box(form, title, text, msg_icon_warning);
}

namespace {

// Enter and Escape that reach the form (no field of it used them: a text
// box keeps its Enter for a new line) press its buttons: Enter Confirm,
// Escape Cancel, else the title bar's close button, else a plain close.
class form_keys : public QObject {
public:
    // A child of the form, so it is deleted with it. The buttons are held by QPointer, which turns
    // null if one is deleted earlier; `cancel` may be null from the start.
    form_keys(QWidget* form, QPushButton* ok, QPushButton* cancel)
        : QObject(form), form_(form), ok_(ok), cancel_(cancel)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Enter key of the number pad carries KeypadModifier, so that one is let through;
        // combinations such as Ctrl+Enter are left to others.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (ok_ && ok_->isVisible() && ok_->isEnabled())
                ok_->click();
            // Swallowed even when Confirm is hidden or disabled, so Enter then does nothing.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (cancel_ && cancel_->isVisible() && cancel_->isEnabled())
                cancel_->click();
            else if (auto* close = form_->findChild<QPushButton*>(QStringLiteral("close_btn")))
                close->click();
            else
                form_->close();
            return true;
        }
        return false;
    }

private:
    QWidget* form_;
    QPointer<QPushButton> ok_;
    QPointer<QPushButton> cancel_;
};

} // namespace

QHBoxLayout* make_form_button_row(QPushButton* ok, QPushButton* cancel, int right_margin)
{
    // For a button without a parent, window() would be the button itself and the filter would
    // watch the wrong widget.
    if (QWidget* form = ok->window())
        new form_keys(form, ok, cancel);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    ok->setObjectName(QStringLiteral("ok_btn"));
    row->addWidget(ok);
    if (cancel) {
        row->addSpacing(12);
        cancel->setObjectName(QStringLiteral("cancel_btn"));
        row->addWidget(cancel);
    }
    row->addSpacing(right_margin);
    return row;
}
