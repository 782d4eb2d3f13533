/*
 * Reads a snapshot picture together with its ".ops" record and accepts them only when the record's
 * first line carries the picture's stamp. Each later record line becomes one ShownOp. The other
 * helpers work on the result: FindText looks up a text, RunningTextBounds collects the areas of
 * texts that change each second, and DifferencesOutside counts differing pixels outside given
 * areas.
 */
#include "shown_ops.h"

#include <sstream>

#include "child_process.h"
#include "core/picture_stamp.h"

namespace {

// The record's right and bottom edges are exclusive, while QRect's bottom-right corner is
// inclusive, hence the −1. For example, 500 300 960 500 becomes a rectangle of 460 by 200 from
// (500,300) to (959,499).
QRect RectFrom(std::istringstream& in)
{
    int l = 0, t = 0, r = 0, b = 0;
    in >> l >> t >> r >> b;
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

}  // namespace

std::vector<ShownOp> ParseOps(const std::string& text)
{
    std::vector<ShownOp> ops;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Picture ", 0) == 0) continue;
        std::istringstream in(line);
        ShownOp op;
        std::string bar;
        in >> op.kind;
        op.area = RectFrom(in);
        in >> bar;
        op.bounds = RectFrom(in);
        in >> bar >> op.colour;
        if (op.kind == "Text") {
            // The search starts at the colour, so the separators earlier on the line are skipped.
            // A text line without " | " gets empty text.
            const std::size_t at = line.find(" | ", line.find(op.colour));
            op.text = at == std::string::npos ? "" : line.substr(at + 3);
        }
        ops.push_back(op);
    }
    return ops;
}

// Returns the first matching text op. The pointer points into ops and is valid only while this
// Shown is unchanged.
const ShownOp* Shown::FindText(const std::string& needle) const
{
    for (const ShownOp& op : ops) {
        if (op.kind == "Text" && op.text.find(needle) != std::string::npos) return &op;
    }
    return nullptr;
}

std::optional<Shown> ReadShown(const std::string& snapshotPath)
{
    // The record is written before its picture, so reading it first and the picture second
    // finds them matching unless a new second came between the two reads.
    const std::string record = ReadFile(snapshotPath + ".ops");
    const std::string png = ReadFile(snapshotPath);
    const std::string stamp =
        PictureStamp(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    // An empty picture, or a record whose first line does not carry this picture's stamp, gives
    // nothing, so the caller can read again.
    if (png.empty() || record.rfind("Picture " + stamp + "\n", 0) != 0) return std::nullopt;
    Shown shown;
    shown.picture = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG")
                        .convertToFormat(QImage::Format_RGB32);
    if (shown.picture.isNull()) return std::nullopt;
    shown.ops = ParseOps(record);
    return shown;
}

std::vector<QRect> RunningTextBounds(const std::vector<ShownOp>& ops)
{
    std::vector<QRect> bounds;
    for (const ShownOp& op : ops) {
        // A colon is taken to mark a running time, such as the clock or the elapsed time.
        if (op.kind == "Text" && op.text.find(':') != std::string::npos) bounds.push_back(op.bounds);
    }
    return bounds;
}

// Counts pixels that lie outside every area and whose RGB differs, ignoring alpha. b must be at
// least as large as a.
int DifferencesOutside(const QImage& a, const QImage& b, const std::vector<QRect>& areas)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            bool bExcluded = false;
            for (const QRect& area : areas) bExcluded |= area.contains(x, y);
            if (!bExcluded && (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) ++n;
        }
    }
    return n;
}
