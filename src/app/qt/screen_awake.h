#pragma once
#include <memory>

#include "core/screen_awake.h"

// The screen kept awake with this system's calls.
std::unique_ptr<ScreenAwake> MakeScreenAwake();
