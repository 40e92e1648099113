/*
 * Edits the report part of the program's configuration: the constructor fills the fields from
 * app_config(), changes stay in the widgets, and on_ok_clicked() copies them back in one go. The
 * logo goes another way: logo_ holds its path, and show_logo() sets it along with the preview, the
 * path field and the Remove button, so that the four agree. Both logo slots change it through that
 * method, the chooser's only after a trial load of the file.
 */
#include "ui/report_info_widget.h"

#include "core/app_config.h"
#include "core/app_context.h"
#include "core/log.h"
#include "report/report_logo.h"
#include "ui/folder_chooser.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"

#include <QFileInfo>
#include <QPixmap>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char k_style_field_label[] = "QLabel{font:16px;border:none;}";
const char k_style_line_edit[] =
    "QLineEdit{font-size: 16px;border-radius:4px;border: 2px solid #999999;height:30px;}";
const char k_style_spin_box[] =
    "QDoubleSpinBox{font-size: 16px;border-radius:4px;border: 2px solid #999999;height:30px;padding-left:4px;}";
// The results keep at most this many paragraphs; a new one drops the first.
constexpr int k_test_result_blocks = 3;
// The logo preview: the header's 40 × 20 mm box at 3 pixels per mm.
constexpr QSize k_logo_preview_size(120, 60);
const char k_style_logo_preview[] = "QLabel{border:1px solid #999999;background:white;color:#999999;font-size:13px;}";
const char k_style_small_button[] =
    "QPushButton{background:rgb(30,117,217);border:1px solid #FFFFFF;color:white;font-size:14px;}"
    "QPushButton:disabled{background:rgb(112,176,239)}";

QLabel* field_label(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With the row's indent of 30 pixels, a label that fits in 160 ends at 190, so the first
    // fields of the rows start in one column; a longer translation moves only the field of its own
    // row.
    label->setMinimumWidth(160);
    label->setStyleSheet(QString::fromLatin1(k_style_field_label));
    return label;
}

// With `fixed_width` off the field takes the width its row has left, as the recommendation and the
// logo path do; the paired fields keep 200 pixels so that their columns line up.
QLineEdit* line_edit(QWidget* parent, const char* name, const std::wstring& text, bool fixed_width = true)
{
    auto* edit = new QLineEdit(QString::fromStdWString(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setStyleSheet(QString::fromLatin1(k_style_line_edit));
    if (fixed_width)
        edit->setFixedWidth(200);
    return edit;
}

QDoubleSpinBox* spin_box(QWidget* parent, const char* name, double low, double high, const QString& suffix,
                         double value)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without decimals the spin box rounds both value and bounds: a stored 21.6 shows as 22, and
    // Confirm then stores 22; a lower bound of -273.15 becomes -273.
    spin->setDecimals(0);
    // The range goes in before the value, because a spin box clamps to the range in force: under
    // the default 0 to 99.99 a temperature of -5 would turn into 0.
    spin->setRange(low, high);
    spin->setSuffix(suffix);
    spin->setValue(value);
    spin->setFixedWidth(200);
    spin->setStyleSheet(QString::fromLatin1(k_style_spin_box));
    return spin;
}

// The row has no parent yet; the form's page layout takes ownership when the constructor adds it.
QHBoxLayout* new_row()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacing(30);
    return row;
}

} // namespace

report_info_widget::report_info_widget(QWidget* parent)
    : t_aqs_widget(parent)
{
    setFixedWidth(820);
    setStyleSheet(QString::fromLatin1(k_style_window_bordered));
    const app_cfg& cfg = app_config();
    const app_context& ctx = app_ctx();

    const title_bar_parts bar =
        make_title_bar(this, tr("Report generation"), k_style_title_bar, k_style_title_label_borderless);
    connect(bar.close, &QPushButton::clicked, this, &report_info_widget::on_close_clicked);
    // Reads the title back from the bar, so that the window title and the visible one stay the
    // same translated text.
    setWindowTitle(bar.label->text());

    purpose_ = make_form_combo(this);
    purpose_->setObjectName(QStringLiteral("purpose_combo"));
    purpose_->setFixedWidth(200);
    for (const std::string& purpose : ctx.test_purpose)
        purpose_->addItem(QString::fromStdString(purpose));
    // Comes after the list is filled: an index set on an empty combo box selects nothing. The
    // configuration keeps the position, not the text, so the order of ctx.test_purpose gives the
    // stored number its meaning.
    purpose_->setCurrentIndex(cfg.report_test_purpose);
    location_ = line_edit(this, "location_edit", cfg.report_location);
    temperature_ = spin_box(this, "temperature_spin", -273.15, 200,
                            QString::fromStdString(ctx.temperature_unit), cfg.report_temperature);
    work_condition_ = line_edit(this, "work_condition_edit", cfg.report_work_condition);
    humidity_ = spin_box(this, "humidity_spin", 0, 100, QStringLiteral(" %"), cfg.report_humidity);
    worker_ = line_edit(this, "worker_edit", cfg.report_worker);
    weather_ = line_edit(this, "weather_edit", cfg.report_weather);
    test_result_ = new QTextEdit(this);
    test_result_->setObjectName(QStringLiteral("test_result_edit"));
    test_result_->setFixedHeight(100);
    // Pasted formatting is dropped, as only plain text is stored.
    test_result_->setAcceptRichText(false);
    test_result_->setStyleSheet(
        QStringLiteral("QTextEdit{font-size: 16px;border-radius:4px;border: 2px solid #999999;}"));
    test_result_->setPlainText(QString::fromStdWString(cfg.report_test_result));
    // The limit also trims the text just loaded, from its start: of five stored paragraphs the
    // last three remain. It turns off the document's undo history as well.
    test_result_->document()->setMaximumBlockCount(k_test_result_blocks);
    test_advice_ = line_edit(this, "test_advice_edit", cfg.report_test_advice, false);
    logo_preview_ = new QLabel(this);
    logo_preview_->setObjectName(QStringLiteral("logo_preview"));
    logo_preview_->setFixedSize(k_logo_preview_size);
    logo_preview_->setAlignment(Qt::AlignCenter);
    logo_preview_->setStyleSheet(QString::fromLatin1(k_style_logo_preview));
    logo_path_ = line_edit(this, "logo_path_edit", std::wstring(), false);
    // The path changes only through the chooser and the Remove button, so what stands here has
    // passed through show_logo().
    logo_path_->setReadOnly(true);
    logo_path_->setFocusPolicy(Qt::NoFocus);
    auto* logo_btn = make_push_button(this, tr("Choose…"), QSize(88, 33), k_style_small_button);
    logo_btn->setObjectName(QStringLiteral("logo_btn"));
    connect(logo_btn, &QPushButton::clicked, this, &report_info_widget::on_logo_btn_clicked);
    logo_remove_ = make_push_button(this, tr("Remove"), QSize(88, 33), k_style_small_button);
    logo_remove_->setObjectName(QStringLiteral("logo_remove_btn"));
    connect(logo_remove_, &QPushButton::clicked, this, &report_info_widget::on_logo_remove_clicked);
    // Has to follow the creation of the preview, the path field and the Remove button, since
    // show_logo() writes to all three.
    show_logo(QString::fromStdWString(cfg.report_logo));
    pdf_ = new QCheckBox(tr("Also save as PDF"), this);
    pdf_->setObjectName(QStringLiteral("pdf_check"));
    pdf_->setStyleSheet(QStringLiteral("QCheckBox{font-size: 16px;}"));
    pdf_->setToolTip(tr("A PDF beside each report, made by LibreOffice when it is installed"));
    pdf_->setChecked(cfg.report_pdf);

    QHBoxLayout* rows[8];
    // A reference to the array's element, so that the new row lands in the array and not in a copy
    // of the pointer.
    for (QHBoxLayout*& row : rows)
        row = new_row();
    rows[0]->addWidget(field_label(this, tr("Inspection purpose:")));
    rows[0]->addWidget(purpose_);
    rows[0]->addStretch();
    rows[0]->addWidget(field_label(this, tr("Inspection location:")));
    rows[0]->addWidget(location_);
    rows[0]->addSpacing(30);
    rows[1]->addWidget(field_label(this, tr("Temperature:")));
    rows[1]->addWidget(temperature_);
    rows[1]->addStretch();
    rows[1]->addWidget(field_label(this, tr("Operating conditions:")));
    rows[1]->addWidget(work_condition_);
    rows[1]->addSpacing(30);
    rows[2]->addWidget(field_label(this, tr("Humidity:")));
    rows[2]->addWidget(humidity_);
    rows[2]->addStretch();
    rows[2]->addWidget(field_label(this, tr("Responsible person:")));
    rows[2]->addWidget(worker_);
    rows[2]->addSpacing(30);
    rows[3]->addWidget(field_label(this, tr("Weather:")));
    rows[3]->addWidget(weather_);
    rows[3]->addStretch();
    rows[4]->addWidget(field_label(this, tr("Test results:")));
    rows[4]->addWidget(test_result_);
    rows[4]->addSpacing(30);
    rows[5]->addWidget(field_label(this, tr("Recommendation:")));
    rows[5]->addWidget(test_advice_);
    rows[5]->addSpacing(30);
    rows[6]->addWidget(field_label(this, tr("Company logo:")));
    rows[6]->addWidget(logo_preview_);
    rows[6]->addSpacing(10);
    // The only stretching item of this row: the path field takes all the width that the preview
    // and the buttons leave.
    rows[6]->addWidget(logo_path_, 1);
    rows[6]->addSpacing(10);
    rows[6]->addWidget(logo_btn);
    rows[6]->addSpacing(6);
    rows[6]->addWidget(logo_remove_);
    rows[6]->addSpacing(30);
    rows[7]->addWidget(pdf_);
    rows[7]->addStretch();

    auto* ok = make_push_button(this, tr("Confirm"), k_form_button_size);
    connect(ok, &QPushButton::clicked, this, &report_info_widget::on_ok_clicked);
    auto* cancel = make_push_button(this, tr("Cancel"), k_form_button_size);
    connect(cancel, &QPushButton::clicked, this, &report_info_widget::on_cancle_clicked);
    // The margin of 30 matches the one at the right of the rows. The call also gives the form its
    // Enter and Escape keys, so the buttons need their parent before it; Enter typed in the test
    // results still starts a new paragraph.
    QHBoxLayout* buttons = make_form_button_row(ok, cancel, 30);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar.bar);
    page->addSpacing(30);
    for (int i = 0; i < 8; ++i) {
        // The gap goes before each row but the first, so 8 rows get 7 gaps of 10 pixels, with 30
        // above and below the whole block.
        if (i > 0)
            page->addSpacing(10);
        page->addLayout(rows[i]);
    }
    page->addSpacing(30);
    page->addLayout(buttons);
    page->addSpacing(30);
}

void report_info_widget::on_ok_clicked()
{
    // A reference to the shared configuration, so each assignment below takes effect at once for
    // the rest of the program, before anything is written to disk.
    app_cfg& cfg = app_config();
    cfg.report_test_purpose = purpose_->currentIndex();
    cfg.report_location = location_->text().toStdWString();
    cfg.report_temperature = temperature_->value();
    cfg.report_work_condition = work_condition_->text().toStdWString();
    cfg.report_humidity = humidity_->value();
    cfg.report_worker = worker_->text().toStdWString();
    cfg.report_weather = weather_->text().toStdWString();
    cfg.report_test_result = test_result_->toPlainText().toStdWString();
    cfg.report_test_advice = test_advice_->text().toStdWString();
    cfg.report_pdf = pdf_->isChecked();
    // Taken from logo_, which keeps its path even when the preview could not load the file; a logo
    // that is unreadable for the moment is therefore not lost by a Confirm.
    cfg.report_logo = logo_.toStdWString();
    // The report goes on with the values in memory even when the file
    // cannot be written.
    write_config();
    // Closing a delete-on-close widget only schedules its deletion for the event loop, so the
    // object is still there to emit the signal. The receiver starts with the form already off the
    // screen.
    close();
    emit start_gen_report();
}

void report_info_widget::on_cancle_clicked()
{
    // Nothing has to be undone, because the configuration is untouched until Confirm; even a newly
    // chosen logo lives only in logo_.
    close();
}

void report_info_widget::on_close_clicked()
{
    close();
}

void report_info_widget::show_logo(const QString& path)
{
    // Set before the file is tried, so the path stays the form's logo whether or not the preview
    // succeeds.
    logo_ = path;
    logo_remove_->setEnabled(!path.isEmpty());
    logo_path_->setText(path);
    logo_path_->setToolTip(path);
    // Drops the earlier picture first, so that a file failing to load below does not leave the
    // previous logo on view.
    logo_preview_->setPixmap(QPixmap());
    logo_preview_->setText(path.isEmpty() ? tr("No logo") : QString());
    if (path.isEmpty())
        return;
    // The preview is the picture the reports will carry: a file that has
    // become unreadable since it was chosen says so here.
    report_logo logo;
    std::string why;
    if (load_report_logo(path.toStdWString(), logo, why) != 0) {
        logo_preview_->setText(tr("Not readable"));
        return;
    }
    QPixmap picture;
    // The loader's result is decoded as PNG whichever of the accepted formats the file has.
    picture.loadFromData(reinterpret_cast<const uchar*>(logo.png.data()), uint(logo.png.size()), "PNG");
    // Scales the preview box by the share of the header box that the logo fills. A logo half as
    // wide as that box and just as high gives 120 * 0.5 = 60 by 60 pixels; the bound of 116 x 56,
    // which keeps it clear of the label's border, cuts this to 60 x 56, and a square picture ends
    // up 56 x 56.
    const QSize box(int(k_logo_preview_size.width() * logo.width_pt / k_logo_box_width_pt),
                    int(k_logo_preview_size.height() * logo.height_pt / k_logo_box_height_pt));
    logo_preview_->setPixmap(picture.scaled(box.boundedTo(k_logo_preview_size - QSize(4, 4)), Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation));
}

void report_info_widget::on_logo_btn_clicked()
{
    // The chooser starts in the folder of the present logo; without one the start folder is left
    // empty.
    const QString start = logo_.isEmpty() ? QString() : QFileInfo(logo_).absolutePath();
    const QString chosen =
        choose_file(this, tr("Company logo"), start, tr("Pictures (*.png *.jpg *.jpeg *.svg)"));
    if (chosen.isEmpty())
        return;
    report_logo logo;
    std::string why;
    // Tried before show_logo(), so a refused file leaves the present logo in place. The reason
    // goes to the log, while the user gets a general text with the file's name.
    if (load_report_logo(chosen.toStdWString(), logo, why) != 0) {
        log_printf("report logo %s refused: %s", chosen.toUtf8().constData(), why.c_str());
        show_form_warning(this, tr("Warning"),
                          tr("%1 cannot be the logo: it is not a readable PNG, JPEG or SVG picture.")
                              .arg(QFileInfo(chosen).fileName()));
        return;
    }
    show_logo(chosen);
}

void report_info_widget::on_logo_remove_clicked()
{
    // Clears the form's logo only; the configured one stays until Confirm.
    show_logo(QString());
}
