// Where two drawings of a screen differ: what a tick repaints. A part too small leaves
// stale pixels on the screen; one too large costs a repaint of pixels that did not change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/drawing_record.h"

namespace {

constexpr RECT kClient{0, 0, 1920, 1080};

// A clock's line "12:34" of four glyph columns of 100 pixels and a colon of 40, in a cell
// at (500, 300) of 460 by 200; each glyph's ink reaches 10 pixels past its advance.
std::vector<PlacedGlyph> ClockGlyphs(std::uint32_t nLastDigit = 4, int nLastPen = 340)
{
    std::vector<PlacedGlyph> glyphs;
    const std::uint32_t digits[] = {1, 2, 99, 3, nLastDigit};
    const int pens[] = {0, 100, 200, 240, nLastPen};
    for (int i = 0; i < 5; ++i) {
        const int width = digits[i] == 99 ? 40 : 100;
        glyphs.push_back(PlacedGlyph{digits[i], pens[i] * 64, RECT{pens[i] - 10, -10, pens[i] + width + 10, 210}});
    }
    return glyphs;
}

DrawnOp ClockLine(const std::u16string& text, std::vector<PlacedGlyph> glyphs, COLORREF clr = RGB(248, 248, 248))
{
    DrawnOp op;
    op.kind = DrawnOp::Kind::Text;
    op.area = RECT{500, 300, 960, 500};
    op.bounds = RECT{490, 290, 970, 510};
    op.clr = clr;
    op.text = text;
    op.font.key = FontKey{200, FW_HEAVY, false, false, u"DejaVu Sans"};
    op.glyphs.glyphs = std::make_shared<const std::vector<PlacedGlyph>>(std::move(glyphs));
    return op;
}

DrawingRecord RecordOf(const DrawnOp& op)
{
    DrawingRecord record;
    DrawnOp fill;
    fill.kind = DrawnOp::Kind::Fill;
    fill.area = fill.bounds = kClient;
    record.Add(fill);
    record.Add(op);
    return record;
}

DrawnOp Clipped(DrawnOp op)
{
    op.clip = RECT{500, 300, 900, 500};
    op.bounds.right = 900;
    return op;
}

struct GlyphCase {
    const char* name;
    DrawnOp before;
    DrawnOp after;
    std::vector<RECT> parts;
};

TEST(ChangedAreas, ALineOfTextRepaintsOnlyTheGlyphsThatChanged)
{
    const DrawnOp shown = ClockLine(u"12:34", ClockGlyphs());
    DrawnOp unknown = ClockLine(u"12:35", {});
    unknown.glyphs.glyphs = nullptr;
    std::vector<PlacedGlyph> fewer = ClockGlyphs(5);
    fewer.pop_back();
    const std::vector<RECT> whole{RECT{490, 290, 970, 510}};
    const GlyphCase cases[] = {
        {"same_line", shown, ClockLine(u"12:34", ClockGlyphs()), {}},
        // The last digit only: its ink before and after, one column.
        {"last_digit", shown, ClockLine(u"12:35", ClockGlyphs(5)), {RECT{830, 290, 950, 510}}},
        // A glyph that changes and moves: where it was and where it is.
        {"moved", shown, ClockLine(u"12:35", ClockGlyphs(5, 320)), {RECT{810, 290, 950, 510}}},
        // The layer could not split the line: all of it.
        {"glyphs_unknown", shown, unknown, whole},
        // Another number of glyphs puts the others elsewhere.
        {"glyph_count", shown, ClockLine(u"12:3", std::move(fewer)), whole},
        // Another colour repaints every glyph.
        {"colour", shown, ClockLine(u"12:35", ClockGlyphs(5), RGB(255, 64, 64)), whole},
        // A glyph's ink is cut where the line's is.
        {"clipped", Clipped(shown), Clipped(ClockLine(u"12:35", ClockGlyphs(5))), {RECT{830, 290, 900, 510}}},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(ChangedAreas(RecordOf(c.before), RecordOf(c.after), kClient), c.parts) << c.name;
    }
}

}  // namespace
