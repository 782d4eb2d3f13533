// Which room gets which page when: at each change of the plan's page, again when a room's
// status shows another page, never to a room that another sender has taken over, and
// the same after the desk is started again.
#include <gtest/gtest.h>

#include "msg/msg_fields.h"
#include "plan_runner.h"
#include "status_read.h"

namespace {

// The local time each plan starts; every step is given in seconds after it.
const DateTime kStart = DateTime::FromLocal(2026, 12, 13, 19, 35, 20);
// A fixed wall-clock time in seconds, passed as wallNow. A takeover is stamped with the value
// passed at the step that finds it.
constexpr std::time_t kWall = 1'800'000'000;

// Two rooms, three rounds of two boards at 10 s each, so each round lasts 20 s, then a 5 s move
// and a 10 s "Tea" break after round 2. Round 2 starts at 20 with 25 s left, the break at 45 with
// 30 s left, and round 3 at 55 with 20 s left.
Plan Evening()
{
    PlanRefused refused;
    std::optional<Plan> plan =
        ReadPlan(R"({"name": "Tuesday", "rooms": ["Hall", "Cellar"], "rounds": 3, "boardsPerRound": 2,
                     "boardTime": "0:10", "moveTime": "0:05", "breaks": [{"after": 2, "length": "0:10", "title": "Tea"}]})",
                 DeskLanguage::English, refused);
    // refused.member names the plan member that ReadPlan refused, if it refused one.
    EXPECT_TRUE(plan) << refused.member;
    return plan.value_or(Plan{});
}

// A status as a display answers it, showing a round page.
std::shared_ptr<const Json::Value> Status(const std::string& title, const std::string& boards, std::int64_t remaining,
                                          std::uint64_t pages, std::int64_t uptime = 100)
{
    // messages."303" holds the count of pages the display has received, 303 being the pub_MsgID of
    // the pages MakePlanPage builds. The runner compares this count with its own sends to spot
    // another sender.
    auto status = std::make_shared<Json::Value>(Json::objectValue);
    (*status)["shown"] = "round page";
    (*status)["uptime"] = static_cast<Json::Int64>(uptime);
    (*status)["round"]["title"] = title;
    (*status)["round"]["boards"] = boards;
    (*status)["round"]["remaining"] = static_cast<Json::Int64>(remaining);
    (*status)["messages"]["303"] = static_cast<Json::UInt64>(pages);
    return status;
}

// Each room as it answered a moment ago; each call is a new status, which came 100 ms
// before the step that judges it.
class Rooms {
public:
    void Show(const std::string& room, std::shared_ptr<const Json::Value> status)
    {
        for (RoomSeen& seen : m_rooms) {
            if (seen.name == room) {
                seen.status = std::move(status);
                // Resetting the mark to 0 makes the next step treat this status as new.
                seen.statusMark = 0;
                return;
            }
        }
        m_rooms.push_back(RoomSeen{room, std::move(status), std::chrono::milliseconds(100), 0});
    }
    // The rooms as a step at `ms` (steady milliseconds) sees them.
    const std::vector<RoomSeen>& At(std::int64_t ms)
    {
        for (RoomSeen& seen : m_rooms) {
            // A new status is stamped 100 ms before the first step that reads it. Later steps see
            // the same mark, so the runner judges each status only once, as the repeated send in
            // the second test relies on.
            if (seen.statusMark == 0) seen.statusMark = ms - 100;
        }
        return m_rooms;
    }

private:
    std::vector<RoomSeen> m_rooms;
};

// The sends due, each ended 50 ms later, as a display close by takes them; the steady
// clock runs with the plan's, from 0 at its start.
std::vector<PageSend> DueAndSent(PlanRunner& runner, DateTime now, Rooms& rooms, std::time_t wallNow)
{
    // The steady clock runs with the plan from 0, so second 10 becomes 10000 ms.
    const std::int64_t ms = SecondsBetween(kStart, now) * 1000;
    std::vector<PageSend> sends = runner.Due(now, rooms.At(ms), wallNow);
    // Each send is reported ended 50 ms after its step.
    for (const PageSend& send : sends) runner.Ended(send, ms + 50);
    return sends;
}

// Writes each send as "room:subtitle/remaining " in the order given, or an empty string when
// nothing was sent.
std::string Describe(const std::vector<PageSend>& sends)
{
    std::string text;
    for (const PageSend& send : sends) {
        text += send.room + ":" + GetStringField(*send.msg, MsgKey::kSubtitle) + "/" +
                std::to_string(GetIntField(*send.msg, MsgKey::kRemaining)) + " ";
    }
    return text;
}

TEST(PlanRunnerTest, SendsEachRoomEachPageAtItsMomentOnce)
{
    PlanRunner runner;
    runner.Start(Evening(), kStart);
    struct Step {
        std::int64_t second;
        std::string sends;
    };
    const Step steps[] = {
        {0, "Hall:Round 1 of 3/20 Cellar:Round 1 of 3/20 "},
        {1, ""},
        {19, ""},
        // Round 1 ends: round 2's page with the move before it.
        {20, "Hall:Round 2 of 3/25 Cellar:Round 2 of 3/25 "},
        {44, ""},
        // Round 2 ends: the break's title, then round 3's subtitle once it begins.
        {45, "Hall:Tea/30 Cellar:Tea/30 "},
        {55, "Hall:Round 3 of 3/20 Cellar:Round 3 of 3/20 "},
        {90, ""},
    };
    Rooms rooms;
    for (const Step& step : steps) {
        EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(step.second), rooms, kWall)), step.sends) << step.second;
    }
    // From the start, the next change is round 1's end at 20 s. At 56, round 3 is the last round
    // and has begun, so nothing follows.
    EXPECT_EQ(SecondsBetween(kStart, *runner.NextChange(kStart)), 20);
    EXPECT_FALSE(runner.NextChange(kStart.AddSeconds(56))) << "after the last round nothing changes by itself";
}

TEST(PlanRunnerTest, PutsARoomBackOnThePlanWhenItsStatusShowsAnotherPage)
{
    struct Case {
        const char* what;
        std::shared_ptr<const Json::Value> status;
        bool bSentAgain;
    };
    // At second 10 of round 1 the plan's page has 10 s left.
    const Case cases[] = {
        {"the plan's page", Status("Tuesday", "1~2", 10, 1), false},
        {"two seconds off", Status("Tuesday", "1~2", 12, 1), false},
        {"three seconds off", Status("Tuesday", "1~2", 13, 1), true},
        {"another title", Status("Monday", "1~2", 10, 1), true},
        {"other boards", Status("Tuesday", "3~4", 10, 1), true},
        {"restarted with nothing", std::make_shared<Json::Value>(Json::objectValue), true},
    };
    for (const Case& c : cases) {
        PlanRunner runner;
        runner.Start(Evening(), kStart);
        Rooms rooms;
        DueAndSent(runner, kStart, rooms, kWall);
        rooms.Show("Hall", Status("Tuesday", "1~2", 12, 1));
        DueAndSent(runner, kStart.AddSeconds(8), rooms, kWall);
        rooms.Show("Hall", c.status);
        const std::string sends = Describe(DueAndSent(runner, kStart.AddSeconds(10), rooms, kWall));
        EXPECT_EQ(sends, c.bSentAgain ? "Hall:Round 1 of 3/10 " : "") << c.what;
        // The same step run again sees an already judged status, so nothing goes out twice.
        EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(10), rooms, kWall)), "") << c.what << ": judged once";
    }
}

TEST(PlanRunnerTest, LeavesARoomThatAnotherSenderTookOverUntilItIsGivenBack)
{
    PlanRunner runner;
    const int nId = runner.Start(Evening(), kStart);
    Rooms rooms;
    DueAndSent(runner, kStart, rooms, kWall);
    rooms.Show("Hall", Status("Tuesday", "1~2", 18, 1));
    rooms.Show("Cellar", Status("Tuesday", "1~2", 18, 1));
    DueAndSent(runner, kStart.AddSeconds(2), rooms, kWall);
    // Round 2's page goes out; Hall then counts one more page than that: the scoring program's.
    DueAndSent(runner, kStart.AddSeconds(20), rooms, kWall);
    rooms.Show("Hall", Status("Scoring", "1~8", 600, 3));
    rooms.Show("Cellar", Status("Tuesday", "3~4", 23, 2));
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(22), rooms, kWall + 22)), "");
    const RunningPlan& running = *runner.Find(nId);
    EXPECT_TRUE(running.rooms[0].bTakenOver);
    // takenSince is the wallNow of the step that found the takeover, kWall + 22, and not the
    // step's plan time.
    EXPECT_EQ(running.rooms[0].takenSince, kWall + 22);
    EXPECT_FALSE(running.rooms[1].bTakenOver) << "its count is the desk's own two pages";
    // At the break only Cellar is sent the page; Hall is left alone while taken over.
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(45), rooms, kWall)), "Cellar:Tea/30 ");

    EXPECT_EQ(runner.Control(nId, PlanAction::GiveBack, kStart.AddSeconds(46), 0, "Hall"), PlanControl::Done);
    // Given back at 46, Hall gets the break page at once with 45 + 30 − 46 = 29 s left.
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(46), rooms, kWall)), "Hall:Tea/29 ");
    rooms.Show("Hall", Status("Tuesday", "5~6", 28, 4));
    DueAndSent(runner, kStart.AddSeconds(47), rooms, kWall);
    // Hall's count of 4 is the desk's three pages plus the other sender's one. The count is judged
    // again from this status, and it is not taken as a new takeover.
    EXPECT_FALSE(runner.Find(nId)->rooms[0].bTakenOver) << "counted afresh from the room's next status";
}

TEST(PlanRunnerTest, ADisplayStartedAgainIsNotTakenForATakeOver)
{
    PlanRunner runner;
    const int nId = runner.Start(Evening(), kStart);
    Rooms rooms;
    DueAndSent(runner, kStart, rooms, kWall);
    // A long uptime (500) and a count of 5 set the baseline for the restart below.
    rooms.Show("Hall", Status("Tuesday", "1~2", 18, 5, 500));
    DueAndSent(runner, kStart.AddSeconds(2), rooms, kWall);
    // Restarted without its saved pages: its counts begin again, and it shows nothing of ours.
    auto restarted = std::make_shared<Json::Value>(Json::objectValue);
    (*restarted)["shown"] = "information screen";
    (*restarted)["uptime"] = 3;
    // The uptime drops from 500 to 3 and the page count is gone, so a lower count is read as a
    // restart and not a takeover; the page is sent again with 20 − 6 = 14 s left.
    rooms.Show("Hall", restarted);
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(6), rooms, kWall)), "Hall:Round 1 of 3/14 ");
    EXPECT_FALSE(runner.Find(nId)->rooms[0].bTakenOver);
}

TEST(PlanRunnerTest, NamesARoomWhoseDisplayCannotPauseInsteadOfSendingItAgainAndAgain)
{
    PlanRunner runner;
    const int nId = runner.Start(Evening(), kStart);
    Rooms rooms;
    DueAndSent(runner, kStart, rooms, kWall);
    ASSERT_EQ(runner.Control(nId, PlanAction::Pause, kStart.AddSeconds(5)), PlanControl::Done);
    // The pause at second 5 sends both rooms the page standing at 15 s.
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(5), rooms, kWall)),
              "Hall:Round 1 of 3/15 Cellar:Round 1 of 3/15 ");
    // Hall's display knows the pause and stands; Cellar's goes on counting.
    auto standing = std::make_shared<Json::Value>(*Status("Tuesday", "1~2", 15, 2));
    (*standing)["round"]["paused"] = true;
    rooms.Show("Hall", standing);
    rooms.Show("Cellar", Status("Tuesday", "1~2", 10, 2));
    // Cellar's 10 s left shows its clock kept running. The runner flags it and does not resend, so
    // nothing goes out at second 10.
    EXPECT_EQ(Describe(DueAndSent(runner, kStart.AddSeconds(10), rooms, kWall)), "");
    EXPECT_FALSE(runner.Find(nId)->rooms[0].bCannotPause);
    EXPECT_TRUE(runner.Find(nId)->rooms[1].bCannotPause);
}

TEST(PlanRunnerTest, ADeskStartedAgainGoesOnWithoutSendingWhatIsRight)
{
    PlanRunner runner;
    const int nId = runner.Start(Evening(), kStart);
    Rooms rooms;
    DueAndSent(runner, kStart, rooms, kWall);
    rooms.Show("Hall", Status("Tuesday", "1~2", 17, 1));
    DueAndSent(runner, kStart.AddSeconds(3), rooms, kWall);
    rooms.Show("Hall", Status("Scoring", "1~8", 590, 2));
    DueAndSent(runner, kStart.AddSeconds(10), rooms, kWall);
    ASSERT_TRUE(runner.Find(nId)->rooms[0].bTakenOver);

    std::string error;
    // The kept state must read back into a runner that writes exactly the same JSON.
    const Json::Value kept = runner.ToJson();
    std::optional<PlanRunner> again = PlanRunner::FromJson(kept, DeskLanguage::English, error);
    ASSERT_TRUE(again) << error << "\n" << kept.toStyledString();
    EXPECT_EQ(again->ToJson(), kept);
    Rooms seenAgain;
    // The restarted desk has seen only Cellar, at 20 − 12 = 8 s left, which matches the plan.
    // Hall's takeover comes back from the saved state, so Hall gets nothing at 20.
    seenAgain.Show("Cellar", Status("Tuesday", "1~2", 8, 1));
    EXPECT_EQ(Describe(DueAndSent(*again, kStart.AddSeconds(12), seenAgain, kWall)), "")
        << "Cellar shows the plan's page, Hall stays with the scoring program";
    EXPECT_TRUE(again->Find(nId)->rooms[0].bTakenOver);
    EXPECT_EQ(Describe(DueAndSent(*again, kStart.AddSeconds(20), seenAgain, kWall)), "Cellar:Round 2 of 3/25 ");
    EXPECT_EQ(again->Start(Evening(), kStart), nId + 1) << "ids go on where they were";

    // A top-level array, a "running" that isn't a list, and a plan with an empty name must each be
    // refused, with an error text given.
    const char* damaged[] = {R"([])", R"({"running": 3})", R"({"running": [{"id": 1, "plan": {"name": ""}}]})"};
    for (const char* text : damaged) {
        const Json::Value json = ParsedJson(text);
        EXPECT_FALSE(PlanRunner::FromJson(json, DeskLanguage::English, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
