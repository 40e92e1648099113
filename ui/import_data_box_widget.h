// One camera row of the import wizard's camera list: the camera's name
// (serial number and firmware version once its status is known) over its
// address, a marker line, and its "Connect" button, always shown; the row
// is shaded while the pointer is over it.
// "connect" reads the camera's data list in a thread of its own, owned by
// the application, so the window stays responsive while a silent camera
// times out; the row never outlives its request's result (a result for a
// deleted row is dropped, and deleting the row ends the request). GUI
// thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

class import_data_box_widget : public QWidget {
    Q_OBJECT
public:
    static constexpr int k_height = 56;

    import_data_box_widget(int row, const QString& address, QWidget* parent = nullptr);
    ~import_data_box_widget() override;

    int row() const { return row_; }
    // Names the camera: "Camera 512 (2.4.1)"; empty: by its address alone.
    void set_camera_name(const QString& name);
    QString camera_name() const;
    QPushButton* connect_button() const { return connect_btn_; }
    bool connecting() const { return connecting_; }

    // Test seam: how many data-list requests of any row have not yet handed
    // their result to their row (or found it gone).
    static int requests_running();

signals:
    void mouse_enter(int row);
    void mouse_leave(int row);
    void mouse_down(int row);
    void connect_device_index(int row, std::vector<std::wstring> names);
    // A data-list request of this row started (true) or ended (false).
    void connect_running(int row, bool running);

public slots:
    void on_connect_btn_clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void connect_finished(int rc, const std::vector<std::wstring>& names);

    int row_;
    QString address_;
    QFrame* marker_ = nullptr;
    QLabel* name_label_ = nullptr;
    QLabel* address_label_ = nullptr;
    QPushButton* connect_btn_ = nullptr;
    bool connecting_ = false;
    // Shared with the running request, which may outlive the row.
    std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
};
