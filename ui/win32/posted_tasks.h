#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <windows.h>

namespace ui {

// Hands functions from any thread to the thread of one window: each travels in a message
// posted to the window, whose procedure passes the message's lParam to Run(). The tasks
// are kept here until they run, so those still waiting when this closes or goes away are
// dropped, not leaked, and a message that arrives too late finds nothing to run.
class PostedTasks {
public:
    PostedTasks(HWND window, UINT message);
    ~PostedTasks() { Close(); }
    PostedTasks(const PostedTasks&) = delete;
    PostedTasks& operator=(const PostedTasks&) = delete;

    // Callable from any thread; the task is dropped when the message cannot be posted.
    void Post(std::function<void()> task);
    // On the window's thread, for the message: runs the task it carries, if still waiting.
    void Run(LPARAM task);
    // Drops the waiting tasks and every one posted later.
    void Close();

private:
    HWND m_window;
    UINT m_message;
    std::mutex m_mutex;
    // A message carries the address of its task in this list.
    std::list<std::function<void()>> m_waiting;
    bool m_closed = false;
};

} // namespace ui
