/*
 * Builds the child widgets shared by the frameless windows: a title bar, a close button and
 * fixed-size push buttons. make_title_bar gets its close button from make_close_button, and no
 * clicks are connected here, so the caller wires the buttons it receives.
 */
#include "ui/frame_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

title_bar_parts make_title_bar(QWidget* parent, const QString& title, const char* bar_style,
                               const char* label_style, bool with_close)
{
    title_bar_parts parts;
    parts.bar = new QWidget(parent);
    parts.bar->setObjectName(QStringLiteral("title_bar"));
    parts.bar->setFixedHeight(k_title_bar_height);
    parts.bar->setStyleSheet(QString::fromLatin1(bar_style));

    parts.label = new QLabel(title, parts.bar);
    parts.label->setObjectName(QStringLiteral("title_label"));
    parts.label->setStyleSheet(QString::fromLatin1(label_style));

    auto* row = new QHBoxLayout(parts.bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(20);
    row->addWidget(parts.label);
    row->addStretch();
    // Without a close button parts.close keeps its null default, so a caller that passes false
    // must not connect to it.
    if (with_close) {
        parts.close = make_close_button(parts.bar);
        row->addWidget(parts.close);
    }
    row->addSpacing(20);
    return parts;
}

QPushButton* make_close_button(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("close_btn"));
    button->setFixedSize(24, 24);
    // Neither Tab nor a click moves the focus here, so the keys stay with the widget that had
    // them.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromLatin1(k_style_close_button));
    return button;
}

QPushButton* make_push_button(QWidget* parent, const QString& text, QSize size, const char* style)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromLatin1(style));
    return button;
}
