// TAqsViewer: construction, layout, the workers and their threads, the
// window-level events and the teardown.
#include "ui/main_window.h"

#include "analysis/data_detail_func_obj.h"
#include "core/app_context.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "device/aqs_web_func_obj.h"
#include "device/socket_layer.h"
#include "platform/crash_handler.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/run_repair.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/frame_parts.h"
#include "ui/lang_setting_widget.h"
#include "ui/path_setting_forms.h"
#include "ui/preview_picture.h"
#include "ui/question_queue.h"
#include "ui/status_bar_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const char k_style_setting_menu[] =
    "QMenu{background:rgba(255, 255, 255, 1);border:none;}"
    "QMenu::item{color:rgba(0x99, 0x99, 0x99, 1);font-size:14px;padding:2px 16px 6px 6px;}"
    "QMenu::item:hover{background-color:#409CE1;}QMenu::item:selected{background-color:#409CE1;}";

// Changes only the Window role of a copy of the widget's palette, so text and button colours stay
// as they were. The colour shows only where the caller also turns on autoFillBackground, since a
// plain child widget does not paint its background by itself.
QPalette filled_palette(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    return palette;
}

} // namespace

// The steps depend on one another. build_content_row() makes the detail processor, the toolbar and
// the preview list; create_workers() then hands that processor to the task worker, and
// create_shortcuts() binds keys to the list and the toolbar. The last data set is opened only when
// the workers, the picture loader and the window itself are in place.
TAqsViewer::TAqsViewer(QWidget* parent)
    : QMainWindow(parent)
{
    const app_context& ctx = app_ctx();
    setWindowIcon(QIcon(QStringLiteral(":/TAqsViewer/Resources/app_logo.png")));
    // __DATE__ and __TIME__ are those of the compilation of this source file, so after an
    // incremental build they can be older than the program.
    log_printf("%s ver:%s complie:%s %s", ctx.app_title.c_str(), ctx.version_text.c_str(), __DATE__, __TIME__);
    log_printf("app_root %s", utf8_from_wide(ctx.app_dir).c_str());

    const std::uintptr_t previous = install_crash_handler(ctx.log_path, ctx.data_dir + L"log");
    log_printf("lptop:%lx", static_cast<unsigned long>(previous));
    find_auto_update_file();

    // Before anything reads the catalogue: a run killed last time is
    // finished first, so that nothing half-done is ever shown.
    const int catalogue_rc = prepare_catalogue_at_start();
    // A failure is only logged: the window still opens, whatever state the catalogue was left in.
    if (catalogue_rc != 0)
        log_printf("catalogue_prepare err:%d", catalogue_rc);

    // With a title of "Viewer" and a version of "2.1" the window reads "Viewer V2.1"; an empty
    // version leaves the bare title, without a dangling " V".
    QString title = QString::fromStdString(ctx.app_title);
    if (!ctx.version_text.empty())
        title += QStringLiteral(" V") + QString::fromStdString(ctx.version_text);
    setWindowTitle(title);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central_widget"));
    central->setPalette(filled_palette(central, QColor(0xE2, 0xE2, 0xE2)));
    central->setAutoFillBackground(true);
    // The outer margins sit on the widget and the layout's own are zeroed below, as the two would
    // add up. The bottom margin is 0 because the spacing items after the content row supply that
    // gap.
    central->setContentsMargins(20, 20, 20, 0);
    auto* main_layout = new QVBoxLayout(central);
    main_layout->setSpacing(0);
    main_layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    build_navigation_bar(central);
    main_layout->addWidget(navigation_bar_);
    main_layout->addSpacing(20);
    // Unlike build_navigation_bar(), this adds its row to the central layout by itself, so the
    // place of the call between the two spacings decides where the row appears.
    build_content_row(central);
    main_layout->addSpacing(8);
    // With k_branding at 0 no status bar is created, so any code that uses status_bar_ has to
    // allow for its absence.
    if (k_branding != 0) {
        status_bar_ = new status_bar_widget(central);
        status_bar_->setObjectName(QStringLiteral("status_bar_widget"));
        main_layout->addWidget(status_bar_);
        main_layout->addSpacing(8);
    }

    context_menu_ = new QMenu(this);
    QAction* lang_action = context_menu_->addAction(tr("Language setting"));
    connect(lang_action, &QAction::triggered, this, &TAqsViewer::lang_action_triggered);
    // The window filters its own events: a context menu request that no child accepts travels up
    // to the window and is answered in eventFilter().
    installEventFilter(this);

    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TAqsViewer::logical_dots_per_inch_changed);
    // screenAt() gives null when the window's centre lies on no screen; the log line then falls
    // back to screen 0. The const_cast is there only because indexOf() compares with non-const
    // pointers, and nothing is modified through it.
    const QScreen* shown_on = QGuiApplication::screenAt(geometry().center());
    log_printf("screen_num:%d current_screen:%d %d*%d", static_cast<int>(screens.size()),
               shown_on ? static_cast<int>(screens.indexOf(const_cast<QScreen*>(shown_on))) : 0, width(),
               height());

    questions_ = new question_queue(this);
    create_workers();
    create_web_worker();
    // Created without a parent, so Qt's object tree does not delete it; the destructor does so by
    // hand.
    picture_loader_ = new preview_picture_loader;
    connect(picture_loader_, &preview_picture_loader::loaded, this, &TAqsViewer::preview_picture_loaded);
    create_shortcuts();
    watch_catalogue();
    // Has to come before showMaximized(): the geometry set on the still normal window is the one
    // it goes back to when the user restores it.
    place_normal_geometry();
    create_camera_watch();
    showMaximized();
    // Where the user left off: the data set open at the last exit.
    open_last_data_set();
    probe_word();
}

void TAqsViewer::place_normal_geometry()
{
    // The size the window returns to when it is no longer maximised: most
    // of the screen, centred, never below what the layout needs.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is nothing to measure against, and the window keeps the
    // geometry it has.
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // On an available area of 1920 by 1040 this gives 1632 by 884; a layout that needs a width of
    // 1700 raises it to 1700. boundedTo() comes last, so on a small screen the screen's size wins
    // over the layout's minimum and the window never starts larger than the area it is centred in.
    const QSize wanted = (available.size() * 0.85).expandedTo(minimumSizeHint()).boundedTo(available.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted, available));
}

void TAqsViewer::create_shortcuts()
{
    // The slot is an auto parameter so that one helper takes both member functions and lambdas.
    // The scope widget becomes the shortcut's parent, and so deletes it, and together with the
    // context decides where the key works.
    auto add = [this](const QKeySequence& keys, QWidget* scope, Qt::ShortcutContext context, auto slot) {
        auto* shortcut = new QShortcut(keys, scope, nullptr, nullptr, context);
        connect(shortcut, &QShortcut::activated, this, slot);
        return shortcut;
    };
    // Qt reports the main Return key and the keypad's Enter as two different keys, so both are
    // bound. With WidgetShortcut they act only while the list itself has the focus, which leaves
    // Return free for the search field and for dialogs.
    add(QKeySequence(Qt::Key_Return), preview_list_, Qt::WidgetShortcut, &TAqsViewer::open_current_recording);
    add(QKeySequence(Qt::Key_Enter), preview_list_, Qt::WidgetShortcut, &TAqsViewer::open_current_recording);
    // A text field keeps Delete and Ctrl+A for its text (it overrides
    // the shortcut while it has the focus).
    add(QKeySequence(Qt::Key_Delete), this, Qt::WindowShortcut, [this] { on_delete_btn_clicked(false); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this, Qt::WindowShortcut, [this] { on_delete_btn_clicked(true); });
    add(QKeySequence::Find, this, Qt::WindowShortcut, [this] {
        tool_bar_->search_edit()->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old search text lets the next typed character replace it.
        tool_bar_->search_edit()->selectAll();
    });
    // Ticks the toolbar's box instead of touching the grid, so that box and selection go through
    // the same path as a mouse click. setChecked(true) rather than a toggle means that a second
    // Ctrl+A does not clear the selection.
    add(QKeySequence::SelectAll, this, Qt::WindowShortcut,
        [this] { tool_bar_->select_all_box()->setChecked(true); });
    add(QKeySequence::Refresh, this, Qt::WindowShortcut, &TAqsViewer::refresh);
}

void TAqsViewer::watch_catalogue()
{
    // The file for writes in place, its folder for a file replaced or
    // created anew; the notices of one write come in a burst.
    catalogue_settle_ = new QTimer(this);
    // Each start() of a running timer begins the interval anew, so a burst ends in a single call:
    // notices at 0, 100 and 200 ms lead to one catalogue_changed() at about 450 ms.
    catalogue_settle_->setSingleShot(true);
    catalogue_settle_->setInterval(250);
    connect(catalogue_settle_, &QTimer::timeout, this, &TAqsViewer::catalogue_changed);
    catalogue_watcher_ = new QFileSystemWatcher(this);
    const QString file = QString::fromStdWString(catalogue_path());
    catalogue_watcher_->addPath(QFileInfo(file).absolutePath());
    // A path that does not exist cannot be added to the watcher. When the catalogue is missing at
    // this point, the folder's notice of its creation runs the lambda below, which adds the file
    // then.
    if (QFileInfo::exists(file))
        catalogue_watcher_->addPath(file);
    auto changed = [this, file] {
        // A file replaced by a new one drops out of the watch: take it up again.
        if (QFileInfo::exists(file) && !catalogue_watcher_->files().contains(file))
            catalogue_watcher_->addPath(file);
        // Started for every notice, also for one about another file in the folder; telling whether
        // the catalogue really changed is left to the timer's slot.
        catalogue_settle_->start();
    };
    connect(catalogue_watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(catalogue_watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void TAqsViewer::build_navigation_bar(QWidget* central)
{
    navigation_bar_ = new QWidget(central);
    navigation_bar_->setObjectName(QStringLiteral("navigation_bar"));
    // The camera build carries its logo; the plain one its title, in a bar
    // no higher than that needs.
    navigation_bar_->setFixedHeight(k_branding != 0 ? 80 : 48);
    navigation_bar_->setPalette(filled_palette(navigation_bar_, QColor(0x47, 0x78, 0xC7)));
    navigation_bar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(navigation_bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(20);
    if (k_branding != 0) {
        const QPixmap logo(QStringLiteral(":/TAqsViewer/Resources/navigation_bar_logo.png"));
        auto* label = new QLabel(navigation_bar_);
        label->setPixmap(logo.scaledToHeight(40, Qt::SmoothTransformation));
        row->addWidget(label);
    } else {
        auto* title = new QLabel(QString::fromStdString(app_ctx().app_title), navigation_bar_);
        title->setObjectName(QStringLiteral("navigation_title"));
        title->setStyleSheet(QStringLiteral("QLabel{color:white;font-size:18px;}"));
        row->addWidget(title);
    }
    row->addStretch();

    setting_btn_ = new QPushButton(QIcon(QStringLiteral(":/TAqsViewer/Resources/setting.png")), tr("Setting"),
                                   navigation_bar_);
    setting_btn_->setObjectName(QStringLiteral("setting_btn"));
    setting_btn_->setIconSize(QSize(24, 24));
    QPalette palette = setting_btn_->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    setting_btn_->setPalette(palette);
    QFont font = setting_btn_->font();
    font.setPixelSize(14);
    setting_btn_->setFont(font);
    setting_btn_->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent;border:none;text-align:left;padding-left:0px}"));
    setting_btn_->setContentsMargins(0, 0, 0, 0);
    setting_btn_->setCursor(Qt::PointingHandCursor);
    // The menu is opened by a slot rather than attached with setMenu(), which keeps the button
    // free of Qt's menu arrow and lets the slot choose the position.
    connect(setting_btn_, &QPushButton::clicked, this, &TAqsViewer::navigation_bar_setting_btn_show_menu);
    row->addWidget(setting_btn_);
    row->addSpacing(20);

    setting_menu_ = new QMenu(navigation_bar_);
    setting_menu_->setStyleSheet(QString::fromLatin1(k_style_setting_menu));
    auto add_action = [this](const QString& text, const char* name, auto slot) {
        QAction* action = setting_menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    // The camera settings only where cameras are looked for.
    if (k_branding != 0) {
        add_action(tr("Device search"), "device_search_action",
                   &TAqsViewer::navigation_bar_setting_btn_action_search_trigger);
        add_action(tr("Time synchronization"), "time_sync_action",
                   &TAqsViewer::navigation_bar_setting_btn_action_time_sync_trigger);
        add_action(tr("Check for firmware upgrade"), "firmware_action",
                   &TAqsViewer::navigation_bar_setting_btn_action_firmware_trigger);
    }
    add_action(tr("Default save path"), "save_root_action",
               &TAqsViewer::navigation_bar_setting_btn_action_save_root_triggr);
    add_action(tr("Language setting"), "language_action", [this] { lang_action_triggered(false); });
}

// Builds the data set list on the left and, on the right, the toolbar, a thin line, the preview
// grid and the page row from top to bottom. Expects the central widget to have its layout already,
// since the finished row is appended to it at the end.
void TAqsViewer::build_content_row(QWidget* central)
{
    auto* content = new QHBoxLayout;
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    content->addSpacing(20);

    data_list_ = new data_list_widget(central);
    data_list_->setObjectName(QStringLiteral("data_list_widget"));
    connect(data_list_, &data_list_widget::data_list_widget_clicked, this, &TAqsViewer::data_list_widget_clicked);
    connect(data_list_, &data_list_widget::import_data_btn_clicked, this, &TAqsViewer::on_import_data_btn_clicked);
    connect(data_list_, &data_list_widget::start_import_local_data, this, &TAqsViewer::start_import_local_data);
    connect(data_list_, &data_list_widget::refresh_requested, this, &TAqsViewer::refresh);
    content->addWidget(data_list_);
    content->addSpacing(4);

    // The toolbar and the preview items hand the processor to the detail
    // window, so it exists before them; it moves to its thread later.
    detail_ = new data_detail_func_obj;

    auto* right = new QWidget(central);
    right->setObjectName(QStringLiteral("right_column"));
    auto* column = new QVBoxLayout(right);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    tool_bar_ = new data_tool_bar(right, detail_);
    tool_bar_->setObjectName(QStringLiteral("data_tool_bar"));
    connect(tool_bar_, &data_tool_bar::gen_report_btn_clicked, this, &TAqsViewer::on_gen_report_btn_clicked);
    connect(tool_bar_, &data_tool_bar::delete_btn_clicked, this, &TAqsViewer::on_delete_btn_clicked);
    connect(tool_bar_, &data_tool_bar::select_reverse_state_changed, this,
            &TAqsViewer::select_reverse_state_changed);
    connect(tool_bar_, &data_tool_bar::select_all_state_changed, this, &TAqsViewer::select_all_state_changed);
    connect(tool_bar_, &data_tool_bar::select_filter_state_changed, this,
            &TAqsViewer::select_filter_state_changed);
    connect(tool_bar_, &data_tool_bar::search_result_change, this,
            &TAqsViewer::data_tool_bar_search_result_change);
    column->addWidget(tool_bar_);

    auto* line = new QFrame(right);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("background:#E2E2E2;height:1px;border:none"));
    column->addWidget(line);

    preview_list_ = new QListWidget(right);
    preview_list_->setObjectName(QStringLiteral("preview_list"));
    preview_list_->setViewMode(QListView::IconMode);
    preview_list_->setResizeMode(QListView::Adjust);
    // Icon mode lets the user drag items about by default; Static pins them to the grid, and
    // Adjust above lays that grid out again whenever the width changes.
    preview_list_->setMovement(QListView::Static);
    preview_list_->setSpacing(20);
    preview_list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // White, without a frame, by palette rather than by a style sheet.
    preview_list_->setFrameShape(QFrame::NoFrame);
    QPalette white = preview_list_->palette();
    white.setColor(QPalette::Base, Qt::white);
    preview_list_->setPalette(white);
    // Wheel events reach the viewport; one the list cannot scroll goes on
    // to the list itself, so only the viewport's count as gestures.
    preview_list_->viewport()->installEventFilter(this);
    preview_list_->verticalScrollBar()->setStyleSheet(QString::fromLatin1(k_style_preview_scroll_bar));
    connect_preview_scroll_bar();
    column->addWidget(preview_list_);
    build_page_row(right, column);
    set_records_loaded();

    content->addWidget(right);
    content->addSpacing(20);
    // The cast relies on the constructor having given the central widget a QVBoxLayout before this
    // call. The base class QLayout has no addLayout(), hence the box type.
    static_cast<QBoxLayout*>(central->layout())->addLayout(content);
}

void TAqsViewer::build_page_row(QWidget* parent, QLayout* column)
{
    auto* row_widget = new QWidget(parent);
    row_widget->setObjectName(QStringLiteral("page_row"));
    row_widget->setStyleSheet(QStringLiteral("QWidget#page_row{background:white;}"));
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(12, 4, 12, 8);
    row->setSpacing(12);
    auto* sort_label = new QLabel(tr("Sort by"), row_widget);
    sort_combo_ = new QComboBox(row_widget);
    sort_combo_->setObjectName(QStringLiteral("sort_combo"));
    sort_combo_->setToolTip(tr("The order of the recordings in the grid, kept for each data set"));
    // Each row carries its recording_order value as item data, so the value depends neither on the
    // row's position nor on the translated text.
    sort_combo_->addItem(tr("Time"), static_cast<int>(recording_order::time));
    sort_combo_->addItem(tr("Name"), static_cast<int>(recording_order::name));
    sort_combo_->addItem(tr("Level"), static_cast<int>(recording_order::level));
    sort_combo_->addItem(tr("Class"), static_cast<int>(recording_order::classification));
    sort_label->setBuddy(sort_combo_);
    // activated comes only from a choice made by the user, unlike currentIndexChanged, so code can
    // set the combo to a data set's stored order without setting off another sort.
    connect(sort_combo_, QOverload<int>::of(&QComboBox::activated), this, &TAqsViewer::sort_order_changed);
    row->addWidget(sort_label);
    row->addWidget(sort_combo_);
    row->addStretch();
    previous_page_btn_ = new QPushButton(QStringLiteral("‹"), row_widget);
    previous_page_btn_->setObjectName(QStringLiteral("previous_page_btn"));
    previous_page_btn_->setToolTip(tr("Previous page (or six wheel notches at the top of the list)"));
    next_page_btn_ = new QPushButton(QStringLiteral("›"), row_widget);
    next_page_btn_->setObjectName(QStringLiteral("next_page_btn"));
    next_page_btn_->setToolTip(tr("Next page (or six wheel notches at the bottom of the list)"));
    for (QPushButton* button : {previous_page_btn_, next_page_btn_}) {
        button->setFixedSize(32, 26);
        button->setCursor(Qt::PointingHandCursor);
        // Without a focus policy a click on these buttons leaves the keyboard focus where it was,
        // so Return still opens a recording after paging with the mouse.
        button->setFocusPolicy(Qt::NoFocus);
    }
    page_label_ = new QLabel(row_widget);
    page_label_->setObjectName(QStringLiteral("page_label"));
    page_label_->setStyleSheet(QStringLiteral("QLabel{color:#555555;font-size:14px;}"));
    // The lambdas capture this, not the number, so page_num_ is read at the moment of the click:
    // at 3 the two buttons ask for 2 and 4.
    connect(previous_page_btn_, &QPushButton::clicked, this, [this] { go_to_page(page_num_ - 1); });
    connect(next_page_btn_, &QPushButton::clicked, this, [this] { go_to_page(page_num_ + 1); });
    row->addWidget(previous_page_btn_);
    row->addWidget(page_label_);
    row->addWidget(next_page_btn_);
    row->addStretch();
    column->addWidget(row_widget);
}

// The three signals tell different things. valueChanged follows any move, also one made by code;
// rangeChanged follows a new layout or size of the items; actionTriggered reports steps, pages and
// drags, and is emitted while value() still holds the old position, with sliderPosition() already
// at the new one.
void TAqsViewer::connect_preview_scroll_bar()
{
    QScrollBar* bar = preview_list_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &TAqsViewer::preview_list_scroll_value_change);
    connect(bar, &QScrollBar::rangeChanged, this, &TAqsViewer::preview_list_scroll_range_change);
    connect(bar, &QScrollBar::actionTriggered, this, &TAqsViewer::preview_list_scroll_action);
}

// Sets up the task worker and its two-way wiring: the window emits a signal to ask for work, and
// the worker emits a finish signal with the result. With the worker in its own thread these
// connections are queued, so the slots here run in the GUI thread and may touch widgets, and every
// argument type has to be known to Qt's meta-type system.
void TAqsViewer::create_workers()
{
    // Takes detail_ as a plain pointer, so build_content_row() must have run before. The worker
    // keeps no claim on its lifetime; the thread created at the end of this method does.
    task_thread_ = std::make_unique<worker_thread<aqs_func_obj>>(new aqs_func_obj(k_page_size, detail_));
    task_worker_ = task_thread_->get();

    connect(task_worker_, &aqs_func_obj::read_one_data_finish, this, &TAqsViewer::read_one_data_finish);
    connect(task_worker_, &aqs_func_obj::read_one_page_finish, this, &TAqsViewer::read_one_page_finish);
    connect(this, &TAqsViewer::delete_data_signal, task_worker_, &aqs_func_obj::delete_data);
    connect(task_worker_, &aqs_func_obj::delete_data_finish, this, &TAqsViewer::delete_data_finish);
    connect(this, &TAqsViewer::read_local_data, task_worker_, &aqs_func_obj::read_local_data);
    connect(this, &TAqsViewer::import_local_data, task_worker_, &aqs_func_obj::import_local_data);
    connect(task_worker_, &aqs_func_obj::import_local_data_finish, this, &TAqsViewer::import_local_data_finish);
    connect(this, &TAqsViewer::gen_report, task_worker_, &aqs_func_obj::gen_report);
    connect(task_worker_, &aqs_func_obj::gen_report_finish, this, &TAqsViewer::gen_report_finish);
    connect(task_worker_, &aqs_func_obj::report_one_new_data, this, &TAqsViewer::report_one_new_data);

    // The chart renderer draws widgets, so it stays in the GUI thread; the
    // hand-shake wires itself to it (chart updates, save, finish) and
    // writes the task's exchange, which lives as long as the task worker.
    report_plot_ = new report_plot_obj(this);
    report_handshake_ = new report_chart_handshake(report_plot_, &task_worker_->report_charts, this);

    // From here on the processor belongs to its thread. It was created without a parent for this
    // reason, as Qt refuses to move an object that has one to another thread.
    detail_thread_ = std::make_unique<worker_thread<data_detail_func_obj>>(detail_);
}

TAqsViewer::~TAqsViewer()
{
    log_line("ready exit");
    stop_camera_watch();
    // A running task ends first. A report (the program told to quit while
    // one runs) is stopped at its next recording: its chart wait needs this
    // thread, which waits here. The report task calls the detail processor
    // directly, so the processor's thread, whose end deletes the processor,
    // is asked to quit only once the task worker's has ended. The workers
    // go with their threads (their end deletes them there).
    delete picture_loader_;
    stop_sound_export();
    // Both flags go up before stop() because either kind of task may be running, and the wait
    // would otherwise last until that task had finished all its work.
    task_worker_->gen_report_abort_flag = true;
    task_worker_->import_abort_flag = true;
    task_thread_->stop();
    detail_thread_->stop();
    // The web worker's requests end within their time-outs; the socket
    // layer ends after the last of them.
    web_worker_->cancel_flag = true;
    web_thread_->stop();
    socket_cleanup();
    log_line("exit");
    // Closed last, as the workers may still write to the log until their threads have ended, and
    // so does the line above.
    log_close();
}

// Serves two objects: the window itself, for the context menu, and the preview list's viewport,
// for wheel and paint. Only the context menu is consumed by returning true; wheel and paint events
// go on to the base class afterwards, so the list still scrolls and paints as usual.
bool TAqsViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::ContextMenu) {
        // exec() runs its own event loop and returns when the menu closes; a chosen action has
        // emitted triggered by then.
        context_menu_->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (preview_list_ && watched == preview_list_->viewport() && event->type() == QEvent::Wheel)
        wheel_on_preview(static_cast<QWheelEvent*>(event));
    if (preview_list_ && watched == preview_list_->viewport() && event->type() == QEvent::Paint &&
        records_.empty()) {
        // Under the (absent) items: the empty list's picture, centred.
        static const QPixmap empty(QStringLiteral(":/TAqsViewer/Resources/preview_list_background.png"));
        // The painter lives only in this block. It must be gone before the event goes on, because
        // the list opens its own painter on the same viewport and a widget can have only one
        // active at a time.
        QPainter painter(preview_list_->viewport());
        const QRect area = preview_list_->viewport()->rect();
        // Half the picture's size is taken off the centre to get its top left corner: a 200 by 100
        // picture around the centre (400, 300) is drawn from (300, 250).
        painter.drawPixmap(area.center() - QPoint(empty.width() / 2, empty.height() / 2), empty);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Activation changes are sent both when the window gains and when it loses the focus, so
// isActiveWindow() keeps only the gain. The timer is tested too, since such an event may arrive
// before watch_catalogue() has created it.
void TAqsViewer::changeEvent(QEvent* event)
{
    // Where the file cannot be watched, the window catches up at the
    // latest when it gets the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && catalogue_settle_)
        catalogue_settle_->start();
    QMainWindow::changeEvent(event);
}

// Each way out passes here, the restart for a new language included, because ui_exit() uses
// close(). A true answer from the question means that the window must stay, and ignoring the event
// is what keeps it open.
void TAqsViewer::closeEvent(QCloseEvent* event)
{
    if (ask_to_abort_import_before_closing()) {
        event->ignore();
        return;
    }
    log_line("user exit");
    QMainWindow::closeEvent(event);
}

void TAqsViewer::navigation_bar_setting_btn_show_menu()
{
    // The button's geometry is given in its parent's coordinates, so the corner is mapped through
    // the navigation bar; mapping it through the button would add the button's offset twice.
    setting_menu_->exec(navigation_bar_->mapToGlobal(setting_btn_->geometry().bottomLeft()));
}

void TAqsViewer::navigation_bar_setting_btn_action_save_root_triggr()
{
    auto* form = new set_default_export_path_widget(this);
    form->setWindowModality(Qt::WindowModal);
    form->show();
}

// Reached from the context menu and from the settings menu; the bool is triggered's checked state
// and has no use here. The form is not kept in a member, as it deletes itself on close, and window
// modality blocks this window meanwhile, so a second form cannot be opened over the first.
void TAqsViewer::lang_action_triggered(bool)
{
    auto* form = new lang_setting_widget(this);
    form->setWindowModality(Qt::WindowModal);
    connect(form, &lang_setting_widget::lang_change, this, &TAqsViewer::restart_for_language);
    form->show();
}

void TAqsViewer::restart_for_language()
{
    // Set before the close, so that whatever runs during or after closing already finds the
    // request.
    restart_requested_ = true;
    ui_exit();
}

void TAqsViewer::ui_exit()
{
    close();
}

void TAqsViewer::logical_dots_per_inch_changed(qreal dpi)
{
    // 96 dpi counts as a scale of 1, so 144 dpi is logged as 1.50. The change is only recorded
    // here; nothing is laid out again by this slot.
    const QString scale = QString::asprintf("%.2f", dpi / 96.0);
    log_printf("logical_dots_per_inch_changed %.3f %s", dpi, scale.toUtf8().constData());
}
