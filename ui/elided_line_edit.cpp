/*
 * Draws a cut text in place of the full one without changing the content. shown_text() measures
 * against text_rect(), and both the painting and the tooltip go by its result, so they agree on
 * when the text is too long. The tooltip is renewed when the text or the size changes.
 */
#include "ui/elided_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

elided_line_edit::elided_line_edit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &elided_line_edit::update_tooltip);
}

// The area left for text: a contents rectangle 100 px wide without text margins leaves 96.
QRect elided_line_edit::text_rect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins());
    // QLineEdit keeps a 2-px margin on either side of its text.
    return r.adjusted(2, 0, -2, 0);
}

QString elided_line_edit::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, text_rect().width());
}

void elided_line_edit::update_tooltip()
{
    // An empty tooltip shows nothing, so a text that fits has none.
    setToolTip(shown_text() != text() ? text() : QString());
}

void elided_line_edit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    update_tooltip();
}

void elided_line_edit::paintEvent(QPaintEvent* event)
{
    const QString shown = shown_text();
    if (hasFocus() || shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The frame as the line edit draws it, then the cut text in its place.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(text_rect(), int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}
