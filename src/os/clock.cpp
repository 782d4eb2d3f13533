/*
 * Keeps one process-wide "now" that is either the system clock or a frozen value, held as whole
 * seconds since DateTime() plus a millisecond offset. Now and Read check the flag first, and Set,
 * SetMsIntoSecond and Advance change only the frozen value. Set stores the seconds and
 * milliseconds before raising the flag with release order, so a reader whose acquire load sees the
 * flag also sees them.
 */
#include "clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// The frozen value is kept as whole seconds so that moving it never drifts.
std::atomic<bool> g_bFixed{false};
std::atomic<std::int64_t> g_nFixedSeconds{0};
std::atomic<int> g_nFixedMs{0};

}  // namespace

namespace Clock {

DateTime Now()
{
    if (g_bFixed.load(std::memory_order_acquire)) {
        return DateTime().AddSeconds(g_nFixedSeconds.load(std::memory_order_acquire));
    }
    return DateTime::FromSystemTime(std::chrono::system_clock::now());
}

Reading Read()
{
    if (g_bFixed.load(std::memory_order_acquire)) {
        return Reading{Now(), g_nFixedMs.load(std::memory_order_acquire)};
    }
    const auto tp = std::chrono::system_clock::now();
    // The remainder keeps the sign of the count, so an instant before the epoch can give -250,
    // which the next line turns into 750.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return Reading{DateTime::FromSystemTime(tp), static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

void Set(DateTime t)
{
    g_nFixedMs.store(0, std::memory_order_release);
    g_nFixedSeconds.store(SecondsBetween(DateTime(), t), std::memory_order_release);
    g_bFixed.store(true, std::memory_order_release);
}

void SetMsIntoSecond(int nMs)
{
    g_nFixedMs.store(std::clamp(nMs, 0, 999), std::memory_order_release);
}

void Advance(std::int64_t seconds)
{
    // Works whether or not the clock is frozen; while it runs free, the change shows only after
    // the next Set, which overwrites it.
    g_nFixedSeconds.fetch_add(seconds, std::memory_order_acq_rel);
}

void UseSystemTime()
{
    g_bFixed.store(false, std::memory_order_release);
}

}  // namespace Clock
