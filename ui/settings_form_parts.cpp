#include "ui/settings_form_parts.h"

#include "ui/t_aqs_msg_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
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

QHBoxLayout* make_form_button_row(QPushButton* ok, QPushButton* cancel, int right_margin)
{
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
