/*
 * Splits a round into equal slots, one per board, to find which board the time bar names and how
 * far into its slot the clock is; BoardInPlay applies this to a page at a given number of seconds
 * left.
 */
#include "board_progress.h"

#include <algorithm>
#include <climits>

BoardProgress ComputeBoardProgress(std::int64_t nElapsed, std::int64_t nRemaining, int nRoundSeconds,
                                   const std::vector<int>& boards)
{
    const auto n = static_cast<std::int64_t>(boards.size());
    const std::int64_t per = n > 0 ? nRoundSeconds / n : nRoundSeconds / 2;
    const std::int64_t s = per - 2;
    if (nRemaining < 0 || s == 0) return BoardProgress{};

    const std::int64_t q = nElapsed / s;
    const std::int64_t r = nElapsed % s;
    // Example: T 600 with boards {3, 5, 7} gives a slot of 198. At 250 s, q is 1, r is 52 and k is
    // 2, so board 5; at exactly 198 s, r is 0 and k stays 1. Elapsed 0 still gives k 1, and past
    // the last slot k stays n.
    std::int64_t k = r == 0 ? q : q + 1;
    if (k == 0) k = 1;
    if (k > n) k = n;

    std::int64_t board = k;
    // With no boards, the label carries the slot number k itself.
    if (n > 0) board = (k >= 1 && k <= n) ? boards[static_cast<std::size_t>(k - 1)] : -1;

    BoardProgress progress;
    progress.bShown = true;
    progress.nBoard = static_cast<int>(std::clamp<std::int64_t>(board, INT_MIN, INT_MAX));
    progress.bFilled = nElapsed > 0;
    progress.nSlotRun = r;
    progress.nSlot = s;
    return progress;
}

std::optional<int> BoardInPlay(const ScreenPage& page, std::int64_t nRemaining)
{
    // More seconds left than the round lasts gives a negative elapsed time: the round has not
    // begun.
    const std::int64_t elapsed = page.m_round.roundSeconds - nRemaining;
    if (page.m_round.boards.empty() || page.m_boards.empty() || elapsed < 0) return std::nullopt;
    const BoardProgress progress = ComputeBoardProgress(elapsed, nRemaining, page.m_round.roundSeconds, page.m_boards);
    if (!progress.bShown) return std::nullopt;
    return progress.nBoard;
}
