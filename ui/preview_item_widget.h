// One cell of the preview grid: the recording's picture, its name beside
// the selection box, its time and, for data type 0, a play mark in the
// middle of the picture. The picture is the recording's grab.jpg (prefixed
// or plain, as its Data.dat is named) or else the first frame's picture,
// decoded at the width it is shown. The window creates, sizes and deletes
// the items; the records vector stays the window's and must outlive the
// item. GUI thread only; a recording without any readable picture gets an
// empty picture and aspect ratio 1.
#pragma once

#include "recording/data_info.h"

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class audio_player;
class data_detail_func_obj;
class mywidget;

// The width the window gives an item; pictures are decoded for it.
constexpr int k_preview_picture_width = 120;

class preview_item_widget : public QWidget {
    Q_OBJECT
public:
    // Shows record `index` of `records` (the index is global over all
    // pages). `detail` stays the caller's.
    preview_item_widget(QWidget* parent, std::vector<data_info>* records, int index,
                        data_detail_func_obj* detail);
    // Stops the grid's playback when it plays this item's recording.
    ~preview_item_widget() override;

    int index() const { return index_; }
    // Its check state is the item's selection; the window sets its text
    // after a rename.
    QCheckBox* name_check_box() const { return name_box_; }
    QLabel* time_label() const { return time_label_; }
    mywidget* picture() const { return picture_; }
    // Picture width over height, 1 without a picture.
    double aspect_ratio() const { return aspect_ratio_; }
    bool has_play_mark() const { return play_mark_ != nullptr; }
    QMenu* context_menu() const { return menu_; }
    // The player of the grid's play marks, one for all items (created with
    // the first click, owned by the application).
    static audio_player* grid_player();
    // Plays this item's recording in the default mode, or stops it when it
    // plays; a missing sound output is told in a warning box.
    void toggle_playback();

signals:
    void data_name_change(int, std::wstring);
    void data_time_change(int, std::string);
    void select_filter_state_changed();
    // "Export sound of the checked recordings" in the context menu.
    void export_sound_requested();

public slots:
    // Passed on unchanged from the detail window opened on this item.
    void data_detail_data_name_change(int, std::wstring name);
    void data_detail_data_time_change(int, std::string time);
    void data_detail_select_filter_state_changed();
    void exporer_folder_action_triggered(bool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Opens the detail window on this item's record.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load_picture();
    void place_play_mark();
    void show_play_state();

    std::vector<data_info>* records_;
    int index_;
    data_detail_func_obj* detail_;
    data_info record_;
    mywidget* picture_ = nullptr;
    QCheckBox* name_box_ = nullptr;
    QLabel* time_label_ = nullptr;
    QLabel* play_mark_ = nullptr;
    QMenu* menu_ = nullptr;
    double aspect_ratio_ = 1.0;
};
