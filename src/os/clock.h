#pragma once
#include "date_time.h"

// The one source of "now" for the whole system. Tests fix it and move it; the running
// program reads the local wall clock. Safe to read and set from any thread.
namespace Clock {

DateTime Now();

// Now(), and how far the wall clock has run into that second, from one reading: Now()
// moves on to its next second 1000 - nMsIntoSecond milliseconds later.
struct Reading {
    DateTime now;
    int nMsIntoSecond = 0;  // 0 .. 999
};
Reading Read();

// Freezes "now" at the given value until UseSystemTime is called.
void Set(DateTime t);
// Where within its second a frozen clock stands (0 .. 999); Set starts it at 0.
void SetMsIntoSecond(int nMs);
// Moves a frozen clock on (or back, with a negative count).
void Advance(std::int64_t seconds);
void UseSystemTime();

}  // namespace Clock
