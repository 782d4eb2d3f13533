/*
 * Keeps a screen's picture in an Image32: Tick asks ScreenRefresh which parts changed at the
 * clock's now, and Paint replays the record onto that image through a device context.
 */
#include "refreshed_screen.h"

#include <memory>

#include "os/clock.h"
#include "draw/gdi_dc.h"
#include "screen_pixels.h"

RefreshedScreen::RefreshedScreen(SIZE client, COLORREF clrShown) : m_image(Canvas(client.cx, client.cy, clrShown)) {}

std::vector<RECT> RefreshedScreen::Tick(ScreenPageList& pages, const ScreenState& state)
{
    return m_refresh.Tick(Client(), pages, state, Clock::Now());
}

void RefreshedScreen::Paint(const std::vector<RECT>& parts)
{
    const std::unique_ptr<CDC> dc = CreateImageDC(m_image);
    m_refresh.Paint(*dc, parts);
}

void RefreshedScreen::PaintWhole()
{
    Paint({m_image.Rect()});
}
