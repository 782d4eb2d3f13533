#pragma once
#include <cstdint>

#include "display/pages/board_progress.h"

// Right edge of the fill box in a box from nLeft to nRight: the slot's share of the
// width, at least one pixel.
int ProgressFillRight(int nLeft, int nRight, std::int64_t nSlotRun, std::int64_t nSlot);
