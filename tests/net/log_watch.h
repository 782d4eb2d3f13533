/*
 * Collects every diagnostic line written while it lives, with the prefix cut off up to the first
 * ']', so tests compare lines against LogText values. The constructor subscribes a listener that
 * appends under m_mtx and wakes m_cv, and the destructor unsubscribes it. WaitFor sleeps on m_cv
 * until the line has arrived. Lines and Count read the list under the same mutex.
 */
#pragma once
// Collects the diagnostic log lines written while it lives, without their prefix.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "log/diag_log.h"

class LogWatch {
public:
    LogWatch()
        : m_id(DiagLog::Subscribe([this](const std::u16string& line) {
              const auto end = line.find(u']');
              {
                  std::lock_guard lock(m_mtx);
                  // A line with no ']' is kept whole.
                  m_lines.push_back(end == std::u16string::npos ? line : line.substr(end + 1));
              }
              m_cv.notify_all();
          }))
    {
    }
    // Unsubscribe waits for a listener call in progress, so none can touch the members after they
    // are gone.
    ~LogWatch() { DiagLog::Unsubscribe(m_id); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    std::vector<std::u16string> Lines()
    {
        std::lock_guard lock(m_mtx);
        return m_lines;
    }
    int Count(const std::u16string& line)
    {
        std::lock_guard lock(m_mtx);
        return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
    }
    // Returns at once if the line is already held; returns false if it has not arrived by the
    // deadline.
    bool WaitFor(const std::u16string& line, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mtx);
        return m_cv.wait_for(lock, deadline,
                             [&] { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); });
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::vector<std::u16string> m_lines;
    // Declared after the mutex, condition variable and lines, so those are built before the
    // constructor subscribes a listener that uses them.
    int m_id;
};
