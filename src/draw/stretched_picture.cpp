/*
 * Keeps one stretched picture process-wide, keyed by the picture's serial, the size and smoothing,
 * behind one mutex, so repeated requests share the same pixels.
 */
#include "stretched_picture.h"

#include <cstdint>
#include <mutex>

namespace {

struct Kept {
    std::uint64_t serial = 0;
    SIZE size{};
    bool bSmooth = false;
    std::shared_ptr<const Image32> pPixels;
};

std::mutex g_mtxKept;
Kept g_kept;

}  // namespace

std::shared_ptr<const Image32> StretchedPicture(const CImage& picture, SIZE size, bool bSmooth, StretchWhole stretch)
{
    const std::lock_guard<std::mutex> lock(g_mtxKept);
    if (g_kept.serial != picture.Serial() || g_kept.size.cx != size.cx || g_kept.size.cy != size.cy ||
        g_kept.bSmooth != bSmooth) {
        // Emptied before stretching so the cache's share of the old pixels goes first; a failed
        // stretch leaves the cache empty.
        g_kept = Kept{};
        Image32 stretched = stretch(picture.Pixels(), size, bSmooth);
        if (stretched.IsNull()) return nullptr;
        g_kept = Kept{picture.Serial(), size, bSmooth, std::make_shared<const Image32>(std::move(stretched))};
    }
    return g_kept.pPixels;
}
