/*
 * Draws large antialiased text by writing straight into the painter's QImage. DrawLargeText
 * accepts only painter states in which an opaque source-over fill by coverage stands in for
 * drawText. It builds the allowed region from the painter and system clips and lays out the line.
 * For each glyph it fetches a cached mask from GlyphMasks and blends the mask into every allowed
 * rectangle through Lay.
 */
#include "large_text.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "draw/qt/glyph_masks.h"
#include "draw/qt/line_layout.h"

namespace {

bool IsDrawnOnAsPixels(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
}

bool Decorated(const QFont& font) { return font.underline() || font.strikeOut() || font.overline(); }

// Qt's own blend of a solid colour by coverage, so that a glyph drawn here and one Qt
// draws meet the same pixels.
std::uint32_t Interpolate255(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b)
{
    // Red and blue share one word and green and alpha another, so two multiplies blend all four
    // channels. Adding t>>8 and 0x80 per channel before the shift divides by 255 with rounding.
    // With x=255, a=128, y=0, b=127, t is 32640; adding 127 and 128 gives 32895, which shifts to
    // 128.
    std::uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

void LayPixel(std::uint32_t& pixel, std::uint32_t colour, std::uint32_t c)
{
    // Full coverage overwrites the pixel and none leaves it; partial coverage blends with weights
    // that sum to 255.
    if (c == 255) {
        pixel = colour;
    } else if (c != 0) {
        pixel = Interpolate255(colour, c, pixel, 255 - c);
    }
}

// The mask laid at `at` (the image's pixels) in the colour, only within `area`. Most of a
// large glyph's mask is all ink or none, so eight pixels at a time are skipped or filled.
void Lay(QImage& image, const GlyphMask& mask, QPoint at, std::uint32_t colour, const QRect& area)
{
    const QRect reach = QRect(at, mask.coverage.size()).intersected(area);
    if (reach.isEmpty()) return;
    const int width = reach.width();
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
        // The painter paints on these very pixels; bits() would detach a shared image
        // from the buffer the painter holds.
        auto* line = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constScanLine(y))) + reach.left();
        const uchar* cover = mask.coverage.constScanLine(y - at.y()) + (reach.left() - at.x());
        int x = 0;
        // Eight coverage bytes are read as one word: all zero means no ink and all ones means full
        // ink, so only mixed groups go pixel by pixel.
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, cover + x, sizeof eight);
            if (eight == 0) continue;
            if (eight == ~std::uint64_t{0}) {
                std::fill_n(line + x, 8, colour);
                continue;
            }
            for (int i = x; i < x + 8; ++i) LayPixel(line[i], colour, cover[i]);
        }
        // The last width % 8 pixels are laid one at a time.
        for (; x < width; ++x) LayPixel(line[x], colour, cover[x]);
    }
}

}  // namespace

bool DrawLargeText(QPainter& painter, const QFont& font, QPointF baseline, const QString& text, QColor colour)
{
    QPaintEngine* engine = painter.paintEngine();
    // Only a QImage device can be written directly; anything else returns false, so the caller
    // falls back to drawText.
    if (engine == nullptr || engine->paintDevice() == nullptr || engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    auto& image = *static_cast<QImage*>(engine->paintDevice());
    const QTransform& move = painter.deviceTransform();
    // Whole-pixel moves keep the masks on the pixel grid. Fonts at or below kLargeGlyphPixels are
    // left to Qt's own glyph cache. The remaining tests exclude states that Lay's opaque fill does
    // not reproduce.
    if (!IsDrawnOnAsPixels(image) || move.type() > QTransform::TxTranslate || move.dx() != std::round(move.dx()) ||
        move.dy() != std::round(move.dy()) || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || colour.alpha() != 255 || Decorated(font) ||
        font.pixelSize() <= kLargeGlyphPixels || (font.styleStrategy() & QFont::NoAntialias) != 0) {
        return false;
    }
    const QPoint shift(static_cast<int>(move.dx()), static_cast<int>(move.dy()));

    // The painter's clip is in logical coordinates, so it is moved by the device translation to
    // meet the image's pixels.
    QRegion allowed(image.rect());
    if (painter.hasClipping()) allowed &= painter.clipRegion().translated(shift);
    if (!engine->systemClip().isEmpty()) allowed &= engine->systemClip();
    // When everything is clipped away, nothing is drawn, yet the text still counts as handled.
    if (allowed.isEmpty()) return true;

    const LaidOutLine line = LayOutLine(text, font);
    const std::uint32_t pixel = colour.rgba();
    // Run positions are relative to the line's top left, so the origin is raised from the baseline
    // by the layout's ascent.
    const QPointF origin = baseline + QPointF(shift) - QPointF(0, line.ascent);
    for (const QGlyphRun& run : line.runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            const QPointF at = origin + places[i];
            // Rounded to a whole pixel, so one cached mask serves every placement of the glyph.
            const QPoint whole(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
            const auto mask = GlyphMasks::Instance().Mask(raw, glyphs[i]);
            if (mask->coverage.isNull()) continue;
            for (const QRect& area : allowed) Lay(image, *mask, whole + mask->offset, pixel, area);
        }
    }
    return true;
}
