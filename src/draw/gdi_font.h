#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/gdi_types.h"

// What a created font is, for telling two drawings apart: equal keys draw equal glyphs.
struct FontKey {
    int nHeight = 0;  // the cell height the font was made with, after clamping
    int nWeight = FW_NORMAL;
    bool bItalic = false;
    bool bUnderline = false;
    std::u16string face;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

// One glyph of a laid-out line: the font's glyph, where its pen starts in 1/64 pixel, and
// every pixel its ink may touch, antialiasing and overhangs included; both relative to the
// top left of the line's cell.
struct PlacedGlyph {
    std::uint32_t nGlyph = 0;
    int x64 = 0;
    RECT ink{};
    friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};
using PlacedGlyphs = std::shared_ptr<const std::vector<PlacedGlyph>>;

// A font made the way the screens ask for one: by cell height, so that ascent plus descent
// is the given number of pixels whatever the face's proportions. Faces named by the
// scoring program's platform are looked up through one substitution table, and a face
// that the machine lacks falls back to a sans-serif face with Chinese glyphs.
// The platform's drawing layer implements the members that measure and make glyphs.
// A font shared through a std::shared_ptr lives on in the drawing records that used it,
// which draw its lines again at the next repaint.
class CFont : public std::enable_shared_from_this<CFont> {
public:
    // Far beyond any screen; keeps a hostile height from asking the rasteriser for absurd glyphs.
    static constexpr int kMaxCellHeight = 16384;

    // The platform's own font object, defined by its drawing layer.
    struct Native;

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Heights below one pixel are made one pixel high. Returns false, leaving the object
    // without a font, only when no font at all can be had.
    bool CreateFont(int nHeight, int nWeight, bool bItalic, bool bUnderline, const std::u16string& face);

    bool IsNull() const { return m_pNative == nullptr; }
    const FontKey& Key() const { return m_key; }
    int Ascent() const { return m_nAscent; }
    int CellHeight() const { return m_nAscent + m_nDescent; }
    // The advance width of one line of text.
    int TextWidth(const std::u16string& text) const;
    // Every pixel the line's glyphs may touch, antialiasing and overhangs included,
    // relative to the pen's start on the baseline.
    RECT InkBox(const std::u16string& text) const;
    // The line's glyphs in drawing order, each of which puts the same pixels wherever its
    // glyph and pen are the same; null where the platform's layout cannot promise that
    // (several fonts in one line, scripts that join), and the line is then one piece.
    PlacedGlyphs Glyphs(const std::u16string& text) const;

    const Native& NativeFont() const { return *m_pNative; }

private:
    std::unique_ptr<Native> m_pNative;
    FontKey m_key;
    int m_nAscent = 0;
    int m_nDescent = 0;
};

// The installed family that stands in for a face name; unknown names pass unchanged.
std::u16string SubstituteFace(const std::u16string& face);
