#pragma once
#include <memory>

#include "draw/gdi_image.h"
#include "draw/gdi_types.h"
#include "draw/image32.h"

// The platform's stretch of a whole picture to a size, smoothed or not: a null image when
// it cannot be made.
using StretchWhole = Image32 (*)(const Image32& source, SIZE size, bool bSmooth);

// The picture stretched whole to the size, made by `stretch` and kept: the latest one,
// process-wide, so a steady screen stretches its picture once and a repaint of a part
// copies from the whole (a stretch clipped to a part need not give the whole one's
// pixels). The one kept goes before a new one is made, so two screens' worth are never
// held by the cache at once. Null when the stretch gives nothing. Any thread.
std::shared_ptr<const Image32> StretchedPicture(const CImage& picture, SIZE size, bool bSmooth, StretchWhole stretch);
