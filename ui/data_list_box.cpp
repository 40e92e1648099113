#include "ui/data_list_box.h"

#include "ui/t_aqs_msg_box.h"

#include <QWidget>

void show_data_list_warning(QWidget* owner, const QString& title, const QString& text)
{
    // Owned by the window it blocks, so that it opens centred over it.
    auto* box = new t_aqs_msg_box(owner ? owner->window() : nullptr, title, text, msg_icon_warning, 1);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}
