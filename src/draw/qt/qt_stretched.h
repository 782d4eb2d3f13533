#pragma once
#include "draw/gdi_types.h"
#include "draw/image32.h"

// The whole picture stretched to the size with Qt: smoothed, or each pixel taken from the
// source pixel it falls on, as a stretch without halftoning does. For StretchedPicture.
Image32 StretchOnQt(const Image32& source, SIZE size, bool bSmooth);
