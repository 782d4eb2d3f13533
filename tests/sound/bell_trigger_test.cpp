// When the bell rings: each tick hands the trigger what the screen shows, and a counter
// stands in for the player behind the seam.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sound/bell_trigger.h"

namespace {

const DateTime kEndA = DateTime::FromLocal(2026, 3, 14, 16, 0, 0);
const DateTime kEndB = DateTime::FromLocal(2026, 3, 14, 16, 7, 0);
constexpr int kRound = 600;

// One tick: the remaining time of a round page on the screen, or no round page shown.
// 'A' and 'B' are two rounds; 'R' is round A's page sent again a second later, as a
// sender that resends it as its wait ends makes it; 'S' is a page whose clock stands
// (a paused round) and 'T' the page that lets it run again.
struct Tick {
    char round;   // 'A', 'B', 'R', 'S', 'T' or '-' for nothing shown
    int remaining;
};

RoundOnScreen Shown(const Tick& tick)
{
    switch (tick.round) {
    case 'A': return RoundOnScreen{kEndA, kRound, tick.remaining};
    case 'B': return RoundOnScreen{kEndB, kRound, tick.remaining};
    case 'R': return RoundOnScreen{kEndA.AddSeconds(1), kRound, tick.remaining};
    case 'S': return RoundOnScreen{kEndA.AddSeconds(100), kRound, tick.remaining, true};
    default: return RoundOnScreen{kEndA.AddSeconds(200), kRound, tick.remaining};
    }
}

struct TriggerCase {
    const char* name;
    std::vector<int> stages;
    std::vector<Tick> ticks;
    // The tick indexes after which the bell must have rung once more.
    std::vector<int> ringsAfter;
};

class BellTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(BellTrigger, RingsOnceForEachCrossingTheDisplaySaw)
{
    const TriggerCase& c = GetParam();
    int rings = 0;
    CBellTrigger trigger(c.stages, [&] { ++rings; });
    std::vector<int> ringTicks;
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
        const Tick& tick = c.ticks[i];
        const int before = rings;
        if (tick.round == '-') {
            trigger.OnTick(std::nullopt);
        } else {
            trigger.OnTick(Shown(tick));
        }
        ASSERT_LE(rings - before, 1) << "tick " << i;
        if (rings > before) ringTicks.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(ringTicks, c.ringsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Crossings, BellTrigger,
    ::testing::Values(
        TriggerCase{"each_stage_and_the_end_once", {300, 60},
                    {{'A', 302}, {'A', 301}, {'A', 300}, {'A', 299}, {'A', 61}, {'A', 60}, {'A', 60}, {'A', 1},
                     {'A', 0}, {'A', -1}, {'A', -400}},
                    {2, 5, 8}},
        TriggerCase{"no_stages_rings_only_at_the_end", {}, {{'A', 2}, {'A', 1}, {'A', 0}, {'A', -1}}, {2}},
        TriggerCase{"a_skipped_second_still_rings", {300}, {{'A', 301}, {'A', 299}, {'A', 1}, {'A', -1}}, {1, 3}},
        TriggerCase{"a_jump_over_two_stages_rings_once", {300, 60}, {{'A', 400}, {'A', 30}, {'A', 0}}, {1, 2}},
        TriggerCase{"page_arriving_inside_a_stage", {300}, {{'A', 250}, {'A', 249}, {'A', 248}, {'A', 0}}, {3}},
        TriggerCase{"new_page_inside_a_stage_after_one_outside", {300},
                    {{'A', 400}, {'B', 200}, {'B', 199}, {'B', 1}, {'B', 0}}, {4}},
        TriggerCase{"first_tick_exactly_at_a_stage", {300}, {{'A', 300}, {'A', 299}}, {}},
        TriggerCase{"restart_first_tick_at_the_end", {}, {{'A', 0}, {'A', -1}}, {}},
        TriggerCase{"clock_set_back_and_running_down_again", {300},
                    {{'A', 301}, {'A', 300}, {'A', 299}, {'A', 320}, {'A', 310}, {'A', 301}, {'A', 300},
                     {'A', 290}, {'A', 1}, {'A', 0}},
                    {1, 9}},
        TriggerCase{"clock_set_back_across_the_end", {},
                    {{'A', 1}, {'A', 0}, {'A', -5}, {'A', 10}, {'A', 1}, {'A', 0}, {'A', -2}}, {1}},
        TriggerCase{"not_shown_while_crossing", {300},
                    {{'A', 302}, {'A', 301}, {'-', 0}, {'A', 299}, {'A', 1}, {'A', 0}}, {5}},
        // The 900 s stage is entered as the round begins, which rings for the begin alone.
        TriggerCase{"stage_longer_than_the_round", {900, 300},
                    {{'A', 700}, {'A', 601}, {'A', 600}, {'A', 301}, {'A', 300}}, {2, 4}},
        TriggerCase{"a_waiting_round_rings_as_it_begins", {}, {{'A', 605}, {'A', 600}, {'A', 599}}, {1}},
        TriggerCase{"a_skipped_begin_still_rings", {}, {{'A', 605}, {'A', 598}, {'A', 597}}, {1}},
        TriggerCase{"a_stage_as_long_as_the_round_rings_with_the_begin_once", {600},
                    {{'A', 601}, {'A', 600}, {'A', 599}}, {1}},
        TriggerCase{"a_round_met_running_has_no_begin", {}, {{'A', 600}, {'A', 599}, {'A', 0}}, {2}},
        TriggerCase{"resent_at_the_begin_before_the_display_saw_it", {},
                    {{'A', 601}, {'R', 600}, {'R', 599}, {'R', 598}}, {1}},
        TriggerCase{"resent_a_second_into_the_round", {}, {{'A', 602}, {'R', 599}, {'R', 598}}, {1}},
        TriggerCase{"resent_after_the_display_saw_it_begin", {},
                    {{'A', 601}, {'A', 600}, {'R', 600}, {'R', 599}}, {1}},
        TriggerCase{"resent_still_waiting_after_the_begin_rang", {},
                    {{'A', 601}, {'A', 600}, {'R', 601}, {'R', 600}, {'R', 599}}, {1}},
        TriggerCase{"resent_during_the_wait_rings_at_the_begin", {},
                    {{'A', 640}, {'R', 630}, {'R', 601}, {'R', 600}, {'R', 599}}, {3}},
        TriggerCase{"a_round_begun_early_replacing_a_wait", {}, {{'A', 900}, {'B', 600}, {'B', 599}}, {1}},
        TriggerCase{"a_running_round_replacing_a_wait_is_silent", {300},
                    {{'A', 700}, {'B', 400}, {'B', 399}, {'B', 300}}, {3}},
        TriggerCase{"a_note_between_wait_and_round_is_silent", {},
                    {{'A', 601}, {'-', 0}, {'A', 600}, {'A', 599}}, {}},
        TriggerCase{"a_standing_clock_never_rings", {60},
                    {{'A', 61}, {'S', 60}, {'S', 60}, {'S', 0}, {'S', -5}, {'-', 0}, {'S', -5}}, {}},
        TriggerCase{"standing_as_the_round_begins_and_running_again", {},
                    {{'A', 601}, {'S', 600}, {'S', 600}, {'T', 600}, {'T', 599}}, {}},
        TriggerCase{"standing_in_the_wait_rings_when_it_begins_after", {},
                    {{'A', 700}, {'S', 650}, {'S', 650}, {'T', 650}, {'T', 601}, {'T', 600}}, {5}},
        TriggerCase{"running_again_at_the_end_of_a_standing_wait", {},
                    {{'A', 700}, {'S', 650}, {'T', 600}, {'T', 599}}, {2}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

}  // namespace
