#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// The width each browser shows the rooms' pictures at. The desk takes one picture of a room
// for every browser, at the widest any browser that is looking wants: a phone does not make
// the laptop's pictures blurred, and a laptop closed a minute ago no longer counts.
class PictureWidths {
public:
    using Time = std::chrono::steady_clock::time_point;
    static constexpr auto kLooking = std::chrono::seconds(30);
    static constexpr std::size_t kMostBrowsers = 64;

    // The browser asked at `now` for pictures `nWidth` wide; the width to take them at.
    int Remember(const std::string& browser, int nWidth, Time now);

private:
    struct Seen {
        std::string browser;
        int nWidth = 0;
        Time at;
    };
    std::vector<Seen> m_seen;
};
