/*
 * Builds the window that shows one recording, with its picture, charts, editable fields and
 * classification, and passes analysis requests to a shared processor. A request takes two steps:
 * queue_request hands over a copy of the record with the wanted frame, and the timeout of
 * switch_timer_ emits update_data. Results come back as signals that connect_processor ties to the
 * charts, the picture and the colour scale. show_record fills the fields from record_, and
 * box_family_ decides which rows and boxes are visible. Closing the window deletes it, and its
 * destructor tells the processor with exit().
 */
#include "ui/data_detail_widget.h"

#include "analysis/data_detail_func_obj.h"
#include "analysis/detail_defaults.h"
#include "analysis/detail_sections.h"
#include "analysis/leak.h"
#include "catalogue/recording_filter.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/device_family.h"
#include "recording/recording_files.h"
#include "ui/colormap_label.h"
#include "ui/criticality_bar.h"
#include "ui/data_detail_widget_charts.h"
#include "ui/data_detail_widget_record.h"
#include "ui/elided_line_edit.h"
#include "ui/flow_row_layout.h"
#include "ui/frame_parts.h"
#include "ui/phase_pattern_chart.h"
#include "ui/previw_label.h"
#include "ui/screen_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char k_style_field_panel[] =
    ".QWidget{border: 2px solid #999999;}QLabel{font:14px;height:36px;border:none;}"
    "QLineEdit{font-size: 14px;border-radius:4px;border: 2px solid #999999;height:36px}";
// The spin boxes, the time box and the notes take the line edits' frame. A
// spin box under a style sheet with a border draws its arrow buttons from
// the sheet alone, so they get the scroll bars' chevrons; an arrow that
// cannot step (the read-only leak boxes, a limit reached) is not drawn.
constexpr char k_style_field_editors[] =
    "QAbstractSpinBox{font-size:14px;border-radius:4px;border:2px solid #999999;height:36px;"
    "padding-left:2px;background:white;}"
    "QAbstractSpinBox QLineEdit{border:none;}"
    "QAbstractSpinBox::up-button{subcontrol-origin:border;subcontrol-position:top right;width:16px;"
    "border:none;background:transparent;}"
    "QAbstractSpinBox::down-button{subcontrol-origin:border;subcontrol-position:bottom right;width:16px;"
    "border:none;background:transparent;}"
    "QAbstractSpinBox::up-arrow{image:url(:/TAqsViewer/Resources/up0.png);width:14px;height:14px;}"
    "QAbstractSpinBox::down-arrow{image:url(:/TAqsViewer/Resources/down0.png);width:14px;height:14px;}"
    "QAbstractSpinBox::up-arrow:off,QAbstractSpinBox::down-arrow:off{image:none;}"
    "QTextEdit{font-size:14px;border-radius:4px;border:2px solid #999999;}"
    // The whole date and time beside the arrows within the 150-px editor.
    "QDateTimeEdit{font-size:12px;padding-left:0px;}"
    "QDateTimeEdit::up-button,QDateTimeEdit::down-button{width:14px;}";
constexpr char k_style_maximum_button[] =
    "QPushButton{border-image:url(:/TAqsViewer/Resources/maximize.png) 0 0 0 0 stretch stretch;outline:none}";
// The wait between the latest request and the start of the analysis. Starting a running QTimer
// begins its interval anew, so quick steps through the frames lead to one update_data after the
// last of them.
constexpr int k_switch_interval_ms = 100;
// The spectrogram's fixed colour span above the noise floor, in dB.
constexpr int k_compare_span_db = 80;

// A row of the field panel laid out in `direction`. A QFrame, not a plain
// QWidget: the panel's ".QWidget" border rule must not frame every row.
QFrame* panel_row(QWidget* panel, QBoxLayout::Direction direction, int spacing, QBoxLayout*& layout)
{
    // The row belongs to the panel; its layout comes back through the reference so that the caller
    // can fill it.
    auto* row = new QFrame(panel);
    row->setStyleSheet(QStringLiteral(".QFrame{border:none;}"));
    layout = new QBoxLayout(direction, row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return row;
}

// One label-and-editor row of the field panel.
QFrame* field_row(QWidget* panel, const QString& text, QWidget* editor, bool wrap = false,
                  bool top = false)
{
    QBoxLayout* layout = nullptr;
    QFrame* row = panel_row(panel, QBoxLayout::LeftToRight, 4, layout);
    auto* label = new QLabel(text, row);
    label->setFixedWidth(90);
    label->setWordWrap(wrap);
    // The editors are created without a parent; this gives them to the row, which then owns them
    // and hides them along with itself.
    editor->setParent(row);
    editor->setFixedWidth(150);
    layout->addWidget(label, 0, top ? Qt::AlignTop : Qt::Alignment());
    layout->addWidget(editor);
    return row;
}

// A row whose editor needs the panel's whole width (a value with a long
// unit, "131 Canadian Dollar/Year"): the label above, the editor below.
QFrame* stacked_field_row(QWidget* panel, const QString& text, QWidget* editor)
{
    QBoxLayout* layout = nullptr;
    QFrame* row = panel_row(panel, QBoxLayout::TopToBottom, 2, layout);
    auto* label = new QLabel(text, row);
    editor->setParent(row);
    // The width of a normal row: label, spacing and editor, 244 px in all, so both kinds of row
    // end at the same edge.
    editor->setFixedWidth(90 + 4 + 150);
    layout->addWidget(label);
    layout->addWidget(editor);
    return row;
}

// A read-only box that may show "—" in place of a value that is not finite.
void show_value(QDoubleSpinBox* box, double value)
{
    if (std::isfinite(value)) {
        box->setSpecialValueText(QString());
        box->setValue(value);
    } else {
        box->setSpecialValueText(QStringLiteral("\u2014"));
        box->setValue(box->minimum());
    }
}

// Returns the widget with its own type, so that a `new` expression can be named and assigned in
// one line.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// `records` and `processor` are borrowed and have to outlive the window, whose destructor still
// signals the processor. The steps depend on each other: the record is read before the widgets
// that take values from it, the widgets exist before the layouts and connections, and the first
// request comes last.
data_detail_widget::data_detail_widget(QWidget* parent, std::vector<data_info>* records, int index,
                                       data_detail_func_obj* processor)
    : t_aqs_widget(parent), records_(records), index_(index), processor_(processor)
{
    log_printf("data_detail_widget::data_detail_widget");
    // A window of its own (not a dialog), so that it can be maximised.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // close() also deletes the object, so the window has to be created with new, and a caller must
    // not use its pointer after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    // The least size leaves room for a desktop panel on a 1280 x 720 screen.
    setMinimumSize(k_detail_least_size);
    resize(k_detail_design_size);
    setWindowIcon(QIcon(QStringLiteral(":/TAqsViewer/Resources/app_logo.png")));
    setWindowTitle(tr("Data Details"));
    // Works on a copy, so edits to record_ do not reach the list by themselves. at() throws for an
    // index outside the list; a negative one becomes a huge unsigned number and throws too.
    record_ = records_->at(std::size_t(index_));
    box_family_ = record_.device_family;
    frame_index_ = record_.dd_start_frame_idx;
    load_record_files(record_);

    build_title_bar();
    picture_ = named(new previw_label(this), "preview_label");
    picture_->setStyleSheet(QStringLiteral("border:none;"));
    picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stft_ = named(new colormap_label(this, record_.freqRangeEnd, record_.freqRangeStart), "stft_label");
    // Has to run before the layouts below, which take wave_, fft_ and prpd_.
    build_charts();

    auto* charts_column = new QVBoxLayout;
    charts_column->setSpacing(2);
    charts_column->addWidget(stft_, 1);
    charts_column->addWidget(wave_, 1);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(2);
    upper->addSpacing(10);
    upper->addWidget(picture_);
    upper->addLayout(charts_column);
    upper->addWidget(build_field_panel());
    upper->addSpacing(10);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(2);
    lower->addSpacing(10);
    lower->addWidget(fft_);
    lower->addSpacing(8);
    lower->addWidget(prpd_);
    lower->addSpacing(10);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(1, 1, 1, 1);
    // Found by object name, so this string has to match the name that the title bar carries.
    page->addWidget(findChild<QWidget*>(QStringLiteral("title_bar")));
    page->addSpacing(10);
    page->addLayout(upper);
    page->addSpacing(10);
    page->addLayout(lower);
    page->addSpacing(10);
    page->addWidget(build_button_row());
    page->addSpacing(10);

    clear_status_on_edits();
    // Created before connect_processor, which connects its timeout.
    switch_timer_ = new QTimer(this);
    switch_timer_->setInterval(k_switch_interval_ms);
    connect_processor();
    // The processor outlives the window: each window starts with every
    // spectrogram over its own range.
    processor_->set_stft_span(0);

    // Set ahead of show_record, which asks strip_visible() before it fills a thumbnail. Only
    // recordings of data type 0 have the strip.
    picture_->set_strip_visible(record_.data_type == 0);
    show_record();
    // The first request waits for the timer like every later one. In the constructor the layout
    // has not run yet, so the spectrogram's size is read at the timeout and not here.
    queue_request(frame_index_);
    switch_timer_->start();
    log_printf("data_detail_widget::data_detail_widget end");
}

// The timer stops first, so that no update_data follows exit(). The signal still arrives because
// QObject cuts the connections only in its own destructor, after this body.
data_detail_widget::~data_detail_widget()
{
    switch_timer_->stop();
    emit exit();
    log_printf("data_detail_widget::~data_detail_widget");
}

void data_detail_widget::build_title_bar()
{
    const title_bar_parts bar =
        make_title_bar(this, tr("Data Details"), k_style_title_bar, k_style_title_label_borderless);
    title_label_ = bar.label;
    close_btn_ = bar.close;
    maximum_btn_ = named(new QPushButton(bar.bar), "maximum_btn");
    maximum_btn_->setFixedSize(24, 24);
    maximum_btn_->setFocusPolicy(Qt::NoFocus);
    maximum_btn_->setCursor(Qt::PointingHandCursor);
    maximum_btn_->setStyleSheet(QString::fromLatin1(k_style_maximum_button));
    // The cast relies on make_title_bar giving the bar a horizontal layout; insertWidget and
    // insertSpacing need that type.
    auto* row = static_cast<QHBoxLayout*>(bar.bar->layout());
    // What Apply did, in the title bar: a text of any length there takes
    // nothing from the buttons of the window's foot.
    status_label_ = named(new QLabel(bar.bar), "status_label");
    status_label_->setStyleSheet(QStringLiteral("QLabel{font:14px;color:white;border:none;}"));
    // Ignored drops the text's own width from the layout and the stretch of 1 hands the label the
    // free space, so a long text is cut off instead of widening the window.
    status_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->insertWidget(row->indexOf(close_btn_), status_label_, 1);
    row->insertSpacing(row->indexOf(close_btn_), 16);
    // Every insertion before the close button moves it along, so its index is asked for again. The
    // row ends as status text, 16 px, maximise button, 8 px, close button.
    const int close_at = row->indexOf(close_btn_);
    row->insertWidget(close_at, maximum_btn_);
    row->insertSpacing(close_at + 1, 8);
    connect(maximum_btn_, &QPushButton::clicked, this, &data_detail_widget::on_maximum_clicked);
    connect(close_btn_, &QPushButton::clicked, this, &data_detail_widget::on_close_clicked);
}

// Creates all editors first and then sorts them into rows. The leak and discharge rows are kept in
// arrays because show_record shows or hides them as groups; a hidden row takes no space in the
// column.
QWidget* data_detail_widget::build_field_panel()
{
    auto* panel = named(new QWidget(this), "field_panel");
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    panel->setStyleSheet(QString::fromLatin1(k_style_field_panel) + QString::fromLatin1(k_style_field_editors));
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(2);
    column->setContentsMargins(4, 4, 4, 4);

    name_edit_ = named(new elided_line_edit, "input_data_name");
    stored_class_edit_ = named(new QLineEdit, "input_stored_class");
    stored_class_edit_->setReadOnly(true);
    time_edit_ = named(new QDateTimeEdit, "input_data_time");
    time_edit_->setDisplayFormat(QString::fromLatin1(k_shown_time_format));
    spl_box_ = named(new QDoubleSpinBox, "input_data_spl");
    spl_box_->setRange(k_spl_min, k_spl_max);
    spl_box_->setSuffix(QStringLiteral(" dB"));
    spl_box_->setDecimals(1);
    distance_box_ = named(new QDoubleSpinBox, "input_data_distance");
    distance_box_->setRange(k_distance_min, k_distance_max);
    distance_box_->setDecimals(1);
    distance_box_->setSingleStep(0.1);
    distance_box_->setSuffix(QStringLiteral(" m"));
    // The three leak boxes only display what update_leak computes. A spin box limits setValue to
    // its range and rounds to its decimals, so range and decimals also decide what can be read
    // here.
    leak_rate_box_ = named(new QDoubleSpinBox, "input_leak_rate");
    leak_rate_box_->setReadOnly(true);
    leak_rate_box_->setRange(-10000000, 10000000);
    leak_rate_box_->setDecimals(2);
    leak_level_box_ = named(new QDoubleSpinBox, "input_leak_level");
    leak_level_box_->setReadOnly(true);
    leak_level_box_->setMaximum(10);
    leak_level_box_->setDecimals(0);
    energy_cost_box_ = named(new QDoubleSpinBox, "input_energy_cost");
    energy_cost_box_->setReadOnly(true);
    energy_cost_box_->setMaximum(10000000);
    energy_cost_box_->setDecimals(0);
    discharge_type_edit_ = named(new QLineEdit, "input_discharge_type");
    severity_edit_ = named(new QLineEdit, "input_severity");
    criticality_bar_ = named(new criticality_bar, "criticality_bar");
    notes_edit_ = named(new QTextEdit, "input_data_note");
    // The notes take what the rows leave of the picture's height; their own
    // size hint would make the upper row taller than the picture.
    notes_edit_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    notes_edit_->setMinimumHeight(50);

    column->addWidget(field_row(panel, tr("Name:"), name_edit_));
    column->addWidget(field_row(panel, tr("Time:"), time_edit_));
    column->addWidget(field_row(panel, tr("SPL:"), spl_box_));
    column->addWidget(field_row(panel, tr("Distance:"), distance_box_));
    leak_rows_[0] = field_row(panel, tr("Leak Rate:"), leak_rate_box_);
    leak_rows_[1] = field_row(panel, tr("Leak Level:"), leak_level_box_);
    leak_rows_[2] = stacked_field_row(panel, tr("Energy Cost:"), energy_cost_box_);
    // What the recording is stored as (the grid's filters use it) and what
    // the analysis of its frames says are told apart.
    stored_class_row_ = field_row(panel, tr("Classified:"), stored_class_edit_);
    analysis_heading_ = named(new QLabel(tr("Analysis"), panel), "analysis_heading");
    analysis_heading_->setStyleSheet(QStringLiteral("QLabel{font:bold 14px;border:none;}"));
    discharge_rows_[0] = field_row(panel, tr("Type of Discharge:"), discharge_type_edit_, true);
    discharge_rows_[1] = field_row(panel, tr("Severity:"), severity_edit_);
    discharge_rows_[2] = field_row(panel, tr("Criticality:"), criticality_bar_);
    for (QWidget* row : leak_rows_)
        column->addWidget(row);
    column->addWidget(stored_class_row_);
    column->addWidget(analysis_heading_);
    for (QWidget* row : discharge_rows_)
        column->addWidget(row);
    // The only row with a stretch, so it takes the height the others leave; its label sits at the
    // top instead of the middle.
    column->addWidget(field_row(panel, tr("Notes:"), notes_edit_, false, true), 1);
    return panel;
}

QWidget* data_detail_widget::build_button_row()
{
    auto* bar = named(new QFrame(this), "button_row");
    bar->setStyleSheet(QStringLiteral("QFrame{border:none;}QCheckBox{border:none;}"));
    // The groups keep their whole size and wrap onto a second line where
    // the width does not hold them (Chinese on a 1280-px screen, a long
    // status text); Previous, Next and Apply stay at the right edge.
    auto* flow = new flow_row_layout(bar, 12, 6);
    flow->setContentsMargins(10, 0, 36, 0);
    // Makes a frame that the flow layout moves as one piece and returns the row inside it for the
    // caller to fill.
    auto make_group = [bar, flow](const char* name) {
        auto* group = named(new QFrame(bar), name);
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        flow->addWidget(group);
        return row;
    };

    QHBoxLayout* classes = make_group("class_group");
    classified_label_ = named(new QLabel(tr("Classified:"), bar), "classified_label");
    classes->addWidget(classified_label_);
    // The position in these arrays is the button's id in class_group_ and also the stored class
    // number: index 3 is severe_defect_box and discharge class 3.
    const char* names[] = {"normal_box", "check_box", "general_defect_box", "severe_defect_box",
                           "critical_defects_box"};
    const QString texts[] = {tr("Normal"), tr("check"), tr("General Defect"), tr("Severe Defect"),
                             tr("Critical Defects")};
    class_group_ = new QButtonGroup(this);
    class_group_->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        // Created as a child of the bar, but adding it to the group's layout moves it into the
        // group's frame. show_classification relies on this when it hides the group through the
        // first box's parent.
        class_boxes_[i] = named(new QCheckBox(texts[i], bar), names[i]);
        class_group_->addButton(class_boxes_[i], i);
        classes->addWidget(class_boxes_[i]);
    }
    favorite_box_ = named(new QCheckBox(tr("Favorite"), bar), "favorite_box");
    classes->addWidget(favorite_box_);
    // One colour scale for every recording shown, so that two compare.
    fixed_scale_box_ = named(new QCheckBox(tr("Spectrogram 0–%1 dB above noise").arg(k_compare_span_db), bar),
                             "stft_fixed_scale_box");
    flow->addWidget(fixed_scale_box_);
    // The span applies to spectrograms computed from now on, so the current frame is requested
    // again. A span of 0 gives each spectrogram its own range back.
    connect(fixed_scale_box_, &QCheckBox::toggled, this, [this](bool on) {
        processor_->set_stft_span(on ? k_compare_span_db : 0);
        queue_request(frame_index_);
        switch_timer_->start();
    });
    flow->addWidget(build_listen_controls(bar));
    QHBoxLayout* steps = make_group("step_group");
    previous_btn_ = named(make_push_button(bar, tr("Previous")), "previous_btn");
    next_btn_ = named(make_push_button(bar, tr("Next")), "next_btn");
    apply_btn_ = named(make_push_button(bar, tr("Apply"), k_dialog_button_size, k_style_push_button), "apply_btn");
    steps->addWidget(previous_btn_);
    steps->addWidget(next_btn_);
    steps->addWidget(apply_btn_);
    connect(previous_btn_, &QPushButton::clicked, this, &data_detail_widget::on_previous_next_clicked);
    connect(next_btn_, &QPushButton::clicked, this, &data_detail_widget::on_previous_next_clicked);
    connect(apply_btn_, &QPushButton::clicked, this, &data_detail_widget::on_apply_clicked);
    // Escape and Ctrl+S reach the window from any of its editors; the
    // arrows and page keys only when the focused editor does not use them
    // (keyPressEvent).
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &data_detail_widget::on_apply_clicked);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    return bar;
}

void data_detail_widget::clear_status_on_edits()
{
    // "Changes saved." holds only until the next edit.
    const auto clear = [this] { status_label_->clear(); };
    connect(name_edit_, &QLineEdit::textEdited, this, clear);
    connect(notes_edit_, &QTextEdit::textChanged, this, clear);
    connect(time_edit_, &QDateTimeEdit::dateTimeChanged, this, clear);
    // Picks the signal that carries a number, as Qt 5 has a second valueChanged with a text.
    connect(spl_box_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, clear);
    connect(distance_box_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, clear);
    for (QCheckBox* box : class_boxes_)
        connect(box, &QCheckBox::toggled, this, clear);
    connect(favorite_box_, &QCheckBox::toggled, this, clear);
}

// Default connections: when the processor lives in another thread, each signal is queued to the
// receiver's thread, so the slots of this window run in the GUI thread. The levels go straight to
// the spectrogram view and do not pass through this class.
void data_detail_widget::connect_processor()
{
    using proc = data_detail_func_obj;
    connect(this, &data_detail_widget::update_data, processor_, &proc::update_data);
    connect(processor_, &proc::update_wave, this, &data_detail_widget::update_wave);
    connect(processor_, &proc::update_wave_fft, this, &data_detail_widget::update_wave_fft);
    connect(processor_, &proc::update_wave_prpd, this, &data_detail_widget::update_wave_prpd);
    connect(processor_, &proc::update_prpd_pattern, this, &data_detail_widget::update_prpd_pattern);
    connect(processor_, &proc::update_stft, this, &data_detail_widget::update_stft);
    connect(processor_, &proc::update_stft_clear, this, &data_detail_widget::update_stft_clear);
    connect(processor_, &proc::update_stft_levels, stft_, &colormap_label::set_levels);
    connect(processor_, &proc::update_pic, this, &data_detail_widget::update_pic);
    connect(this, &data_detail_widget::exit, processor_, &proc::data_detail_close);
    connect(picture_, &previw_label::move_frame_offset, this, &data_detail_widget::move_frame_offset);
    connect(switch_timer_, &QTimer::timeout, this, &data_detail_widget::switch_data_timer_timeout);
}

// Fills every field from record_. The values set here set off the edit signals, which do no more
// than clear the status text again.
void data_detail_widget::show_record()
{
    status_label_->clear();
    name_edit_->setText(QString::fromStdWString(record_.data_name));
    const QDateTime time = parse_stored_time(record_.time);
    // A stored time that cannot be parsed leaves the editor at the time it had.
    if (time.isValid())
        time_edit_->setDateTime(time);
    // Taken from the editor after the update and not from record_.time, so it is exactly the text
    // on show, in the editor's format, even when the stored time did not parse.
    time_text_at_show_ = time_edit_->text();
    notes_edit_->setPlainText(QString::fromStdWString(record_.data_note));
    show_spl(record_.spl);
    const bool pascals = detail_wave_in_pascals(record_.device_family);
    wave_->y_axis()->setTitleText(pascals ? tr("Amplitude (Pa)") : tr("Amplitude"));
    wave_->set_value_units(tr("s"), pascals ? tr("Pa") : QString());

    // For this data type the picture is read from its own file here, while update_pic takes the
    // pictures that the processor delivers.
    if (record_.data_type == 1) {
        std::string bytes;
        QImage image;
        if (read_picture_file(picture_file_path(record_), bytes, "data_detail_widget::show_record") == 0)
            image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        // One test covers both failures, a file that was not read and bytes that do not decode;
        // the picture then stays as it was.
        if (!image.isNull()) {
            // The aspect ratio comes first, because fix_picture_size computes the size from it.
            set_aspect_from(image);
            picture_->set_image(image);
            if (picture_->strip_visible())
                picture_->set_thumbnail(0, image);
            fix_picture_size();
        }
    }

    show_classification();

    // The discharge rows follow the family, the leak rows the recording itself. Leak figures are
    // computed only when their rows are visible.
    const bool discharge = is_discharge_family(box_family_);
    for (QWidget* row : discharge_rows_)
        row->setVisible(discharge);
    analysis_heading_->setVisible(discharge);
    const bool leak = is_leak_recording(record_);
    for (QWidget* row : leak_rows_)
        row->setVisible(leak);
    if (leak)
        update_leak(&record_);
    distance_box_->setValue(shown_distance(stored_distance(record_)));
}

// Clears all boxes, sets what is visible for the family and then checks the box of the stored
// class. It can run again for another record, so every state is set both ways and nothing is left
// over.
void data_detail_widget::show_classification()
{
    // Unchecking the checked box of an exclusive group is refused, so the
    // exclusivity is lifted while every box is cleared.
    class_group_->setExclusive(false);
    for (QCheckBox* box : class_boxes_)
        box->setChecked(false);
    favorite_box_->setChecked(false);
    class_group_->setExclusive(true);

    // Only these families show boxes, and then just the first two, Normal and Check, plus
    // Favorite. The other three stay hidden in either case.
    const bool boxes = is_aqs_family(box_family_);
    for (int i = 0; i < 5; ++i)
        class_boxes_[i]->setVisible(boxes && i < 2);
    favorite_box_->setVisible(boxes);
    // The group's own frame, so that an empty group takes no place in the row.
    class_boxes_[0]->parentWidget()->setVisible(boxes);
    class_boxes_[1]->setText(boxes ? tr("Check") : tr("check"));
    classified_label_->setVisible(boxes);
    // Where no box shows the stored class, a read-only row does: the
    // discharge class for the family listed by it, else the valid type.
    stored_class_row_->setVisible(!boxes);
    const QString discharge_classes[] = {tr("Normal"), tr("Attention"), tr("General Defect"),
                                         tr("Severe Defect"), tr("Critical Defects")};
    const QString valid_types[] = {tr("Normal"), tr("Check")};
    QString stored;
    // A number outside the table is shown as it is instead of indexing past the end: discharge 3
    // reads "Severe Defect", 7 reads "7".
    if (lists_by_discharge(box_family_))
        stored = record_.discharge >= 0 && record_.discharge < 5 ? discharge_classes[record_.discharge]
                                                                  : QString::number(record_.discharge);
    else
        stored = record_.valid_type == 0 || record_.valid_type == 1 ? valid_types[record_.valid_type]
                                                                     : QString::number(record_.valid_type);
    stored_class_edit_->setText(stored);

    // The box is checked even if it is hidden, so the button group holds the class for every
    // family handled here. With a class out of range no box is checked.
    if (is_discharge_family(box_family_)) {
        if (record_.discharge >= 0 && record_.discharge < 5)
            class_boxes_[record_.discharge]->setChecked(true);
    } else if (is_aqs_family(box_family_)) {
        if (record_.valid_type == 0)
            class_boxes_[0]->setChecked(true);
        else if (record_.valid_type == 1)
            class_boxes_[1]->setChecked(true);
    }
    favorite_box_->setChecked(record_.favorite == 1);
}

// Fills the three read-only leak boxes from leak_estimate, which returns its results through the
// pointers. A figure that is not finite appears as a dash.
void data_detail_widget::update_leak(data_info* record)
{
    double flow = 0, cost = 0, level = 0;
    std::wstring flow_unit, cost_unit;
    leak_estimate(*record, &flow, &cost, &level, &flow_unit, &cost_unit);
    leak_rate_box_->setSuffix(QStringLiteral(" ") + QString::fromStdWString(flow_unit));
    show_value(leak_rate_box_, flow);
    energy_cost_box_->setSuffix(QStringLiteral(" ") + QString::fromStdWString(cost_unit));
    // The tool tip is copied from the box's text, so it has to come after both suffix and value,
    // or it would show the previous ones.
    show_value(energy_cost_box_, cost);
    // Long currency names do not fit the box: the whole text on hover.
    energy_cost_box_->setToolTip(energy_cost_box_->text());
    leak_rate_box_->setToolTip(leak_rate_box_->text());
    show_value(leak_level_box_, level);
}

// Changes only a copy, so record_ keeps its own start frame. This merely hands the request over:
// each caller starts switch_timer_ afterwards, and without that no update_data follows.
void data_detail_widget::queue_request(int frame)
{
    data_info request = record_;
    request.dd_start_frame_idx = frame;
    request.analysis_frame_count = k_detail_frame_count;
    request.picture_count = k_detail_picture_count;
    processor_->data_detail_handle_add(request);
}

// Moves by n frames and stops at either end. With 12 frames, 5 on from frame 10 gives 11; another
// 5 changes nothing and returns without a request.
void data_detail_widget::move_frame_offset(int n)
{
    // A recording without frames would give -1, and std::clamp is undefined when its upper bound
    // lies below the lower one.
    const int last = std::max(0, record_.frame_num - 1);
    const int frame = std::clamp(frame_index_ + n, 0, last);
    if (frame == frame_index_)
        return;
    frame_index_ = frame;
    queue_request(frame_index_);
    switch_timer_->start();
}

// Runs once per start, as it stops the timer itself. The view's present size is passed before the
// signal, so that the analysis it starts can use it.
void data_detail_widget::switch_data_timer_timeout()
{
    processor_->set_display_size(stft_->width(), stft_->height());
    emit update_data(0);
    switch_timer_->stop();
}

// Each picture goes to its place in the strip; the one marked as preview also becomes the large
// picture. A null image is ignored, so the last good one stays.
void data_detail_widget::update_pic(int index, QImage image, bool is_preview)
{
    if (image.isNull())
        return;
    set_aspect_from(image);
    if (is_preview)
        picture_->set_image(image);
    if (picture_->strip_visible())
        picture_->set_thumbnail(index, image);
    fix_picture_size();
}

void data_detail_widget::update_spl(double spl, double, double)
{
    show_spl(spl);
}

// The range is set before the value, since setValue would otherwise be limited by the range of the
// previous recording. A missing level shows a dash through the special text at the minimum.
void data_detail_widget::show_spl(double spl)
{
    const spl_range range = spl_editor_range(spl);
    spl_box_->setRange(range.low, range.high);
    spl_box_->setSpecialValueText(range.missing ? QStringLiteral("\u2014") : QString());
    spl_box_->setValue(shown_spl(spl));
    // Keeps the level as given, before the box limits it and rounds it to one decimal.
    shown_spl_ = spl;
}

// Width over height, for example 640 x 480 gives 1.33. An image without height keeps the former
// ratio and avoids a division by zero.
void data_detail_widget::set_aspect_from(const QImage& image)
{
    if (image.height() > 0)
        aspect_ = double(image.width()) / image.height();
}

// Runs at every resize and for every picture, so the size is set only if it differs, which spares
// a new layout pass. setFixedSize sets minimum and maximum alike, hence the test of both.
void data_detail_widget::fix_picture_size()
{
    const QSize size = detail_picture_size(this->size(), aspect_);
    if (picture_->minimumSize() != size || picture_->maximumSize() != size)
        picture_->setFixedSize(size);
}

void data_detail_widget::resizeEvent(QResizeEvent* event)
{
    // Normal or maximised, the picture follows the window's own size.
    fix_picture_size();
    qDebug() << width() << "*" << height() << "data_detail_widget" << isMaximized() << event->type()
             << picture_->height();
    t_aqs_widget::resizeEvent(event);
}

void data_detail_widget::on_maximum_clicked()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// Since the window deletes itself on close, this also leads to the destructor and its exit()
// signal.
void data_detail_widget::on_close_clicked()
{
    log_printf("data_detail_widget::on_close_clicked");
    close();
}

void data_detail_widget::on_cancle_clicked()
{
    log_printf("data_detail_widget::on_close_clicked");
    close();
}
