/*
 * Holds the shared half of the device context: the drawing state, the layout of text into one cell
 * per line, and the turning of each public drawing call into a DrawnOp. Each call builds its
 * operation through Op, which cuts the bounds to the clip, then passes it to Note. Note adds it to
 * any attached record and says whether the platform's On* hook should run, so a record sees
 * operations that draw nothing. Text runs from DrawText through GetTextCell or LineCell into
 * DrawTextLine.
 */
#include "gdi_dc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/drawing_lifetime.h"
#include "draw/gdi_brush.h"
#include "draw/gdi_font.h"
#include "draw/gdi_image.h"
#include "draw/gdi_region.h"

namespace {

// The font a fresh context has, like the stock font of a memory bitmap's context.
std::shared_ptr<CFont>& StockFontSlot()
{
    // One slot shared by every context, so all fresh contexts start with the same font object.
    static std::shared_ptr<CFont> font;
    return font;
}

CFont* StockFont()
{
    std::shared_ptr<CFont>& font = StockFontSlot();
    // Made on first use only; the reset handed to AtDrawingExit empties the slot, and a later call
    // would make a new font.
    if (!font) {
        font = std::make_shared<CFont>();
        font->CreateFont(16, FW_NORMAL, false, false, u"DejaVu Sans");
        AtDrawingExit([] { StockFontSlot().reset(); });
    }
    return font.get();
}

// The font, shared with the record that draws with it, so that a record outlives the cache
// that evicts it. A font nobody shares (one of a test's own) is lent: it must outlive the
// record's repaints.
std::shared_ptr<const CFont> HeldFont(const CFont& font)
{
    // The lock succeeds only when some shared_ptr owns the font; the record then shares that
    // ownership.
    if (std::shared_ptr<const CFont> shared = font.weak_from_this().lock()) return shared;
    // The aliasing constructor with an empty owner points at the font without owning it, so
    // nothing counts or deletes it.
    return std::shared_ptr<const CFont>(std::shared_ptr<const CFont>(), &font);
}

// Splits text at CR LF, CR or LF.
std::vector<std::u16string> Lines(const std::u16string& text)
{
    // Starts with one empty line, so empty text gives one empty line and a trailing break gives a
    // trailing empty line: "a\r\nb\n" gives "a", "b", "".
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // Skipping the LF makes CR LF one break, not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

CDC::CDC() : m_pFont(StockFont()) {}

CFont* CDC::SelectObject(CFont* pFont)
{
    CFont* previous = m_pFont;
    // The previous font is returned either way, so a rejected font leaves the caller restoring
    // what is already selected.
    if (pFont != nullptr && !pFont->IsNull()) m_pFont = pFont;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF clr)
{
    return std::exchange(m_clrText, clr);
}

int CDC::SetBkMode(int nMode)
{
    return std::exchange(m_nBkMode, nMode);
}

COLORREF CDC::SetBkColor(COLORREF clr)
{
    return std::exchange(m_clrBk, clr);
}

int CDC::SetStretchBltMode(int nMode)
{
    return std::exchange(m_nStretchMode, nMode);
}

void CDC::SetClipRects(std::vector<RECT> rects)
{
    m_bClipped = true;
    m_clip = std::move(rects);
    OnClip(&m_clip);
}

void CDC::ClearClip()
{
    m_bClipped = false;
    m_clip.clear();
    OnClip(nullptr);
}

RECT CDC::Clipped(const RECT& bounds) const
{
    // An empty rectangle becomes RECT{}, so two operations that draw nothing compare equal
    // whatever their corners were.
    if (!m_bClipped) return IsRectEmpty(bounds) ? RECT{} : bounds;
    RECT reach{};
    // The union of the bounds' overlap with each clip rectangle; an empty clip list leaves the
    // reach empty.
    for (const RECT& rc : m_clip) reach = RectUnion(reach, RectIntersection(bounds, rc));
    return reach;
}

DrawnOp CDC::Op(DrawnOp::Kind kind, const RECT& area, const RECT& bounds) const
{
    DrawnOp op;
    op.kind = kind;
    op.area = area;
    op.bounds = Clipped(bounds);
    return op;
}

bool CDC::Note(DrawnOp op)
{
    // Read before the move, since the operation is gone afterwards.
    const bool bDrawn = !IsRectEmpty(op.bounds);
    if (m_pRecord != nullptr) m_pRecord->Add(std::move(op));
    return bDrawn;
}

void CDC::FillRect(const RECT& rc, const CBrush& brush)
{
    DrawnOp op = Op(DrawnOp::Kind::Fill, rc, rc);
    op.clr = brush.Colour();
    if (Note(std::move(op))) OnFill(rc, brush.Colour());
}

void CDC::FillSolidRect(const RECT& rc, COLORREF clr)
{
    m_clrBk = clr;
    DrawnOp op = Op(DrawnOp::Kind::Fill, rc, rc);
    op.clr = clr;
    if (Note(std::move(op))) OnFill(rc, clr);
}

void CDC::FillArgbRect(const RECT& rc, std::uint32_t argb)
{
    DrawnOp op = Op(DrawnOp::Kind::Blend, rc, rc);
    op.nArgb = argb;
    if (Note(std::move(op))) OnBlend(rc, argb);
}

void CDC::FillRgn(const CRgn& rgn, const CBrush& brush)
{
    DrawnOp op = Op(DrawnOp::Kind::Region, rgn.Bounds(), rgn.Bounds());
    op.clr = brush.Colour();
    op.nCornerWidth = rgn.CornerWidth();
    op.nCornerHeight = rgn.CornerHeight();
    if (Note(std::move(op))) OnRegion(rgn, brush.Colour(), 0, 0);
}

void CDC::FrameRgn(const CRgn& rgn, const CBrush& brush, int nWidth, int nHeight)
{
    DrawnOp op = Op(DrawnOp::Kind::Region, rgn.Bounds(), rgn.Bounds());
    op.clr = brush.Colour();
    op.nCornerWidth = rgn.CornerWidth();
    op.nCornerHeight = rgn.CornerHeight();
    op.nFrameWidth = nWidth;
    op.nFrameHeight = nHeight;
    // When both widths are zero, Note is never called, so the frame is neither drawn nor noted in
    // a record.
    if ((nWidth > 0 || nHeight > 0) && Note(std::move(op))) OnRegion(rgn, brush.Colour(), nWidth, nHeight);
}

SIZE CDC::GetTextExtent(const std::u16string& text) const
{
    return SIZE{m_pFont->TextWidth(text), m_pFont->CellHeight()};
}

int CDC::DrawText(const std::u16string& text, const RECT& rc, unsigned nFormat)
{
    const int cell = m_pFont->CellHeight();
    if ((nFormat & DT_SINGLELINE) != 0) {
        DrawTextLine(text, GetTextCell(text, rc, nFormat), rc, nFormat);
        return cell;
    }
    // Several lines go down from the top whatever the vertical bits say.
    const std::vector<std::u16string> lines = Lines(text);
    int y = rc.top;
    for (const std::u16string& line : lines) {
        DrawTextLine(line, LineCell(line, rc, nFormat, y), rc, nFormat);
        y += cell;
    }
    // One cell per line: "a\nb" in a 20-pixel font returns 40.
    return cell * static_cast<int>(lines.size());
}

RECT CDC::GetTextCell(const std::u16string& text, const RECT& rc, unsigned nFormat) const
{
    const int cell = m_pFont->CellHeight();
    int y = rc.top;
    if ((nFormat & DT_VCENTER) != 0) {
        // Integer halving: top 0, bottom 50, cell 20 gives y 15.
        y = rc.top + (rc.bottom - rc.top - cell) / 2;
    } else if ((nFormat & DT_BOTTOM) != 0) {
        y = rc.bottom - cell;
    }
    return LineCell(text, rc, nFormat, y);
}

RECT CDC::LineCell(const std::u16string& line, const RECT& rc, unsigned nFormat, int y) const
{
    const int cx = m_pFont->TextWidth(line);
    // Top 0..100 wide with a 40-pixel line gives x 30; a line wider than the rectangle gets x left
    // of it.
    const int x = (nFormat & DT_CENTER) != 0 ? rc.left + (rc.right - rc.left - cx) / 2 : rc.left;
    return RECT{x, y, x + cx, y + m_pFont->CellHeight()};
}

void CDC::DrawTextLine(const std::u16string& line, const RECT& cell, const RECT& rc, unsigned nFormat)
{
    const bool bClip = (nFormat & DT_NOCLIP) == 0;
    // The ink box is relative to the pen on the baseline, which sits one ascent below the cell's
    // top.
    RECT bounds = RectOffset(m_pFont->InkBox(line), cell.left, cell.top + m_pFont->Ascent());
    // In OPAQUE mode the whole cell is painted, so it belongs to the pixels touched.
    if (m_nBkMode == OPAQUE) bounds = RectUnion(bounds, cell);
    if (bClip) bounds = RectIntersection(bounds, rc);

    DrawnOp op = Op(DrawnOp::Kind::Text, cell, bounds);
    op.clr = m_clrText;
    op.text = line;
    op.font.key = m_pFont->Key();
    // An empty clip marks an unclipped line, and Replay reads it that way.
    op.clip = bClip ? rc : RECT{};
    op.nBkMode = m_nBkMode;
    // Zeroed outside OPAQUE mode, so lines that differ only in an unused background colour compare
    // equal.
    op.clrBk = m_nBkMode == OPAQUE ? m_clrBk : 0;
    // Only a record draws again and compares drawings: only it needs the font and glyphs.
    if (m_pRecord != nullptr) {
        op.font.pFont = HeldFont(*m_pFont);
        op.glyphs.glyphs = m_pFont->Glyphs(line);
    }
    if (!Note(std::move(op))) return;
    // The background goes down first, as OnTextLine expects the cell already filled.
    if (m_nBkMode == OPAQUE) {
        const RECT fill = bClip ? RectIntersection(cell, rc) : cell;
        if (!IsRectEmpty(fill)) OnFill(fill, m_clrBk);
    }
    OnTextLine(line, cell, bClip ? &rc : nullptr);
}

void CDC::DrawPicture(const CImage& picture, const RECT& dest)
{
    // A null picture gets empty bounds: it is noted but never drawn.
    DrawnOp op = Op(DrawnOp::Kind::Picture, dest, picture.IsNull() ? RECT{} : dest);
    if (m_pRecord != nullptr) op.picture.picture = picture;
    op.nStretchMode = m_nStretchMode;
    if (Note(std::move(op))) OnPicture(picture, dest);
}

void CDC::TransparentBlt(const Image32& picture, POINT at, COLORREF clrKey)
{
    const RECT area = RectOffset(picture.Rect(), at.x, at.y);
    DrawnOp op = Op(DrawnOp::Kind::Keyed, area, area);
    op.clr = clrKey;
    // The pixels are copied into a shared image, so the record keeps them however the caller's
    // image changes later.
    if (m_pRecord != nullptr) op.keyed.pPixels = std::make_shared<const Image32>(picture);
    if (Note(std::move(op))) OnTransparentBlt(picture, at, clrKey);
}
