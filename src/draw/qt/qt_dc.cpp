/*
 * Carries out the drawing context's operations with a QPainter. A QtDC owns a painter on an
 * Image32 (wrapped in place as a QImage) or on a QImage, or it borrows a painter; the origin is
 * translated to the image's top left. Opaque pictures replace what lies below and pictures with
 * alpha blend over it. Picture and blit drawing restore the composition mode they change, and a
 * text line's extra clip lasts only for that line.
 */
#include "qt_dc.h"

#include <QPainterPath>
#include <QRegion>

#include "draw/gdi_font.h"
#include "draw/gdi_image.h"
#include "draw/gdi_region.h"
#include "draw/stretched_picture.h"
#include "draw/qt/large_text.h"
#include "draw/qt/qt_font.h"
#include "draw/qt/qt_stretched.h"
#include "draw/qt/qt_text.h"

namespace {

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }
QColor ToQColor(COLORREF clr) { return QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)); }

QPainterPath RoundRectPath(const RECT& rc, int nCornerWidth, int nCornerHeight)
{
    QPainterPath path;
    if (IsRectEmpty(rc)) return path;
    const QRectF area(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // Corner sizes here are full widths and heights while Qt takes radii, hence the halving: 10x6
    // corners become radii 5 and 3. A zero in either direction gives square corners.
    const qreal rx = std::max(0, nCornerWidth) / 2.0;
    const qreal ry = std::max(0, nCornerHeight) / 2.0;
    if (rx > 0 && ry > 0) {
        path.addRoundedRect(area, rx, ry);
    } else {
        path.addRect(area);
    }
    return path;
}

// Regions are rounded rectangles described by their bounds and corner size.
QPainterPath PathOf(const CRgn& rgn) { return RoundRectPath(rgn.Bounds(), rgn.CornerWidth(), rgn.CornerHeight()); }

// The picture with the key colour made transparent, to be drawn over what is there.
QImage Keyed(const Image32& picture, COLORREF clrKey)
{
    QImage part(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t key = PixelRgb(clrKey);
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* from = picture.Line(y);
        auto* to = reinterpret_cast<std::uint32_t*>(part.scanLine(y));
        // Pixels matching the key in RGB become fully transparent; the others are made opaque by
        // setting alpha to 0xFF, which needs no premultiplication.
        for (int x = 0; x < picture.Width(); ++x) to[x] = (from[x] & kPixelRgb) == key ? 0u : from[x] | 0xFF000000u;
    }
    return part;
}

}  // namespace

QImage SharedQImage(const Image32& image)
{
    // Wraps the pixels without copying, so the Image32 must outlive the QImage and every use of
    // it. The stride is width*4 because lines carry no padding.
    return QImage(reinterpret_cast<const uchar*>(image.Bits()), image.Width(), image.Height(),
                  image.Width() * 4, image.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QtDC::QtDC(Image32& target, POINT origin)
    : m_image(std::in_place, reinterpret_cast<uchar*>(target.Bits()), target.Width(), target.Height(),
              target.Width() * 4, target.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
      m_ownPainter(std::in_place, &*m_image),
      m_painter(*m_ownPainter)
{
    // Translating by minus the origin maps the origin's logical point to pixel (0,0).
    m_painter.translate(-origin.x, -origin.y);
}

QtDC::QtDC(QImage& target, POINT origin) : m_ownPainter(std::in_place, &target), m_painter(*m_ownPainter)
{
    m_painter.translate(-origin.x, -origin.y);
}

QtDC::QtDC(QPainter& painter) : m_painter(painter) {}

void QtDC::OnFill(const RECT& rc, COLORREF clr)
{
    m_painter.fillRect(ToQRect(rc), ToQColor(clr));
}

void QtDC::OnBlend(const RECT& rc, std::uint32_t argb)
{
    m_painter.fillRect(ToQRect(rc), QColor::fromRgba(argb));
}

void QtDC::OnRegion(const CRgn& rgn, COLORREF clr, int nFrameWidth, int nFrameHeight)
{
    QPainterPath area = PathOf(rgn);
    // With a frame, the shrunk inner shape is added and odd-even filling leaves it hollow, so only
    // the ring is painted.
    if (nFrameWidth > 0 || nFrameHeight > 0) {
        area.addPath(PathOf(rgn.Shrunk(nFrameWidth, nFrameHeight)));
        area.setFillRule(Qt::OddEvenFill);
    }
    m_painter.fillPath(area, ToQColor(clr));
}

void QtDC::OnTextLine(const std::u16string& line, const RECT& cell, const RECT* pClip)
{
    const CFont& font = *GetCurrentFont();
    // save/restore keeps the extra clip to this line only.
    if (pClip != nullptr) {
        m_painter.save();
        m_painter.setClipRect(ToQRect(*pClip), Qt::IntersectClip);
    }
    const QPointF baseline(cell.left, cell.top + font.Ascent());
    const QColor colour = ToQColor(GetTextColor());
    // The fast path is tried first; it returns false without drawing whenever it cannot stand in,
    // and drawText then follows.
    if (!DrawLargeText(m_painter, font.NativeFont().font, baseline, ToQString(line), colour)) {
        m_painter.setFont(font.NativeFont().font);
        m_painter.setPen(colour);
        m_painter.drawText(baseline, ToQString(line));
    }
    if (pClip != nullptr) m_painter.restore();
}

void QtDC::OnPicture(const CImage& picture, const RECT& dest)
{
    const QSize size(dest.right - dest.left, dest.bottom - dest.top);
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    m_painter.setCompositionMode(picture.HasAlpha() ? QPainter::CompositionMode_SourceOver
                                                    : QPainter::CompositionMode_Source);
    // At the exact size the pixels are drawn in place. Otherwise StretchedPicture produces the
    // scaled copy, smoothing only in HALFTONE mode, and a null result draws nothing.
    if (size == QSize(picture.GetWidth(), picture.GetHeight())) {
        m_painter.drawImage(dest.left, dest.top, SharedQImage(picture.Pixels()));
    } else {
        const std::shared_ptr<const Image32> stretched =
            StretchedPicture(picture, SIZE{size.width(), size.height()}, GetStretchBltMode() == HALFTONE, StretchOnQt);
        if (stretched) m_painter.drawImage(dest.left, dest.top, SharedQImage(*stretched));
    }
    m_painter.setCompositionMode(mode);
}

void QtDC::OnTransparentBlt(const Image32& picture, POINT at, COLORREF clrKey)
{
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    // Keying costs a converted copy, so it is made only when the key colour actually occurs;
    // otherwise the picture is copied straight over.
    if (picture.HoldsColour(clrKey)) {
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.drawImage(at.x, at.y, Keyed(picture, clrKey));
    } else {
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.drawImage(at.x, at.y, SharedQImage(picture));
    }
    m_painter.setCompositionMode(mode);
}

void QtDC::OnClip(const std::vector<RECT>* pRects)
{
    // A null list removes clipping, a single rectangle uses setClipRect, and several rectangles
    // are united into one region.
    if (pRects == nullptr) {
        m_painter.setClipping(false);
        return;
    }
    if (pRects->size() == 1) {
        m_painter.setClipRect(ToQRect(pRects->front()));
        return;
    }
    QRegion region;
    for (const RECT& rc : *pRects) region += ToQRect(rc);
    m_painter.setClipRegion(region);
}

std::unique_ptr<CDC> CreateImageDC(Image32& target, POINT origin)
{
    return std::make_unique<QtDC>(target, origin);
}
