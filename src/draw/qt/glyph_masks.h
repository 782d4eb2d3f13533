#pragma once
#include <QImage>
#include <QPoint>
#include <QRawFont>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// One glyph's coverage, filled from its outline with Qt's own antialiasing: 0 where the
// glyph leaves the pixel, 255 where it covers it whole.
struct GlyphMask {
    QImage coverage;  // Format_Alpha8; null for a glyph without ink (a space)
    QPoint offset;    // its top-left, from the glyph's origin
};

// The coverage of glyphs too large for Qt's own cache, kept so that a clock's digits are
// filled from their outlines once, not at every second. A glyph is kept with its origin on
// a pixel's corner only: at these sizes a glyph placed to the nearest pixel cannot be told
// from one placed exactly, and each place within a pixel would keep another mask. Bounded
// by the bytes of its masks: the least recently used go first. Locked, as pictures of the
// screen may be drawn away from the window's thread.
class GlyphMasks {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    static GlyphMasks& Instance();

    std::shared_ptr<const GlyphMask> Mask(const QRawFont& font, std::uint32_t glyph);

    std::size_t Bytes() const;

private:
    using Order = std::list<std::string>;
    struct Entry {
        std::shared_ptr<const GlyphMask> mask;
        Order::iterator used;
    };

    static std::size_t BytesOf(const GlyphMask& mask);

    mutable std::mutex m_mtx;
    std::unordered_map<std::string, Entry> m_masks;
    Order m_order;  // most recently used first
    std::size_t m_nBytes = 0;
};
