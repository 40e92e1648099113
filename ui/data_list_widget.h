// The left column of the main window: the catalogued data sets, newest
// first, under the "Import" button. Clicking one hands it to the window; the
// context menu renames, removes or deletes it or opens its folder. Folders
// dropped on the panel or chosen with its folder dialog pass the shared
// local-folder check and go to the window for import. Row i of the list is
// element i of the data-set vector. GUI thread only; catalogue and disk
// operations run synchronously here. A failed rename leaves the catalogue
// as it was; a failed delete keeps what could not go (delete_data_set) and
// says so in a warning box.
#pragma once

#include "recording/data_info.h"
#include "tasks/local_dir_check.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

class data_list_widget : public QWidget {
    Q_OBJECT
public:
    explicit data_list_widget(QWidget* parent = nullptr);
    ~data_list_widget() override;

    // Rebuilds the list from the catalogue; the current data set stays
    // current while it is there.
    void reload();
    // Leaves no data set current (the grid shows search results).
    void clear_current_item();
    // Sends the current row's click again, so that the window reopens it.
    void click_current_row();
    // Makes the data set with this id current and sends its click; false
    // when the list does not hold it.
    bool open_data_set(const std::string& id);

    QListWidget* list_widget() const { return list_; }
    QMenu* context_menu() const { return menu_.get(); }
    const std::vector<import_data_info>& data_sets() const { return data_sets_; }

    // Tests give the file-system type of dropped and chosen folders.
    void set_fs_type_reader(fs_type_reader reader) { read_fs_type_ = reader; }

signals:
    void data_list_widget_clicked(import_data_info);
    void import_data_btn_clicked();
    void start_import_local_data(std::vector<std::wstring>);
    // "Refresh" in the context menu.
    void refresh_requested();

public slots:
    void list_widget_item_clicked(QListWidgetItem* item);
    void on_import_data_btn_clicked();
    void list_widget_rename(bool checked);
    void list_widget_del(bool);
    void list_widget_del_from_list(bool);
    void list_widget_exporer_folder(bool);
    void data_naw_name(QString name);
    void dataset_delete();
    void dataset_delete_from_list();
    void dataset_delete_cancle();
    void on_import_data_btn_clicked_local_data();
    // Clears `roots`; examines only the first URL and appends it when it may
    // be imported, else shows the reason.
    void check_local_dir(QList<QUrl>& urls, std::vector<std::wstring>& roots);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ask_before_delete(bool with_files);
    void delete_pending(bool with_files);
    // The row of the data set with this id, -1 when it is gone.
    int row_of(const std::string& id) const;

    QListWidget* list_ = nullptr;
    QPushButton* import_btn_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    std::vector<import_data_info> data_sets_;
    // Rows are looked up again by id when the action completes: the list
    // may have been reloaded while a form or box was open.
    int rename_row_ = -1;
    std::string rename_id_;
    int pending_delete_row_ = -1;
    std::string pending_delete_id_;
    std::string opened_id_;
    QString last_local_folder_;
    fs_type_reader read_fs_type_ = statfs_type;
};
