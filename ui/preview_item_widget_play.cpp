// The preview grid's play marks: one player for the whole grid, so that a
// click on another item's mark moves the sound there and a second click
// on the same mark stops it. The mark turns translucent while its
// recording is heard.
#include "ui/preview_item_widget.h"

#include "analysis/audible.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "tasks/audio_player.h"
#include "ui/settings_form_parts.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

namespace {

// The item whose mark was clicked last: a failure found while the sound
// was being prepared is told in its window.
QPointer<preview_item_widget>& last_clicked()
{
    static QPointer<preview_item_widget> item;
    return item;
}

void show_play_failure(QWidget* owner, int code)
{
    if (code == audio_player::k_no_output)
        show_form_warning(owner, preview_item_widget::tr("Warning"),
                          preview_item_widget::tr(
                              "No sound output is available on this computer, so the recording cannot be played."));
    else
        show_form_warning(owner, preview_item_widget::tr("Warning"),
                          preview_item_widget::tr("The sound of this recording cannot be read."));
}

} // namespace

audio_player* preview_item_widget::grid_player()
{
    static audio_player* player = [] {
        auto* p = new audio_player(QCoreApplication::instance());
        QObject::connect(p, &audio_player::play_failed, p, [](int code) {
            if (last_clicked())
                show_play_failure(last_clicked()->window(), code);
        });
        return p;
    }();
    return player;
}

preview_item_widget::~preview_item_widget()
{
    // The page is going: its sound goes with it.
    if (play_mark_ && grid_player()->playing_folder() == record_.data_path && !record_.data_path.empty())
        grid_player()->stop();
}

void preview_item_widget::toggle_playback()
{
    audio_player* player = grid_player();
    // Each item shows its own mark's state; the connection ends with the item.
    connect(player, &audio_player::state_changed, this, &preview_item_widget::show_play_state,
            Qt::UniqueConnection);
    log_printf("preview_item_widget::toggle_playback %s", utf8_from_wide(record_.data_path).c_str());
    last_clicked() = this;
    const int ret = player->toggle(record_, audible_settings());
    if (ret != 0)
        show_play_failure(window(), ret);
}

void preview_item_widget::show_play_state()
{
    const bool heard = grid_player()->current_state() != audio_player::state::stopped &&
                       grid_player()->playing_folder() == record_.data_path;
    if (heard) {
        auto* effect = new QGraphicsOpacityEffect(play_mark_);
        effect->setOpacity(0.45);
        play_mark_->setGraphicsEffect(effect);
    } else {
        play_mark_->setGraphicsEffect(nullptr);
    }
}
