// The program's one message box: title bar, one of four icons, the text and
// "Confirm", "Confirm" and "Cancel", or "Save", "Discard" and "Cancel". It
// never blocks: the caller sets the modality, connects msg_ok / msg_discard /
// msg_cancle / msg_close and shows it; the box
// deletes itself when it closes. Closing by the title-bar button (or Escape)
// emits only msg_close(). GUI thread only.
//
// Test seam: while set_next_answer() holds an answer, the next box that is
// shown does not appear; it records itself (last_answered()), takes the
// answer (the seam is then clear again) and emits it at once, exactly as if
// the button had been pressed. Nothing else in the program sets it, except
// the entry's documented test hook.
#pragma once

#include "ui/t_aqs_widget.h"

#include <QString>

// A plain enum on purpose: lupdate 5.15 loses the class context of the tr()
// calls that follow an enum with an underlying type.
enum msg_icon {
    msg_icon_info = 0,
    msg_icon_warning = 1,
    msg_icon_question = 2,
    msg_icon_critical = 3,
};

enum class msg_answer { none, ok, discard, cancel, close };

// The three-button form: "Save" (msg_ok), "Discard" (msg_discard), "Cancel".
constexpr int k_msg_save_discard_cancel = 3;

struct msg_box_record {
    QString title;
    QString text;
    int icon = -1;
    int buttons = 0;
    QString details;
    msg_answer answer = msg_answer::none;
};

class QPlainTextEdit;
class QPushButton;

class t_aqs_msg_box : public t_aqs_widget {
    Q_OBJECT
public:
    // `icon`: a msg_icon value (no icon for others). `buttons`: 1 for
    // "Confirm" only, k_msg_save_discard_cancel for "Save", "Discard" and
    // "Cancel", any other value for "Confirm" and "Cancel".
    t_aqs_msg_box(QWidget* parent, const QString& title, const QString& text, int icon, int buttons);

    // Adds a "Details" button that shows `details` (names, one a line)
    // under the text; an empty text leaves the box without it.
    void set_details(const QString& details);

    static void set_next_answer(msg_answer answer);
    static msg_answer next_answer();
    static msg_box_record last_answered();

    void setVisible(bool visible) override;

signals:
    void msg_ok();
    void msg_discard();
    void msg_cancle();
    void msg_close();

public slots:
    void on_ok_clicked();
    void on_discard_clicked();
    void on_cancle_clicked();
    void on_close_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_details(bool on);

    QString title_;
    QString text_;
    QString details_text_;
    QPushButton* details_btn_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    int icon_;
    int buttons_;
    int height_without_details_ = 0;
};

// Tells something in a window-modal box over `parent` with "Confirm" only,
// shown at once; for boxes whose answer nobody waits for.
void show_msg_box(QWidget* parent, const QString& title, const QString& text, int icon);
