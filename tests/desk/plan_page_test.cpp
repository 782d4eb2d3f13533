// The round page a plan's rooms get: its members at a wait, a running round and a break,
// in either language and with the plan's own look.
#include <gtest/gtest.h>

#include "msg/comm_msg.h"
#include "plan.h"
#include "plan_page.h"
#include "plan_timeline.h"

namespace {

const DateTime kStart = DateTime::FromLocal(2026, 12, 13, 19, 35, 20);

Plan Evening(const std::string& more = "")
{
    PlanRefused refused;
    const std::optional<Plan> plan =
        ReadPlan(R"({"name": "Tuesday pairs", "rooms": ["Hall"], "rounds": 3, "boardsPerRound": 2, "boardTime": "0:10",
            "moveTime": "0:05", "breaks": [{"after": 2, "length": "0:10", "title": "Tea"}])" + more + "}",
                 DeskLanguage::English, refused);
    EXPECT_TRUE(plan) << more;
    return plan.value_or(Plan{});
}

// The page at `second` seconds after the start, as the display receives its text.
std::string PageAt(const Plan& plan, std::int64_t second)
{
    const PlanTimeline timeline = PlanTimeline::Make(plan, kStart);
    CommMsg_base msg;
    if (!MakePlanPage(plan, timeline.At(kStart.AddSeconds(second)), msg)) return "none";
    return msg.ToJsonText();
}

// The members every page of a plan without a `page` has: pavlune-send's defaults.
const std::string kLook = R"("21":50,"22":50,"31":"255,255,255","32":"255,255,255","33":"255,64,64","72":40)";

TEST(PlanPageTest, CarriesTheRoundItsWaitAndItsBoards)
{
    struct Case {
        std::int64_t second;
        std::string page;
    };
    const Case cases[] = {
        {0, R"({"1":"Tuesday pairs","11":20,"13":20,"14":"1~2","2":"Round 1 of 3",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
        {7, R"({"1":"Tuesday pairs","11":13,"13":20,"14":"1~2","2":"Round 1 of 3",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
        // The move: round 2's page, its clock 5 s past the round's length.
        {20, R"({"1":"Tuesday pairs","11":25,"13":20,"14":"3~4","2":"Round 2 of 3",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
        // The break: its title in the subtitle until round 3 begins.
        {45, R"({"1":"Tuesday pairs","11":30,"13":20,"14":"5~6","2":"Tea",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
        {55, R"({"1":"Tuesday pairs","11":20,"13":20,"14":"5~6","2":"Round 3 of 3",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
        // Overtime: the clock runs on below zero.
        {80, R"({"1":"Tuesday pairs","11":-5,"13":20,"14":"5~6","2":"Round 3 of 3",)" + kLook + R"(,"99":1,"pub_MsgID":303})"},
    };
    const Plan plan = Evening();
    for (const Case& c : cases) {
        EXPECT_EQ(PageAt(plan, c.second), c.page + "\n") << c.second;
    }
}

TEST(PlanPageTest, SpeaksThePlansLanguage)
{
    const Plan chinese = Evening(R"(, "language": "zh")");
    CommMsg_base msg;
    ASSERT_TRUE(MakePlanPage(chinese, PlanTimeline::Make(chinese, kStart).At(kStart.AddSeconds(20)), msg));
    EXPECT_EQ(msg["2"], "第2轮 共3轮");
    // 0, Chinese, goes as the member left out, which the display reads as 0.
    EXPECT_FALSE(msg.isMember("99"));
}

TEST(PlanPageTest, FillsTheSubtitlesTemplate)
{
    struct Case {
        const char* subtitle;
        const char* round2;
    };
    const Case cases[] = {
        {"Round {round} of {rounds}", "Round 2 of 3"},
        {"{round}/{rounds}", "2/3"},
        {"{round}{round} {rounds}{rounds}", "22 33"},
        {"Swiss {round", "Swiss {round"},
        {"{ROUND}", "{ROUND}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Plan plan = Evening();
        plan.subtitle = c.subtitle;
        EXPECT_EQ(RoundSubtitle(plan, 2), c.round2) << c.subtitle;
    }
}

TEST(PlanPageTest, TakesThePlansLookAndDefaultsTheRest)
{
    const Plan plan = Evening(
        R"(, "title": "Club night", "firstBoard": 17,
           "page": {"clock-x": 30, "clock-height": 60, "clock-box": true, "bar-top": true, "clock-colour": "yellow"})");
    EXPECT_EQ(PageAt(plan, 0),
              R"({"1":"Club night","11":20,"13":20,"14":"17~18","18":1,"2":"Round 1 of 3","21":30,"22":50,"26":1,)"
              R"("31":"255,255,255","32":"255,255,0","33":"255,64,64","72":60,"99":1,"pub_MsgID":303})"
              "\n");
    // false is what the display reads for a flag left out.
    EXPECT_EQ(PageAt(Evening(R"(, "page": {"clock-box": false})"), 0), PageAt(Evening(), 0));
}

TEST(PlanPageTest, APausedPlansPageStandsItsClockUntilResumed)
{
    const Plan plan = Evening();
    PlanTimeline timeline = PlanTimeline::Make(plan, kStart);
    ASSERT_EQ(timeline.Pause(kStart.AddSeconds(7)), PlanControl::Done);
    const auto pageAt = [&](std::int64_t second) {
        CommMsg_base msg;
        EXPECT_TRUE(MakePlanPage(plan, timeline.At(kStart.AddSeconds(second)), msg));
        return msg.ToJsonText();
    };
    // The time left when paused, minutes later, with the display's "90" that makes it stand.
    const std::string paused =
        R"({"1":"Tuesday pairs","11":13,"13":20,"14":"1~2","2":"Round 1 of 3",)" + kLook + R"(,"90":1,"99":1,"pub_MsgID":303})";
    EXPECT_EQ(pageAt(7), paused + "\n");
    EXPECT_EQ(pageAt(300), paused + "\n");
    ASSERT_EQ(timeline.Resume(kStart.AddSeconds(300)), PlanControl::Done);
    EXPECT_EQ(pageAt(301), R"({"1":"Tuesday pairs","11":12,"13":20,"14":"1~2","2":"Round 1 of 3",)" + kLook +
                               R"(,"99":1,"pub_MsgID":303})" + "\n");
}

TEST(PlanPageTest, NoPageOnceStopped)
{
    const Plan plan = Evening();
    PlanTimeline timeline = PlanTimeline::Make(plan, kStart);
    timeline.Stop(kStart.AddSeconds(30));
    CommMsg_base msg;
    EXPECT_FALSE(MakePlanPage(plan, timeline.At(kStart.AddSeconds(30)), msg));
}

}  // namespace
