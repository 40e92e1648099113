// The detail window: one recording of a record list in full (picture or
// video frame with its thumbnail strip, spectrogram, waveform, spectrum,
// discharge pattern, leak figures) with editable name, time, level,
// distance, notes and classification, stepping through the list with
// Previous / Next. All signal processing belongs to the detail processor:
// the window queues requests with it (coalesced by a 100 ms timer) and draws
// what it sends back. Apply (or Ctrl+S) saves the edits to the side files
// first and the catalogue last, all or nothing, and says so in the window's
// status text; a failure is shown in a warning box. Moving to another record
// (Previous / Next, Left / Right, Page Up / Page Down) or closing (the close
// button, Escape) with unsaved edits first asks "Save changes to …?" with
// Save / Discard / Cancel.
// Frameless, deleted on close, GUI thread only. The record list and the
// processor belong to the opener and must outlive the window.
#pragma once

#include "analysis/criticality.h"
#include "analysis/prpd_density.h"
#include "recording/data_info.h"
#include "ui/t_aqs_widget.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QSize>
#include <QVector>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGraphicsLineItem;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimer;
class audio_player;
class colormap_label;
class criticality_bar;
class data_detail_func_obj;
class phase_pattern_chart;
struct audible_settings;
class previw_label;
class detail_chart;

class data_detail_widget : public t_aqs_widget {
    Q_OBJECT
public:
    data_detail_widget(QWidget* parent, std::vector<data_info>* records, int index,
                       data_detail_func_obj* processor);
    ~data_detail_widget() override;

    // Set by the toolbar's opener: renames are then not reported to the
    // preview grid, whose items are not the search results.
    void set_opened_from_search(bool on) { opened_from_search_ = on; }

    int current_index() const { return index_; }
    int frame_index() const { return frame_index_; }
    const data_info& current_record() const { return record_; }
    audio_player* player() const { return player_; }
    // Whether the editors differ from what the shown recording has stored:
    // what Apply would save.
    bool has_unsaved_edits() const;

signals:
    void update_data(int func);
    void data_name_change(int index, std::wstring name);
    void data_time_change(int index, std::string time);
    void select_filter_state_changed();
    void exit();

public slots:
    void on_previous_next_clicked();
    void on_apply_clicked();
    void on_maximum_clicked();
    void on_close_clicked();
    void on_cancle_clicked();

    void update_wave(QVector<QPointF> points, double x0, double x1, double y0, double y1);
    void update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1);
    void update_wave_prpd(QVector<QPointF> points, double x0, double x1, double y0, double y1,
                          int discharge_type, int discharge_malfunction_grade, double discharge_acceptance);
    void update_prpd_pattern(prpd_density density, discharge_criticality criticality);
    void update_stft(QImage stft_qimage, int width, int height, double t0, double t1, double f0, double f1);
    void update_stft_clear();
    void update_pic(int index, QImage image, bool is_preview);
    // The processor declares no such signal (the window computes level and
    // leak figures itself); kept for callers that have a level to show.
    void update_spl(double spl, double leak, double leak_cost);
    void move_frame_offset(int n);
    void switch_data_timer_timeout();
    void update_leak(data_info* record);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_title_bar();
    QWidget* build_field_panel();
    void build_charts();
    QWidget* build_button_row();
    void connect_processor();
    void clear_status_on_edits();

    // Leaving (data_detail_widget_leaving.cpp): `proceed` runs at once
    // without unsaved edits, else after the question was answered Save (and
    // the save succeeded) or Discard; Cancel keeps the window as it is.
    void leave_record(const std::function<void()>& proceed);
    void step_record(int step);
    void switch_to(int target);
    // Saves as Apply does; false when the save was refused or failed.
    bool save_edits();

    void show_record();
    void show_classification();
    // The level box: the stored level, widened past its range or "—".
    void show_spl(double spl);
    void queue_request(int frame);
    void set_aspect_from(const QImage& image);
    void fix_picture_size();

    // Listening and export (data_detail_widget_listen.cpp).
    QWidget* build_listen_controls(QWidget* bar);
    audible_settings listen_settings() const;
    void on_listen_clicked();
    void show_play_failure(int code);
    void stop_listening();
    void show_listen_state();
    void move_play_cursor(double seconds);
    void export_sound(bool audible);
    void export_data();

    // Apply's steps (data_detail_widget_apply.cpp).
    struct edit_state;
    edit_state compare_editors(const data_info& stored) const;
    // The picture area's image as JPEG when the data file holds the chosen frame.
    bool frame_picture_jpeg(const data_info& stored, std::string& jpeg) const;
    // The opener's list entry of the shown recording; null when the list
    // no longer holds it at this index.
    data_info* list_entry() const;

    std::vector<data_info>* records_;
    int index_;
    data_info record_;
    data_detail_func_obj* processor_;
    int frame_index_ = 0;
    double shown_spl_ = 0;
    // The time box's text after showing: the stored value as shown when the
    // stored time cannot be read.
    QString time_text_at_show_;
    double aspect_ = 1.0;
    int picture_height_ = 0;
    QSize normal_size_{1320, 729};
    QTimer* switch_timer_ = nullptr;
    bool opened_from_search_ = false;
    // Set once the user chose to close without saving (or saved).
    bool close_confirmed_ = false;
    // The family the main window stored in the record: it chooses the
    // classification boxes (the header's own family may differ).
    int box_family_ = 0;

    QLabel* title_label_ = nullptr;
    QPushButton* maximum_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;
    previw_label* picture_ = nullptr;
    colormap_label* stft_ = nullptr;
    detail_chart* wave_ = nullptr;
    detail_chart* fft_ = nullptr;
    phase_pattern_chart* prpd_ = nullptr;

    QLineEdit* name_edit_ = nullptr;
    QLineEdit* stored_class_edit_ = nullptr;
    QWidget* stored_class_row_ = nullptr;
    QLabel* analysis_heading_ = nullptr;
    QLabel* classified_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QDateTimeEdit* time_edit_ = nullptr;
    QDoubleSpinBox* spl_box_ = nullptr;
    QSpinBox* distance_box_ = nullptr;
    QDoubleSpinBox* leak_rate_box_ = nullptr;
    QDoubleSpinBox* leak_level_box_ = nullptr;
    QDoubleSpinBox* energy_cost_box_ = nullptr;
    QLineEdit* discharge_type_edit_ = nullptr;
    QLineEdit* severity_edit_ = nullptr;
    criticality_bar* criticality_bar_ = nullptr;
    QTextEdit* notes_edit_ = nullptr;
    QWidget* leak_rows_[3] = {};
    QWidget* discharge_rows_[3] = {};

    QCheckBox* class_boxes_[5] = {};
    QCheckBox* favorite_box_ = nullptr;
    QCheckBox* fixed_scale_box_ = nullptr;
    QButtonGroup* class_group_ = nullptr;
    QPushButton* previous_btn_ = nullptr;
    QPushButton* next_btn_ = nullptr;
    QPushButton* apply_btn_ = nullptr;

    audio_player* player_ = nullptr;
    QPushButton* listen_btn_ = nullptr;
    QPushButton* stop_btn_ = nullptr;
    QComboBox* mode_box_ = nullptr;
    QSpinBox* lo_box_ = nullptr;
    QComboBox* factor_box_ = nullptr;
    QPushButton* export_btn_ = nullptr;
    QGraphicsLineItem* wave_cursor_ = nullptr;
};

// Opens the detail window on records[index] the way the preview grid and the
// toolbar do: without a parent, window-modal to the window of `origin` (null:
// to none) and centred on the screen that shows `origin`; logs the screen
// and the position. The window deletes itself on close.
data_detail_widget* open_data_detail_window(QWidget* origin, std::vector<data_info>* records, int index,
                                            data_detail_func_obj* processor);

