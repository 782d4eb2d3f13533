#pragma once

// Keeps the screen from blanking for as long as it lives, and lets it blank again when it
// goes; nothing else of the desktop's settings changes. The core holds one, on the window
// thread, exactly while full screen keeps the screen awake; each shell makes its own with
// its system's calls (CDisplayCore::KeepScreenAwake, app/<platform>/screen_awake.*).
class ScreenAwake {
public:
    virtual ~ScreenAwake() = default;
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

protected:
    ScreenAwake() = default;
};
