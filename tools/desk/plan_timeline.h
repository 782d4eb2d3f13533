#pragma once
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/date_time.h"
#include "plan.h"

// When each round of a running plan begins and ends, and what the director's controls do
// to that. Every time is whole seconds from the moment round 1 was first set to begin (the
// origin), so the state is exact and a desk restarted mid-evening reads it back as it was.
//
// Round r's page is the rooms' page from the end of round r - 1 (round 1's from the plan's
// start) to the end of round r: first the wait before it (the start later in the evening,
// the move, a break), then the round, and after the last round its overtime until the plan
// is stopped. The controls act on the round of that page, "the current round":
// - Adjust(N): the current round's wait, or the round itself once it runs (its length, so
//   that the display shows the time added as time of the round, not as a wait), and every
//   later round move by N. Taken time stops at now: a wait ends, a running round ends
//   (never shorter than a second), and what was not taken does not move the later rounds.
// - NextRound: the current wait ends now (the round begins), or the running round ends now
//   and the move or break before the next one runs as planned. Refused in the overtime of
//   the last round, which has no next round.
// - RestartRound: the current round begins now with its planned length, from its wait too.
// - Pause/Resume: while paused the rooms' clocks stand and every time from the current
//   round on moves with the pause; the controls act at the moment of the pause.
// - Stop: the plan ends; nothing is sent after it.
// A value: whoever holds it calls it from one thread at a time.

// What one round is: its begin and length, in seconds from the origin; a round begins no
// earlier than the one before it ends.
struct PlanRound {
    std::int64_t begin = 0;
    std::int64_t length = 0;
    std::string breakTitle;  // the title of the break before it, empty after a move
    std::int64_t End() const { return begin + length; }
};

enum class PlanPhase { Waiting, Playing, Overtime, Stopped };

// What the rooms should show at a moment.
struct PlanMoment {
    PlanPhase phase = PlanPhase::Waiting;
    int round = 1;                // whose page it is, from 1
    std::int64_t length = 0;      // the round's length, "13"
    std::int64_t remaining = 0;   // to the round's end, its wait included, "11"
    std::string breakTitle;       // while a break runs, its title
    bool paused = false;
};

// One line of the timetable, times where they stand at the moment it was asked for.
struct TimetableRound {
    int round = 1;
    DateTime begin;
    DateTime end;
    std::int64_t waitSeconds = 0;  // the move or break before it; 0 for round 1
    std::string breakTitle;        // of the break before it, or empty
};

// Why a control is not carried out.
enum class PlanControl {
    Done,
    Stopped,
    AlreadyPaused,
    NotPaused,
    NoNextRound,
    NoSuchRoom,  // given back: the plan holds no room of that name
    NoSeconds,   // an adjustment of no whole number of seconds, or of none
    TooMuchTime,
};

// A change of more than this at once is a different evening, better made as a new plan.
inline constexpr std::int64_t kMaxAdjustSeconds = 60 * 60;

class PlanTimeline {
public:
    // The rounds of a plan as ReadPlan gives it, round 1 beginning at `start` (see PlanStart).
    static PlanTimeline Make(const Plan& plan, DateTime start);

    PlanMoment At(DateTime now) const;
    // The next moment after now when the rooms' page changes other than by counting down:
    // a round's end (the next round's page), or a break's end (its title leaves the
    // subtitle). None while paused or stopped, or after the last round has ended.
    std::optional<DateTime> NextSendAfter(DateTime now) const;
    std::vector<TimetableRound> Timetable(DateTime now) const;
    DateTime ExpectedEnd(DateTime now) const;
    bool IsStopped() const { return m_stoppedAt.has_value(); }
    bool IsPaused() const { return m_pausedAt.has_value(); }
    int Rounds() const { return static_cast<int>(m_rounds.size()); }

    PlanControl Adjust(DateTime now, std::int64_t seconds);
    PlanControl NextRound(DateTime now);
    PlanControl RestartRound(DateTime now);
    PlanControl Pause(DateTime now);
    PlanControl Resume(DateTime now);
    PlanControl Stop(DateTime now);

    // The state as JSON, and back; a damaged state is refused with a one-line reason.
    Json::Value ToJson() const;
    static std::optional<PlanTimeline> FromJson(const Json::Value& json, std::string& error);

private:
    std::int64_t SecondsAt(DateTime now) const;
    // The round whose page the rooms have at second s (0-based).
    std::size_t PageRound(std::int64_t s) const;
    // Moves every round from `first` on by `seconds`.
    void Shift(std::size_t first, std::int64_t seconds);
    // The rounds with a running pause carried on to `now`.
    std::vector<PlanRound> RoundsAt(DateTime now) const;

    DateTime m_origin;
    std::int64_t m_plannedLength = 0;
    std::vector<PlanRound> m_rounds;
    std::optional<std::int64_t> m_pausedAt;
    std::optional<std::int64_t> m_stoppedAt;
};
