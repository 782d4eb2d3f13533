/*
 * Computes the fill's right edge in 64-bit arithmetic, clamped to int; e.g. 10 to 110 with run 1
 * of 4 gives 35, and run 0 gives 11.
 */
#include "round_progress.h"

#include <algorithm>
#include <climits>

int ProgressFillRight(int nLeft, int nRight, std::int64_t nSlotRun, std::int64_t nSlot)
{
    std::int64_t right = nLeft + static_cast<std::int64_t>(nRight - nLeft) * nSlotRun / nSlot;
    if (right <= nLeft) right = std::int64_t{nLeft} + 1;
    return static_cast<int>(std::clamp<std::int64_t>(right, INT_MIN, INT_MAX));
}
