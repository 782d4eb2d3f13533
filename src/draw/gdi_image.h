#pragma once
#include <cstdint>
#include <memory>

#include "draw/gdi_types.h"
#include "draw/image32.h"

class CDC;

// A picture decoded from received bytes, through the platform's decoders. Decoding runs
// under an allocation cap, so a picture that announces a huge size cannot exhaust
// memory, and a JPEG with far more scans than any encoder writes is refused before its
// decoding starts; such pictures, like undecodable ones, leave the image empty.
// A copy shares the decoded pixels, which never change once decoded: a drawing record
// keeps the pictures it drew this way, whatever becomes of the page that held them.
class CImage {
public:
    // Replaces the picture by the one decoded from the bytes; false when nothing was
    // decoded. A picture wider or taller than a non-empty `fitTo` is kept at most that
    // wide and tall, with uniform areas keeping their exact colour.
    bool Load(const std::uint8_t* data, int length, SIZE fitTo = {});
    void Destroy()
    {
        m_pImage.reset();
        m_nSerial = 0;
    }

    bool IsNull() const { return Pixels().IsNull(); }
    int GetWidth() const { return Pixels().Width(); }
    int GetHeight() const { return Pixels().Height(); }
    bool HasAlpha() const { return Pixels().HasAlpha(); }
    // Memory the decoded picture holds.
    std::int64_t SizeInBytes() const { return static_cast<std::int64_t>(Pixels().SizeInBytes()); }
    const Image32& Pixels() const;
    // Tells decoded pictures apart: a new one for every successful Load.
    std::uint64_t Serial() const { return m_nSerial; }

    // Stretches the whole picture onto the rectangle. Pictures with an alpha channel are
    // blended over what lies below, others are copied. Smoothing follows the context's
    // stretch mode.
    void Draw(CDC& dc, const RECT& dest) const;

private:
    std::shared_ptr<const Image32> m_pImage;
    std::uint64_t m_nSerial = 0;
};
