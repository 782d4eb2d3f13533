/*
 * Stretches a whole Image32 to a given size, either by nearest-pixel sampling straight on the scan
 * lines or by Qt's smooth scaling of a QImage view of the source. The result keeps the source's
 * alpha flag, and a null source or a size giving a null image yields a null image.
 */
#include "qt_stretched.h"

#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/qt/qt_dc.h"

namespace {

void NearestStretched(const Image32& source, Image32& out)
{
    std::vector<int> columns(static_cast<std::size_t>(out.Width()));
    for (int x = 0; x < out.Width(); ++x) {
        // Rounds down, with the product taken in 64 bits so it cannot overflow: 3 columns
        // stretched to 6 map to 0,0,1,1,2,2.
        columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<qint64>(x) * source.Width() / out.Width());
    }
    for (int y = 0; y < out.Height(); ++y) {
        const std::uint32_t* from = source.Line(static_cast<int>(static_cast<qint64>(y) * source.Height() / out.Height()));
        std::uint32_t* to = out.Line(y);
        for (int x = 0; x < out.Width(); ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
}

void SmoothStretched(const Image32& source, Image32& out)
{
    const QImage view = SharedQImage(source);
    const QImage scaled = view.scaled(out.Width(), out.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(view.format());
    for (int y = 0; y < out.Height(); ++y) {
        std::memcpy(out.Line(y), scaled.constScanLine(y), static_cast<std::size_t>(out.Width()) * 4);
    }
}

}  // namespace

Image32 StretchOnQt(const Image32& source, SIZE size, bool bSmooth)
{
    Image32 out(size.cx, size.cy, source.HasAlpha());
    if (out.IsNull() || source.IsNull()) return Image32();
    if (bSmooth) {
        SmoothStretched(source, out);
    } else {
        NearestStretched(source, out);
    }
    return out;
}
