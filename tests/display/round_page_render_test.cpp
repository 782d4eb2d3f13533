/*
 * Renders a round page at 1920 x 1080 through DrawScreen with the clock fixed, and checks the
 * titles, bar, clock box, progress box, standing notice and background picture against pixels and
 * against ReferenceInk boxes worked out from the same font sizes. Each test builds a ReceivedRound
 * with Fields, adds it to the fixture's ScreenPageList under its mutex, and draws it with a QtDC
 * that records every text it draws into m_record. Most expected geometry comes from the page
 * height: title bands are a sixth of it, the bar 162 rows, and the clock's font a clamped
 * percentage of it. The clock must be fixed in SetUp before Render, so that the time left is
 * counted from a known instant.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "display/drawing/draw_kit.h"
#include "display/drawing/draw_screen.h"
#include "display/drawing/round_progress.h"
#include "display/pages/screen_pages.h"
#include "os/clock.h"
#include "draw/gdi_dc.h"
#include "render_support.h"

namespace {

// Exact colours looked for in the pixels: the title, clock and overtime ones are what Fields hands
// in, while the others are colours the page is expected to draw on its own, matched exactly by
// CountColour and InkBox.
constexpr COLORREF kGround = RGB(72, 96, 139);
constexpr COLORREF kTitle = RGB(250, 200, 40);
constexpr COLORREF kClock = RGB(248, 248, 248);
constexpr COLORREF kOvertime = RGB(255, 64, 64);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTrack = RGB(70, 105, 153);
constexpr COLORREF kTrackFrame = RGB(107, 135, 173);
constexpr COLORREF kFill = RGB(3, 160, 25);
constexpr COLORREF kFillFrame = RGB(53, 179, 71);

// The panel colour over the plain background, as the translucent fill leaves it.
COLORREF DarkGround()
{
    // Painting a 4 x 4 patch and reading one pixel gives the exact blended value, so no test has
    // to hard-code the result of the translucent fill.
    QImage image = NewCanvas(4, 4, kGround);
    QtDC dc(image);
    FillTranslucent(dc, RECT{0, 0, 4, 4});
    return PixelAt(image, 0, 0);
}

// A 1920 x 1080 round page drawn through the composition, at a fixed time.
class RoundPageRender : public RenderTest {
protected:
    // The fixed instant turns remainingSeconds into a known end time, so the clock text cannot
    // tick between adding the page and drawing it.
    void SetUp() override { Clock::Set(DateTime::FromLocal(2026, 3, 14, 15, 0, 0)); }
    void TearDown() override
    {
        // Put back before the base TearDown, so no later test inherits the fixed clock.
        Clock::UseSystemTime();
        RenderTest::TearDown();
    }

    // remaining is the seconds left of a 3600-second round, so 3000 means 600 seconds have run;
    // clockX, clockY and clockHeight act as percentages, putting the clock's centre at (960, 540)
    // with a 432-pixel font on 1080 rows.
    static ReceivedRound Fields(int remaining)
    {
        ReceivedRound f;
        f.title = "Round 3";
        f.subtitle = "Open pairs";
        f.remainingSeconds = remaining;
        f.roundSeconds = 3600;
        // This text is also what the progress box shows before the start, and clearing it together
        // with barCaption removes the bar.
        f.boards = "1~8";
        f.barCaption = "Round 3";
        f.clockX = 50;
        f.clockY = 50;
        f.clockHeight = 40;
        f.clrTitle = kTitle;
        f.clrClock = kClock;
        f.clrOvertime = kOvertime;
        // 1 draws English labels such as "No 2 board" and "paused"; 0 draws the Chinese ones.
        f.language = 1;
        return f;
    }

    // Adds the page, draws the whole screen onto a black canvas and passes the picture to Keep
    // under name; the list's mutex is held only while adding, since DrawScreen is called here
    // without it.
    QImage Render(const ReceivedRound& fields, const std::string& name, int width = 1920, int height = 1080)
    {
        {
            const std::lock_guard<std::mutex> lock(m_pages.Mutex());
            m_pages.AddRoundPage(fields);
        }
        QImage image = NewCanvas(width, height, RGB(0, 0, 0));
        {
            QtDC dc(image);
            // Recording lets tests read the exact string and cell of each drawn text from
            // m_record, besides the pixels.
            dc.SetRecord(&m_record);
            // The drawing time is Clock::Now(), so the clock text depends on the fixed instant
            // plus any Clock::Advance made before it.
            DrawScreen(dc, RECT{0, 0, width, height}, m_pages, ScreenState{false, {width, height}, {}}, Clock::Now());
        }
        Keep(image, name);
        return image;
    }

    // Lives for the whole test, so a second DrawScreen after Clock::Advance draws the same page
    // again.
    ScreenPageList m_pages;
    // What the last Render drew.
    DrawingRecord m_record;
};

// Each title band is 180 rows, a sixth of 1080, and holds its text padded with a space on each
// side in a 153-pixel font, 85% of the band; no title colour falls below row 360, and the corner
// keeps the plain background.
TEST_F(RoundPageRender, TitlesFillTheTopTwoSixthsIn153PixelFont)
{
    const QImage image = Render(Fields(3000), "titles");
    const RECT first{0, 0, 1920, 180};
    const RECT second{0, 180, 1920, 360};
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    EXPECT_EQ(InkBox(image, kTitle, QRect(0, 0, 1920, 180)), ReferenceInk(image.size(), u" Round 3 ", 153, first, centred));
    EXPECT_EQ(InkBox(image, kTitle, QRect(0, 180, 1920, 180)),
              ReferenceInk(image.size(), u" Open pairs ", 153, second, centred));
    EXPECT_EQ(CountColour(image, kTitle, QRect(0, 360, 1920, 720)), 0);
    EXPECT_EQ(PixelAt(image, 5, 5), kGround);
}

// In 153 pixels the padded title is wider than 1920, so the font is fitted down from 126, which is
// 70% of the 180-row band; the bound of 119 checks that fitting really took it below its starting
// size.
TEST_F(RoundPageRender, TooLongTitleShrinksFrom70PercentOfTheBand)
{
    ReceivedRound fields = Fields(3000);
    fields.title = "The longest title a tournament director ever typed";
    const QImage image = Render(fields, "long-title");
    const std::u16string text = u" The longest title a tournament director ever typed ";
    const int fitted = FittedHeight(TextWidth(text, 153), 1920, 126);
    EXPECT_LE(fitted, 119);
    EXPECT_EQ(InkBox(image, kTitle, QRect(0, 0, 1920, 180)),
              ReferenceInk(image.size(), text, fitted, RECT{0, 0, 1920, 180}, DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// The dark panel starts at row 918 (1080 - 162) and row 1079 keeps the background, since the panel
// leaves its last row. The caption starts at 54, a third of 162, in a 113-pixel font, and gives
// the bar caption and the time run so far: 3600 - 3000 = 600 seconds gives "10:00". Its rectangle
// reaches 54 past the right edge, so only its left side bounds it.
TEST_F(RoundPageRender, BottomBarSpansTheLowest162RowsWithCaptionAfterAThirdOfItsHeight)
{
    const QImage image = Render(Fields(3000), "bottom-bar");
    const COLORREF dark = DarkGround();
    EXPECT_EQ(PixelAt(image, 5, 917), kGround);
    EXPECT_EQ(PixelAt(image, 5, 918), dark);
    EXPECT_EQ(PixelAt(image, 5, 1078), dark);
    EXPECT_EQ(PixelAt(image, 5, 1079), kGround);

    const QRect captionArea(0, 918, 1000, 162);
    const QRect caption = InkBox(image, kWhite, captionArea);
    EXPECT_GE(caption.left(), 54);
    EXPECT_EQ(caption, ReferenceInk(image.size(), u"Round 3 10:00", 113, RECT{54, 918, 1974, 1080},
                                    DT_VCENTER | DT_SINGLELINE));
}

// With barAtTop the panel fills rows 0 to 160 of its 162, again leaving the last row, and the rows
// below keep the background.
TEST_F(RoundPageRender, TopBarSpansTheHighest162Rows)
{
    ReceivedRound fields = Fields(3000);
    fields.barAtTop = true;
    const QImage image = Render(fields, "top-bar");
    const COLORREF dark = DarkGround();
    EXPECT_EQ(PixelAt(image, 5, 0), dark);
    EXPECT_EQ(PixelAt(image, 5, 160), dark);
    EXPECT_EQ(PixelAt(image, 5, 161), kGround);
    EXPECT_EQ(PixelAt(image, 5, 1000), kGround);
}

// With both texts empty the bar has nothing to show: row 1000 keeps the background and no white is
// drawn anywhere.
TEST_F(RoundPageRender, NoCaptionAndNoBoardsLeaveOutTheBar)
{
    ReceivedRound fields = Fields(3000);
    fields.barCaption.clear();
    fields.boards.clear();
    const QImage image = Render(fields, "no-bar");
    EXPECT_EQ(PixelAt(image, 5, 1000), kGround);
    EXPECT_EQ(CountColour(image, kWhite), 0);
}

// clockHeight is a percentage of the 1080-row page, and the expected fonts show it clamped between
// 5 and 100: 40 gives 432, 2 gives 54 and 150 gives 1080.
struct ClockBoxCase {
    int clockHeight;
    int font;     // asked for by the clamped height
    bool bFits;   // "50:00" in that font fits on the screen
};

class ClockBoxRender : public RoundPageRender, public ::testing::WithParamInterface<ClockBoxCase> {};

// The box is the text's width plus 20% of the font wide and 86% of the font high, centred on (960,
// 540); for 432, 432 * 20 / 100 = 86 and 432 * 86 / 100 = 371, so it runs from row 355 up to 726.
// At 1080 the text is wider than the screen, and LargestFittingHeight gives a smaller F.
TEST_P(ClockBoxRender, BoxIs86PercentOfTheClampedOrFittedFontCentredOnTheClockPoint)
{
    ReceivedRound fields = Fields(3000);
    fields.barCaption.clear();
    fields.boards.clear();
    fields.clockBox = true;
    fields.clockHeight = GetParam().clockHeight;
    const QImage image = Render(fields, "clock-box");

    // A clock wider than the screen is drawn just small enough to fit, and no smaller.
    const int F = LargestFittingHeight(u"50:00", GetParam().font, QSize(1920, 1080));
    EXPECT_EQ(F == GetParam().font, GetParam().bFits) << F;
    const int bw = TextWidth(u"50:00", F) + F * 20 / 100;
    const int bhc = F * 86 / 100;
    const QRect box(960 - bw / 2, 540 - bhc / 2, bw, bhc);
    // The panel leaves its last column and row alone, and the screen clips it.
    const QRect panel = QRect(box.left(), box.top(), bw - 1, bhc - 1) & image.rect();
    // Taken over the whole image, so any panel pixel outside the box also fails.
    EXPECT_EQ(InkBox(image, DarkGround()), panel);
    EXPECT_EQ(InkBox(image, kClock),
              ReferenceInk(image.size(), u"50:00", F,
                           RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                           DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

INSTANTIATE_TEST_SUITE_P(Heights, ClockBoxRender,
                         ::testing::Values(ClockBoxCase{40, 432, true}, ClockBoxCase{2, 54, true},
                                           ClockBoxCase{150, 1080, false}));

// clockX 150 and clockY -20 clamp to 100 and 0; with a 216-pixel font, 20% of 1080, the clock
// moves left and down only until its cell lies inside the page, and keeps the size it asked for
// instead of shrinking.
TEST_F(RoundPageRender, ClockPlacedPastTheCornerMovesInwardsJustEnoughAndKeepsItsSize)
{
    ReceivedRound fields = Fields(3000);
    fields.barCaption.clear();
    fields.boards.clear();
    fields.clockX = 150;
    fields.clockY = -20;
    fields.clockHeight = 20;
    const QImage image = Render(fields, "clock-corner");

    // Clamped to the top right corner (1920, 0), where the text would hang off two edges.
    const std::vector<DrawnText> texts = TextsOf(m_record);
    // With the bar gone only three texts are recorded, the clock last, so texts.back() is the
    // clock.
    ASSERT_EQ(texts.size(), 3u);
    const DrawnText& clock = texts.back();
    EXPECT_EQ(clock.text, u"50:00");
    // The cell ends at x 1920 on the top edge and is exactly the text's width and cell height,
    // drawn without centring.
    EXPECT_EQ(clock.cell, QRect(1920 - TextWidth(clock.text, 216), 0, TextWidth(clock.text, 216), CellHeightOf(216)));
    EXPECT_EQ(InkBox(image, kClock),
              ReferenceInk(image.size(), clock.text, 216,
                           RECT{clock.cell.left(), clock.cell.top(), clock.cell.right() + 1, clock.cell.bottom() + 1},
                           DT_NOCLIP | DT_SINGLELINE));
}

// The box at the bar's right end is the wider of the label plus half the font (113 / 2 = 56) and
// three font heights (339). The label names board 2, 600 seconds into the round, and the green
// fill covers 152/448 of the box from its left edge.
TEST_F(RoundPageRender, ProgressBoxFillsTheShareOfTheCurrentBoardsSlot)
{
    const QImage image = Render(Fields(3000), "progress");
    const int cx = TextWidth(u"No 2 board", 113);
    const int left = 1920 - std::max(cx + 113 / 2, 3 * 113);
    const int right = ProgressFillRight(left, 1920, 152, 448);
    ASSERT_EQ(right - left, (1920 - left) * 152 / 448);

    // Row 930 lies below the boxes' 8-pixel top frames and above the label.
    const int y = 930;
    // Along row 930 from the left: the plain panel, an 8-pixel green frame, the green fill,
    // another 8-pixel frame ending at the fill's right edge, then the track, whose own 8-pixel
    // frame ends at 1919.
    EXPECT_EQ(PixelAt(image, left - 1, y), DarkGround());
    EXPECT_EQ(PixelAt(image, left, y), kFillFrame);
    EXPECT_EQ(PixelAt(image, left + 7, y), kFillFrame);
    EXPECT_EQ(PixelAt(image, left + 8, y), kFill);
    EXPECT_EQ(PixelAt(image, right - 9, y), kFill);
    EXPECT_EQ(PixelAt(image, right - 8, y), kFillFrame);
    EXPECT_EQ(PixelAt(image, right - 1, y), kFillFrame);
    EXPECT_EQ(PixelAt(image, right, y), kTrack);
    EXPECT_EQ(PixelAt(image, 1911, y), kTrack);
    EXPECT_EQ(PixelAt(image, 1912, y), kTrackFrame);
    EXPECT_EQ(PixelAt(image, 1919, y), kTrackFrame);
    // The track's top frame also takes 8 rows, 918 to 925, which is why row 930 is used above.
    EXPECT_EQ(PixelAt(image, 1800, 918 + 7), kTrackFrame);
    EXPECT_EQ(PixelAt(image, 1800, 918 + 8), kTrack);

    EXPECT_EQ(InkBox(image, kWhite, QRect(left, 918, 1920 - left, 162)),
              ReferenceInk(image.size(), u"No 2 board", 113, RECT{left, 918, 1920, 1080},
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    // The clock keeps the centred box worked out in the clock box test: text width plus 86 wide,
    // from row 355 to 726.
    EXPECT_EQ(InkBox(image, kClock, QRect(0, 0, 1920, 918)),
              ReferenceInk(image.size(), u"50:00", 432,
                           RECT{960 - (TextWidth(u"50:00", 432) + 86) / 2, 540 - 185,
                                960 - (TextWidth(u"50:00", 432) + 86) / 2 +
                                    TextWidth(u"50:00", 432) + 86,
                                540 - 185 + 371},
                           DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// language 0 switches the label to Chinese, and the box is sized from that text by the same max
// rule.
TEST_F(RoundPageRender, ChineseLabelFollowsThePagesLanguage)
{
    ReceivedRound fields = Fields(3000);
    fields.language = 0;
    const QImage image = Render(fields, "label-zh");
    const int cx = TextWidth(u"第2副", 113);
    const int left = 1920 - std::max(cx + 113 / 2, 3 * 113);
    EXPECT_EQ(InkBox(image, kWhite, QRect(left, 918, 1920 - left, 162)),
              ReferenceInk(image.size(), u"第2副", 113, RECT{left, 918, 1920, 1080},
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// 3700 seconds left of a 3600-second round is 100 seconds before the start: the clock shows that
// wait as 01:40 between equals signs, the box shows its track with no fill, and its label is the
// boards text.
TEST_F(RoundPageRender, BeforeTheStartTheClockIsFramedAndTheBoxShowsTheBoardText)
{
    const QImage image = Render(Fields(3700), "not-begun");
    EXPECT_GT(CountColour(image, kClock), 1000);
    EXPECT_EQ(CountColour(image, kOvertime), 0);
    EXPECT_GT(CountColour(image, kTrack), 1000);
    EXPECT_EQ(CountColour(image, kFill), 0);
    EXPECT_EQ(CountColour(image, kFillFrame), 0);
    const int cx = TextWidth(u"1~8", 113);
    const int left = 1920 - std::max(cx + 113 / 2, 3 * 113);
    EXPECT_EQ(InkBox(image, kWhite, QRect(left, 918, 1920 - left, 162)),
              ReferenceInk(image.size(), u"1~8", 113, RECT{left, 918, 1920, 1080},
                           DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    const int bw = TextWidth(u"=01:40=", 432) + 86;
    EXPECT_EQ(InkBox(image, kClock),
              ReferenceInk(image.size(), u"=01:40=", 432,
                           RECT{960 - bw / 2, 355, 960 - bw / 2 + bw, 726},
                           DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// 65 seconds past the end: the clock shows -01:05 in the overtime colour, the progress box is
// gone, and the caption counts 3665 seconds run, 61:05.
TEST_F(RoundPageRender, AfterTheEndTheClockTurnsOvertimeAndTheBoxGoes)
{
    const QImage image = Render(Fields(-65), "overtime");
    EXPECT_EQ(CountColour(image, kClock), 0);
    const int bw = TextWidth(u"-01:05", 432) + 86;
    EXPECT_EQ(InkBox(image, kOvertime),
              ReferenceInk(image.size(), u"-01:05", 432, RECT{960 - bw / 2, 355, 960 - bw / 2 + bw, 726},
                           DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(CountColour(image, kTrack), 0);
    EXPECT_EQ(CountColour(image, kTrackFrame), 0);
    EXPECT_EQ(InkBox(image, kWhite), ReferenceInk(image.size(), u"Round 3 61:05", 113,
                                                  RECT{54, 918, 1974, 1080}, DT_VCENTER | DT_SINGLELINE));
}

// A 16-second round over eight boards gives the zero-second slot the test is named for: no track
// or frame is drawn, while the caption's white ink remains.
TEST_F(RoundPageRender, ZeroSecondSlotDrawsNoProgressBox)
{
    ReceivedRound fields = Fields(11);
    fields.roundSeconds = 16;
    const QImage image = Render(fields, "zero-slot");
    EXPECT_EQ(CountColour(image, kTrack), 0);
    EXPECT_EQ(CountColour(image, kTrackFrame), 0);
    EXPECT_GT(CountColour(image, kWhite), 100);
}

// The second drawing reuses m_pages without adding the page again, so the same end time, 60
// seconds later, shows 49:00.
TEST_F(RoundPageRender, ClockRunsOnBetweenRepaints)
{
    ReceivedRound fields = Fields(3000);
    const QImage first = Render(fields, "first");
    Clock::Advance(60);
    QImage later = NewCanvas(1920, 1080, RGB(0, 0, 0));
    {
        QtDC dc(later);
        DrawScreen(dc, RECT{0, 0, 1920, 1080}, m_pages, ScreenState{false, {1920, 1080}, {}}, Clock::Now());
    }
    Keep(later, "later");
    const int bw = TextWidth(u"49:00", 432) + 86;
    EXPECT_EQ(InkBox(later, kClock),
              ReferenceInk(later.size(), u"49:00", 432, RECT{960 - bw / 2, 355, 960 - bw / 2 + bw, 726},
                           DT_NOCLIP | DT_CENTER | DT_VCENTER | DT_SINGLELINE));
}

// A page whose clock stands (key 90) says so in a band under the clock, or over it when
// the clock sits at the bottom, in the titles' size, the clock's colour and on a panel like
// the clock's box; an hour later the screen is the same to the pixel.
struct StandingCase {
    const char* name;
    int language;
    // Percent down the page for the clock's centre; 80 puts it near the bottom.
    int clockY;
    std::u16string word;
    int wordTop;  // of its band, a sixth of the page high
};

class StandingClockRender : public RoundPageRender, public ::testing::WithParamInterface<StandingCase> {};

// The band's panel is exactly the padded word's width, centred on x 960: one pixel inside its left
// edge is dark and one pixel outside is background. After Clock::Advance(3600), far past the end
// for a running clock, a new drawing must equal the first image pixel for pixel.
TEST_P(StandingClockRender, SaysSoByTheClockAndStands)
{
    const StandingCase& c = GetParam();
    ReceivedRound fields = Fields(3000);
    fields.paused = true;
    fields.language = c.language;
    fields.clockY = c.clockY;
    const QImage first = Render(fields, "standing");

    // The clock is the next to last text and the standing word the last.
    const std::vector<DrawnText> texts = TextsOf(m_record);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2].text, u"50:00");
    const DrawnText& word = texts.back();
    EXPECT_EQ(word.text, c.word);
    EXPECT_EQ(word.clrText, kClock);
    const int width = TextWidth(c.word, 153);
    const RECT band{960 - width / 2, c.wordTop, 960 - width / 2 + width, c.wordTop + 180};
    EXPECT_EQ(InkBox(first, kClock, QRect(0, c.wordTop, 1920, 180)),
              ReferenceInk(first.size(), c.word, 153, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(PixelAt(first, band.left + 1, band.top + 1), DarkGround());
    EXPECT_EQ(PixelAt(first, band.left - 1, band.top + 1), kGround);

    Clock::Advance(3600);
    QImage later = NewCanvas(1920, 1080, RGB(0, 0, 0));
    {
        QtDC dc(later);
        DrawScreen(dc, RECT{0, 0, 1920, 1080}, m_pages, ScreenState{false, {1920, 1080}, {}}, Clock::Now());
    }
    Keep(later, "standing-later");
    EXPECT_EQ(later, first);
}

// At 50 the clock box ends at row 726 (355 + 371), where the band starts; at 80 the band ends
// where the box starts and so begins 180 rows higher.
INSTANTIATE_TEST_SUITE_P(Places, StandingClockRender,
                         ::testing::Values(StandingCase{"English", 1, 50, u" paused ", 726},
                                           StandingCase{"Chinese", 0, 50, u" 暂停 ", 726},
                                           // The clock's box from 679, moved up a pixel to keep
                                           // its text whole on the page.
                                           StandingCase{"OverAClockAtTheBottom", 1, 80, u" paused ", 678 - 180}),
                         [](const ::testing::TestParamInfo<StandingCase>& info) { return std::string(info.param.name); });

// A 2 x 1 picture of a black and a grey column covers the page: the corners keep the two colours,
// while the middle column gets a blend, so the stretch interpolates instead of taking the nearest
// pixel, and no background colour is left showing.
TEST_F(RoundPageRender, BackgroundPictureIsStretchedSmoothlyOverThePage)
{
    ReceivedRound fields = Fields(3000);
    fields.barCaption.clear();
    fields.boards.clear();
    // png must outlive Render, as the fields take only its data pointer and length.
    const std::vector<std::uint8_t> png = EncodePicture(StripedPicture(2, 1, {RGB(0, 0, 0), RGB(200, 200, 200)}), "PNG");
    fields.pictureData = png.data();
    fields.pictureLength = static_cast<int>(png.size());
    const QImage image = Render(fields, "picture");
    EXPECT_EQ(PixelAt(image, 0, 1079), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 1919, 1079), RGB(200, 200, 200));
    const int mid = GetRValue(PixelAt(image, 960, 1079));
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 160);
    EXPECT_EQ(CountColour(image, kGround), 0);
}

// DrawScreen is handed a DC with a known font and text colour and must hand both back unchanged,
// while background and stretch modes are expected to be TRANSPARENT and BLACKONWHITE afterwards.
TEST_F(RoundPageRender, PutsBackTheFontAndTextColourItFound)
{
    {
        const std::lock_guard<std::mutex> lock(m_pages.Mutex());
        m_pages.AddRoundPage(Fields(3000));
    }
    QImage image = NewCanvas(1920, 1080, RGB(0, 0, 0));
    QtDC dc(image);
    CFont* found = dc.GetCurrentFont();
    dc.SetTextColor(RGB(1, 2, 3));
    DrawScreen(dc, RECT{0, 0, 1920, 1080}, m_pages, ScreenState{}, Clock::Now());
    EXPECT_EQ(dc.GetCurrentFont(), found);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
}

}  // namespace
