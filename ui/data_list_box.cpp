/*
 * Chooses the wording of the deletion questions and builds the message boxes around it. A
 * deletion_subject carries the facts; its whole, with_files, count and folder fields select the
 * text, and filled() puts the names in. make_deletion_question() hands its box back unshown so
 * that the caller can connect the answers first, whereas the warning and the finish notice are
 * shown at once and need no answer.
 */
#include "ui/data_list_box.h"

#include "ui/t_aqs_msg_box.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

QString translated(const char* text)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks below, which merely register
    // the texts for translation. If the two differ, the lookup finds nothing and the English text
    // appears.
    return QCoreApplication::translate("deletion_question", text);
}

// Fills the placeholders by position, and the position of the folder depends on the count. For one
// recording, %1 is the data set and %2 the folder; for three, %1 is the data set, %2 is "3" and %3
// the folder. A text and its count must therefore be chosen together, as question_text() does.
QString filled(const char* text, const deletion_subject& s)
{
    // One pass, so that a "%2" inside a data-set name or a folder stays as
    // it is. The texts for one recording have no count.
    const QString t = translated(text);
    // The folder is passed just for a Delete; the Remove texts say that the files stay and have no
    // placeholder for it.
    const bool folder = s.with_files && !s.folder.isEmpty();
    if (s.count == 1)
        return folder ? t.arg(s.data_set, s.folder) : t.arg(s.data_set);
    return folder ? t.arg(s.data_set, QString::number(s.count), s.folder)
                  : t.arg(s.data_set, QString::number(s.count));
}

// Counted texts come in a form for one recording and one for more, so that
// neither language reads "1 recordings". A Delete names the folder the
// recordings' folders go from and says that the rest of it stays.
QString question_text(const deletion_subject& s)
{
    // Any count but 1 takes the plural form, 0 included. filled() makes the same test, and the two
    // must agree, or the count would land where the folder belongs.
    const bool one = s.count == 1;
    if (s.whole && s.with_files)
        return filled(one ? QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete the data set \"%1\" with its recording and its files? "
                                              "Other files in the folder %2 are kept. This cannot be undone.")
                          : QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete the data set \"%1\" with its %2 recordings and their "
                                              "files? Other files in the folder %3 are kept. This cannot be "
                                              "undone."),
                      s);
    if (s.whole)
        return filled(one ? QT_TRANSLATE_NOOP("deletion_question",
                                              "Remove the data set \"%1\" with its recording from the list? The "
                                              "files stay on disk.")
                          : QT_TRANSLATE_NOOP("deletion_question",
                                              "Remove the data set \"%1\" with its %2 recordings from the list? "
                                              "The files stay on disk."),
                      s);
    // The branches run from the most specific case to the least: whole data sets were handled
    // above, so from here on single recordings are meant, and a missing folder falls through to
    // the shorter Delete text.
    if (s.with_files && !s.folder.isEmpty())
        return filled(one ? QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete 1 recording of \"%1\" with its files? Other files in the "
                                              "folder %2 are kept. This cannot be undone.")
                          : QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete %2 recordings of \"%1\" with their files? Other files in "
                                              "the folder %3 are kept. This cannot be undone."),
                      s);
    if (s.with_files)
        return filled(one ? QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete 1 recording of \"%1\" with its files? This cannot be undone.")
                          : QT_TRANSLATE_NOOP("deletion_question",
                                              "Delete %2 recordings of \"%1\" with their files? This cannot be "
                                              "undone."),
                      s);
    return filled(one ? QT_TRANSLATE_NOOP("deletion_question",
                                          "Remove 1 recording of \"%1\" from the list? Its files stay on disk.")
                      : QT_TRANSLATE_NOOP("deletion_question",
                                          "Remove %2 recordings of \"%1\" from the list? Their files stay on disk."),
                  s);
}

// Depends on whole and with_files alone, so show_deletion_finish() can reuse it with a subject
// whose count and folder were never filled in.
QString question_title(const deletion_subject& s)
{
    if (s.whole)
        return s.with_files ? translated(QT_TRANSLATE_NOOP("deletion_question", "Deleting a data set"))
                            : translated(QT_TRANSLATE_NOOP("deletion_question", "Removing a data set"));
    return s.with_files ? translated(QT_TRANSLATE_NOOP("deletion_question", "Deleting recordings"))
                        : translated(QT_TRANSLATE_NOOP("deletion_question", "Removing recordings"));
}

} // namespace

void show_data_list_warning(QWidget* owner, const QString& title, const QString& text)
{
    // Owned by the window it blocks, so that it opens centred over it.
    show_msg_box(owner ? owner->window() : nullptr, title, text, msg_icon_warning);
}

t_aqs_msg_box* make_deletion_question(QWidget* owner, const deletion_subject& subject)
{
    auto* box = new t_aqs_msg_box(owner ? owner->window() : nullptr, question_title(subject),
                                  question_text(subject), msg_icon_warning, 2);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

void show_deletion_finish(QWidget* owner, const deletion_subject& subject, bool success, const QString& text)
{
    // Silence is kept for a success with nothing to tell. A failure goes on even when its text is
    // empty, so the user still gets a warning box.
    if (success && text.isEmpty())
        return;
    const QString title =
        success ? question_title(subject) : QCoreApplication::translate("deletion_question", "Warning");
    auto* box = new t_aqs_msg_box(owner ? owner->window() : nullptr, title, text,
                                  success ? msg_icon_info : msg_icon_warning, 1);
    box->setObjectName(QStringLiteral("deletion_finish_box"));
    box->setWindowModality(Qt::WindowModal);
    box->show();
}
