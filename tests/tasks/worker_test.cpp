// The worker's protocol: page pacing, the abort flag cleared at the start
// of a task, requests served one after the other with their own progress
// and finish.
#include "tests/tasks/task_fixture.h"

#include "core/file_ops.h"

#include <QCoreApplication>

namespace {

// The first two fields go into the request, the last two are the run of consecutive indexes
// expected back. With 100 to a page, total 250 and page 2 give first 200 and count 50, so 200 to
// 249.
struct page_case {
    int total;
    int page;
    int first;  // first index announced
    int count;  // indexes announced
};

} // namespace

TEST(worker, read_local_data_announces_one_page_then_its_end)
{
    // The edges of the paging: 101 leaves a single index on page 1, an exact 100 leaves page 1
    // empty, and a page past the end or below zero announces nothing. Each still gets its
    // page_end.
    const page_case cases[] = {
        {250, 2, 200, 50}, {0, 0, 0, 0},     {100, 0, 0, 100}, {101, 0, 0, 100},
        {101, 1, 100, 1},  {100, 1, 0, 0},   {250, 9, 0, 0},   {5, -1, 0, 0},
    };
    task_worker w;
    for (const page_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.page);
        // One worker serves every case, so the events of the case before must go or the size check
        // would count them too.
        w.events.clear();
        emit w.requests.read_local_data(c.total, c.page);
        ASSERT_TRUE(w.wait_for(1));
        ASSERT_EQ(w.events.size(), static_cast<size_t>(c.count) + 1);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(w.events[i].kind, task_event::one_data);
            EXPECT_EQ(w.events[i].value, c.first + i);
        }
        EXPECT_EQ(w.events.back().kind, task_event::page_end);
    }
}

TEST_F(task_test, abort_set_before_a_task_starts_has_no_effect)
{
    write_data_set(path(L"site"), 3);
    task_worker w;
    // Raised before the request is even queued. A task that did not clear it at its start would
    // stop short of the third progress value.
    w.worker()->import_local_abort_flag = true;
    emit w.requests.import_local_data({path(L"site")});
    ASSERT_TRUE(w.wait_for(1));
    EXPECT_EQ(w.progress(task_event::import_progress), (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    ASSERT_NE(data_set_named(L"site"), std::nullopt);
    std::vector<data_info> records = recordings_of(data_set_named(L"site")->id);
    EXPECT_EQ(records.size(), 3u);

    w.worker()->delete_abort_flag = true;
    // The request carries the addresses of records and all, so both have to live until the wait
    // below has seen the delete finish.
    std::vector<int> all;
    emit w.requests.delete_data_signal(&records, &all, false);
    // Two, because the import's finish is still among the events.
    ASSERT_TRUE(w.wait_for(2));
    EXPECT_EQ(w.progress(task_event::delete_progress), (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    EXPECT_TRUE(data_sets().empty());
}

TEST_F(task_test, two_imports_in_a_row_run_one_after_the_other)
{
    write_data_set(path(L"first"), 2);
    write_data_set(path(L"second"), 4);
    task_worker w;
    emit w.requests.import_local_data({path(L"first")});
    emit w.requests.import_local_data({path(L"second")});
    ASSERT_TRUE(w.wait_for(2));

    // Starts with one open run, and each finish opens the next. Two finishes therefore leave three
    // runs, and the empty third shows that no progress came after the last finish.
    std::vector<std::vector<double>> runs(1);
    std::vector<std::string> finishes;
    for (const task_event& e : w.events) {
        if (e.kind == task_event::import_progress) {
            runs.back().push_back(e.value);
        } else if (e.kind == task_event::import_finish) {
            EXPECT_TRUE(e.success);
            finishes.push_back(e.text);
            runs.emplace_back();
        }
    }
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[0], "2 recordings imported");
    EXPECT_EQ(finishes[1], "4 recordings imported");
    EXPECT_EQ(runs[0], (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(runs[1], (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_TRUE(runs[2].empty());
    EXPECT_EQ(data_sets().size(), 2u);
}

TEST_F(task_test, worker_logs_its_end)
{
    {
        // The inner scope destroys the worker before the log is read, as the line looked for is
        // about its end.
        task_worker w;
    }
    EXPECT_NE(log_text().find("aqs_func_obj exit"), std::string::npos);
}
