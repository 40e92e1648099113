/*
 * Builds the tool strip of filter boxes, action buttons and search field, and reports their use
 * through signals. set_device_family and show_no_data_set decide which boxes are shown, and that
 * visibility in turn tells a search whether to filter by discharge classes. A search reads the
 * boxes, the word and the sort order, fills results_ and emits a pointer to that member;
 * data_box_change then opens a detail window on the same vector. The contents behind that pointer
 * therefore change with the next search.
 */
#include "ui/data_tool_bar.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/device_family.h"
#include "ui/data_detail_widget.h"
#include "ui/flow_row_layout.h"
#include "ui/frame_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>

namespace {

// The family that shows no filter box, not even Favorite.
constexpr int k_unfiltered_family = k_quorel_family;

} // namespace

data_tool_bar::data_tool_bar(QWidget* parent, data_detail_func_obj* detail)
    : QWidget(parent)
    , detail_(detail)
{
    // One line of 60 px where the width allows, else the boxes and the
    // groups wrap: the window fits a 1280-px screen with every box shown.
    // The height is the strip's own, not a style rule every box inherits
    // (that made each wrapped line 60 px tall).
    setStyleSheet(QStringLiteral("background:white;"));
    setMinimumHeight(60);
    auto* flow = new flow_row_layout(this, 12, 6);
    flow->setContentsMargins(32, 12, 24, 12);
    // Widgets put in one group stay side by side, because the flow layout wraps the group as a
    // single item.
    auto make_group = [this, flow](const char* name) {
        auto* group = new QWidget(this);
        group->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        flow->addWidget(group);
        return row;
    };
    auto add_box = [this, flow](const QString& text, const char* name) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        flow->addWidget(box);
        return box;
    };
    select_all_ = add_box(tr("Select all"), "select_all_box");
    normal_ = add_box(tr("Normal"), "normal_box");
    check_ = add_box(tr("Check"), "check_box");
    general_defect_ = add_box(tr("General Defect"), "general_defect_box");
    severe_defect_ = add_box(tr("Severe Defect"), "severe_defect_box");
    critical_defects_ = add_box(tr("Critical Defects"), "critical_defects_box");
    favorite_ = add_box(tr("Favorite"), "favorite_box");
    connect(select_all_, &QCheckBox::stateChanged, this, &data_tool_bar::on_select_all_state_changed);
    // Select all is left out of this list: it has its own slot and is not hidden here. The six
    // filter boxes start hidden until a family is set, so filters_by_discharge() is false before
    // that.
    for (QCheckBox* box : {normal_, check_, general_defect_, severe_defect_, critical_defects_, favorite_}) {
        connect(box, &QCheckBox::stateChanged, this, &data_tool_bar::on_select_filter_state_changed);
        box->hide();
    }

    QHBoxLayout* buttons = make_group("button_group");
    auto add_button = [this, buttons](const QString& text, const char* name, const QString& tip) {
        QPushButton* button = make_push_button(this, text, k_toolbar_button_size, k_style_push_button);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        buttons->addWidget(button);
        return button;
    };
    delete_btn_ = add_button(tr("Delete"), "delete_btn",
                             tr("Delete the checked recordings with their files (Shift+Del)"));
    remove_btn_ = add_button(tr("Remove"), "remove_btn",
                             tr("Remove the checked recordings from the list; their files stay (Del)"));
    report_btn_ = add_button(tr("Report"), "gen_report_btn", tr("Write a Word report of the checked recordings"));
    connect(delete_btn_, &QPushButton::clicked, this, &data_tool_bar::on_delete_btn_clicked);
    connect(remove_btn_, &QPushButton::clicked, this, &data_tool_bar::on_remove_btn_clicked);
    connect(report_btn_, &QPushButton::clicked, this, &data_tool_bar::on_gen_report_btn_clicked);
    report_btn_->hide();


    search_edit_ = new QLineEdit(this);
    search_edit_->setObjectName(QStringLiteral("search_edit"));
    search_edit_->setPlaceholderText(tr("Search data"));
    search_edit_->setToolTip(tr("Search the names and notes of every data set (Ctrl+F)"));
    search_edit_->setStyleSheet(QStringLiteral(
        "QLineEdit{width:233px;height:36px;border-radius:18px;border: 2px solid #999999;font-size: "
        "14px;padding-left:8px;padding-right: 50px;}"));
    // The field keeps its width whichever boxes are shown beside it.
    search_edit_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    search_btn_ = new QPushButton(search_edit_);
    search_btn_->setObjectName(QStringLiteral("search_btn"));
    // Without a border rule the Fusion style fills a button whose
    // background is transparent with black; the picture alone shows.
    search_btn_->setStyleSheet(QStringLiteral(
        "QPushButton{image: url(:/TAqsViewer/Resources/search.png);background-color:transparent;border:none}"));
    search_btn_->setCursor(Qt::PointingHandCursor);
    // The field keeps the keyboard focus when its button is pressed.
    search_btn_->setFocusPolicy(Qt::NoFocus);
    search_btn_->setFixedSize(36, 32);
    search_btn_->setToolTip(tr("Search"));
    // The button sits inside the field: its 36 px and the 8 px margin make 44, within the 50 px of
    // right padding, so that typed text does not run beneath it.
    auto* inner = new QHBoxLayout(search_edit_);
    inner->setContentsMargins(0, 0, 8, 0);
    inner->addStretch();
    inner->addWidget(search_btn_);
    connect(search_btn_, &QPushButton::clicked, this, &data_tool_bar::on_serach_btn_clicked);
    connect(search_edit_, &QLineEdit::editingFinished, this, &data_tool_bar::on_serach_btn_clicked);
    flow->addWidget(search_edit_);
}

// A family outside the range from k_aqs_family to k_r705_family is ignored, and the strip keeps
// its previous boxes and ticks.
void data_tool_bar::set_device_family(int family)
{
    if (family < k_aqs_family || family > k_r705_family)
        return;
    // Compared before family_ is overwritten. Setting the same family again keeps the user's
    // ticks; a change drops them, since a box that is about to be hidden would still count in
    // filter_state().
    if (family != family_)
        uncheck_filters();
    family_ = family;
    const bool discharge = is_discharge_family(family);
    // An AQS family shows Normal and Check; a discharge family shows these two, with Check renamed
    // Attention, and the three defect boxes. A family that is neither shows none of the five, at
    // most Favorite.
    const bool classified = is_aqs_family(family) || discharge;
    normal_->setVisible(classified);
    check_->setVisible(classified);
    check_->setText(discharge ? tr("Attention") : tr("Check"));
    general_defect_->setVisible(discharge);
    severe_defect_->setVisible(discharge);
    critical_defects_->setVisible(discharge);
    favorite_->setVisible(family != k_unfiltered_family);
    report_btn_->setVisible(family != k_unfiltered_family);
}

// Hiding General Defect also makes filters_by_discharge() false, so a search made now does not use
// the discharge classes.
void data_tool_bar::show_no_data_set()
{
    uncheck_filters();
    family_ = k_no_family;
    // The list type is spelled out because check boxes and a push button have no common type for
    // the loop to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{normal_, check_, general_defect_, severe_defect_,
                                                      critical_defects_, favorite_, report_btn_})
        w->hide();
}

void data_tool_bar::uncheck_filters()
{
    // Favorite is not in this list, so its tick outlives a change of family.
    for (QCheckBox* box : {normal_, check_, general_defect_, severe_defect_, critical_defects_}) {
        // Without the blocker each box that loses its tick would emit select_filter_state_changed,
        // up to five times for one change of family.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
}

void data_tool_bar::clear_search_results()
{
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity of a large result.
    std::vector<data_info>().swap(results_);
}

void data_tool_bar::search_again()
{
    // Goes through the button so that sender() is not the field; the focus test in
    // on_serach_btn_clicked then does not stop the search.
    search_btn_->click();
}

bool data_tool_bar::select_all_checked() const
{
    return select_all_->isChecked();
}

recording_order data_tool_bar::sort_order() const
{
    return order_;
}

// Only stores the order. Results already found keep theirs until the next search passes it on.
void data_tool_bar::set_sort_order(recording_order order)
{
    order_ = order;
}

// Reads ticks whether or not the boxes are visible, which is why uncheck_filters() has to run when
// boxes are hidden.
class_filter data_tool_bar::filter_state() const
{
    class_filter f;
    f.normal = normal_->isChecked();
    f.check = check_->isChecked();
    f.general_defect = general_defect_->isChecked();
    f.severe_defect = severe_defect_->isChecked();
    f.critical_defects = critical_defects_->isChecked();
    f.favorite = favorite_->isChecked();
    return f;
}

bool data_tool_bar::filters_by_discharge() const
{
    // isHidden() reflects only the box's own show or hide call. isVisible() would also be false
    // while the window itself is not on screen, and would then give the wrong filter.
    return !general_defect_->isHidden();
}

void data_tool_bar::on_gen_report_btn_clicked()
{
    emit gen_report_btn_clicked();
}

void data_tool_bar::on_delete_btn_clicked()
{
    // Both buttons share one signal; the flag is true when the files go too and false when only
    // the list entries do.
    emit delete_btn_clicked(true);
}

void data_tool_bar::on_remove_btn_clicked()
{
    emit delete_btn_clicked(false);
}

void data_tool_bar::on_select_all_state_changed(int state)
{
    emit select_all_state_changed(state == Qt::Checked);
}

void data_tool_bar::on_select_filter_state_changed(int)
{
    emit select_filter_state_changed();
}

void data_tool_bar::on_select_reverse_state_changed(int state)
{
    emit select_reverse_state_changed(state == Qt::Checked);
}

void data_tool_bar::on_serach_btn_clicked()
{
    // Leaving the field ends the edit as well; only Return or the button
    // searches.
    if (sender() == search_edit_ && !search_edit_->hasFocus())
        return;
    const std::string word = local_from_utf8(search_edit_->text().toUtf8().toStdString());
    const class_filter boxes = filter_state();

    std::vector<import_data_info> data_sets;
    list_data_sets(data_sets);
    // Returns before anything is cleared, so with an empty catalogue the earlier results stay and
    // no signal is sent.
    if (data_sets.empty())
        return;

    // Emptied before the search fills it again. The address of results_ stays the same, but
    // pointers to its elements do not survive this.
    clear_search_results();
    const bool by_discharge = filters_by_discharge();
    search_recordings_filtered(word, by_discharge, boxes, results_, sort_order());
    log_printf("data_tool_bar::on_serach_btn_clicked %d %d", by_discharge ? 1 : 0, static_cast<int>(results_.size()));
    emit search_result_change(&results_);
}

void data_tool_bar::data_box_change(int n)
{
    // n counts from 1: with five results, 5 opens the element at index 4, while 0 and 6 are
    // ignored. Without a detail object no window opens.
    if (n <= 0 || n > static_cast<int>(results_.size()) || !detail_)
        return;
    store_data_set_families(results_);
    data_detail_widget* window = open_data_detail_window(this, &results_, n - 1, detail_);
    window->set_opened_from_search(true);
}

void data_tool_bar::paintEvent(QPaintEvent*)
{
    // A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
    // here gives the strip its white ground.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
