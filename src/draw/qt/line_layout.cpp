/*
 * Lays text out as one line at the origin and returns its glyph runs and ascent; the result is
 * empty when QTextLayout creates no line.
 */
#include "line_layout.h"

#include <QTextLayout>

LaidOutLine LayOutLine(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return LaidOutLine{layout.glyphRuns(), line.ascent()};
}
