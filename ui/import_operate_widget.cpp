/*
 * Runs the import wizard in four steps: choose a camera, name the data and tick recordings, watch
 * the progress, see the outcome. go_to_step is the one place that changes step_, the button states
 * and the visible page together; the slots decide when to call it. The import itself happens
 * outside: the wizard asks for it by signals and takes the answers in its update_ and import_data_
 * slots, some of which ignore answers that no longer fit the step. device_names_ holds the folders
 * of the connected camera, while shown_names_ runs parallel to the rows of data_list_.
 */
#include "ui/import_operate_widget.h"

#include "core/app_config.h"
#include "core/log.h"
#include "tasks/device_import.h"
#include "ui/frame_parts.h"
#include "ui/import_data_box_widget.h"
#include "ui/t_aqs_msg_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QSize k_min_size(696, 358);
const QSize k_max_size(696, 600);

const char k_style_page_label[] = "QLabel{font:16px;border:none;}";
const char k_style_device_box[] =
    "QComboBox{font-size: 14px;border-radius:4px;border: 2px solid #4778c7;padding-left:16px;}"
    "QComboBox::drop-down{width:36px;border:none}"
    "QComboBox::down-arrow{image: url(:/TAqsViewer/Resources/device_box_down_arrow.png);width:18px;height:18px;}";
// Items keep a text because the closed combo box displays it, but in the list that text is fully
// transparent, as a row widget takes its place there.
const char k_style_device_list[] =
    "QListWidget::item{color: rgba(0,0,0,0);padding: 2px 2px 2px 2px;}"
    "QScrollBar:vertical{width:4px;background:#E2E2E2;border:none;}"
    "QScrollBar::handle:vertical{background:#B0B0B0;min-height:20px;}";
const char k_style_name_edit[] =
    "QLineEdit{font-size: 16px;border-radius:4px;border: 2px solid #4778c7;padding-left:16px;}";
const char k_style_check_box[] = "QCheckBox{font:  14px ;border:none;}";
const char k_style_data_item[] = "QCheckBox{font:  14px ;border:none;}";
const char k_style_data_facts[] = "QLabel{font:13px;color:#555555;border:none;}";
const char k_style_data_list[] =
    "QListWidget{font-size: 16px;border-radius:4px;border: 2px solid #4778c7;padding-left:16px;}"
    "QScrollBar{background:#E2E2E2;width:8px;border:none;}"
    "QScrollBar::handle{background:#4778C7;min-height:20px;border:none;}";
// "Clear" (all rows chosen) in the inverted blue.
const char k_style_push_button_active[] =
    "QPushButton{background:white;border:1px solid rgb(30,117,217);color:rgb(30,117,217);}";

// The camera list drops down under its box (or over it where the screen
// ends below), as wide as the box, whatever the style would do with a
// list of row widgets.
class camera_combo_box : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        // When the list has no window of its own, setting this geometry would move the wizard
        // instead.
        if (popup == window())
            return;
        const QPoint below = mapToGlobal(QPoint(0, height()));
        QRect at(below, QSize(std::max(popup->width(), width()), popup->height()));
        if (const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()))) {
            // The popup flips above the box only if it sticks out below and fits above. With the
            // box top at y 900, a box height of 40, a popup 200 high and a screen area from 0 to
            // 1039, it would end at 1139; since 900 - 200 is still inside the area, it is moved to
            // end at 899, directly over the box.
            const QRect area = screen->availableGeometry();
            if (at.bottom() > area.bottom() && mapToGlobal(QPoint(0, 0)).y() - at.height() >= area.top())
                at.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
            if (at.right() > area.right())
                at.moveRight(area.right());
        }
        popup->setGeometry(at);
    }
};

// A recording row of the data list: its box with the name, its time and size.
QWidget* data_row_widget(const QString& name, QCheckBox*& box)
{
    // Created without a parent; setItemWidget in update_device_data_name hands it to the list. The
    // object names matter, since data_box and update_device_data_facts find the parts by them.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("data_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 8, 0);
    line->setSpacing(12);
    box = new QCheckBox(name, row);
    box->setObjectName(QStringLiteral("data_box"));
    box->setStyleSheet(QString::fromLatin1(k_style_data_item));
    // The dash stands until update_device_data_facts brings a value, and it stays if none comes.
    auto* time = new QLabel(QStringLiteral("\u2014"), row);
    time->setObjectName(QStringLiteral("data_time"));
    time->setFixedWidth(150);
    time->setStyleSheet(QString::fromLatin1(k_style_data_facts));
    auto* size = new QLabel(QStringLiteral("\u2014"), row);
    size->setObjectName(QStringLiteral("data_size"));
    size->setFixedWidth(80);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    size->setStyleSheet(QString::fromLatin1(k_style_data_facts));
    line->addWidget(box, 1);
    line->addWidget(time);
    line->addWidget(size);
    return row;
}

QLabel* page_label(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // At least 150 wide; longer texts (English) widen it rather than being cut.
    label->setMinimumWidth(150);
    label->setFixedHeight(40);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QString::fromLatin1(k_style_page_label));
    return label;
}

QString exporting_text(double percent)
{
    // The translated text serves as a printf format, so each translation must keep exactly one
    // %5.1f and the doubled percent sign. 42.5 gives "Exporting... 42.5%", the number being padded
    // to five places.
    return QString::asprintf(import_operate_widget::tr("Exporting...%5.1f%%").toUtf8().constData(), percent);
}

} // namespace

// Builds the pages, then the buttons, and calls go_to_step(0) last because that call reaches into
// both.
import_operate_widget::import_operate_widget(const std::vector<search_device_info>& devices, QWidget* parent)
    : t_aqs_widget(parent), devices_(devices)
{
    setObjectName(QStringLiteral("import_operate_widget"));
    setWindowTitle(tr("Data Import"));
    setMinimumSize(k_min_size);
    setMaximumSize(k_max_size);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    setFocusPolicy(Qt::StrongFocus);

    const title_bar_parts bar =
        make_title_bar(this, tr("Data Import"), k_style_title_bar_borderless, k_style_title_label_borderless);
    // The title bar's button takes the same path as Cancel, so it too asks before a running import
    // is aborted.
    connect(bar.close, &QPushButton::clicked, this, &import_operate_widget::on_cancle_clicked);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->setDocumentMode(true);
    pages_->tabBar()->hide();
    pages_->setStyleSheet(QStringLiteral("QTabWidget::pane{border:none;}QWidget{border:none;}"));
    // The tab order is the step numbering: go_to_step passes its step straight to setCurrentIndex.
    // The tab bar is hidden so that a page cannot be chosen past the checks in
    // on_previous_next_clicked.
    pages_->addTab(build_device_page(), QString());
    pages_->addTab(build_name_page(), QString());
    pages_->addTab(build_progress_page(), QString());
    pages_->addTab(build_end_page(), QString());

    local_data_btn_ = make_push_button(this, tr("Local Data"));
    local_data_btn_->setObjectName(QStringLiteral("local_data_btn"));
    // Widens the button for a long translation: a text 90 pixels wide gives 106, while one of 60
    // gives 76 and stays at the standard 88.
    local_data_btn_->setFixedWidth(std::max(
        k_dialog_button_size.width(), local_data_btn_->fontMetrics().horizontalAdvance(local_data_btn_->text()) + 16));
    select_all_btn_ = make_push_button(this, tr("Select all"));
    select_all_btn_->setObjectName(QStringLiteral("select_all_btn"));
    previous_btn_ = make_push_button(this, tr("Previous"));
    previous_btn_->setObjectName(QStringLiteral("previous_btn"));
    next_btn_ = make_push_button(this, tr("Next"));
    next_btn_->setObjectName(QStringLiteral("next_btn"));
    cancel_btn_ = make_push_button(this, tr("Cancel"));
    cancel_btn_->setObjectName(QStringLiteral("cancel_btn"));
    connect(previous_btn_, &QPushButton::clicked, this, &import_operate_widget::on_previous_next_clicked);
    connect(next_btn_, &QPushButton::clicked, this, &import_operate_widget::on_previous_next_clicked);
    connect(cancel_btn_, &QPushButton::clicked, this, &import_operate_widget::on_cancle_clicked);
    connect(local_data_btn_, &QPushButton::clicked, this, &import_operate_widget::on_cancle_clicked);
    connect(select_all_btn_, &QPushButton::clicked, this, &import_operate_widget::on_select_all_btn_clicked);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch();
    buttons->addWidget(local_data_btn_);
    buttons->addWidget(select_all_btn_);
    buttons->addSpacing(12);
    buttons->addWidget(previous_btn_);
    buttons->addSpacing(12);
    buttons->addWidget(next_btn_);
    buttons->addSpacing(12);
    buttons->addWidget(cancel_btn_);
    buttons->addSpacing(36);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(bar.bar);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    layout->addSpacing(18);
    go_to_step(0);
}

QWidget* import_operate_widget::build_device_page()
{
    auto* page = new QWidget;
    device_box_ = new camera_combo_box(page);
    device_box_->setObjectName(QStringLiteral("device_box"));
    device_box_->setFixedSize(360, 40);
    device_box_->setMaxVisibleItems(4);
    device_box_->setStyleSheet(QString::fromLatin1(k_style_device_box));
    device_list_ = new QListWidget(page);
    device_list_->setObjectName(QStringLiteral("device_list"));
    device_list_->setMinimumHeight(import_data_box_widget::k_height);
    device_list_->setStyleSheet(QString::fromLatin1(k_style_device_list));
    // The model has to be set before the view, as QComboBox requires the two to match; box and
    // list then work on the same items, and an index in one is a row in the other.
    device_box_->setModel(device_list_->model());
    device_box_->setView(device_list_);
    // Row i stands for devices_[i]. The rows pass this number in their signals and the slots use
    // it as an index, so items must be neither sorted nor removed.
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* item = new QListWidgetItem(QString::fromStdString(devices_[i].ip), device_list_);
        item->setSizeHint(QSize(360, import_data_box_widget::k_height));
        auto* box = new import_data_box_widget(row, QString::fromStdString(devices_[i].ip));
        device_list_->setItemWidget(item, box);
        connect(box, &import_data_box_widget::mouse_enter, this, &import_operate_widget::input_item_mouse_enter);
        connect(box, &import_data_box_widget::mouse_leave, this, &import_operate_widget::input_item_mouse_leave);
        connect(box, &import_data_box_widget::mouse_down, this, &import_operate_widget::input_item_mouse_down);
        connect(box, &import_data_box_widget::connect_device_index, this,
                &import_operate_widget::connect_device_index);
        connect(box, &import_data_box_widget::connect_running, this, &import_operate_widget::connect_running);
    }
    // An index of -1 means no camera; on_previous_next_clicked tests for it before it moves on.
    device_box_->setCurrentIndex(devices_.empty() ? -1 : 0);

    connect_label_ = new QLabel(tr("Connecting to the device..."), page);
    connect_label_->setObjectName(QStringLiteral("connect_label"));
    connect_label_->setStyleSheet(QStringLiteral("QLabel{font:14px;color:#4778C7;border:none;}"));
    connect_label_->hide();

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(page_label(page, tr("Device list:")));
    row->addSpacing(8);
    row->addWidget(device_box_);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addStretch();
    layout->addLayout(row);
    layout->addWidget(connect_label_, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* import_operate_widget::build_name_page()
{
    auto* page = new QWidget;
    name_edit_ = new QLineEdit(page);
    name_edit_->setObjectName(QStringLiteral("name_edit"));
    name_edit_->setFixedSize(300, 40);
    name_edit_->setPlaceholderText(tr("Please enter the data name"));
    name_edit_->setStyleSheet(QString::fromLatin1(k_style_name_edit));
    remove_box_ = new QCheckBox(tr("Remove device data"), page);
    remove_box_->setObjectName(QStringLiteral("remove_box"));
    remove_box_->setStyleSheet(QString::fromLatin1(k_style_check_box));
    // Unticked every time: removing from the camera is chosen for one
    // export, never carried over from the last one.
    if (app_config().export_remove_device_data) {
        // Written back at once, so that a flag left on does not survive in the settings; with the
        // flag already off nothing is written.
        app_config().export_remove_device_data = false;
        const int rc = write_config();
        log_printf("write_config export_remove_device_data reset:%d", rc);
    }
    remove_box_->setChecked(false);
    connect(remove_box_, &QCheckBox::stateChanged, this,
            &import_operate_widget::on_input_remove_device_data_state_changed);
    data_list_ = new QListWidget(page);
    data_list_->setObjectName(QStringLiteral("data_list"));
    data_list_->setStyleSheet(QString::fromLatin1(k_style_data_list));
    data_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(page_label(page, tr("Please enter the data name:")), 0, 0);
    grid->addWidget(name_edit_, 0, 1);
    grid->addWidget(remove_box_, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addLayout(grid);
    row->addStretch(2);
    // The camera's recordings, with the time and size each one has there.
    auto* heading = new QHBoxLayout;
    // Over the rows' columns: the list's frame and padding on the left,
    // its frame and the rows' margin on the right.
    heading->setContentsMargins(20, 0, 12, 0);
    // The spacing of 12 and the widths 150 and 80 below repeat those of data_row_widget; change
    // them together or the headings no longer stand over their columns.
    heading->setSpacing(12);
    auto* recordings = new QLabel(tr("Recordings on the camera"), page);
    auto* time = new QLabel(tr("Time"), page);
    time->setFixedWidth(150);
    auto* size = new QLabel(tr("Size"), page);
    size->setFixedWidth(80);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {recordings, time, size})
        label->setStyleSheet(QString::fromLatin1(k_style_data_facts));
    heading->addWidget(recordings, 1);
    heading->addWidget(time);
    heading->addWidget(size);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(heading);
    layout->addWidget(data_list_, 1);
    return page;
}

QWidget* import_operate_widget::build_progress_page()
{
    auto* page = new QWidget;
    auto* label = new QLabel(tr("Exporting data. Keep the device powered on and connected to the network."), page);
    label->setStyleSheet(QString::fromLatin1(k_style_page_label));
    label->setWordWrap(true);
    progress_ = new QProgressBar(page);
    progress_->setObjectName(QStringLiteral("progress_bar"));
    progress_->setOrientation(Qt::Horizontal);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFormat(exporting_text(0.0));
    progress_->setStyleSheet(QString::fromLatin1(k_style_progress_bar));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addStretch();
    layout->addWidget(label);
    layout->addSpacing(16);
    layout->addWidget(progress_);
    layout->addStretch();
    return page;
}

QWidget* import_operate_widget::build_end_page()
{
    auto* page = new QWidget;
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("end_picture"));
    picture->setFixedSize(120, 120);
    end_picture_ = picture;
    end_label_ = new QLabel(tr("Data import succeeded"), page);
    end_label_->setObjectName(QStringLiteral("end_label"));
    end_label_->setStyleSheet(QStringLiteral("QLabel{font:24px;}"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(end_label_, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// Opens the wizard at the recordings of a camera whose folder names the caller already has,
// without a connection made in step 0. The names are stored before go_to_step(1), since that call
// asks for the display names and update_device_data_name turns away folders that are not in
// device_names_.
void import_operate_widget::start_device_has_data(const std::vector<std::wstring>& names)
{
    device_has_data_mode_ = true;
    connected_ = true;
    device_names_ = names;
    go_to_step(1);
}

// Reads connected_, succeeded_ and stopped_ to set up the buttons and the end page, so callers put
// these in place first.
void import_operate_widget::go_to_step(int step)
{
    // Changed first, because the signal sent in step 1 may reach slots that test it before this
    // method returns.
    step_ = step;
    select_all_btn_->setVisible(step == 1);
    local_data_btn_->setVisible(step == 0);
    switch (step) {
    case 0:
        previous_btn_->setEnabled(true);
        next_btn_->setText(tr("Next"));
        next_btn_->setStyleSheet(QString::fromLatin1(k_style_push_button_disableable));
        next_btn_->setEnabled(connected_);
        cancel_btn_->setEnabled(true);
        resize(k_min_size);
        break;
    case 1:
        previous_btn_->setEnabled(true);
        next_btn_->setEnabled(true);
        cancel_btn_->setEnabled(true);
        resize(k_max_size);
        select_all_state_ = 0;
        select_all_btn_->setText(tr("Select all"));
        select_all_btn_->setStyleSheet(QString::fromLatin1(k_style_push_button_disableable));
        // List and shown_names_ are emptied together, as row i must belong to shown_names_[i], and
        // before the signal, so that names delivered by a directly connected receiver are not
        // wiped again.
        data_list_->clear();
        shown_names_.clear();
        emit get_device_data_name();
        break;
    case 2:
        // A running export cannot be changed or started twice.
        previous_btn_->setEnabled(false);
        next_btn_->setEnabled(false);
        cancel_btn_->setEnabled(true);
        resize(k_min_size);
        break;
    default:
        previous_btn_->setEnabled(false);
        next_btn_->setText(tr("Finish"));
        next_btn_->setStyleSheet(QString::fromLatin1(k_style_push_button));
        next_btn_->setEnabled(true);
        cancel_btn_->setEnabled(false);
        // Three outcomes: success, failed when the import was stopped, and incomplete when it was
        // not stopped but did not fully succeed. The picture tells only success from the other
        // two.
        end_label_->setText(succeeded_ ? tr("Data import succeeded")
                            : stopped_ ? tr("Data import failed")
                                       : tr("Data import incomplete"));
        end_picture_->setStyleSheet(QStringLiteral("background-image:url(:/TAqsViewer/Resources/%1.png);"
                                                   "background-repeat:no-repeat;background-position:center center;")
                                        .arg(succeeded_ ? QStringLiteral("import_success")
                                                        : QStringLiteral("import_failed")));
        resize(k_min_size);
        break;
    }
    pages_->setCurrentIndex(step);
}

void import_operate_widget::input_item_mouse_enter(int row)
{
    // The row under the pointer is the list's current one, as the keys
    // would make it.
    device_list_->setCurrentRow(row);
}

// Puts the list back on the chosen camera when the pointer leaves the rows. If the next row's
// enter came first, the current row already differs from this one and is left alone.
void import_operate_widget::input_item_mouse_leave(int row)
{
    if (device_list_->currentRow() == row)
        device_list_->setCurrentRow(device_box_->currentIndex());
}

void import_operate_widget::update_device_status(std::vector<device_status_info> statuses)
{
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        const auto status = std::find_if(statuses.begin(), statuses.end(),
                                         [&](const device_status_info& s) { return s.ip == devices_[i].ip; });
        if (status == statuses.end())
            continue;
        const int row = static_cast<int>(i);
        QString name;
        if (status->sn != 0 && !status->version.empty())
            name = tr("Camera %1 (%2)").arg(status->sn).arg(QString::fromStdString(status->version));
        else if (status->sn != 0)
            name = tr("Camera %1").arg(status->sn);
        else if (!status->version.empty())
            name = tr("Camera at %1 (%2)").arg(QString::fromStdString(devices_[i].ip),
                                               QString::fromStdString(status->version));
        if (auto* box = qobject_cast<import_data_box_widget*>(device_list_->itemWidget(device_list_->item(row)))) {
            box->set_camera_name(name);
            // The closed box shows the chosen row's text.
            device_list_->item(row)->setText(box->camera_name() + QStringLiteral(" \u2014 ") +
                                             QString::fromStdString(devices_[i].ip));
        }
    }
}

void import_operate_widget::input_item_mouse_down(int) {}

// Locks box and list while a row's request runs, so no second camera can be connected meanwhile.
// Next is switched off here but not on again; on success connect_device_index follows and does
// that.
void import_operate_widget::connect_running(int, bool running)
{
    device_box_->setEnabled(!running);
    device_list_->setEnabled(!running);
    connect_label_->setVisible(running);
    if (running)
        next_btn_->setEnabled(false);
}

void import_operate_widget::connect_device_index(int row, std::vector<std::wstring> names)
{
    // A camera connected in step 0 is the one the export takes, even when
    // the wizard was opened for another camera's unexported data.
    device_has_data_mode_ = false;
    connected_ = true;
    next_btn_->setEnabled(step_ == 0);
    // A click on a row's button does not choose that row in the box, so it is done here;
    // start_export later takes the camera from the box's current index.
    device_box_->setCurrentIndex(row);
    device_box_->hidePopup();
    device_names_ = std::move(names);
    if (row >= 0 && row < static_cast<int>(devices_.size()))
        emit device_connect(devices_[static_cast<std::size_t>(row)]);
}

// Adds one row to the recordings list. dir_name is the key by which facts and the export find the
// folder; data_name is only what the user reads.
void import_operate_widget::update_device_data_name(std::wstring dir_name, std::wstring data_name)
{
    // Names of a fetch cancelled by going back, of another camera, or
    // repeated, have no row here.
    if (step_ != 1 || !connected_ ||
        std::find(device_names_.begin(), device_names_.end(), dir_name) == device_names_.end() ||
        std::find(shown_names_.begin(), shown_names_.end(), dir_name) != shown_names_.end())
        return;
    auto* item = new QListWidgetItem(data_list_);
    QCheckBox* box = nullptr;
    QWidget* row = data_row_widget(QString::fromStdWString(data_name), box);
    // After "Select all" a late name arrives ticked, like the rows already there. The state is set
    // before the connect, so the slot is not called for it.
    box->setCheckState(select_all_state_ == 2 ? Qt::Checked : Qt::Unchecked);
    connect(box, &QCheckBox::stateChanged, this, &import_operate_widget::on_data_list_item_checkbox_state_changed);
    item->setSizeHint(QSize(260, 32));
    data_list_->setItemWidget(item, row);
    shown_names_.push_back(dir_name);
}

// Finds the row through the position of dir_name in shown_names_, so facts for a folder without a
// row are dropped. An empty time or a negative size leaves the dash in place.
void import_operate_widget::update_device_data_facts(std::wstring dir_name, std::string time, qint64 size)
{
    const auto at = std::find(shown_names_.begin(), shown_names_.end(), dir_name);
    if (at == shown_names_.end())
        return;
    QWidget* row = data_list_->itemWidget(data_list_->item(static_cast<int>(at - shown_names_.begin())));
    if (!row)
        return;
    // Cuts the text at its first dot: 10:20:30.125 becomes 10:20:30. Without a dot find gives npos
    // and substr keeps the whole text.
    if (!time.empty())
        row->findChild<QLabel*>(QStringLiteral("data_time"))
            ->setText(QString::fromStdString(time.substr(0, time.find('.'))));
    if (size >= 0)
        row->findChild<QLabel*>(QStringLiteral("data_size"))->setText(QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat));
}

QCheckBox* import_operate_widget::data_box(int row) const
{
    QWidget* w = data_list_->itemWidget(data_list_->item(row));
    return w ? w->findChild<QCheckBox*>(QStringLiteral("data_box")) : nullptr;
}

// The state takes two values here: 0, and 2 for everything chosen. Unticking a single row does not
// change it, so the button goes on offering "Clear" and chosen_folders treats the unticked rows as
// exceptions.
void import_operate_widget::on_select_all_btn_clicked()
{
    if (select_all_state_ == 2) {
        select_all_state_ = 0;
        select_all_btn_->setStyleSheet(QString::fromLatin1(k_style_push_button_disableable));
        select_all_btn_->setText(tr("Select all"));
    } else {
        select_all_state_ = 2;
        select_all_btn_->setStyleSheet(QString::fromLatin1(k_style_push_button_active));
        select_all_btn_->setText(tr("Clear"));
    }
    for (int i = 0; i < data_list_->count(); ++i)
        if (QCheckBox* box = data_box(i))
            box->setCheckState(select_all_state_ == 2 ? Qt::Checked : Qt::Unchecked);
}

void import_operate_widget::on_data_list_item_checkbox_state_changed(int) {}

// Saves at every change rather than when the import starts. A failed write is only logged; the
// setting in memory holds the new value all the same.
void import_operate_widget::on_input_remove_device_data_state_changed(int state)
{
    app_config().export_remove_device_data = state == Qt::Checked;
    const int rc = write_config();
    log_printf("write_config on_input_remove_device_data_state_changed:%d", state);
    if (rc != 0)
        log_printf("write_config err:%d", rc);
}

// Collects folder names in the order of device_names_ when all are chosen, otherwise in the order
// of the rows. With folders A, B and C, rows for A and B, and B unticked, state 2 gives A and C,
// as C has no row yet; state 0 gives A alone.
std::vector<std::wstring> import_operate_widget::chosen_folders() const
{
    std::vector<bool> checked;
    for (int i = 0; i < data_list_->count(); ++i) {
        const QCheckBox* box = data_box(i);
        // One entry per row, so checked has the length of shown_names_ and the same index fits
        // both.
        checked.push_back(box && box->isChecked());
    }
    std::vector<std::wstring> out;
    if (select_all_state_ == 2) {
        // Every folder of the camera, also those whose names have not
        // arrived yet, except the rows the user unticked.
        for (const std::wstring& name : device_names_) {
            const auto at = std::find(shown_names_.begin(), shown_names_.end(), name);
            if (at == shown_names_.end() || checked[static_cast<std::size_t>(at - shown_names_.begin())])
                out.push_back(name);
        }
        return out;
    }
    for (std::size_t i = 0; i < shown_names_.size(); ++i)
        if (checked[i])
            out.push_back(shown_names_[i]);
    return out;
}

// Tests the name first, then the selection: each failed test shows its box and returns with the
// wizard still in step 1, so the input can be corrected.
void import_operate_widget::start_export()
{
    switch (check_import_data_set_name(name_edit_->text().toUtf8().toStdString())) {
    case import_name_fault::empty:
        show_msg_box(this, tr("Warning"), tr("The data name cannot be empty!"), msg_icon_warning);
        return;
    case import_name_fault::illegal:
        show_msg_box(this, tr("Warning"), tr("Illegal characters found in the data name! Please modify it."),
                     msg_icon_warning);
        return;
    case import_name_fault::exists:
        show_msg_box(this, tr("Warning"), tr("Data name already exists! Please modify it."), msg_icon_warning);
        return;
    case import_name_fault::none:
        break;
    }
    const std::vector<std::wstring> chosen = chosen_folders();
    if (chosen.empty()) {
        show_msg_box(this, tr("Warning"), tr("Select the data you want to import!"), msg_icon_warning);
        return;
    }
    const QString name = name_edit_->text();
    // After start_device_has_data the signal carries no address, for the camera was not chosen in
    // the box. Otherwise the box's index is used; on_previous_next_clicked checked its range on
    // the way out of step 0.
    if (device_has_data_mode_) {
        emit start_import_device_has_data(name, chosen);
    } else {
        const int row = device_box_->currentIndex();
        emit start_import_data(devices_[static_cast<std::size_t>(row)].ip, name, chosen);
    }
    emit get_device_data_name_cancle();
    go_to_step(2);
}

// Serves both buttons and tells them apart by sender(), so it is meant to be reached through their
// signals; a direct call without a sender would count as forward.
void import_operate_widget::on_previous_next_clicked()
{
    const bool forward = sender() != previous_btn_;
    if (step_ == 3) {
        if (forward) {
            emit import_data_finish_refesh_data_list();
            // Tells closeEvent that the refresh was already requested, so it is not sent twice.
            finishing_ = true;
            close();
        }
        return;
    }
    // Clamped to 0 and 3: Previous in step 0 gives max(-1, 0) = 0, which equals the step and ends
    // in the return below.
    const int target = forward ? std::min(step_ + 1, 3) : std::max(step_ - 1, 0);
    if (target == step_)
        return;
    if (step_ == 0 && forward) {
        const int row = device_box_->currentIndex();
        if (row < 0 || row >= static_cast<int>(devices_.size()) || !connected_) {
            show_msg_box(this, tr("Prompt"),
                         tr("No available devices in the device list!") + "\n" + tr("Export aborted!"), msg_icon_info);
            return;
        }
        go_to_step(1);
        return;
    }
    if (step_ == 1 && !forward) {
        // Going back forgets the connection, so step 0 opens with Next off until a camera is
        // connected again, and names still on their way add no rows.
        connected_ = false;
        device_has_data_mode_ = false;
        device_names_.clear();
        emit get_device_data_name_cancle();
        go_to_step(0);
        return;
    }
    if (step_ == 1 && forward) {
        start_export();
        return;
    }
}

// Takes a fraction, where 1 is the whole. The bar's value drops the decimals and the text keeps
// one: 0.426 sets 42 and shows 42.6%.
void import_operate_widget::update_import_progress(double x)
{
    progress_->setValue(static_cast<int>(x * 100));
    progress_->setFormat(exporting_text(x * 100));
}

// Only stores what import_data_finish and the end page read, so it has to be called before
// import_data_finish for the box and the page to match the result.
void import_operate_widget::import_data_result(device_import_result result)
{
    stopped_ = result.stopped;
    finish_details_ = skipped_folders_text(result.skipped);
}

void import_operate_widget::import_data_finish(bool success, std::string info)
{
    // An end is accepted only in step 2, so a repeated one cannot open a second box or replace the
    // outcome.
    if (step_ != 2)
        return;
    succeeded_ = success;
    if (!success) {
        // An export that went through every recording but not wholly is no
        // abort: the box says what was imported and what stays.
        auto* box = new t_aqs_msg_box(this, stopped_ ? tr("Data import aborted") : tr("Data import incomplete"),
                                      QString::fromStdString(info), msg_icon_warning, 1);
        box->setObjectName(QStringLiteral("import_finish_box"));
        box->set_details(finish_details_);
        // show() does not wait, so the wizard moves on to the end page at once while the box is
        // open.
        box->setWindowModality(Qt::WindowModal);
        box->show();
    }
    go_to_step(3);
}

// Only passes the wish on. The wizard stays in step 2 until import_data_finish reports the end.
void import_operate_widget::msg_ok_import_data_abort()
{
    emit import_data_abort();
}

// Cancel, "Local Data", the title bar's close button and, in step 2, closeEvent all end here. The
// name fetch is called off in every step; after that step 2 asks first, step 3 also requests the
// refresh, and steps 0 and 1 just close.
void import_operate_widget::on_cancle_clicked()
{
    emit get_device_data_name_cancle();
    if (step_ == 2) {
        auto* box = new t_aqs_msg_box(this, tr("Warning"), tr("Abort the data import?"), msg_icon_question, 1);
        box->setWindowModality(Qt::WindowModal);
        connect(box, &t_aqs_msg_box::msg_ok, this, &import_operate_widget::msg_ok_import_data_abort);
        box->show();
        return;
    }
    if (step_ == 3) {
        emit import_data_finish_refesh_data_list();
        finishing_ = true;
    }
    close();
}

void import_operate_widget::keyPressEvent(QKeyEvent* event)
{
    // As in the forms: Enter goes on (Next, Finish), Escape cancels (on the
    // end page, where Cancel is off, it finishes).
    if (event->modifiers() & ~Qt::KeypadModifier) {
        // Other modifiers, such as Ctrl, hand the key to the base class; the keypad bit is masked
        // out because the keypad's Enter carries it.
        t_aqs_widget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With Next off the key is swallowed, so it has no effect while a connection or an import
        // runs.
        if (next_btn_->isEnabled())
            next_btn_->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (cancel_btn_->isEnabled())
            cancel_btn_->click();
        else if (step_ == 3)
            next_btn_->click();
        return;
    }
    t_aqs_widget::keyPressEvent(event);
}

void import_operate_widget::closeEvent(QCloseEvent* event)
{
    // While the export runs the wizard is its only window: closing it asks
    // to abort instead.
    if (step_ == 2) {
        // ignore() keeps the window open; on_cancle_clicked does not call close() in step 2, so
        // the two do not call each other in a loop.
        event->ignore();
        on_cancle_clicked();
        return;
    }
    // When the window is closed in step 3 without one of the buttons, the refresh has not been
    // sent yet, so it goes out here; the flag then keeps a further close from repeating it.
    if (step_ == 3 && !finishing_)
        emit import_data_finish_refesh_data_list();
    finishing_ = true;
    t_aqs_widget::closeEvent(event);
}
