// The Windows display under Wine, driven by the Linux pavlune-send: what the window shows.
#include <QImage>

#include <thread>

#include "wait_for.h"
#include "wine_fixture.h"

namespace {

// The RGB values the round test passes as "--clock-colour 255,200,0" and "--title-colour
// 0,255,128", so ColourBox can find the pixels drawn in each; written as hex they are #FFC800 and
// #00FF80, the colours the drawing ops report.
constexpr QRgb kClockColour = qRgb(255, 200, 0);
constexpr QRgb kTitleColour = qRgb(0, 255, 128);

// Builds the text the size reply is compared against: width, an "x", height and a newline, so
// SizeText(800, 600) is "800x600\n".
std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h) + "\n"; }

}  // namespace

// One way of starting the display, with the client size that both the size reply and the snapshot
// must then show; name becomes the instantiated test's suffix.
struct SizeCase {
    const char* name;
    std::vector<std::string> args;
    int nWidth;
    int nHeight;
};

class WineSizeTest : public WineE2eTest, public ::testing::WithParamInterface<SizeCase> {};

// The reply is compared as whole text, newline included, so a size reply with any other ending or
// extra output fails.
TEST_P(WineSizeTest, SizeRequestAnswersTheClientArea)
{
    const auto display = Start(GetParam().args);
    const ToolResult size = SendTo({"size"});
    EXPECT_EQ(size.nStatus, 0) << size.err;
    EXPECT_EQ(size.out, SizeText(GetParam().nWidth, GetParam().nHeight));
    // The snapshot is the client area, so its size is what the reply says.
    ASSERT_TRUE(WaitFor([&] { return !display->Snapshot().isNull(); }, kDeadline));
    EXPECT_EQ(display->Snapshot().size(), QSize(GetParam().nWidth, GetParam().nHeight));
}

// The option case expects exactly the size it asked for, while the full-screen case expects the
// whole Wine screen, kWineScreenWidth by kWineScreenHeight.
INSTANTIATE_TEST_SUITE_P(Forms, WineSizeTest,
    ::testing::Values(SizeCase{"size_option", {"--size", "800x600"}, 800, 600},
                      SizeCase{"full_screen", {"--fullscreen"}, kWineScreenWidth, kWineScreenHeight}),
    [](const auto& info) { return std::string(info.param.name); });

// With no size option the window is expected to be maximised: as wide as the Wine screen but
// shorter, because the caption takes part of the height, and the reply must equal whatever size
// the snapshot has.
TEST_F(WineE2eTest, MaximisedWindowReportsItsClientAreaBelowTheCaption)
{
    const auto display = Start({});
    const ToolResult size = SendTo({"size"});
    // The snapshot is null until the window has drawn, so it is waited for before its size is
    // read.
    ASSERT_TRUE(WaitFor([&] { return !display->Snapshot().isNull(); }, kDeadline));
    const QImage shown = display->Snapshot();
    EXPECT_EQ(size.out, SizeText(shown.width(), shown.height()));
    EXPECT_EQ(shown.width(), kWineScreenWidth);
    EXPECT_LT(shown.height(), kWineScreenHeight);
}

TEST_F(WineE2eTest, RoundPageShowsClockTitlesAndTimeBarWhereTheLayoutPutsThem)
{
    const auto display = Start({"--size", "1024x640"});
    // A length of 600 with 300 remaining starts the clock at 05:00, so waiting for a text starting
    // "04:5" also proves the clock is counting down.
    const ToolResult sent = SendTo({"round", "--title", "Round 5", "--subtitle", "Swiss teams", "--length", "600",
                                    "--remaining", "300", "--boards", "1-8", "--caption", "Board",
                                    "--clock-colour", "255,200,0", "--title-colour", "0,255,128"});
    ASSERT_EQ(sent.nStatus, 0) << sent.err;
    const std::optional<Shown> page = display->WaitForText("04:5", kDeadline);
    // On failure the drawing ops file beside the snapshot is printed, to show what was drawn
    // instead.
    ASSERT_TRUE(page.has_value()) << ReadFile(display->SnapshotPath() + ".ops");
    const ShownOp* clock = page->FindText("04:5");
    const QImage& shown = page->picture;
    // The clock, centred by default, in its colour and only within its text's pixels.
    EXPECT_EQ(clock->colour, "#FFC800");
    // Centred in a 1024-wide client area means an x centre of 512, allowing two pixels either way
    // for rounding.
    EXPECT_NEAR(clock->area.center().x(), 512, 2);
    const QRect clockPixels = ColourBox(shown, kClockColour);
    ASSERT_FALSE(clockPixels.isEmpty());
    // The pixels in the clock colour must lie inside the text's drawn bounds and be taller than
    // half its area, so the text itself was painted in that colour rather than a few stray pixels.
    EXPECT_TRUE(clock->bounds.contains(clockPixels)) << clockPixels.x() << "," << clockPixels.y() << " "
                                                     << clockPixels.width() << "x" << clockPixels.height();
    EXPECT_GT(clockPixels.height(), clock->area.height() / 2);
    // The titles above it, in theirs.
    const ShownOp* title = page->FindText("Round 5");
    const ShownOp* subtitle = page->FindText("Swiss teams");
    ASSERT_TRUE(title != nullptr && subtitle != nullptr);
    EXPECT_EQ(title->colour, "#00FF80");
    // The order top to bottom is title, subtitle, clock, compared by the edges of their areas.
    EXPECT_LT(title->area.bottom(), subtitle->area.top());
    EXPECT_LT(subtitle->area.top(), clock->area.top());
    const QRect titlePixels = ColourBox(shown, kTitleColour);
    ASSERT_FALSE(titlePixels.isEmpty());
    // The subtitle may share the title colour, so the pixels in that colour need only lie inside
    // the union of both texts' bounds.
    EXPECT_TRUE(title->bounds.united(subtitle->bounds).contains(titlePixels));
    // The time bar along the bottom: its caption and the board in play.
    const ShownOp* caption = page->FindText("Board 0");
    const ShownOp* board = page->FindText("No 5 board");
    ASSERT_TRUE(caption != nullptr && board != nullptr) << ReadFile(display->SnapshotPath() + ".ops");
    // The caption sits below the clock, and the board text reaches down to at least y 600 of the
    // 640-pixel height, along the bottom.
    EXPECT_GT(caption->area.top(), clock->area.bottom());
    EXPECT_GE(board->area.bottom(), 600);
}

TEST_F(WineE2eTest, NotesShowInTurnTenSecondsEach)
{
    // Two plain 320x200 images, one all red and one all blue, are made with ImageMagick's convert
    // in the scratch folder and sent as two notes.
    const std::string red = scratch.Path() + "/red.png";
    const std::string blue = scratch.Path() + "/blue.png";
    ASSERT_EQ(RunTool({"convert", "-size", "320x200", "xc:#FF0000", red}, {}, scratch.Path()).nStatus, 0);
    ASSERT_EQ(RunTool({"convert", "-size", "320x200", "xc:#0000FF", blue}, {}, scratch.Path()).nStatus, 0);
    const auto display = Start({"--size", "640x400"});
    ASSERT_EQ(SendTo({"note", red}).nStatus, 0);
    ASSERT_EQ(SendTo({"note", blue}).nStatus, 0);
    // True when more than half the snapshot's pixels are exactly the colour, e.g. over 128000 of a
    // 640x400 picture; a null snapshot counts as false.
    auto mostly = [&](QRgb colour) {
        const QImage shown = display->Snapshot();
        return !shown.isNull() && CountColour(shown, shown.rect(), colour) > shown.width() * shown.height() / 2;
    };
    // Which note shows first is not fixed, so the first is taken from what the window shows; each
    // must then give way to the other within 12 seconds, two more than the ten the test name gives
    // each.
    ASSERT_TRUE(WaitFor([&] { return mostly(qRgb(255, 0, 0)) || mostly(qRgb(0, 0, 255)); }, kDeadline));
    const QRgb first = mostly(qRgb(255, 0, 0)) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    const QRgb second = first == qRgb(255, 0, 0) ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return mostly(second); }, std::chrono::seconds(12)));
    EXPECT_TRUE(WaitFor([&] { return mostly(first); }, std::chrono::seconds(12)));
}

TEST_F(WineE2eTest, ClearBringsTheInformationScreenForWindows)
{
    const auto display = Start({"--size", "800x600"});
    // A round is shown first so that clear has something to remove; the information screen must
    // then carry no "Round 1".
    ASSERT_EQ(SendTo({"round", "--title", "Round 1", "--length", "600"}).nStatus, 0);
    ASSERT_TRUE(display->WaitForText("Round 1", kDeadline).has_value());
    ASSERT_EQ(SendTo({"clear"}).nStatus, 0);
    // The information screen is recognised by this text; it must also name the 800x600 size and
    // the right-click hint, and more than half its pixels must be kInfoBackground.
    const std::optional<Shown> info = display->WaitForText("for Windows (7.26.36)", kDeadline);
    ASSERT_TRUE(info.has_value()) << ReadFile(display->SnapshotPath() + ".ops");
    EXPECT_EQ(info->FindText("Round 1"), nullptr);
    EXPECT_NE(info->FindText("Screen size=800x600"), nullptr);
    EXPECT_NE(info->FindText("Right click to full screen."), nullptr);
    const QImage& shown = info->picture;
    EXPECT_GT(CountColour(shown, shown.rect(), kInfoBackground), shown.width() * shown.height() / 2);
}

TEST_F(WineE2eTest, ChineseWindowsShowsChineseMenuAndInformationScreen)
{
    // LANG and LC_ALL are set to zh_CN.UTF-8 for this start only; --verbose makes the display
    // write the log line the menu check reads.
    const auto display = Start({"--size", "800x600", "--verbose"}, {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}});
    const std::optional<Shown> info = display->WaitForText("点右键切换到全屏", kDeadline);
    ASSERT_TRUE(info.has_value()) << ReadFile(display->SnapshotPath() + ".ops");
    EXPECT_NE(info->FindText("屏幕大小=800x600"), nullptr);
    // The menu's texts are read from the log line the menu writes as it opens.
    XDoTool({"mousemove", "200", "200", "click", "3"});
    // A right click at 200,200 opens the menu, whose items are then read from the log line; Escape
    // closes it afterwards so it is not left open.
    EXPECT_TRUE(WaitFor([&] {
        return display->Process().Stderr().find("context menu: \"全屏   \", \"退出   \"") != std::string::npos;
    }, kDeadline)) << display->Process().Stderr();
    XDoTool({"key", "Escape"});
}

TEST_F(WineE2eTest, MenuSwitchesToFullScreenThatCoversTheScreenAndKeepsItAwake)
{
    const auto display = Start({"--size", "800x600", "--verbose"});
    ASSERT_TRUE(display->WaitForText("Right click to full screen.", kDeadline).has_value());
    XDoTool({"mousemove", "300", "300", "click", "3"});
    ASSERT_TRUE(WaitFor([&] {
        return display->Process().Stderr().find("context menu: \"Full screen   \", \"Exit   \"") != std::string::npos;
    }, kDeadline)) << display->Process().Stderr();
    // The first item lies just below and right of the cursor, once the menu is up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The sleep gives the menu time to draw after its log line appears; the click lands 30 pixels
    // right and 10 down from where the menu was opened.
    XDoTool({"mousemove", "330", "310", "click", "1"});
    // The switch is not immediate, so the size is asked again until it equals the whole Wine
    // screen.
    EXPECT_TRUE(WaitFor([&] { return SendTo({"size"}).out == SizeText(kWineScreenWidth, kWineScreenHeight); },
                        kDeadline));
    // Full screen drops the hint, and asks Windows to keep the display on.
    EXPECT_TRUE(display->WaitForShown([](const Shown& shown) { return shown.FindText("Right click") == nullptr; },
                                      kDeadline).has_value());
    // The hint must vanish from a later picture, and the verbose log must name the execution-state
    // flags set on entering full screen; leaving it writes "screen may blank again".
    EXPECT_NE(display->Process().Stderr().find("screen kept awake: SetThreadExecutionState(ES_CONTINUOUS | "
                                               "ES_DISPLAY_REQUIRED"), std::string::npos);
    // F11 switches back to the window.
    XDoTool({"key", "F11"});
    // Any size other than the full screen counts as back in the window.
    EXPECT_TRUE(WaitFor([&] { return SendTo({"size"}).out != SizeText(kWineScreenWidth, kWineScreenHeight); },
                        kDeadline));
    EXPECT_TRUE(WaitFor([&] {
        return display->Process().Stderr().find("screen may blank again") != std::string::npos;
    }, kDeadline));
}
