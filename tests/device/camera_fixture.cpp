/*
 * Prepares the folders the fake camera serves and the fault plans it follows: SetUp() writes the
 * folders, then start_camera() serves them and stores the address that line() puts into expected
 * log texts.
 */
#include "tests/device/camera_fixture.h"

#include "tools/sample_writer.h"

#include <QDir>

std::string plan_by_request(const std::vector<std::string>& faults, const std::string& extra)
{
    std::string plan = R"({"http":{)" + extra + R"("requests":{)";
    // Requests count from 1: two faults {} and F become "1":{},"2":F.
    for (std::size_t i = 0; i < faults.size(); ++i)
        plan += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\":" + faults[i];
    return plan + "}}}";
}

void camera_fixture::SetUp()
{
    root_ = home_.path() + "/camera";
    ASSERT_EQ(write_sample_recording((root_ + "/rec_a").toStdWString(), recording_plan()), 0);
    ASSERT_TRUE(write_test_file(root_ + "/rec_b/note.json", R"({"name":"","note":"n"})"));
    ASSERT_TRUE(write_test_file(root_ + "/x?#%&+/note.json", R"({"name":"Odd folder"})"));
    QDir().mkpath(home_.path() + "/out");
}

void camera_fixture::start_camera(const std::string& plan)
{
    fake_camera_options options;
    options.root = root_.toStdString();
    options.plan_json = plan;
    ASSERT_TRUE(camera_.start(options)) << camera_.error();
    ip_ = camera_.address();
}

std::string camera_fixture::line(const std::string& text) const
{
    std::string s = text;
    const std::string key = "<ip>";
    // Each search starts from the beginning, so the loop ends only because an address never
    // contains the placeholder.
    for (std::size_t at; (at = s.find(key)) != std::string::npos;)
        s.replace(at, key.size(), ip_);
    return s;
}
