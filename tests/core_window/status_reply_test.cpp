// The status request through the display's real server, at times the test holds: the
// round's clock as the screen draws it (text, colour, the board in play, when its second
// changes), and the one thing a display whose view is off says.
#include <json/writer.h>

#include "fake_frame_fixture.h"
#include "os/clock.h"
#include "sound/sound_player.h"

namespace {

// A round of 600 s over boards 1 to 4, given with 660 s left at 15:00:00: it begins at
// 15:01:00 and ends at 15:11:00; each board's slot is 148 s.
constexpr int kGivenRemaining = 660;

std::unique_ptr<CommMsg_base> RoundOfFourBoards()
{
    auto msg = MakeMsg(MSGID_ROUND_PAGE);
    (*msg)[std::to_string(MsgKey::kTitle)] = "Pairs";
    (*msg)[std::to_string(MsgKey::kSubtitle)] = "Round 3 of 7";
    (*msg)[std::to_string(MsgKey::kBoards)] = "1~4";
    (*msg)[std::to_string(MsgKey::kClockColour)] = "0,200,255";
    (*msg)[std::to_string(MsgKey::kOvertimeColour)] = "255,64,64";
    SetIntField(*msg, MsgKey::kRemaining, kGivenRemaining);
    SetIntField(*msg, MsgKey::kPeriodLength, 600);
    return msg;
}

class StatusReply : public FakeFrameTest {
protected:
    void SetUp() override
    {
        Clock::Set(DateTime::FromLocal(2026, 3, 14, 15, 0, 0));
        FakeFrameTest::SetUp();
        TimeSignals timeSignals;
        timeSignals.stages = {{120, RGB(255, 191, 0)}, {30, RGB(255, 0, 255)}};
        m_pFrame->SetTimeSignals(timeSignals, nullptr);
    }
    void TearDown() override
    {
        m_pFrame.reset();
        Clock::UseSystemTime();
    }

    // The reply's JSON, read from after the frame's header; null when none came.
    Json::Value Status()
    {
        const std::vector<std::uint8_t> bytes = Deliver(*MakeMsg(MSGID_STATUS));
        if (bytes.size() <= 8) return {};
        CommMsg_base reply;
        reply.FromJsonText(std::string(bytes.begin() + 8, bytes.end()));
        return static_cast<const Json::Value&>(reply);
    }
};

struct ClockCase {
    const char* name;
    int nSecondsIn;      // since the page came
    int nMsIntoSecond;   // of the wall clock, when asked
    std::int64_t nRemaining;
    const char* clock;
    bool bOvertime;
    const char* colour;
    bool bWarning;
    const char* boardInPlay;
    int nNextTickMs;
};

class StatusClock : public StatusReply, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(StatusClock, IsTheClockAsDrawnAndWhenItsSecondChanges)
{
    const ClockCase& c = GetParam();
    ASSERT_TRUE(Deliver(*RoundOfFourBoards()).empty());
    Clock::Advance(c.nSecondsIn);
    Clock::SetMsIntoSecond(c.nMsIntoSecond);
    const Json::Value status = Status();
    ASSERT_EQ(status["shown"], "round page") << status;
    const Json::Value& round = status["round"];
    EXPECT_EQ(round["remaining"].asInt64(), c.nRemaining);
    EXPECT_EQ(round["clock"], c.clock);
    EXPECT_EQ(round["overtime"], c.bOvertime);
    EXPECT_EQ(round["clockColour"], c.colour);
    EXPECT_EQ(round["warning"], c.bWarning);
    EXPECT_EQ(round["boardInPlay"], c.boardInPlay);
    EXPECT_EQ(round["nextTickMs"], c.nNextTickMs);
    EXPECT_EQ(round["paused"], false);
    // What stays through the round.
    EXPECT_EQ(round["roundSeconds"], 600);
    EXPECT_EQ(round["ends"], "15:11");
    EXPECT_EQ(round["title"], "Pairs");
    EXPECT_EQ(round["subtitle"], "Round 3 of 7");
    EXPECT_EQ(round["colours"]["clock"], "#00c8ff");
    EXPECT_EQ(round["colours"]["overtime"], "#ff4040");
    ASSERT_EQ(round["warnStages"].size(), 2u) << round;
    EXPECT_EQ(round["warnStages"][0]["seconds"], 120);
    EXPECT_EQ(round["warnStages"][0]["colour"], "#ffbf00");
    EXPECT_EQ(round["warnStages"][1]["seconds"], 30);
    EXPECT_EQ(round["warnStages"][1]["colour"], "#ff00ff");
}

INSTANTIATE_TEST_SUITE_P(
    Round, StatusClock,
    ::testing::Values(
        // Before the round the clock counts down to its start, the bar lists the boards.
        ClockCase{"before_the_round", 0, 0, 660, "=01:00=", false, "#00c8ff", false, "", 1000},
        ClockCase{"last_second_before", 59, 250, 601, "=00:01=", false, "#00c8ff", false, "", 750},
        // The second changes with the wall clock's, on either side of its half.
        ClockCase{"begun", 60, 499, 600, "10:00", false, "#00c8ff", false, "1", 501},
        ClockCase{"running_at_the_half", 400, 500, 260, "04:20", false, "#00c8ff", false, "3", 500},
        ClockCase{"running_past_the_half", 400, 501, 260, "04:20", false, "#00c8ff", false, "3", 499},
        // A stage holds the clock; the smallest that holds it wins, down to the end.
        ClockCase{"first_stage", 560, 0, 100, "01:40", false, "#ffbf00", true, "4", 1000},
        ClockCase{"smaller_stage", 640, 999, 20, "00:20", false, "#ff00ff", true, "4", 1},
        ClockCase{"the_end", 660, 0, 0, "00:00", false, "#ff00ff", true, "4", 1000},
        // Overtime: its sign and colour, no stage, no board.
        ClockCase{"overtime", 737, 100, -77, "-01:17", true, "#ff4040", false, "", 900}),
    [](const auto& info) { return std::string(info.param.name); });

// Key 90: the clock stands at the time left as the page came, an hour on and in any
// part of a second; the page after it runs from there.
TEST_F(StatusReply, AStandingClockSaysSoAndKeepsItsTime)
{
    std::unique_ptr<CommMsg_base> standing = RoundOfFourBoards();
    SetIntField(*standing, MsgKey::kRemaining, 300);
    SetIntField(*standing, MsgKey::kPaused, 1);
    ASSERT_TRUE(Deliver(*standing).empty());
    // "ends" is as far from now as the time left: it moves while the clock stands.
    const std::pair<int, const char*> asked[] = {{0, "15:05"}, {61, "15:06"}, {3600, "16:05"}};
    for (const auto& [seconds, ends] : asked) {
        Clock::Set(DateTime::FromLocal(2026, 3, 14, 15, 0, 0).AddSeconds(seconds));
        Clock::SetMsIntoSecond(250);
        const Json::Value round = Status()["round"];
        EXPECT_EQ(round["paused"], true) << seconds;
        EXPECT_EQ(round["remaining"], 300) << seconds;
        EXPECT_EQ(round["clock"], "05:00") << seconds;
        EXPECT_EQ(round["boardInPlay"], "3") << seconds;
        EXPECT_EQ(round["nextTickMs"], 100) << seconds;
        EXPECT_EQ(round["ends"], ends) << seconds;
    }

    std::unique_ptr<CommMsg_base> running = RoundOfFourBoards();
    SetIntField(*running, MsgKey::kRemaining, 300);
    ASSERT_TRUE(Deliver(*running).empty());
    Clock::Advance(61);
    const Json::Value round = Status()["round"];
    EXPECT_EQ(round["paused"], false);
    EXPECT_EQ(round["remaining"], 239);
    EXPECT_EQ(round["nextTickMs"], 750);
}

TEST_F(StatusReply, OnOtherPagesThereIsNoRound)
{
    EXPECT_EQ(Status()["shown"], "information screen");
    EXPECT_FALSE(Status().isMember("round"));
}

TEST_F(StatusReply, WithTheViewOffTheDisplaySaysSoAndNothingMore)
{
    m_pFrame->SetRemoteView(false);
    ASSERT_TRUE(Deliver(*RoundOfFourBoards()).empty());
    const std::vector<std::uint8_t> reply = Deliver(*MakeMsg(MSGID_STATUS));
    ASSERT_GT(reply.size(), 8u);
    EXPECT_EQ(std::string(reply.begin() + 8, reply.end()), "{\"pub_MsgID\":923,\"remoteView\":false}\n");
    // Its screen stays unseen; the scoring program's size request is answered as ever.
    EXPECT_TRUE(Deliver(*MakeMsg(MSGID_SCREEN_PICTURE)).empty());
    EXPECT_EQ(Deliver(*MakeMsg(MSGID_SCREEN_SIZE)).size(), 46u);
}

}  // namespace
