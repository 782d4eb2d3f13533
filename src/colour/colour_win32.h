#pragma once

// GDI's COLORREF, RGB and Get?Value come with windows.h.
#include <windows.h>
