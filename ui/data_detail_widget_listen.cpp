// The detail window's Listen controls (play / pause, stop, mode, the
// heterodyne's frequency, the expansion factor), the cursor that follows
// the sound over the waveform and the spectrogram, and its Export menu.
// The player and the exports below ui/ decide what is heard and written;
// this file shows their state and asks for the folder.
#include "ui/data_detail_widget.h"

#include "analysis/audible.h"
#include "analysis/detail_defaults.h"
#include "analysis/recording_export.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "tasks/audio_player.h"
#include "ui/colormap_label.h"
#include "ui/data_detail_widget_charts.h"
#include "ui/folder_chooser.h"
#include "ui/frame_parts.h"
#include "ui/settings_form_parts.h"
#include "ui/t_aqs_msg_box.h"

#include <QChart>
#include <QComboBox>
#include <QFontMetrics>
#include <QDir>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QXYSeries>

#include <cmath>

namespace {

// Shared by Listen, Stop and Export. The Listen button keeps this one size while
// show_listen_state() changes its text between Listen, Pause and Resume, so the row does not shift
// during playback.
constexpr QSize k_listen_button_size(72, 33);
constexpr char k_style_listen_combo[] =
    "QComboBox{font-size:13px;border:2px solid #999999;border-radius:4px;padding-left:4px;height:29px;}";
// The frequency box takes the frame and the chevrons of the field panel's
// spin boxes.
constexpr char k_style_listen_spin[] =
    "QSpinBox{font-size:13px;border:2px solid #999999;border-radius:4px;padding-left:2px;height:29px;"
    "background:white;}"
    "QSpinBox::up-button{subcontrol-origin:border;subcontrol-position:top right;width:16px;border:none;"
    "background:transparent;}"
    "QSpinBox::down-button{subcontrol-origin:border;subcontrol-position:bottom right;width:16px;border:none;"
    "background:transparent;}"
    "QSpinBox::up-arrow{image:url(:/TAqsViewer/Resources/up0.png);width:14px;height:14px;}"
    "QSpinBox::down-arrow{image:url(:/TAqsViewer/Resources/down0.png);width:14px;height:14px;}"
    "QSpinBox::up-arrow:off,QSpinBox::down-arrow:off{image:none;}";

// The largest f_LO a recording of `fs` Hz takes with the default width, in kHz.
int lo_top_khz(int fs)
{
    // The band heard starts at f_LO and is width_hz wide, so its upper edge must stay at or below
    // half the sampling rate. With a 4 kHz width, 192000 Hz gives (96000 - 4000) / 1000 = 92 kHz.
    // Rounding down keeps a fractional limit from letting the band pass that edge.
    const audible_settings defaults;
    return int(std::floor((fs / 2.0 - defaults.width_hz) / 1000.0));
}

} // namespace

// Builds the row in three steps: the widgets get their starting values, then the player is created
// and the signals are connected, and last the waveform's cursor is added. Filling the boxes
// changes their values and would call the slots too early if the connections came first. wave_ and
// stft_ must exist before this runs, because the cursor goes into the waveform's scene and the
// closing show_listen_state() can reach both charts through move_play_cursor().
QWidget* data_detail_widget::build_listen_controls(QWidget* bar)
{
    auto* box = new QWidget(bar);
    box->setObjectName(QStringLiteral("listen_controls"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    listen_btn_ = make_push_button(box, tr("Listen"), k_listen_button_size);
    listen_btn_->setObjectName(QStringLiteral("listen_btn"));
    stop_btn_ = make_push_button(box, tr("Stop"), k_listen_button_size);
    stop_btn_->setObjectName(QStringLiteral("stop_btn"));
    mode_box_ = new QComboBox(box);
    mode_box_->setObjectName(QStringLiteral("listen_mode_box"));
    // The order of the two entries is a contract: listen_settings() and show_listen_state() take
    // index 1 for time expansion and any other index for the heterodyne. A new mode or another
    // order has to change both of them.
    mode_box_->addItem(tr("Heterodyne"));
    mode_box_->addItem(tr("Time expansion"));
    mode_box_->setStyleSheet(QString::fromLatin1(k_style_listen_combo));
    // The row is full in English: without a floor the box is squeezed to
    // "Heterc".
    mode_box_->setMinimumWidth(QFontMetrics(mode_box_->font()).horizontalAdvance(tr("Time expansion")) + 48);
    lo_box_ = new QSpinBox(box);
    lo_box_->setObjectName(QStringLiteral("listen_lo_box"));
    lo_box_->setSuffix(tr(" kHz"));
    lo_box_->setToolTip(tr("The lowest frequency heard: a band of 4 kHz from it is shifted down to 0 to 4 kHz"));
    lo_box_->setFixedWidth(86);
    lo_box_->setStyleSheet(QString::fromLatin1(k_style_listen_spin));
    factor_box_ = new QComboBox(box);
    factor_box_->setObjectName(QStringLiteral("listen_factor_box"));
    // The number travels as the item's data, so listen_settings() reads it back without parsing
    // the translated text, and findData() can select the default by value instead of by position.
    for (int factor : k_expansion_factors)
        factor_box_->addItem(tr("%1 times slower").arg(factor), factor);
    factor_box_->setCurrentIndex(factor_box_->findData(audible_settings().factor));
    factor_box_->setStyleSheet(QString::fromLatin1(k_style_listen_combo));
    export_btn_ = make_push_button(box, tr("Export"), k_listen_button_size);
    export_btn_->setObjectName(QStringLiteral("export_btn"));
    auto* menu = new QMenu(export_btn_);
    menu->setObjectName(QStringLiteral("export_menu"));
    QAction* wav = menu->addAction(tr("Sound (WAV)"));
    wav->setObjectName(QStringLiteral("export_wav_action"));
    QAction* audible = menu->addAction(tr("Audible sound (WAV)"));
    audible->setObjectName(QStringLiteral("export_audible_action"));
    QAction* csv = menu->addAction(tr("Data (CSV)"));
    csv->setObjectName(QStringLiteral("export_csv_action"));
    // With a menu set, a press on the button opens the menu; that is why the button's own clicked
    // signal is not connected and the three actions carry the work.
    export_btn_->setMenu(menu);

    // Both the frequency box and the factor box go into the row. show_listen_state() hides the one
    // the mode does not use, and a hidden widget takes no room in the layout.
    for (QWidget* w : std::initializer_list<QWidget*>{listen_btn_, stop_btn_, mode_box_, lo_box_, factor_box_, export_btn_})
        row->addWidget(w);

    const audible_settings defaults;
    // A record without a sampling rate is treated as 192000 Hz, and the top never falls below 20
    // kHz: 48000 Hz with a 4 kHz width would give 20, and 32000 Hz would give 12 but still gets
    // 20. The range has to precede setValue(), since a spin box clamps a value to the range it has
    // at that moment.
    lo_box_->setRange(int(k_heterodyne_lo_min_hz / 1000), std::max(20, lo_top_khz(record_.fs > 0 ? record_.fs : 192000)));
    lo_box_->setValue(int(defaults.lo_hz / 1000));

    player_ = new audio_player(this);
    // One button serves for play, pause and resume; on_listen_clicked() decides which from the
    // player's state. The button's look is not changed there but follows from state_changed, so
    // the text also stays right when playback ends without a click.
    connect(listen_btn_, &QPushButton::clicked, this, &data_detail_widget::on_listen_clicked);
    connect(stop_btn_, &QPushButton::clicked, this, &data_detail_widget::stop_listening);
    connect(player_, &audio_player::state_changed, this, &data_detail_widget::show_listen_state);
    connect(player_, &audio_player::position_changed, this, &data_detail_widget::move_play_cursor);
    connect(player_, &audio_player::play_failed, this, &data_detail_widget::show_play_failure);
    connect(player_, &audio_player::output_failed, this, [this]() {
        show_form_warning(this, tr("Warning"), tr("The sound output stopped working. Playback has stopped."));
    });
    // A changed setting takes effect at the next Listen.
    connect(mode_box_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() {
        // Stopping alone may bring no state change when nothing was playing, so the controls are
        // refreshed explicitly; otherwise the box of the former mode would stay visible.
        stop_listening();
        show_listen_state();
    });
    // Frequency and factor do not change which controls are visible, so stopping is enough here.
    // Settings are read once, when play() is called, and a sound that went on would no longer
    // match the boxes.
    connect(lo_box_, QOverload<int>::of(&QSpinBox::valueChanged), this, &data_detail_widget::stop_listening);
    connect(factor_box_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &data_detail_widget::stop_listening);
    connect(wav, &QAction::triggered, this, [this]() { export_sound(false); });
    connect(audible, &QAction::triggered, this, [this]() { export_sound(true); });
    connect(csv, &QAction::triggered, this, &data_detail_widget::export_data);

    // The scene takes ownership of the line when it is added, so the window must not delete it as
    // well. The high Z value keeps it above the curve, and it stays hidden until a position inside
    // the shown time range arrives.
    wave_cursor_ = new QGraphicsLineItem;
    wave_cursor_->setPen(QPen(Qt::red, 1));
    wave_cursor_->setZValue(100);
    wave_cursor_->hide();
    wave_->chart()->scene()->addItem(wave_cursor_);
    show_listen_state();
    return box;
}

// Collects the settings from the boxes at the moment of the call, for playback and for the audible
// export alike, so an exported file follows the same choices as the Listen button. Both lo_hz and
// factor are filled whatever the mode is; the box shows kHz, so 40 becomes 40000 Hz.
audible_settings data_detail_widget::listen_settings() const
{
    audible_settings s;
    s.mode = mode_box_->currentIndex() == 1 ? audible_mode::expansion : audible_mode::heterodyne;
    s.lo_hz = lo_box_->value() * 1000.0;
    s.factor = factor_box_->currentData().toInt();
    return s;
}

// Pausing and resuming leave the position and the settings alone; a new play() happens just from
// the stopped state. While the player is preparing, a click is dropped, so a second start cannot
// overlap the first.
void data_detail_widget::on_listen_clicked()
{
    switch (player_->current_state()) {
    case audio_player::state::playing:
        player_->pause();
        return;
    case audio_player::state::paused:
        player_->resume();
        return;
    case audio_player::state::preparing:
        return;
    case audio_player::state::stopped:
        break;
    }
    // From the start of the waveform shown, to the end of the recording.
    const double start = wave_->x_axis()->min();
    // A failure known at once comes back as the return value, a later one through play_failed.
    // Both end in show_play_failure(), which therefore has to understand the codes of either way.
    const int ret = player_->play(record_, listen_settings(), start);
    if (ret != 0)
        show_play_failure(ret);
}

void data_detail_widget::show_play_failure(int code)
{
    if (code == audio_player::k_no_output)
        show_form_warning(this, tr("Warning"),
                          tr("No sound output is available on this computer, so the recording cannot be played."));
    else if (code == audio_player::k_bad_settings)
        show_form_warning(this, tr("Warning"), tr("This recording cannot be heard at that frequency."));
    else
        show_form_warning(this, tr("Warning"), tr("The sound of this recording cannot be read."));
}

// Connected to the Stop button and the setting boxes, and called by switch_to() before record_ is
// replaced, so the old recording is not heard under the new one's charts. The check allows a call
// before the player has been created.
void data_detail_widget::stop_listening()
{
    if (player_)
        player_->stop();
}

// Derives the texts, the enabled buttons and the visible boxes from the player's state and the
// mode, and keeps no state of its own, so it can be called at any time once the player and the
// boxes exist.
void data_detail_widget::show_listen_state()
{
    const audio_player::state state = player_->current_state();
    listen_btn_->setText(state == audio_player::state::playing  ? tr("Pause")
                         : state == audio_player::state::paused ? tr("Resume")
                                                                : tr("Listen"));
    listen_btn_->setEnabled(state != audio_player::state::preparing);
    stop_btn_->setEnabled(state != audio_player::state::stopped);
    const bool expansion = mode_box_->currentIndex() == 1;
    lo_box_->setVisible(!expansion);
    factor_box_->setVisible(expansion);
    // Not-a-number stands for "no position": it fails the finite test in move_play_cursor(), which
    // hides the waveform's line and passes the same value on to the spectrogram.
    if (state == audio_player::state::stopped)
        move_play_cursor(std::nan(""));
}

// Takes seconds from the start of the recording. The spectrogram gets the position first and
// unconditionally, while the waveform's line is shown just when the position lies on its visible
// axis: with 0 to 2 s shown, 2.5 s hides it and 1 s puts it in the middle.
void data_detail_widget::move_play_cursor(double seconds)
{
    stft_->set_cursor_time(seconds);
    const QtCharts::QValueAxis* axis = wave_->x_axis();
    if (!std::isfinite(seconds) || seconds < axis->min() || seconds > axis->max()) {
        wave_cursor_->hide();
        return;
    }
    QtCharts::QChart* chart = wave_->chart();
    const QRectF area = chart->plotArea();
    // Only x is used, so the 0 given as level does not matter; the line runs over the full height
    // of the plot area. It is computed anew at each call, which keeps it right after the chart was
    // resized or its axis changed.
    const double x = chart->mapToPosition(QPointF(seconds, 0), wave_->series()).x();
    wave_cursor_->setLine(x, area.top(), x, area.bottom());
    wave_cursor_->show();
}

// Writes the recording as one WAV file into the chosen folder, either as recorded or as the Listen
// settings make it audible. An empty folder means that the user gave no answer, and nothing is
// written.
void data_detail_widget::export_sound(bool audible)
{
    const QString folder = choose_folder(this, tr("Export sound"), QDir::homePath());
    if (folder.isEmpty())
        return;
    wav_export_options options;
    options.audible = audible;
    options.settings = listen_settings();
    QString name = QString::fromStdWString(record_.dir_name);
    // The settings become part of the name, so exports with different settings lie side by side: a
    // dir_name of "a" gives a_x10.wav for factor 10, a_heterodyne_40kHz.wav for 40 kHz and a.wav
    // for the plain sound.
    if (audible)
        name += options.settings.mode == audible_mode::expansion
                    ? QStringLiteral("_x%1").arg(options.settings.factor)
                    : QStringLiteral("_heterodyne_%1kHz").arg(lo_box_->value());
    const QString file = QDir(folder).filePath(name + QStringLiteral(".wav"));
    log_printf("data_detail_widget::export_sound %s", file.toUtf8().constData());
    const int ret = export_recording_wav(record_, file.toStdWString(), options);
    // EINVAL is read as a refused frequency just for the audible export. The plain export does not
    // depend on the frequency, so there the same code falls through to the general write failure.
    if (ret == EINVAL && audible)
        show_form_warning(this, tr("Warning"), tr("This recording cannot be heard at that frequency."));
    else if (ret != 0)
        show_form_warning(this, tr("Warning"), tr("Failed to write %1.").arg(QDir::toNativeSeparators(file)));
    else
        show_msg_box(this, tr("Export"), tr("The sound was written to %1.").arg(QDir::toNativeSeparators(file)),
                     msg_icon_info);
}

void data_detail_widget::export_data()
{
    const QString folder = choose_folder(this, tr("Export data"), QDir::homePath());
    if (folder.isEmpty())
        return;
    // The tables of the window shown.
    data_info request = record_;
    // The frame range is set on a copy, so record_ keeps its stored start frame;
    // has_unsaved_edits() and save_edits() go on working with a record the export has not touched.
    request.dd_start_frame_idx = frame_index_;
    request.analysis_frame_count = k_detail_frame_count;
    log_printf("data_detail_widget::export_data %s", folder.toUtf8().constData());
    const int ret = export_recording_csv(request, folder.toStdWString());
    if (ret != 0)
        show_form_warning(this, tr("Warning"),
                          tr("Failed to write the tables into %1.").arg(QDir::toNativeSeparators(folder)));
    else
        show_msg_box(this, tr("Export"), tr("The tables were written to %1.").arg(QDir::toNativeSeparators(folder)),
                     msg_icon_info);
}
