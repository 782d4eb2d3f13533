#pragma once
#include <optional>
#include <vector>

#include "display/pages/screen_state.h"
#include "os/date_time.h"
#include "draw/drawing_record.h"
#include "draw/gdi_dc.h"
#include "draw/gdi_types.h"

class ScreenPageList;

// How the window keeps its screen up to date. The platform keeps the window's picture
// between repaints, so a repaint need only draw where pixels change. Each tick draws the
// screen of now into a record (a display list, no pixels) and compares it with the record
// of the picture shown; the parts where an operation differs are all that is
// invalidated, and a repaint replays the record clipped to them. The record holds the
// fonts and pictures it drew with, so a repaint needs neither the page list nor its lock,
// and draws exactly what was measured. A screen that does not change costs a record per
// tick and nothing else. Owned and used by the window thread only.
class ScreenRefresh {
public:
    // Records the screen of now and returns the parts whose pixels change from the
    // picture shown (the whole client area when none is known, nothing when nothing
    // changes). The record becomes the picture shown: the caller invalidates the parts.
    // Takes the page list's lock as DrawScreen does and advances the page rotation.
    std::vector<RECT> Tick(SIZE client, ScreenPageList& pages, const ScreenState& state, DateTime now);

    // Draws the parts (a repaint's area) from the record of the last tick, each clipped;
    // where the screen may hold the key colour, each part is composed apart and copied by
    // the key, so key pixels leave what the screen showed. Nothing before the first tick.
    void Paint(CDC& dc, const std::vector<RECT>& parts) const;

    // The record of the picture shown, for tests and diagnostics; null before the first tick.
    const DrawingRecord* Shown() const { return m_shown ? &m_shown->record : nullptr; }

private:
    struct Measure {
        DrawingRecord record;
        SIZE client;
        bool bMayDrawKey = false;
    };

    static Measure MeasureScreen(SIZE client, ScreenPageList& pages, const ScreenState& state, DateTime now);

    std::optional<Measure> m_shown;
};
