#include <utility>

#include "draw/drawing_record.h"
#include "draw/gdi_dc.h"
#include "draw/gdi_font.h"
#include "draw/gdi_region.h"
#include "draw/gdi_saved_state.h"

namespace {

CRgn RegionOf(const DrawnOp& op)
{
    CRgn rgn;
    rgn.CreateRoundRectRgn(op.area.left, op.area.top, op.area.right, op.area.bottom, op.nCornerWidth,
                           op.nCornerHeight);
    return rgn;
}

}  // namespace

void CDC::Replay(const DrawingRecord& record, const RECT& part)
{
    const SavedTextState text(*this);
    const ScopedStretchMode stretch(*this, GetStretchBltMode());
    // The calls are those a fresh drawing clipped to the part makes: each operation that
    // reaches the part, with the arguments and state it was recorded with; and a record
    // attached here notes every operation, as it would for that drawing.
    SetClipRects({part});
    for (const DrawnOp& op : record.Ops()) {
        const RECT reach = RectIntersection(op.bounds, part);
        if (m_pRecord != nullptr) {
            DrawnOp noted = op;
            noted.bounds = IsRectEmpty(reach) ? RECT{} : reach;
            m_pRecord->Add(std::move(noted));
        }
        if (IsRectEmpty(reach)) continue;
        switch (op.kind) {
        case DrawnOp::Kind::Fill:
            OnFill(op.area, op.clr);
            break;
        case DrawnOp::Kind::Blend:
            OnBlend(op.area, op.nArgb);
            break;
        case DrawnOp::Kind::Region:
            OnRegion(RegionOf(op), op.clr, op.nFrameWidth, op.nFrameHeight);
            break;
        case DrawnOp::Kind::Text: {
            if (!op.font.pFont) break;
            const bool bClip = !IsRectEmpty(op.clip);
            if (op.nBkMode == OPAQUE) {
                const RECT fill = bClip ? RectIntersection(op.area, op.clip) : op.area;
                if (!IsRectEmpty(fill)) OnFill(fill, op.clrBk);
            }
            // Drawing reads the font, never changes it.
            SelectObject(const_cast<CFont*>(op.font.pFont.get()));
            SetTextColor(op.clr);
            OnTextLine(op.text, op.area, bClip ? &op.clip : nullptr);
            break;
        }
        case DrawnOp::Kind::Picture:
            SetStretchBltMode(op.nStretchMode);
            OnPicture(op.picture.picture, op.area);
            break;
        case DrawnOp::Kind::Keyed:
            if (op.keyed.pPixels) OnTransparentBlt(*op.keyed.pPixels, POINT{op.area.left, op.area.top}, op.clr);
            break;
        }
    }
    ClearClip();
}
