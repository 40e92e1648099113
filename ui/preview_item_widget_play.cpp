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

audio_player* preview_item_widget::grid_player()
{
    static audio_player* player = new audio_player(QCoreApplication::instance());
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
    const int ret = player->toggle(record_, audible_settings());
    if (ret == audio_player::k_no_output)
        show_form_warning(window(), tr("Warning"),
                          tr("No sound output is available on this computer, so the recording cannot be played."));
    else if (ret != 0)
        show_form_warning(window(), tr("Warning"), tr("The sound of this recording cannot be read."));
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
