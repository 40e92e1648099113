// The device web worker in its own thread against the fake camera: the
// has-data check, the display names in list order, and cancelling.
#include "core/worker_thread.h"
#include "device/aqs_web_func_obj.h"

#include "tests/device/camera_fixture.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace {

using name_pair = std::pair<std::wstring, std::wstring>;

// The worker in a thread of its own; signals are collected as they are
// emitted in that thread.
class web_worker_test : public camera_fixture {
protected:
    void SetUp() override
    {
        camera_fixture::SetUp();
        worker_ = thread_.emplace(new aqs_web_func_obj).get();
        QObject::connect(worker_, &aqs_web_func_obj::device_data_name, worker_,
                         [this](std::wstring dir, std::wstring name) {
                             QMutexLocker lock(&mutex_);
                             names_.emplace_back(dir, name);
                         },
                         Qt::DirectConnection);
        QObject::connect(worker_, &aqs_web_func_obj::device_has_data, worker_,
                         [this](search_device_info dev, std::vector<std::wstring> list) {
                             QMutexLocker lock(&mutex_);
                             has_data_.emplace_back(dev.ip, list);
                         },
                         Qt::DirectConnection);
    }
    void TearDown() override { thread_.reset(); }

    search_device_info device() const { return search_device_info{ip_, "127.0.0.1", 0}; }
    // Runs a slot in the worker's thread and returns when it is done.
    void run(const char* slot)
    {
        QMetaObject::invokeMethod(worker_, slot, Qt::BlockingQueuedConnection, Q_ARG(search_device_info, device()));
    }
    std::vector<name_pair> names()
    {
        QMutexLocker lock(&mutex_);
        return names_;
    }
    bool note_requested(const QString& folder) const
    {
        for (const QJsonObject& e : camera_.events("http"))
            if (e.value("target").toString() == "/file?path=" + folder + "/note.json")
                return true;
        return false;
    }

    std::optional<worker_thread<aqs_web_func_obj>> thread_;
    aqs_web_func_obj* worker_ = nullptr;
    QMutex mutex_;
    std::vector<name_pair> names_;
    std::vector<std::pair<std::string, std::vector<std::wstring>>> has_data_;
};

} // namespace

TEST_F(web_worker_test, has_data_only_when_the_list_is_not_empty)
{
    start_camera(plan_by_request({"{}", R"({"body":"[]"})", R"({"status":500})"}));
    for (int i = 0; i < 3; ++i)
        run("check_device_has_data");
    QMutexLocker lock(&mutex_);
    ASSERT_EQ(has_data_.size(), 1u);
    EXPECT_EQ(has_data_[0].first, ip_);
    EXPECT_EQ(has_data_[0].second, (std::vector<std::wstring>{L"x?#%&+", L"rec_b", L"rec_a"}));
}

TEST_F(web_worker_test, display_names_in_list_order_with_unreadable_notes_skipped)
{
    ASSERT_TRUE(write_test_file(root_ + "/rec_c/note.json", R"({"name":"never read"})"));
    ASSERT_TRUE(write_test_file(root_ + "/rec_d/note.json", R"({"name":)"));
    start_camera(R"({"http":{"files":{"rec_c/note.json":{"status":404}}}})");
    // A cancel left from before is cleared when the query starts.
    worker_->cancel_flag = true;
    run("get_device_data_name");
    // The camera lists its folders by name; the list is read from its end.
    const std::vector<name_pair> expected = {{L"x?#%&+", L"Odd folder"},
                                             {L"rec_d", L"rec_d"},
                                             {L"rec_b", L"rec_b"},
                                             {L"rec_a", L"Compressor hall east"}};
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(log_.has(line("get_device_data_name <ip>")));
    EXPECT_TRUE(log_.has("get_device_data_name rtn:0 status_code:404 rec_c"));
    EXPECT_TRUE(log_.has_prefix("get_device_data_name note of rec_d unreadable:"));
    EXPECT_TRUE(log_.has("get_device_data_name finish 0"));
}

TEST_F(web_worker_test, cancelling_stops_before_the_next_folder)
{
    // The first folder's note takes a second, so the cancel comes while it is read.
    start_camera(R"({"http":{"files":{"x?#%&+/note.json":{"stall":1}}}})");
    QMetaObject::invokeMethod(worker_, "get_device_data_name", Qt::QueuedConnection,
                              Q_ARG(search_device_info, device()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!note_requested("x?#%&+") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(note_requested("x?#%&+"));
    worker_->cancel_flag = true;
    // Waits for the query to end: the next call runs only after it.
    QMetaObject::invokeMethod(worker_, [] {}, Qt::BlockingQueuedConnection);

    EXPECT_EQ(names(), (std::vector<name_pair>{{L"x?#%&+", L"Odd folder"}}));
    EXPECT_FALSE(note_requested("rec_b"));
    EXPECT_TRUE(log_.has("get_device_data_name finish 1"));
}

// The automatic has-data check against a camera listing a million numbers,
// then a listing of 40 folders whose notes cannot be read: each kind of
// line is told 16 times and counted, so the log stays small.
TEST_F(web_worker_test, a_flooding_camera_writes_a_small_log)
{
    std::string missing;
    for (int i = 0; i < 40; ++i)
        missing += std::string(i ? "," : "") + "\"gone_" + std::to_string(i) + "\"";
    start_camera(plan_by_request({R"({})"}, R"("data_list_numbers":1000000,"data_list_append":[)" + missing + "],"));
    run("check_device_has_data");
    {
        QMutexLocker lock(&mutex_);
        ASSERT_EQ(has_data_.size(), 1u);
        EXPECT_EQ(has_data_[0].second.size(), 43u);
    }
    EXPECT_EQ(log_.count_matching(R"(aqs_read_data_list element \d+ skipped: not a string)"), 16);
    EXPECT_TRUE(log_.has("aqs_read_data_list element skipped: not a string: 999984 more lines like these not logged"));

    run("get_device_data_name");
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(log_.count_matching(R"(get_device_data_name rtn:0 status_code:404 gone_\d+)"), 16);
    EXPECT_TRUE(log_.has("get_device_data_name note not read: 24 more lines like these not logged"));
    std::size_t bytes = 0;
    for (const std::string& l : log_.lines())
        bytes += l.size() + 21;
    EXPECT_LT(bytes, 16u * 1024) << "the log grew to " << bytes << " bytes";
}
