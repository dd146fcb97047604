#include "ui/win32/posted_tasks.h"

#include <utility>

namespace ui {

PostedTasks::PostedTasks(HWND window, UINT message)
    : m_window(window)
    , m_message(message) {}

void PostedTasks::Post(std::function<void()> task) {
    const std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_waiting.push_back(std::move(task));
    // Posted under the lock, so Run() finds the task even when it is quicker than this.
    if (!PostMessageA(m_window, m_message, 0, LPARAM(&m_waiting.back())))
        m_waiting.pop_back();
}

void PostedTasks::Run(LPARAM task) {
    std::function<void()> found;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
            if (LPARAM(&*it) == task) {
                found = std::move(*it);
                m_waiting.erase(it);
                break;
            }
    }
    // Outside the lock: a task may post the next one.
    if (found)
        found();
}

void PostedTasks::Close() {
    std::list<std::function<void()>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_waiting);
    }
    // Destroyed outside the lock: what a task holds may post in its destructor.
}

} // namespace ui
