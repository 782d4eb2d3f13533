#include "glyph_masks.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

std::string KeyOf(const QRawFont& font, std::uint32_t glyph)
{
    // The face, its size and what was asked of it (a weight the face lacks is made bold
    // by Qt, which changes the outline), then the glyph.
    return font.familyName().toStdString() + '\n' + font.styleName().toStdString() + '\n' +
           std::to_string(font.pixelSize()) + ' ' + std::to_string(font.weight()) + ' ' +
           std::to_string(static_cast<int>(font.style())) + ' ' + std::to_string(glyph);
}

GlyphMask Fill(const QRawFont& font, std::uint32_t glyph)
{
    QPainterPath outline = font.pathForGlyph(glyph);
    // As Qt fills the glyphs it does not cache.
    outline.setFillRule(Qt::WindingFill);
    const QRectF reach = outline.boundingRect();
    GlyphMask mask;
    if (reach.isEmpty()) return mask;
    const int left = static_cast<int>(std::floor(reach.left())) - 1;
    const int top = static_cast<int>(std::floor(reach.top())) - 1;
    const int right = static_cast<int>(std::ceil(reach.right())) + 1;
    const int bottom = static_cast<int>(std::ceil(reach.bottom())) + 1;
    mask.offset = QPoint(left, top);
    mask.coverage = QImage(right - left, bottom - top, QImage::Format_Alpha8);
    mask.coverage.fill(0);
    QPainter painter(&mask.coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-left, -top);
    painter.fillPath(outline, Qt::black);
    return mask;
}

}  // namespace

GlyphMasks& GlyphMasks::Instance()
{
    static GlyphMasks masks;
    return masks;
}

std::size_t GlyphMasks::BytesOf(const GlyphMask& mask)
{
    return static_cast<std::size_t>(mask.coverage.sizeInBytes()) + 64;
}

std::size_t GlyphMasks::Bytes() const
{
    std::lock_guard lock(m_mtx);
    return m_nBytes;
}

std::shared_ptr<const GlyphMask> GlyphMasks::Mask(const QRawFont& font, std::uint32_t glyph)
{
    const std::string key = KeyOf(font, glyph);
    {
        std::lock_guard lock(m_mtx);
        const auto found = m_masks.find(key);
        if (found != m_masks.end()) {
            m_order.splice(m_order.begin(), m_order, found->second.used);
            return found->second.mask;
        }
    }
    // Filled outside the lock: a large glyph takes a while, and another may be drawn meanwhile.
    auto mask = std::make_shared<const GlyphMask>(Fill(font, glyph));
    const std::size_t nBytes = BytesOf(*mask);
    if (nBytes > kMaxBytes) return mask;
    std::lock_guard lock(m_mtx);
    if (m_masks.contains(key)) return mask;
    while (m_nBytes + nBytes > kMaxBytes && !m_order.empty()) {
        const auto oldest = m_masks.find(m_order.back());
        m_nBytes -= BytesOf(*oldest->second.mask);
        m_masks.erase(oldest);
        m_order.pop_back();
    }
    m_order.push_front(key);
    m_masks.emplace(key, Entry{mask, m_order.begin()});
    m_nBytes += nBytes;
    return mask;
}
