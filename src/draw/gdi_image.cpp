/*
 * Decodes received bytes into a picture whose pixels are shared and never change, refusing costly
 * JPEGs before decoding; each success gets a new serial.
 */
#include "gdi_image.h"

#include <atomic>

#include "draw/gdi_dc.h"
#include "draw/jpeg_scans.h"
#include "draw/picture_codec.h"

namespace {

std::atomic<std::uint64_t> g_nNextSerial{1};

}  // namespace

bool CImage::Load(const std::uint8_t* data, int length, SIZE fitTo)
{
    // Emptied first, so every false return leaves the image empty with serial 0.
    Destroy();
    if (data == nullptr || length <= 0) return false;
    if (IsCostlyJpeg(data, static_cast<std::size_t>(length))) return false;
    std::optional<Image32> decoded = DecodePicture({data, static_cast<std::size_t>(length)}, fitTo);
    if (!decoded || decoded->IsNull()) return false;
    m_pImage = std::make_shared<const Image32>(std::move(*decoded));
    // Atomic, so threads loading at once still get distinct serials.
    m_nSerial = g_nNextSerial.fetch_add(1);
    return true;
}

const Image32& CImage::Pixels() const
{
    static const Image32 none;
    return m_pImage ? *m_pImage : none;
}

void CImage::Draw(CDC& dc, const RECT& dest) const
{
    dc.DrawPicture(*this, dest);
}
