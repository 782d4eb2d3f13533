// The window's rules as the core keeps them for every shell: the tick, the menu and keys,
// full screen and what follows it, the idle cursor.
#include "core/cursor_idle.h"
#include "fake_frame_fixture.h"

namespace {

using Strings = std::vector<std::string>;

struct CursorStep {
    const char* what;
    std::uint64_t nAtMs;
    bool bMove;      // a movement or click at that time, else a tick
    bool bExpected;  // what the step returns
    bool bHidden;    // the state after it
};

TEST(CursorIdleTest, HidesAfterThreeStillSecondsAndShowsAtTheNextMovement)
{
    // The idle clock starts at 0 ms and hides the cursor on the first tick at 3000 ms or more
    // after the last activity. A step returns true only when the state flips, so the tick at 5000
    // returns false; 8000 is only 2900 ms after the movement at 5100, and 8100 reaches the 3000.
    const CursorStep steps[] = {
        {"tick before the idle time", 2999, false, false, false},
        {"tick at three seconds", 3000, false, true, true},
        {"a later tick changes nothing", 5000, false, false, true},
        {"a movement shows it", 5100, true, true, false},
        {"three seconds from the movement, not from the start", 8000, false, false, false},
        {"then it hides again", 8100, false, true, true},
    };
    CursorIdle idle;
    idle.SetActive(true, 0);
    for (const CursorStep& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.bMove ? idle.OnMouseActivity(step.nAtMs) : idle.Tick(step.nAtMs), step.bExpected);
        EXPECT_EQ(idle.IsHidden(), step.bHidden);
    }
    // Leaving full screen shows it and keeps it shown.
    idle.SetActive(false, 9000);
    EXPECT_FALSE(idle.IsHidden());
    // Even 51 s after inactivation, a tick far past the idle time neither hides the cursor nor
    // reports a change.
    EXPECT_FALSE(idle.Tick(60000));
}

using FrameRules = FakeFrameTest;

TEST_F(FrameRules, ATickInvalidatesOnlyWhatChanged)
{
    // Showing the window invalidated all of it; the first tick measures what to paint.
    m_pFrame->OnTimer();
    m_pFrame->PaintInvalid();
    m_pFrame->TakeCalls();
    m_pFrame->OnTimer();
    EXPECT_EQ(m_pFrame->TakeCalls(), Strings{}) << "a screen that stays as it is";
    Deliver(*RoundPageMsg());
    m_pFrame->OnTimer();
    EXPECT_FALSE(m_pFrame->TakeCalls().empty()) << "a new page";
    m_pFrame->Hide();
    Deliver(*MakeMsg(MSGID_CLEAR));
    m_pFrame->OnTimer();
    // The clear changes the page, yet the hidden window gets no call; the shown window got at
    // least one for the new page.
    EXPECT_EQ(m_pFrame->TakeCalls(), Strings{}) << "a hidden window is not measured";
}

TEST_F(FrameRules, AMessageAsksForARepaintThatTheWindowThreadMakes)
{
    m_pFrame->OnTimer();
    m_pFrame->PaintInvalid();
    const std::string infoScreen = DrawingRecordText(m_pFrame->Painted());
    Deliver(*RoundPageMsg());
    // Well within the timer's first tick: the request, not the timer, brought the repaint.
    m_pFrame->RunFor(std::chrono::milliseconds(50));
    EXPECT_NE(DrawingRecordText(m_pFrame->Painted()), infoScreen);
}

// Messages arrive faster than the window thread runs: one request waits at a time, and
// the one repaint it brings shows them all.
TEST_F(FrameRules, RepaintRequestsMadeBeforeTheWindowThreadRunsAreOne)
{
    const int nBefore = m_pFrame->RepaintPosts();
    for (int i = 0; i < 3; ++i) Deliver(*RoundPageMsg());
    // Deliver waits until each message is handled, so all three come before any repaint. The fake
    // counts every post, so the one extra post shows that the core itself holds back further posts
    // until OnRepaintRequest runs.
    EXPECT_EQ(m_pFrame->RepaintPosts(), nBefore + 1);
    m_pFrame->RunFor(std::chrono::milliseconds(20));
    Deliver(*MakeMsg(MSGID_CLEAR));
    // RunFor's pass answered the pending request, which lets the core post again for the clear.
    EXPECT_EQ(m_pFrame->RepaintPosts(), nBefore + 2) << "a request after the repaint is posted again";
}

struct KeyCase {
    const char* name;
    bool bFullScreenBefore;
    FrameKey key;
    bool bHandled;
    bool bFullScreenAfter;
};

class Keys : public FakeFrameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, SwitchFullScreenLikeTheMenuAndNeverClose)
{
    const KeyCase& c = GetParam();
    if (c.bFullScreenBefore) m_pFrame->OnMenuCommand(IDM_FULLSCREEN);
    // Escape is handled only while in full screen, and an Other key is never handled, whatever the
    // mode.
    EXPECT_EQ(m_pFrame->OnKeyDown(c.key), c.bHandled);
    EXPECT_EQ(m_pFrame->IsFullScreenMode(), c.bFullScreenAfter);
    EXPECT_EQ(m_pFrame->ContextMenuNow().front().bChecked, c.bFullScreenAfter);
    // The first menu item's check mark and keeping the screen awake both follow the full-screen
    // state exactly.
    EXPECT_EQ(m_pFrame->IsKeepingScreenAwake(), c.bFullScreenAfter);
    EXPECT_FALSE(m_pFrame->IsClosed()) << "a key closed the window";
}

INSTANTIATE_TEST_SUITE_P(Table, Keys,
                         ::testing::Values(KeyCase{"F11On", false, FrameKey::F11, true, true},
                                           KeyCase{"F11Off", true, FrameKey::F11, true, false},
                                           KeyCase{"EscapeLeaves", true, FrameKey::Escape, true, false},
                                           KeyCase{"EscapeWindowed", false, FrameKey::Escape, false, false},
                                           KeyCase{"OtherFullScreen", true, FrameKey::Other, false, true},
                                           KeyCase{"OtherWindowed", false, FrameKey::Other, false, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct CommandCase {
    const char* name;
    bool bKeepAwake;
    std::vector<int> commands;
    Strings calls;  // what the window is asked to do, in order
};

class MenuCommands : public FakeFrameTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommands, AskTheWindowForExactlyThis)
{
    m_pFrame->SetKeepScreenAwake(GetParam().bKeepAwake);
    m_pFrame->TakeCalls();
    for (int nCommand : GetParam().commands) m_pFrame->OnMenuCommand(nCommand);
    EXPECT_EQ(m_pFrame->TakeCalls(), GetParam().calls);
}

// With keep-awake on, the holder is made after the window goes full screen and let go after it is
// restored. With it off, no holder is made. Command 0, which is also the separator's, and an
// unknown command ask nothing of the window.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuCommands,
    ::testing::Values(CommandCase{"FullScreenAndBack", true, {IDM_FULLSCREEN, IDM_FULLSCREEN},
                                  {"full screen", "awake", "restored", "may blank"}},
                      CommandCase{"BlankingAllowed", false, {IDM_FULLSCREEN, IDM_FULLSCREEN}, {"full screen", "restored"}},
                      CommandCase{"Exit", true, {IDM_EXIT}, {"close"}},
                      CommandCase{"DismissedMenu", true, {0}, {}},
                      CommandCase{"UnknownCommand", true, {2003}, {}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(FrameRules, TheMenuOffersFullScreenCheckedWhileOnThenExit)
{
    for (bool bFullScreen : {false, true}) {
        if (bFullScreen) m_pFrame->OnMenuCommand(IDM_FULLSCREEN);
        const std::vector<MenuItem> menu = m_pFrame->ContextMenuNow();
        ASSERT_EQ(menu.size(), 3u);
        EXPECT_EQ(menu[0].nCommand, IDM_FULLSCREEN);
        EXPECT_EQ(menu[0].bChecked, bFullScreen);
        // Command 0 is the separator's, the same value the dismissed-menu case sends, which
        // changes nothing.
        EXPECT_EQ(menu[1].nCommand, 0) << "a separator";
        EXPECT_EQ(menu[2].nCommand, IDM_EXIT);
        EXPECT_FALSE(menu[0].text.empty() || menu[2].text.empty());
    }
}

TEST_F(FrameRules, StartingFullScreenShowsItAtOnce)
{
    m_pFrame->TakeCalls();
    m_pFrame->EnterFullScreen();
    // Unlike the menu command, EnterFullScreen ends with "update". A fresh frame already keeps the
    // screen awake without SetKeepScreenAwake.
    EXPECT_EQ(m_pFrame->TakeCalls(), (Strings{"full screen", "awake", "update"}));
    EXPECT_TRUE(m_pFrame->IsFullScreenMode());
}

TEST_F(FrameRules, TheTickHidesTheIdleCursorOnlyInFullScreen)
{
    m_pFrame->PaintInvalid();
    m_pFrame->OnTimer();
    // The fake clock starts at 1000 ms, so this tick runs at 11000 ms; being windowed, it still
    // leaves the cursor shown.
    m_pFrame->AdvanceMs(10000);
    m_pFrame->OnTimer();
    EXPECT_TRUE(m_pFrame->IsShownCursor()) << "windowed, the cursor stays";

    m_pFrame->OnMenuCommand(IDM_FULLSCREEN);
    // Going full screen restarts the idle count at 11000 ms: 2999 ms on is one short of hiding,
    // and the next millisecond makes 3000.
    m_pFrame->AdvanceMs(2999);
    m_pFrame->OnTimer();
    EXPECT_TRUE(m_pFrame->IsShownCursor());
    m_pFrame->AdvanceMs(1);
    m_pFrame->OnTimer();
    EXPECT_FALSE(m_pFrame->IsShownCursor());
    EXPECT_TRUE(m_pFrame->IsCursorHidden());

    // The movement shows the cursor at once, without waiting for a tick.
    m_pFrame->OnMouseActivity();
    EXPECT_TRUE(m_pFrame->IsShownCursor()) << "a movement brings it back";
    m_pFrame->AdvanceMs(3000);
    m_pFrame->OnTimer();
    ASSERT_FALSE(m_pFrame->IsShownCursor());
    m_pFrame->OnKeyDown(FrameKey::Escape);
    EXPECT_TRUE(m_pFrame->IsShownCursor()) << "leaving full screen shows it";
}

}  // namespace
