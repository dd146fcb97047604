// Tasks handed to a window from other threads: where and in which order they run, and that
// those a window never runs are dropped, not leaked.

#include "ui/win32/posted_tasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr UINT kTaskMessage = WM_APP + 7;

// The tasks of the window being tested; none once they are gone.
ui::PostedTasks* g_tasks = nullptr;

LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTaskMessage) {
        if (g_tasks)
            g_tasks->Run(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Public: the table of cases below works on the fixture from outside.
class PostedTasksTest : public testing::Test {
public:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TaskWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PostedTasksTest";
        RegisterClassA(&windowClass);
        // A message-only window: it needs no display.
        window = CreateWindowExA(0, "PostedTasksTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        tasks = std::make_unique<ui::PostedTasks>(window, kTaskMessage);
        g_tasks = tasks.get();
    }

    void TearDown() override {
        g_tasks = nullptr;
        tasks.reset();
        if (window)
            DestroyWindow(window);
    }

    // Handles every message posted so far, and those its tasks post in turn.
    void RunPosted() {
        MSG message;
        while (PeekMessageA(&message, window, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

    HWND window = nullptr;
    std::unique_ptr<ui::PostedTasks> tasks;
};

TEST_F(PostedTasksTest, TasksFromOtherThreadsRunOnTheWindowsThreadInTheirOrder) {
    const std::thread::id windowThread = std::this_thread::get_id();
    constexpr int kPerThread = 200;
    std::vector<int> ran[2];
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < 2; ++poster)
        posters.emplace_back([&, poster] {
            for (int i = 0; i < kPerThread; ++i)
                tasks->Post([&, poster, i] {
                    ran[poster].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_TRUE(ran[0].empty() && ran[1].empty()) << "a task ran on the thread that posted it";

    RunPosted();

    for (const std::vector<int>& byPoster : ran) {
        ASSERT_EQ(byPoster.size(), std::size_t(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(byPoster[std::size_t(i)], i);
    }
    for (const std::thread::id& thread : ranOn)
        EXPECT_EQ(thread, windowThread);
}

TEST_F(PostedTasksTest, ATaskPostsTheNextOneWhichRunsAfterIt) {
    std::vector<int> ran;
    tasks->Post([&] {
        tasks->Post([&] { ran.push_back(2); });
        ran.push_back(1);
    });
    RunPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// Each way a task can miss its window: what it holds is let go, and it never runs.
TEST_F(PostedTasksTest, TasksTheWindowNeverRunsAreDroppedNotLeaked) {
    struct Case {
        const char* what;
        void (*before)(PostedTasksTest&); // runs before the task is posted
        void (*after)(PostedTasksTest&);  // runs after it was posted
    };
    const Case cases[] = {
        {"closed while waiting", nullptr, [](PostedTasksTest& t) { t.tasks->Close(); }},
        {"posted after closing", [](PostedTasksTest& t) { t.tasks->Close(); }, nullptr},
        {"gone while waiting", nullptr,
         [](PostedTasksTest& t) {
             g_tasks = nullptr;
             t.tasks.reset();
         }},
        {"posted to a window already destroyed",
         [](PostedTasksTest& t) { DestroyWindow(std::exchange(t.window, nullptr)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const HWND window = this->window;
        if (c.before)
            c.before(*this);
        auto held = std::make_shared<int>(0);
        bool ran = false;
        tasks->Post([held, &ran] { ran = true; });
        if (c.after)
            c.after(*this);
        EXPECT_EQ(held.use_count(), 1) << "the task is still held";
        MSG message;
        while (IsWindow(window) && PeekMessageA(&message, window, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        EXPECT_FALSE(ran);
    }
}

} // namespace
