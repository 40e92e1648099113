// The strip above the preview grid: "Select all", the class filter boxes
// that suit the open data set's family, "Delete", "Remove", "Report" and
// the search field, wrapping onto a second line when the window is too
// narrow for one. It turns box and button changes into its own signals
// for the window and runs the free-text search over the whole catalogue
// itself; the result vector stays the toolbar's and the window receives a
// pointer to it. GUI thread only; the search reads the catalogue through
// its own connection and a failed read gives an empty result.
#pragma once

#include "catalogue/recording_filter.h"
#include "recording/data_info.h"
#include "recording/device_family.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class data_detail_func_obj;

class data_tool_bar : public QWidget {
    Q_OBJECT
public:
    // `detail` stays the caller's.
    data_tool_bar(QWidget* parent, data_detail_func_obj* detail);

    // Shows the boxes of the family (0 to 9) and names the second box;
    // other values change nothing. A change to another family unchecks the
    // five class boxes (Favorite stays) without select_filter_state_changed().
    void set_device_family(int family);
    int device_family() const { return family_; }
    // No data set open: every filter box and the Report button hidden, as
    // at start; the class boxes unchecked.
    void show_no_data_set();
    // Unchecks the five class boxes, keeping Favorite, without
    // select_filter_state_changed().
    void uncheck_filters();
    void clear_search_results();
    // Runs the search again with the field's text, as the button does.
    void search_again();
    bool select_all_checked() const;
    // The order searches list their results in (the window's sort box).
    recording_order sort_order() const;
    void set_sort_order(recording_order order);

    // The checked states of the six filter boxes, shown or hidden.
    class_filter filter_state() const;
    // True while the boxes select by discharge class (family 2).
    bool filters_by_discharge() const;

    QCheckBox* select_all_box() const { return select_all_; }
    QCheckBox* normal_box() const { return normal_; }
    QCheckBox* check_box() const { return check_; }
    QCheckBox* general_defect_box() const { return general_defect_; }
    QCheckBox* severe_defect_box() const { return severe_defect_; }
    QCheckBox* critical_defects_box() const { return critical_defects_; }
    QCheckBox* favorite_box() const { return favorite_; }
    QPushButton* report_button() const { return report_btn_; }
    // Clicked programmatically to repeat the last search.
    QPushButton* search_button() const { return search_btn_; }
    QLineEdit* search_edit() const { return search_edit_; }
    std::vector<data_info>& search_results() { return results_; }

signals:
    void gen_report_btn_clicked();
    // true for "Delete" (records and their files), false for "Remove".
    void delete_btn_clicked(bool);
    void select_reverse_state_changed(bool);
    void select_all_state_changed(bool);
    void select_filter_state_changed();
    void search_result_change(std::vector<data_info>*);

public slots:
    void on_gen_report_btn_clicked();
    void on_delete_btn_clicked();
    void on_remove_btn_clicked();
    // `state` is a Qt::CheckState; 2 is checked.
    void on_select_all_state_changed(int state);
    void on_select_filter_state_changed(int state);
    void on_select_reverse_state_changed(int state);
    void on_serach_btn_clicked();
    // Opens the detail window on search result n - 1 (n > 0); renames made
    // there are not reported to the preview grid. Not connected.
    void data_box_change(int n);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Used by the detail window opened on a search result.
    data_detail_func_obj* detail_;
    int family_ = k_no_family;
    QCheckBox* select_all_ = nullptr;
    QCheckBox* normal_ = nullptr;
    QCheckBox* check_ = nullptr;
    QCheckBox* general_defect_ = nullptr;
    QCheckBox* severe_defect_ = nullptr;
    QCheckBox* critical_defects_ = nullptr;
    QCheckBox* favorite_ = nullptr;
    QPushButton* delete_btn_ = nullptr;
    QPushButton* remove_btn_ = nullptr;
    QPushButton* report_btn_ = nullptr;
    recording_order order_ = recording_order::time;
    QLineEdit* search_edit_ = nullptr;
    QPushButton* search_btn_ = nullptr;
    std::vector<data_info> results_;
};
