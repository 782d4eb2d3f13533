// A round page whose clock stands (our "90"), sent as any sender would with pavlune-send raw
// to the real display: the status says so and keeps its time while real seconds pass, the
// screen says "paused" under the clock and does not change, a restart keeps it standing,
// and the page sent without it lets the clock run again.
#include <QImage>

#include <chrono>
#include <csignal>
#include <thread>

#include "display_fixture.h"
#include "wait_for.h"

namespace {

using StandingClock = DisplayTest;

constexpr QRgb kClockGreen = qRgb(0, 255, 0);
const QRect kWindow(0, 0, DisplayTest::kWindowWidth, DisplayTest::kWindowHeight);
// The band under a clock of 40 % at the middle of a 480-pixel window: its box ends at 322.
const QRect kWordBand(0, 322, DisplayTest::kWindowWidth, 80);

std::string Page(bool bStanding)
{
    return std::string(R"({"pub_MsgID":303,"1":"Round 4","2":"Open pairs","11":754,"13":900,"14":"1-8",)")
           + R"("16":"Round 4","21":50,"22":50,"72":40,"32":"0,255,0","99":1)" + (bStanding ? R"(,"90":1})" : "}");
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool ShowsStandingClock(const QImage& shot)
{
    return CountColour(shot, kWordBand, kClockGreen) > 200 && CountColour(shot, kWindow, kClockGreen) > 2000;
}

}  // namespace

TEST_F(StandingClock, StandsSaysSoAndStaysStandingThroughARestart)
{
    {
        auto display = StartDisplay();
        ASSERT_NE(m_nPort, 0);
        ASSERT_EQ(SendTo({"raw", Page(true)}).nStatus, 0);
        ASSERT_TRUE(WaitForScreen(ShowsStandingClock)) << "no standing clock with its word";
        const QImage before = m_pX->Screenshot().copy(kWindow);
        // Long enough for a running clock to show two other seconds, and no longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
        const QImage after = m_pX->Screenshot().copy(kWindow);
        EXPECT_EQ(before, after) << "the screen moved while the clock stood";

        const ToolResult status = SendTo({"status", "--json"});
        ASSERT_EQ(status.nStatus, 0) << status.err;
        for (const char* part : {R"("paused":true)", R"("remaining":754)", R"("clock":"12:34")",
                                 R"("nextTickMs":100)"}) {
            EXPECT_TRUE(Has(status.out, part)) << part << " in " << status.out;
        }
        display->Process().Signal(SIGTERM);
        ASSERT_TRUE(display->Process().WaitExit(kDeadline));
    }

    auto display = StartDisplay();
    ASSERT_NE(m_nPort, 0);
    ASSERT_TRUE(WaitForScreen(ShowsStandingClock)) << "the standing clock did not come back";
    const ToolResult restored = SendTo({"status", "--json"});
    for (const char* part : {R"("paused":true)", R"("remaining":754)", R"("restored":true)"}) {
        EXPECT_TRUE(Has(restored.out, part)) << part << " in " << restored.out;
    }

    ASSERT_EQ(SendTo({"raw", Page(false)}).nStatus, 0);
    EXPECT_TRUE(WaitForScreen([](const QImage& shot) {
        return CountColour(shot, kWordBand, kClockGreen) < 50 && CountColour(shot, kWindow, kClockGreen) > 2000;
    })) << "the word stayed";
    const ToolResult running = SendTo({"status", "--json"});
    EXPECT_TRUE(Has(running.out, R"("paused":false)")) << running.out;
}
