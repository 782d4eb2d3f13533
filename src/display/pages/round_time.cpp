/*
 * Turns the time to a round's end into the texts the big clock and the time bar show, and into the
 * delay until the next visible tick.
 */
#include "round_time.h"

#include <algorithm>
#include <climits>
#include <cstdlib>


namespace {

std::string TwoDigits(std::int64_t n)
{
    std::string text = std::to_string(n);
    // Pads to two digits only: 5 gives "05", while 123 stays "123".
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

}  // namespace

int SecondsUntil(DateTime t, DateTime now)
{
    const std::int64_t seconds = SecondsBetween(now, t);
    return static_cast<int>(std::clamp<std::int64_t>(seconds, INT_MIN, INT_MAX));
}

int MsUntilNextShownSecond(int nMsIntoSecond)
{
    // Example: 250 ms into the second gives 750; inputs outside 0..999 are clamped first, so 1500
    // gives 1.
    return 1000 - std::clamp(nMsIntoSecond, 0, 999);
}

std::string ClockText(std::int64_t nSeconds)
{
    const std::int64_t s = nSeconds < 0 ? -nSeconds : nSeconds;
    return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

std::string FormatElapsed(DateTime tEnd, int nRoundSeconds, DateTime now)
{
    // Counts seconds from the round's start (the end less T) to now; 30 seconds before the start
    // gives "-00:30".
    const std::int64_t v = SecondsBetween(tEnd.AddSeconds(-static_cast<std::int64_t>(nRoundSeconds)), now);
    return v < 0 ? "-" + ClockText(v) : ClockText(v);
}

ClockFace MakeClockFace(std::int64_t nRemaining, int nRoundSeconds)
{
    const bool bNotBegun = nRemaining > nRoundSeconds;
    // Before the start the clock counts down to the start instead: T 3000 with 3100 left shows
    // "=01:40=". This v is then positive, so it never reads as overtime.
    const std::int64_t v = bNotBegun ? nRemaining - nRoundSeconds : nRemaining;
    std::string text = v < 0 ? "-" + ClockText(v) : ClockText(v);
    if (bNotBegun) text = "=" + text + "=";
    return ClockFace{std::move(text), v < 0};
}
