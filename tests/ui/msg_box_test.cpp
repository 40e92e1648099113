/*
 * Builds message boxes, drives them with simulated clicks and keys or a preset answer, and checks
 * what they show, emit and destroy. The tests that count signals attach their spies first, then
 * show the box, act, count, and only then run the deferred deletes. That order matters because a
 * box has WA_DeleteOnClose and no longer exists once those deletes have run. The preset answer and
 * the record of the last answered box are static state of the box class, so an answer is set
 * before the box it is meant for is shown.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/t_aqs_msg_box.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <vector>

namespace {

// The commonest colour of an image where `mask` is opaque (an icon's fill).
QRgb main_colour(const QImage& image, const QImage& mask)
{
    // Ordered by colour value, so a tie below goes to the numerically smallest colour and the
    // result does not vary between runs.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The mask is read at the image's coordinates and must be at least as large. Demanding
            // an alpha of 255 leaves out the smoothed edges, where the icon is blended with its
            // background. Forcing the alpha bits on the next line makes colours that differ only
            // in alpha count as one.
            if (qAlpha(mask.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y) | 0xff000000u];
        }
    // Stays 0 when the mask has no opaque pixel. No counted colour can be 0, since each has its
    // alpha bits set.
    QRgb best = 0;
    int most = 0;
    for (const auto& c : counts)
        if (c.second > most) {
            most = c.second;
            best = c.first;
        }
    return best;
}

// Records the four answer signals of one box. A QSignalSpy counts only what is emitted after it is
// built, so this must exist before the box is shown or clicked. The counts belong to the spies and
// can still be read after the box is deleted.
struct spies {
    explicit spies(t_aqs_msg_box* box)
        : ok(box, &t_aqs_msg_box::msg_ok)
        , discard(box, &t_aqs_msg_box::msg_discard)
        , cancel(box, &t_aqs_msg_box::msg_cancle)
        , close(box, &t_aqs_msg_box::msg_close)
    {
    }
    QSignalSpy ok;
    QSignalSpy discard;
    QSignalSpy cancel;
    QSignalSpy close;
    // Compares totals since construction, not since the previous call. Non-fatal checks let one
    // wrong answer report both the signal that is missing and the one that came instead.
    void expect(int n_ok, int n_cancel, int n_close, int n_discard = 0) const
    {
        EXPECT_EQ(ok.count(), n_ok);
        EXPECT_EQ(discard.count(), n_discard);
        EXPECT_EQ(cancel.count(), n_cancel);
        EXPECT_EQ(close.count(), n_close);
    }
};

} // namespace

TEST(msg_box, builds_its_buttons_icon_and_texts)
{
    struct button_case { int buttons; const char* ok_text; bool has_discard, has_cancel; };
    // Only 1 leaves out Cancel, and only 3 adds Discard and renames the first button to Save. The
    // values 0 and 4 give the same buttons as 2.
    const button_case button_cases[] = {{1, "Confirm", false, false}, {2, "Confirm", false, true},
                                        {0, "Confirm", false, true}, {3, "Save", true, true},
                                        {4, "Confirm", false, true}};
    for (const auto& c : button_cases) {
        SCOPED_TRACE(c.buttons);
        // On the stack despite WA_DeleteOnClose: the box is never closed here, so Qt does not
        // delete it and the end of the scope does.
        t_aqs_msg_box box(nullptr, "Warning", "The data save directory cannot be empty!", msg_icon_warning,
                          c.buttons);
        EXPECT_EQ(box.windowTitle(), "Warning");
        EXPECT_EQ(child<QLabel>(&box, "title_label")->text(), "Warning");
        EXPECT_EQ(child<QLabel>(&box, "text_label")->text(), "The data save directory cannot be empty!");
        EXPECT_GE(box.minimumWidth(), 450);
        EXPECT_GE(box.minimumHeight(), 200);
        EXPECT_TRUE(box.testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(box.windowIcon().isNull());

        auto* ok = child<QPushButton>(&box, "ok_btn");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), c.ok_text);
        EXPECT_EQ(ok->size(), QSize(88, 33));
        auto* discard = child<QPushButton>(&box, "discard_btn");
        // Compares presence with expectation, so a missing button and a surplus one both fail. It
        // also makes the null check below match the case.
        ASSERT_EQ(discard != nullptr, c.has_discard);
        if (discard) {
            EXPECT_EQ(discard->text(), "Discard");
        }
        EXPECT_EQ(ok->cursor().shape(), Qt::PointingHandCursor);
        auto* cancel = child<QPushButton>(&box, "cancel_btn");
        ASSERT_EQ(cancel != nullptr, c.has_cancel);
        if (cancel) {
            EXPECT_EQ(cancel->text(), "Cancel");
            EXPECT_EQ(cancel->size(), QSize(88, 33));
        }
        auto* close = child<QPushButton>(&box, "close_btn");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->size(), QSize(24, 24));
        // With NoFocus, neither Tab nor a click moves the keyboard focus to the corner button.
        EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
    }

    // The icon as drawn: the label shows its picture stretched to 48 x 48,
    // in the picture's own main colour, and each icon looks different.
    struct icon_case { int icon; const char* picture; };
    const icon_case icon_cases[] = {
        {0, ":/TAqsViewer/Resources/msg_info.svg"},
        {1, ":/TAqsViewer/Resources/msg_warn.svg"},
        {2, ":/TAqsViewer/Resources/msg_question.svg"},
        {3, ":/TAqsViewer/Resources/msg_critical.svg"},
        {4, nullptr},
        {-1, nullptr},
    };
    // Keeps each drawn icon so that a later one is compared with all before it: four pictures give
    // 0 + 1 + 2 + 3 = 6 comparisons.
    std::vector<QImage> drawn;
    for (const auto& c : icon_cases) {
        SCOPED_TRACE(c.icon);
        t_aqs_msg_box box(nullptr, "Prompt", "text", c.icon, 1);
        auto* icon = child<QLabel>(&box, "icon_label");
        ASSERT_EQ(icon != nullptr, c.picture != nullptr);
        // The icon values 4 and -1 have no label, so there is nothing to draw or compare.
        if (!icon)
            continue;
        EXPECT_EQ(icon->size(), QSize(48, 48));
        box.show();
        // Both images are brought to ARGB32, so that the masks have an alpha channel and the image
        // comparison below is not decided by differing formats.
        const QImage seen = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QImageReader reader(c.picture);
        // Must precede read(): the SVG is then rendered at 48 x 48 and matches the label pixel for
        // pixel.
        reader.setScaledSize(QSize(48, 48));
        const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << c.picture;
        ASSERT_EQ(seen.size(), picture.size());
        // The source picture is the mask for both sides. The grab also contains the label's
        // background, which could otherwise outnumber the icon's own colour.
        EXPECT_EQ(main_colour(seen, picture), main_colour(picture, picture));
        for (const QImage& other : drawn)
            EXPECT_NE(seen, other);
        drawn.push_back(seen);
    }
}

TEST(msg_box, each_button_emits_only_its_signal_and_closes)
{
    seam_guard guard;
    struct press_case { const char* button; int buttons, ok, cancel, close, discard; };
    // After the button name and the button count come the expected counts in the order expect()
    // takes them. The row for discard_btn, for example, wants 0, 0, 0 and 1.
    const press_case cases[] = {
        {"ok_btn", 2, 1, 0, 0, 0},     {"cancel_btn", 2, 0, 1, 0, 0}, {"close_btn", 2, 0, 0, 1, 0},
        {"ok_btn", 3, 1, 0, 0, 0},     {"discard_btn", 3, 0, 0, 0, 1}, {"cancel_btn", 3, 0, 1, 0, 0},
        {"close_btn", 3, 0, 0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " of " + std::to_string(c.buttons));
        // The QPointer turns null when the box is destroyed, which is how the deletion is observed
        // at the end of the loop.
        QPointer<t_aqs_msg_box> box =
            new t_aqs_msg_box(nullptr, "Prompt", "Delete?", msg_icon_question, c.buttons);
        spies s(box);
        // Differs from msg_close: closed is expected once for whichever button is pressed,
        // msg_close only for the corner button.
        QSignalSpy closed(box.data(), &t_aqs_widget::closed);
        box->show();
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(child<QPushButton>(box, c.button), Qt::LeftButton);
        s.expect(c.ok, c.cancel, c.close, c.discard);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(box->isVisible());
        // Closing only schedules the deletion, so the visibility check above still has a live
        // object. Without this call the box would outlast the case.
        run_deferred_deletes();
        EXPECT_TRUE(box.isNull());
    }
}

TEST(msg_box, return_confirms_and_escape_closes)
{
    seam_guard guard;
    struct key_case { Qt::Key key; int ok, close; };
    // Escape counts as closing the box, not as cancelling it: msg_cancle stays at 0 for both keys.
    for (const auto& c : {key_case{Qt::Key_Return, 1, 0}, key_case{Qt::Key_Escape, 0, 1}}) {
        auto* box = new t_aqs_msg_box(nullptr, "Prompt", "text", msg_icon_info, 1);
        spies s(box);
        box->show();
        // Sent to the box itself, so the result does not depend on which child has the focus.
        QTest::keyClick(box, c.key);
        s.expect(c.ok, 0, c.close);
        run_deferred_deletes();
    }
}

TEST(msg_box, seam_answers_the_next_shown_box_once)
{
    seam_guard guard;
    struct seam_case { msg_answer answer; int ok, cancel, close, discard; };
    // The box below has two buttons and therefore no Discard, yet the discard answer must still
    // emit msg_discard: a preset answer does not need its button to exist.
    const seam_case cases[] = {{msg_answer::ok, 1, 0, 0, 0}, {msg_answer::cancel, 0, 1, 0, 0},
                               {msg_answer::close, 0, 0, 1, 0}, {msg_answer::discard, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        t_aqs_msg_box::set_next_answer(c.answer);
        QPointer<t_aqs_msg_box> box = new t_aqs_msg_box(nullptr, "Report generation", "Done", msg_icon_info, 2);
        spies s(box);
        box->show();
        // Nothing was clicked: show() alone has used up the answer, emitted the signal and hidden
        // the box.
        s.expect(c.ok, c.cancel, c.close, c.discard);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(t_aqs_msg_box::next_answer(), msg_answer::none);
        // Read from the class rather than from the box, and copied before the next case replaces
        // it.
        const msg_box_record r = t_aqs_msg_box::last_answered();
        EXPECT_EQ(r.title, "Report generation");
        EXPECT_EQ(r.text, "Done");
        EXPECT_EQ(r.icon, msg_icon_info);
        EXPECT_EQ(r.buttons, 2);
        EXPECT_EQ(r.answer, c.answer);
        run_deferred_deletes();
        EXPECT_TRUE(box.isNull());
    }

    // Once used, the seam is clear: the next box really appears and waits.
    auto* box = new t_aqs_msg_box(nullptr, "Prompt", "waits", msg_icon_info, 1);
    spies s(box);
    box->show();
    EXPECT_TRUE(box->isVisible());
    s.expect(0, 0, 0);
    // This box has no preset answer and would stay open, so it is confirmed by hand before the
    // deferred deletes run.
    box->on_ok_clicked();
    run_deferred_deletes();
}

TEST(msg_box, opened_details_sit_between_the_text_and_the_buttons_in_both_languages)
{
    QStringList names;
    // Pads the number to three digits, so 7 becomes rec_007. The list runs from rec_000 to
    // rec_039, the 40 folders named in the message.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("rec_%1: already catalogued").arg(i, 3, 10, QLatin1Char('0'));
    for (const QString& suffix : k_screenshot_languages) {
        SCOPED_TRACE(suffix.toStdString());
        // Set up before the box is constructed, so that the box takes its texts in this language.
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        auto* box = new t_aqs_msg_box(nullptr, "Local data import",
                                      "12 recordings were imported. 40 folders were skipped.", msg_icon_info, 1);
        box->set_details(names.join('\n'));
        box->show();
        // Lets the pending layout work finish, as the height taken next is the reference for the
        // closed state.
        QApplication::processEvents();
        const int closed_height = box->height();
        QTest::mouseClick(child<QPushButton>(box, "details_btn"), Qt::LeftButton);
        QApplication::processEvents();
        auto* details = child<QWidget>(box, "details_text");
        ASSERT_TRUE(details->isVisible());
        // The three rectangles are taken in the box's coordinates, since positions relative to
        // different parents could not be compared.
        const QRect text = rect_in(child<QLabel>(box, "text_label"), box);
        const QRect shown = rect_in(details, box);
        const QRect ok = rect_in(child<QPushButton>(box, "ok_btn"), box);
        EXPECT_GE(shown.height(), 120);
        EXPECT_LE(text.bottom(), shown.top());
        EXPECT_LT(shown.bottom(), ok.top());
        EXPECT_TRUE(box->rect().contains(ok));
        EXPECT_TRUE(box->rect().contains(shown));
        // The same button folds the details away again. The widget is hidden, not deleted, so the
        // pointer remains usable, and the box must return to its earlier height exactly.
        QTest::mouseClick(child<QPushButton>(box, "details_btn"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(details->isVisible());
        EXPECT_EQ(box->height(), closed_height);
        box->close();
        run_deferred_deletes();
    }
}
