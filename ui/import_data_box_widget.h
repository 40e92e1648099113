// One camera row of the import wizard's camera list: the address, a marker
// line, and a "connect" button shown while the pointer is over the row.
// "connect" reads the camera's data list in a thread of its own, owned by
// the application, so the window stays responsive while a silent camera
// times out; a result for a deleted row is dropped, and deleting the row
// ends the request. GUI thread only.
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
    static constexpr int k_height = 40;
    static constexpr int k_hover_height = 80;

    import_data_box_widget(int row, const QString& address, QWidget* parent = nullptr);
    ~import_data_box_widget() override;

    int row() const { return row_; }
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
    QLabel* address_label_ = nullptr;
    QPushButton* connect_btn_ = nullptr;
    bool connecting_ = false;
    // Shared with the running request, which may outlive the row.
    std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
};
