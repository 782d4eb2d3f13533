#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

// Qt caches glyphs up to kLargeGlyphPixels and fills larger ones from their outlines
// at every call: most of what a running clock on a large screen cost. Text of such a font
// is laid out as Qt lays it, and each glyph's coverage comes from GlyphMasks, laid on the
// painter's image in the colour within the painter's clips.
//
// Returns false, having drawn nothing, where this cannot stand in for QPainter::drawText:
// a smaller font, another kind of device, a transform beyond a move, another composition
// or opacity, or a decorated font.
inline constexpr int kLargeGlyphPixels = 64;

bool DrawLargeText(QPainter& painter, const QFont& font, QPointF baseline, const QString& text, QColor colour);
