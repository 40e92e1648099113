/*
 * Shows the data sets as a list and offers rename, remove, delete and opening the folder from a
 * context menu. Row i of the list stands for data_sets_[i]; reload() rebuilds both together, and
 * the slots check the row against the vector before they use it. Rename and delete are answered
 * later from a box or form, so they store the row together with the data set's id and look the id
 * up again if the row has moved. Opening a data set is announced by data_list_widget_clicked,
 * which also follows a rename of the opened one.
 */
#include "ui/data_list_widget.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "platform/folder_opener.h"
#include "tasks/data_deletion.h"
#include "tasks/data_set_rename.h"
#include "ui/data_list_box.h"
#include "ui/data_rename_wodget.h"
#include "ui/frame_parts.h"
#include "ui/t_aqs_msg_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

data_list_widget::data_list_widget(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background:white;"));
    setMaximumWidth(260);
    setAcceptDrops(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("data_list"));
    list_->setIconSize(QSize(40, 40));
    list_->setStyleSheet(QStringLiteral(
        "QListWidget{color:black;font:20px;background:transparent;border:none;outline:0px;}"
        "QListWidget::item{color:black;}QListWidget::item:selected{background:#E5F3FF;}"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{ background: white; width:16px ;margin-top:20px;margin-bottom:20px;}"
        "QScrollBar::handle:vertical{width:16px;background:#E6E6E6;min-height:40px}"
        "QScrollBar::sub-line:vertical{width:16px;height:16px;subcontrol-position:top;subcontrol-origin:margin;"
        "border-image: url(:/TAqsViewer/Resources/up0.png);}"
        "QScrollBar::add-line:vertical{width:16px;height:16px;subcontrol-position:bottom;subcontrol-origin:"
        "margin;border-image: url(:/TAqsViewer/Resources/down0.png);}"));
    // Context-menu events reach the list through its viewport.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // itemClicked comes from the mouse and not from a changed selection, so the setCurrentRow() in
    // reload() does not open a data set by itself.
    connect(list_, &QListWidget::itemClicked, this, &data_list_widget::list_widget_item_clicked);

    // The menu has no parent widget, so the unique_ptr is its sole owner. It is built once and
    // reused for each request.
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("data_list_menu"));
    // The slots take a bool because triggered() sends the checked flag; they leave it unnamed and
    // unused. The object names give the actions an identity that does not depend on the translated
    // text.
    auto add_action = [this](const QString& text, const char* name, void (data_list_widget::*slot)(bool)) {
        QAction* action = menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    add_action(tr("Rename"), "rename_action", &data_list_widget::list_widget_rename);
    add_action(tr("Remove from list"), "remove_action", &data_list_widget::list_widget_del_from_list);
    add_action(tr("Delete"), "delete_action", &data_list_widget::list_widget_del);
    add_action(tr("Open folder location"), "explorer_action", &data_list_widget::list_widget_exporer_folder);
    menu_->addSeparator();
    QAction* refresh = menu_->addAction(tr("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh_action"));
    refresh->setShortcut(QKeySequence::Refresh);
    // Refresh is passed on as a signal instead of calling reload() here, which leaves it to the
    // receiver what else is read again.
    connect(refresh, &QAction::triggered, this, &data_list_widget::refresh_requested);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/TAqsViewer/Resources/dataset.png"))
                        .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon->setStyleSheet(QStringLiteral("padding-top:12px;"));
    header->addWidget(icon);
    auto* title = new QLabel(tr("Datasets"), this);
    title->setStyleSheet(QStringLiteral("font:24px;padding-top:12px"));
    header->addWidget(title);
    header->addStretch();
    import_btn_ = make_push_button(this, tr("Import"), k_dialog_button_size, k_style_push_button);
    import_btn_->setObjectName(QStringLiteral("import_data_btn"));
    connect(import_btn_, &QPushButton::clicked, this, &data_list_widget::on_import_data_btn_clicked);
    header->addWidget(import_btn_);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->addLayout(header);
    page->addSpacing(4);
    page->addWidget(list_);

    // Comes last because it works on list_, which must be complete by then.
    reload();
}

data_list_widget::~data_list_widget() = default;

// Reads the data sets again and restores the selection by id, not by row: if B was current in row
// 1 and a new data set now sorts before it, B is found and selected in row 2. If its id is gone,
// nothing is selected. opened_id_ is left as it is.
void data_list_widget::reload()
{
    const int current = list_->currentRow();
    const std::string current_id = current >= 0 && static_cast<std::size_t>(current) < data_sets_.size()
                                       ? data_sets_[static_cast<std::size_t>(current)].id
                                       : std::string();
    // Clearing the list moves the current item; no click is sent for that.
    const QSignalBlocker quiet(list_);
    // takeItem() hands the item over to the caller, so it has to be deleted here. Taking row 0
    // until the list is empty avoids an index that shifts as items go.
    while (list_->count() > 0)
        delete list_->takeItem(0);
    list_data_sets(data_sets_);
    const QIcon folder_icon(QPixmap(QStringLiteral(":/TAqsViewer/Resources/folder.png"))
                                .scaled(36, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (const import_data_info& s : data_sets_) {
        const QString name = QString::fromStdWString(s.name);
        auto* item = new QListWidgetItem(folder_icon, name);
        item->setToolTip(name);
        list_->addItem(item);
    }
    const int row = current_id.empty() ? -1 : row_of(current_id);
    if (row >= 0)
        list_->setCurrentRow(row);
    else
        list_->setCurrentItem(nullptr);
}

void data_list_widget::clear_current_item()
{
    list_->setCurrentItem(nullptr);
    list_->clearSelection();
}

// Repeats what a click on the current row does. Without a current row the item is null and the
// slot returns without a signal.
void data_list_widget::click_current_row()
{
    list_widget_item_clicked(list_->currentItem());
}

// Returns -1 for an id that is no longer listed, which the callers treat as "the data set is
// gone".
int data_list_widget::row_of(const std::string& id) const
{
    for (std::size_t i = 0; i < data_sets_.size(); ++i)
        if (data_sets_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void data_list_widget::list_widget_item_clicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const int row = list_->row(item);
    if (row < 0 || static_cast<std::size_t>(row) >= data_sets_.size())
        return;
    // The id is stored before the signal goes out, so a receiver that calls back into this widget
    // already meets the new opened data set.
    opened_id_ = data_sets_[static_cast<std::size_t>(row)].id;
    emit data_list_widget_clicked(data_sets_[static_cast<std::size_t>(row)]);
}

void data_list_widget::on_import_data_btn_clicked()
{
    emit import_data_btn_clicked();
}

void data_list_widget::list_widget_exporer_folder(bool)
{
    // The menu's slots work on the current row, and there may be none: currentRow() is then -1,
    // and the check against the vector's size covers a row that has no entry behind it.
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= data_sets_.size())
        return;
    const std::wstring& folder = data_sets_[static_cast<std::size_t>(row)].local_root;
    log_printf("list_widget_exporer_folder %s", utf8_from_wide(folder).c_str());
    open_folder(normalise_separators(folder));
}

// Rename.

void data_list_widget::list_widget_rename(bool)
{
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= data_sets_.size())
        return;
    // The form answers through a signal after this function has returned, and the list may be
    // rebuilt until then. The row is the quick guess and the id the proof that it still names the
    // same data set.
    rename_row_ = row;
    rename_id_ = data_sets_[static_cast<std::size_t>(row)].id;
    const import_data_info& data_set = data_sets_[static_cast<std::size_t>(row)];
    auto* form = new data_rename_wodget(QString::fromStdWString(data_set.name), window());
    if (folder_chosen_by_inspector(data_set))
        form->show_folder_note(QString::fromStdWString(data_set.local_root));
    form->setWindowModality(Qt::WindowModal);
    // Connected before show(), and the new name is the form's whole answer; which data set it
    // belongs to is known from rename_row_ and rename_id_ alone.
    connect(form, &data_rename_wodget::data_naw_name, this, &data_list_widget::data_naw_name);
    form->show();
}

void data_list_widget::data_naw_name(QString name)
{
    log_printf("data_list_widget::data_naw_name");
    // Takes the remembered row if it still holds the remembered id, else searches for the id. If
    // row 3 now holds another data set, the rename follows the id to its new row; if the id is
    // gone or the name is empty, nothing happens.
    int row = rename_row_;
    if (row < 0 || static_cast<std::size_t>(row) >= data_sets_.size() ||
        data_sets_[static_cast<std::size_t>(row)].id != rename_id_)
        row = row_of(rename_id_);
    if (row < 0 || name.isEmpty())
        return;

    const data_set_rename_result result =
        rename_data_set_and_folder(data_sets_[static_cast<std::size_t>(row)], name.toStdWString());
    // A refusal is shown to the user and ends the rename before the vector and the item are
    // touched, so the list goes on showing the old name.
    if (!result.refusal.isEmpty()) {
        show_data_list_warning(this, tr("Warning"), result.refusal);
        return;
    }
    const import_data_info& renamed = result.data_set;
    // The vector and the list item are changed in place and the list is not rebuilt, so the
    // selection and the scroll position stay.
    data_sets_[static_cast<std::size_t>(row)] = renamed;
    if (QListWidgetItem* item = list_->item(row)) {
        item->setText(name);
        item->setToolTip(name);
    }
    // The receivers of the opened data set hold its former name and possibly its former folder;
    // sending the signal again gives them the renamed one. A data set that is not open is renamed
    // without a signal.
    if (renamed.id == opened_id_)
        emit data_list_widget_clicked(renamed);
}

// Delete and remove.

void data_list_widget::ask_before_delete(bool with_files)
{
    const int row = list_->currentRow();
    if (row < 0 || !list_->item(row) || static_cast<std::size_t>(row) >= data_sets_.size())
        return;
    pending_delete_row_ = row;
    pending_delete_id_ = data_sets_[static_cast<std::size_t>(row)].id;
    const import_data_info& data_set = data_sets_[static_cast<std::size_t>(row)];
    deletion_subject subject;
    subject.data_set = QString::fromStdWString(data_set.name);
    subject.folder = QString::fromStdWString(data_set.local_root);
    // A failed count does not stop the question. The 0 set here replaces whatever the call may
    // have left in the field and leads to the plural wording.
    if (count_recordings(data_set.id, subject.count) != 0)
        subject.count = 0;
    subject.whole = true;
    subject.with_files = with_files;
    t_aqs_msg_box* box = make_deletion_question(this, subject);
    box->setObjectName(QStringLiteral("dataset_delete_box"));
    // The choice between deleting and removing is fixed by the slot connected now, so the answer
    // always matches the question that was shown.
    connect(box, &t_aqs_msg_box::msg_ok, this,
            with_files ? &data_list_widget::dataset_delete : &data_list_widget::dataset_delete_from_list);
    connect(box, &t_aqs_msg_box::msg_cancle, this, &data_list_widget::dataset_delete_cancle);
    // Closing the box counts as Cancel; both clear the pending row, and delete_pending() then has
    // nothing to act on.
    connect(box, &t_aqs_msg_box::msg_close, this, &data_list_widget::dataset_delete_cancle);
    box->show();
}

void data_list_widget::list_widget_del(bool)
{
    ask_before_delete(true);
}

void data_list_widget::list_widget_del_from_list(bool)
{
    ask_before_delete(false);
}

// Carries out the confirmed deletion. A negative pending row means that there is no open question,
// because it was cancelled or already handled.
void data_list_widget::delete_pending(bool with_files)
{
    if (pending_delete_row_ < 0)
        return;
    // The box has no modality: the list may have been reloaded meanwhile,
    // and the row must still name the data set the user confirmed.
    int row = pending_delete_row_;
    if (static_cast<std::size_t>(row) >= data_sets_.size() ||
        data_sets_[static_cast<std::size_t>(row)].id != pending_delete_id_)
        row = row_of(pending_delete_id_);
    // Cleared before the work starts, so a confirmation that arrives a second time returns at the
    // top instead of deleting again.
    pending_delete_row_ = -1;
    if (row < 0) {
        log_printf("dataset_delete gone:%s", pending_delete_id_.c_str());
        return;
    }
    // A copy and not a reference, since reload() refills data_sets_ and the name is still needed
    // afterwards for the log and the final notice.
    const import_data_info data_set = data_sets_[static_cast<std::size_t>(row)];
    const deletion_outcome outcome = delete_data_set(data_set, with_files);
    click_current_row();
    reload();
    log_printf("dataset_delete %s %d", utf8_from_wide(data_set.name).c_str(), outcome.success ? 0 : 1);
    // Count and folder stay unset: the finish box uses the subject for its title alone, and its
    // text comes from the outcome.
    deletion_subject subject;
    subject.data_set = QString::fromStdWString(data_set.name);
    subject.whole = true;
    subject.with_files = with_files;
    show_deletion_finish(this, subject, outcome.success, QString::fromStdString(outcome.text));
}

void data_list_widget::dataset_delete()
{
    delete_pending(true);
}

void data_list_widget::dataset_delete_from_list()
{
    delete_pending(false);
}

void data_list_widget::dataset_delete_cancle()
{
    pending_delete_row_ = -1;
}

// Events.

bool data_list_widget::eventFilter(QObject* watched, QEvent* event)
{
    // Both the list and its viewport are watched, as the event can reach either. It is consumed
    // even when the list is empty and no menu opens, so it does not travel on to a parent. popup()
    // returns at once, and the chosen action arrives through its triggered signal.
    if ((watched == list_ || watched == list_->viewport()) && event->type() == QEvent::ContextMenu) {
        if (list_->count() > 0)
            menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A plain QWidget subclass does not paint a style sheet's background by itself; drawing PE_Widget
// through the style makes the white background set in the constructor appear.
void data_list_widget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
