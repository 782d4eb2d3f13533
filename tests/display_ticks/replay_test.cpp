// A repaint replays the tick's record instead of drawing the screen again: it must put
// down the pixels that drawing the screen puts down, and keep doing so after the pages
// and fonts it was recorded from are gone.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "display/drawing/draw_screen.h"
#include "display/drawing/font_cache.h"
#include "display/drawing/font_desc.h"
#include "display/pages/screen_pages.h"
#include "display/drawing/screen_refresh.h"
#include "draw/gdi_dc.h"
#include "msg/comm_msg.h"
#include "msg/msg_ids.h"
#include "os/clock.h"
#include "refreshed_screen.h"
#include "screen_pixels.h"

namespace {

// The client area of every case is 1280x720, so the test's quarters split it at 640 and 360.
constexpr SIZE kClient{1280, 720};
// Drawn's canvas and each RefreshedScreen start in this colour, so pixels a paint leaves alone
// compare equal.
constexpr COLORREF kShown = RGB(9, 9, 9);

// Info adds no page, which leaves the list empty; RoundWithPicture is RunningRound plus a
// background picture.
enum class Screen { Info, RunningRound, RoundWithPicture, Note };

struct ReplayCase {
    const char* name;
    Screen screen;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class ReplayTest : public PixelTest, public ::testing::WithParamInterface<ReplayCase> {
protected:
    void SetUp() override
    {
        // The clock stays at this moment for the whole test, so Drawn and both ticks compose the
        // same second.
        Clock::Set(DateTime::FromLocal(2026, 3, 14, 15, 0, 0));
        // Pages are changed only under the list's mutex, and this guard holds it to the end of
        // SetUp.
        const std::lock_guard<std::mutex> lock(m_pages.Mutex());
        const Screen screen = GetParam().screen;
        if (screen == Screen::RunningRound || screen == Screen::RoundWithPicture) {
            ReceivedRound f;
            f.title = "Round 4 of 7";
            f.subtitle = "Open pairs";
            f.remainingSeconds = 1799;
            f.roundSeconds = 3600;
            f.boards = "1~8";
            f.barCaption = "Time";
            f.clockX = 50;
            f.clockY = 50;
            f.clockHeight = 40;
            f.clockBox = true;
            f.clrClock = RGB(248, 248, 248);
            // pictureData points into this vector, which stays alive until AddRoundPage has
            // returned.
            const std::vector<std::uint8_t> picture = StripedPng(5, 3, {RGB(30, 60, 90), RGB(200, 120, 30)});
            if (screen == Screen::RoundWithPicture) {
                f.pictureData = picture.data();
                f.pictureLength = static_cast<int>(picture.size());
            }
            m_pages.AddRoundPage(f);
        } else if (screen == Screen::Note) {
            CommMsg_base msg;
            msg.ResetMsg(MSGID_NOTE_PAGE);
            Attach(msg, StripedPng(3, 2, {RGB(200, 0, 0), RGB(0, 200, 0)}));
            m_pages.OnNotePageMessage(msg);
        }
    }
    void TearDown() override
    {
        Clock::UseSystemTime();
        PixelTest::TearDown();
    }

    // The screen drawn afresh, straight onto an image, as a repaint drew it before.
    Image32 Drawn()
    {
        // Starts from the same colour as a RefreshedScreen, so pixels DrawScreen does not cover
        // match the repaint's pixels.
        Image32 image = Canvas(kClient.cx, kClient.cy, kShown);
        DrawScreen(*CreateImageDC(image), RECT{0, 0, kClient.cx, kClient.cy}, m_pages, State(), Clock::Now());
        return image;
    }

    // One state of the client's size, with its other fields defaulted, shared by Drawn and both
    // ticks so they compose alike.
    ScreenState State() const { return ScreenState{false, {kClient.cx, kClient.cy}, {}, {}}; }

    // Everything the record was made from goes: the pages, and every font the cache held.
    void ForgetSources()
    {
        {
            const std::lock_guard<std::mutex> lock(m_pages.Mutex());
            m_pages.ClearPages();
        }
        FontCache& fonts = FontCache::Instance();
        // Asks for 31 fonts, of heights 3, 5, ... 63, to push the screen's fonts out of the cache,
        // then frees what was evicted.
        for (int h = 3; h < 3 + 2 * 31; h += 2) fonts.GetFont(FontDesc(h, u"DejaVu Sans"));
        fonts.FreeEvicted();
    }

    ScreenPageList m_pages;
};

TEST_P(ReplayTest, ARepaintPutsDownWhatDrawingTheScreenDoes)
{
    const ReplayCase& c = GetParam();
    // Drawn and both ticks run before ForgetSources, while the pages and fonts still exist; the
    // paints come after.
    const Image32 drawn = Drawn();
    RefreshedScreen whole(kClient, kShown);
    whole.Tick(m_pages, State());
    RefreshedScreen quarters(kClient, kShown);
    quarters.Tick(m_pages, State());
    ForgetSources();

    whole.PaintWhole();
    const int w = kClient.cx / 2;
    const int h = kClient.cy / 2;
    // Split through the clock and the bar, where glyphs straddle the parts.
    quarters.Paint({RECT{0, 0, w, h}, RECT{w, 0, kClient.cx, h}});
    quarters.Paint({RECT{0, h, w, kClient.cy}});
    quarters.Paint({RECT{w, h, kClient.cx, kClient.cy}});
    for (const auto& [name, image] : {std::pair{"whole", &whole.Image()}, std::pair{"quarters", &quarters.Image()}}) {
        if (*image == drawn) continue;
        // Keep hands both images to PixelTest to be written as PNG; ADD_FAILURE rather than FAIL
        // lets the other repaint be checked too.
        Keep(drawn, std::string(c.name) + "-drawn");
        Keep(*image, std::string(c.name) + "-" + name);
        ADD_FAILURE() << c.name << ": the " << name << " repaint differs from the screen drawn afresh";
    }
}

const ReplayCase kCases[] = {
    {"info_screen", Screen::Info},
    {"running_round", Screen::RunningRound},
    {"round_with_picture", Screen::RoundWithPicture},
    {"note", Screen::Note},
};

// Each instance takes its case's name, which gtest requires to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ReplayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

}  // namespace
