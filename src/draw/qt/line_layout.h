#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

// One line of text laid out as QPainter lays out a line it draws: the same shaping, the
// same pens. Pens are relative to the line's top left; its baseline is `ascent` below.
// No runs for a line Qt cannot lay out.
struct LaidOutLine {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

LaidOutLine LayOutLine(const QString& text, const QFont& font);
