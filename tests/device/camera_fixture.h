// A fake camera for one test, serving rec_a (a sample recording), rec_b (a
// note without a name) and "x?#%&+" (a name the URL carries as it is), with
// the log open and a scratch folder out/ in the test home.
#pragma once

#include "tests/support/fake_camera.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

// A plan giving request i + 1 the fault faults[i] ("{}" for none); `extra`
// holds further members of the plan's "http" object, each followed by a comma.
std::string plan_by_request(const std::vector<std::string>& faults, const std::string& extra = {});

class camera_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void start_camera(const std::string& plan);
    // `text` with every "<ip>" replaced by the camera's address.
    std::string line(const std::string& text) const;

    test_home home_;
    log_capture log_;
    QString root_;
    fake_camera camera_;
    std::string ip_;
};
