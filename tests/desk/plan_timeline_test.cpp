// A running plan's timeline: the issue's evening through every second that matters with
// the clock moved, what each control does to it, and its state kept and read back.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <sstream>
#include <tuple>

#include "os/clock.h"
#include "plan.h"
#include "plan_timeline.h"

namespace {

// Every second in these tests is counted from this moment.
const DateTime kStart = DateTime::FromLocal(2026, 12, 13, 19, 35, 20);

// Three rounds of two boards of 0:10 (L = 20 s), moves of 0:05, a 0:10 break after round 2:
// round 1 plays 0-20, round 2 25-45, the break runs 45-55, round 3 plays 55-75.
Plan Evening()
{
    PlanRefused refused;
    // With the English desk language and a titled break, the only break title seen below is Tea.
    return *ReadPlan(R"({"name": "Tuesday pairs", "rooms": ["Hall"], "rounds": 3, "boardsPerRound": 2,
        "boardTime": "0:10", "moveTime": "0:05", "breaks": [{"after": 2, "length": "0:10", "title": "Tea"}]})",
                     DeskLanguage::English, refused);
}

class PlanTimelineTest : public ::testing::Test {
protected:
    // Each test begins on a fixed clock, and TearDown hands the clock back to system time so no
    // later test inherits it.
    void SetUp() override { Clock::Set(kStart); }
    void TearDown() override { Clock::UseSystemTime(); }

    // Moves the clock to `second` seconds after the start.
    static DateTime At(std::int64_t second)
    {
        // The clock is reset to kStart before advancing, so a test may read earlier seconds after
        // later ones.
        Clock::Set(kStart);
        Clock::Advance(second);
        return Clock::Now();
    }

    static std::int64_t SecondOf(DateTime t) { return SecondsBetween(kStart, t); }

    // Members are made before SetUp runs, so the timeline takes kStart directly, not from the
    // clock. Each test gets a fresh one.
    PlanTimeline m_timeline = PlanTimeline::Make(Evening(), kStart);
};

// The expected reading of the timeline at one second after kStart.
struct Moment {
    std::int64_t second;
    PlanPhase phase;
    int round;
    std::int64_t remaining;
    const char* breakTitle;
};

TEST_F(PlanTimelineTest, RunsTheEveningRoundByRound)
{
    // remaining counts to the end of the round shown, so a wait shows the wait plus the round: at
    // 20 it is 5 s of move + 20 s = 25. The break after round 2 stands in for the move, so the
    // wait is 10 s and round 3 begins at 55. Overtime counts below zero: 75 − 600 = −525.
    const Moment moments[] = {
        {0, PlanPhase::Playing, 1, 20, ""},
        {19, PlanPhase::Playing, 1, 1, ""},
        // Round 2's page from the end of round 1: the move counts before the round.
        {20, PlanPhase::Waiting, 2, 25, ""},
        {24, PlanPhase::Waiting, 2, 21, ""},
        {25, PlanPhase::Playing, 2, 20, ""},
        {44, PlanPhase::Playing, 2, 1, ""},
        {45, PlanPhase::Waiting, 3, 30, "Tea"},
        {54, PlanPhase::Waiting, 3, 21, "Tea"},
        {55, PlanPhase::Playing, 3, 20, ""},
        {74, PlanPhase::Playing, 3, 1, ""},
        // The last round's page stays, into overtime, until the plan is stopped.
        {75, PlanPhase::Overtime, 3, 0, ""},
        {600, PlanPhase::Overtime, 3, -525, ""},
    };
    for (const Moment& m : moments) {
        const PlanMoment moment = m_timeline.At(At(m.second));
        EXPECT_EQ(moment.phase, m.phase) << m.second;
        EXPECT_EQ(moment.round, m.round) << m.second;
        // The length is the planned 20 s at every second because no control has changed a round.
        EXPECT_EQ(moment.length, 20) << m.second;
        EXPECT_EQ(moment.remaining, m.remaining) << m.second;
        EXPECT_EQ(moment.breakTitle, m.breakTitle) << m.second;
        EXPECT_FALSE(moment.paused);
    }
}

TEST_F(PlanTimelineTest, SendsAtEachRoundsEndAndAtTheEndOfABreak)
{
    struct Send {
        std::int64_t after;
        std::int64_t next;  // -1 for none
    };
    // At 20 the answer is 45, so a send at exactly `after` is not returned. After 55 there is
    // none: the last round's end at 75 is not a send.
    const Send sends[] = {{0, 20}, {19, 20}, {20, 45}, {44, 45}, {45, 55}, {55, -1}, {80, -1}};
    for (const Send& s : sends) {
        const std::optional<DateTime> next = m_timeline.NextSendAfter(At(s.after));
        EXPECT_EQ(next ? SecondOf(*next) : -1, s.next) << s.after;
    }
}

TEST_F(PlanTimelineTest, GivesTheTimetableAndTheExpectedEnd)
{
    const std::vector<TimetableRound> table = m_timeline.Timetable(At(0));
    ASSERT_EQ(table.size(), 3U);
    // Each row gives begin, end and wait. Round 2's wait is the 5 s move, and round 3's is the 10
    // s break.
    const std::int64_t expected[][3] = {{0, 20, 0}, {25, 45, 5}, {55, 75, 10}};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(table[r].round, static_cast<int>(r) + 1);
        EXPECT_EQ(SecondOf(table[r].begin), expected[r][0]);
        EXPECT_EQ(SecondOf(table[r].end), expected[r][1]);
        EXPECT_EQ(table[r].waitSeconds, expected[r][2]);
    }
    // A break's title goes on the row of the round after it.
    EXPECT_EQ(table[2].breakTitle, "Tea");
    // The expected end is the last round's end, 75 s after kStart.
    EXPECT_EQ(SecondOf(m_timeline.ExpectedEnd(At(0))), 75);
}

TEST_F(PlanTimelineTest, WaitsForAStartLaterInTheEvening)
{
    Plan plan = Evening();
    // Setting the field directly skips CheckPlanStart; PlanStart at kStart gives eight below.
    plan.startMinute = 20 * 60;
    const DateTime eight = DateTime::FromLocal(2026, 12, 13, 20, 0, 0);
    PlanTimeline later = PlanTimeline::Make(plan, PlanStart(plan, At(0)));
    const PlanMoment now = later.At(At(0));
    EXPECT_EQ(now.phase, PlanPhase::Waiting);
    EXPECT_EQ(now.round, 1);
    // Before round 1 the wait also counts to its end: 1480 s from kStart to eight, plus 20, is
    // 1500.
    EXPECT_EQ(now.remaining, 20 + SecondsBetween(kStart, eight));
    // The first send is the end of round 1, 20 s after it begins.
    EXPECT_EQ(*later.NextSendAfter(At(0)), eight.AddSeconds(20));

    // Time taken from the wait brings the start forward, and every round with it.
    EXPECT_EQ(later.Adjust(At(0), -60), PlanControl::Done);
    EXPECT_EQ(later.Timetable(At(0))[0].begin, eight.AddSeconds(-60));
    // The end moves with the start: 75 s after eight becomes 15 s after.
    EXPECT_EQ(later.ExpectedEnd(At(0)), eight.AddSeconds(75 - 60));
}

// The begin and end of each round after a control, in seconds from the start.
std::vector<std::int64_t> Times(const PlanTimeline& timeline, DateTime now)
{
    // Each round adds its begin and end in seconds after kStart, six numbers for the evening.
    std::vector<std::int64_t> times;
    for (const TimetableRound& row : timeline.Timetable(now)) {
        times.push_back(SecondsBetween(kStart, row.begin));
        times.push_back(SecondsBetween(kStart, row.end));
    }
    return times;
}

using Times6 = std::vector<std::int64_t>;

struct Control {
    const char* what;
    std::int64_t second;
    // A plain function pointer, so each row names one of the helpers below.
    PlanControl (*apply)(PlanTimeline&, DateTime);
    PlanControl result;
    Times6 times;  // the rounds' begins and ends after it
};

class PlanControlTest : public PlanTimelineTest, public ::testing::WithParamInterface<Control> {};

TEST_P(PlanControlTest, MovesTheCurrentRoundAndEveryLaterOne)
{
    const Control& c = GetParam();
    // The control and the reading happen at the same second.
    EXPECT_EQ(c.apply(m_timeline, At(c.second)), c.result) << c.what;
    EXPECT_EQ(Times(m_timeline, At(c.second)), c.times) << c.what;
}

// Added at 5, the minute lengthens round 1 to 80, and every later time moves 60 s. Added in a wait
// or in overtime, it goes to that wait or to the last round.
PlanControl Add(PlanTimeline& t, DateTime now) { return t.Adjust(now, 60); }
// Taken at 5, round 1 ends at once and the move runs 5 to 10. A round just begun at 25 still keeps
// one second, 25 to 26. In overtime nothing moves.
PlanControl Take(PlanTimeline& t, DateTime now) { return t.Adjust(now, -60); }
PlanControl TakeThree(PlanTimeline& t, DateTime now) { return t.Adjust(now, -3); }
// One second past kMaxAdjustSeconds is refused as TooMuchTime, and every time stays as it was.
PlanControl TooMuch(PlanTimeline& t, DateTime now) { return t.Adjust(now, kMaxAdjustSeconds + 1); }
// NextRound ends the running round or wait at now; from 0 round 1 lasts one second. After the last
// round it gives NoNextRound.
PlanControl Next(PlanTimeline& t, DateTime now) { return t.NextRound(now); }
// RestartRound begins the round again at now with its planned length. In a wait it begins the
// coming round.
PlanControl Restart(PlanTimeline& t, DateTime now) { return t.RestartRound(now); }

// The evening untouched reads 0, 20, 25, 45, 55, 75; each row lists these after its control.
INSTANTIATE_TEST_SUITE_P(Plan, PlanControlTest, ::testing::Values(
    Control{"add a minute to a running round", 5, Add, PlanControl::Done, {0, 80, 85, 105, 115, 135}},
    Control{"add a minute to a move", 22, Add, PlanControl::Done, {0, 20, 85, 105, 115, 135}},
    Control{"add a minute to a break", 50, Add, PlanControl::Done, {0, 20, 25, 45, 115, 135}},
    Control{"add a minute in overtime", 80, Add, PlanControl::Done, {0, 20, 25, 45, 55, 135}},
    Control{"take 3 s from a move", 20, TakeThree, PlanControl::Done, {0, 20, 22, 42, 52, 72}},
    // Taken time stops at now: the wait or the round ends, the rest is not taken.
    Control{"take a minute from a move", 22, Take, PlanControl::Done, {0, 20, 22, 42, 52, 72}},
    Control{"take a minute from a running round", 5, Take, PlanControl::Done, {0, 5, 10, 30, 40, 60}},
    Control{"take a minute from a round just begun", 25, Take, PlanControl::Done, {0, 20, 25, 26, 36, 56}},
    Control{"take a minute in overtime", 80, Take, PlanControl::Done, {0, 20, 25, 45, 55, 75}},
    Control{"add more than an hour", 5, TooMuch, PlanControl::TooMuchTime, {0, 20, 25, 45, 55, 75}},
    Control{"next round in round 1: the move follows", 5, Next, PlanControl::Done, {0, 5, 10, 30, 40, 60}},
    Control{"next round in a move: the round begins", 22, Next, PlanControl::Done, {0, 20, 22, 42, 52, 72}},
    Control{"next round in the break", 50, Next, PlanControl::Done, {0, 20, 25, 45, 50, 70}},
    Control{"next round in the last round", 60, Next, PlanControl::Done, {0, 20, 25, 45, 55, 60}},
    Control{"next round as a round begins lasts a second", 0, Next, PlanControl::Done, {0, 1, 6, 26, 36, 56}},
    Control{"no next round after the last", 80, Next, PlanControl::NoNextRound, {0, 20, 25, 45, 55, 75}},
    Control{"restart round 1", 15, Restart, PlanControl::Done, {15, 35, 40, 60, 70, 90}},
    Control{"restart in the break: round 3 begins", 50, Restart, PlanControl::Done, {0, 20, 25, 45, 50, 70}},
    Control{"restart the last round in overtime", 90, Restart, PlanControl::Done, {0, 20, 25, 45, 90, 110}}));

TEST_F(PlanTimelineTest, AddedTimeShowsAsTimeOfTheRoundNotAsAWait)
{
    ASSERT_EQ(m_timeline.Adjust(At(5), 60), PlanControl::Done);
    const PlanMoment moment = m_timeline.At(At(5));
    EXPECT_EQ(moment.phase, PlanPhase::Playing);
    // The round's length takes the added minute: 20 + 60 = 80, with 80 − 5 = 75 remaining.
    EXPECT_EQ(moment.length, 80);
    EXPECT_EQ(moment.remaining, 75);
    // A restart gives the round its planned length again.
    ASSERT_EQ(m_timeline.RestartRound(At(10)), PlanControl::Done);
    // Planned length again: the restart drops the added minute.
    EXPECT_EQ(m_timeline.At(At(10)).length, 20);
}

TEST_F(PlanTimelineTest, PauseHoldsEveryClockAndMovesEveryLaterTime)
{
    ASSERT_EQ(m_timeline.Pause(At(5)), PlanControl::Done);
    // A second pause does not move the pause's moment; it only reports AlreadyPaused.
    EXPECT_EQ(m_timeline.Pause(At(6)), PlanControl::AlreadyPaused);
    const PlanMoment held = m_timeline.At(At(65));
    EXPECT_TRUE(held.paused);
    EXPECT_EQ(held.phase, PlanPhase::Playing);
    // Held at 5: 20 − 5 = 15 even 60 s later.
    EXPECT_EQ(held.remaining, 15);
    EXPECT_FALSE(m_timeline.NextSendAfter(At(65)));
    // The timetable moves on with the pause while it lasts.
    EXPECT_EQ(Times(m_timeline, At(65)), (Times6{60, 80, 85, 105, 115, 135}));

    // A control while paused acts at the moment of the pause.
    ASSERT_EQ(m_timeline.Adjust(At(70), 10), PlanControl::Done);
    // Acting at 5, the adjustment gives 15 + 10 = 25 remaining.
    EXPECT_EQ(m_timeline.At(At(70)).remaining, 25);

    ASSERT_EQ(m_timeline.Resume(At(70)), PlanControl::Done);
    EXPECT_EQ(m_timeline.Resume(At(71)), PlanControl::NotPaused);
    const PlanMoment going = m_timeline.At(At(71));
    EXPECT_FALSE(going.paused);
    EXPECT_EQ(going.remaining, 24);
    // The pause lasted 70 − 5 = 65 s, and the round had 10 s added: it ends at 20 + 10 + 65 = 95.
    EXPECT_EQ(Times(m_timeline, At(71)), (Times6{65, 95, 100, 120, 130, 150}));
    // Sends resume with the pause over, at the new end of round 1.
    EXPECT_EQ(SecondOf(*m_timeline.NextSendAfter(At(71))), 95);
}

TEST_F(PlanTimelineTest, PauseInAWaitHoldsTheWait)
{
    // Paused 2 s into the 10 s break; resumed 100 s later.
    ASSERT_EQ(m_timeline.Pause(At(47)), PlanControl::Done);
    ASSERT_EQ(m_timeline.Resume(At(147)), PlanControl::Done);
    const PlanMoment moment = m_timeline.At(At(147));
    EXPECT_EQ(moment.phase, PlanPhase::Waiting);
    EXPECT_EQ(moment.breakTitle, "Tea");
    // 8 s of break plus 20 s of round.
    EXPECT_EQ(moment.remaining, 28);
    // Rounds already over keep their times; round 3 moves the whole 100 s.
    EXPECT_EQ(Times(m_timeline, At(147)), (Times6{0, 20, 25, 45, 155, 175}));
}

TEST_F(PlanTimelineTest, StopEndsThePlanAndRefusesEveryControl)
{
    ASSERT_EQ(m_timeline.Pause(At(30)), PlanControl::Done);
    // Stopping while paused clears the pause.
    ASSERT_EQ(m_timeline.Stop(At(40)), PlanControl::Done);
    EXPECT_TRUE(m_timeline.IsStopped());
    EXPECT_FALSE(m_timeline.IsPaused());
    EXPECT_EQ(m_timeline.At(At(50)).phase, PlanPhase::Stopped);
    EXPECT_FALSE(m_timeline.NextSendAfter(At(50)));
    const DateTime now = At(50);
    // All six controls, Stop too, are refused alike once stopped.
    for (PlanControl result : {m_timeline.Adjust(now, 60), m_timeline.NextRound(now), m_timeline.RestartRound(now),
                               m_timeline.Pause(now), m_timeline.Resume(now), m_timeline.Stop(now)}) {
        EXPECT_EQ(result, PlanControl::Stopped);
    }
}

TEST_F(PlanTimelineTest, KeepsItsStateThroughJson)
{
    // Added time, an early next round and a pause: state a kept timeline must carry.
    m_timeline.Adjust(At(5), 60);
    m_timeline.NextRound(At(30));
    m_timeline.Pause(At(40));
    std::string error;
    const std::optional<PlanTimeline> back = PlanTimeline::FromJson(m_timeline.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), m_timeline.ToJson());
    // The readings are compared while paused and far past the end, where the pause and the moved
    // rounds show.
    for (std::int64_t s : {40, 100, 1000}) {
        const PlanMoment a = m_timeline.At(At(s));
        const PlanMoment b = back->At(At(s));
        EXPECT_EQ(std::tie(a.phase, a.round, a.length, a.remaining, a.breakTitle, a.paused),
                  std::tie(b.phase, b.round, b.length, b.remaining, b.breakTitle, b.paused));
    }
    EXPECT_EQ(Times(*back, At(100)), Times(m_timeline, At(100)));
}

struct Damaged {
    // "round2" stands for the second entry of rounds; any other change replaces a top-level
    // member.
    const char* change;  // a member of the state, and the JSON put in its place
    const char* value;
    const char* line;
};

class DamagedTimelineTest : public PlanTimelineTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedTimelineTest, IsRefusedWithOneLine)
{
    Json::Value json = m_timeline.ToJson();
    const Damaged& d = GetParam();
    Json::Value value;
    std::istringstream in(d.value);
    Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
    // Only the second round is replaced, so its check runs against an unchanged round 1 that ends
    // at 20.
    if (std::string_view(d.change) == "round2") {
        json["rounds"][1] = value;
    } else {
        json[d.change] = value;
    }
    std::string error;
    EXPECT_FALSE(PlanTimeline::FromJson(json, error)) << d.change;
    EXPECT_EQ(error, d.line);
}

INSTANTIATE_TEST_SUITE_P(Plan, DamagedTimelineTest, ::testing::Values(
    Damaged{"origin", "\"2026-02-30 19:35:20\"", "the plan's timeline has no origin as YYYY-MM-DD HH:MM:SS"},
    Damaged{"origin", "\"2026-12-13 19:35\"", "the plan's timeline has no origin as YYYY-MM-DD HH:MM:SS"},
    Damaged{"origin", "45000.5", "the plan's timeline has no origin as YYYY-MM-DD HH:MM:SS"},
    Damaged{"plannedLength", "0", "the plan's timeline has no plannedLength from 1 to 86400"},
    Damaged{"rounds", "[]", "the plan's timeline has no list of 1 to 99 rounds"},
    Damaged{"rounds", "{}", "the plan's timeline has no list of 1 to 99 rounds"},
    Damaged{"round2", "{\"begin\": 19, \"length\": 20}", "the plan's timeline round 2 begins before the round before it ends"},
    Damaged{"round2", "{\"begin\": 25, \"length\": 0}", "the plan's timeline round 2 has no length from 1 to 86400"},
    Damaged{"round2", "{\"begin\": \"25\", \"length\": 20}", "the plan's timeline round 2 has no begin"},
    Damaged{"round2", "{\"begin\": 25, \"length\": 20, \"breakTitle\": 7}",
            "the plan's timeline round 2 has a breakTitle that is not text"},
    Damaged{"round2", "{\"begin\": 25, \"length\": 20, \"end\": 45}",
            "the plan's timeline round 2 is not an object of begin, length and breakTitle"},
    Damaged{"pausedAt", "1.5", "the plan's timeline has a pausedAt that is not whole seconds"},
    Damaged{"stoppedAt", "\"late\"", "the plan's timeline has a stoppedAt that is not whole seconds"},
    Damaged{"resumedAt", "3", "the plan's timeline has an unknown member \"resumedAt\""}));

TEST_F(PlanTimelineTest, RefusesAStateBothPausedAndStopped)
{
    Json::Value json = m_timeline.ToJson();
    json["pausedAt"] = 3;
    // A state with both pausedAt and stoppedAt set is refused as a whole.
    json["stoppedAt"] = 4;
    std::string error;
    EXPECT_FALSE(PlanTimeline::FromJson(json, error));
    EXPECT_EQ(error, "the plan's timeline is both paused and stopped");
    // A value that is not an object is refused before any member is looked at.
    EXPECT_FALSE(PlanTimeline::FromJson(Json::Value("x"), error));
    EXPECT_EQ(error, "the plan's timeline is not a JSON object");
}

}  // namespace
