#pragma once
#include <QImage>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

// One drawing operation of what the display shows, as its snapshot's .ops file says
// (PAVLUNE_SNAPSHOT_OPS=1): what a test reads where glyph pixels cannot be predicted.
struct ShownOp {
    std::string kind;
    QRect area;
    QRect bounds;
    std::string colour;  // #RRGGBB
    std::string text;
};

std::vector<ShownOp> ParseOps(const std::string& text);

// A snapshot and the operations that drew that very picture.
struct Shown {
    QImage picture;  // RGB32
    std::vector<ShownOp> ops;

    // The first text line that holds the needle; null when none does.
    const ShownOp* FindText(const std::string& needle) const;
};

// The snapshot at the path with its record, when the record names that picture; nullopt
// before the first, or while one of the two is being replaced by the next second's.
std::optional<Shown> ReadShown(const std::string& snapshotPath);

// The pixel bounds of the texts that run with the clock (those with a colon: the clock,
// the time bar's elapsed time), which may be a second apart between two pictures.
std::vector<QRect> RunningTextBounds(const std::vector<ShownOp>& ops);

// Pixels that differ between two pictures of one size, outside the areas given.
int DifferencesOutside(const QImage& a, const QImage& b, const std::vector<QRect>& areas);
