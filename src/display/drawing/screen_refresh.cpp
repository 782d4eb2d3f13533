/*
 * Records the screen into a drawing record on each tick, compares it with the record shown to find
 * the changed areas, and replays the kept record on paint; Paint draws nothing until a tick has
 * kept a measure.
 */
#include "screen_refresh.h"

#include "display/pages/colour_key.h"
#include "display/drawing/draw_screen.h"

ScreenRefresh::Measure ScreenRefresh::MeasureScreen(SIZE client, ScreenPageList& pages, const ScreenState& state,
                                                    DateTime now)
{
    CRecordDC dc;
    const bool bMayDrawKey = DrawScreen(dc, RECT{0, 0, client.cx, client.cy}, pages, state, now);
    return Measure{std::move(dc.Record()), client, bMayDrawKey};
}

std::vector<RECT> ScreenRefresh::Tick(SIZE client, ScreenPageList& pages, const ScreenState& state, DateTime now)
{
    if (client.cx <= 0 || client.cy <= 0) {
        // A zero-sized client forgets the picture shown, so the next real size repaints the whole
        // area.
        m_shown.reset();
        return {};
    }
    Measure measure = MeasureScreen(client, pages, state, now);
    const RECT whole{0, 0, client.cx, client.cy};
    // A new size, or a change in whether key pixels may appear, makes the old record useless for
    // comparison, so the whole area is invalidated.
    const bool bKnown = m_shown && m_shown->client.cx == client.cx && m_shown->client.cy == client.cy &&
                        m_shown->bMayDrawKey == measure.bMayDrawKey;
    std::vector<RECT> parts = bKnown ? ChangedAreas(m_shown->record, measure.record, whole) : std::vector<RECT>{whole};
    m_shown = std::move(measure);
    return parts;
}

void ScreenRefresh::Paint(CDC& dc, const std::vector<RECT>& parts) const
{
    if (!m_shown) return;
    const RECT whole{0, 0, m_shown->client.cx, m_shown->client.cy};
    for (const RECT& rc : parts) {
        const RECT part = RectIntersection(rc, whole);
        if (IsRectEmpty(part)) continue;
        if (!m_shown->bMayDrawKey) {
            dc.Replay(m_shown->record, part);
            continue;
        }
        // Each part is replayed into an image at its own origin, then copied without its
        // kTransparentKey pixels, which keep what the screen showed.
        Image32 picture(RectWidth(part), RectHeight(part));
        if (picture.IsNull()) continue;
        CreateImageDC(picture, POINT{part.left, part.top})->Replay(m_shown->record, part);
        dc.TransparentBlt(picture, POINT{part.left, part.top}, kTransparentKey);
    }
}
