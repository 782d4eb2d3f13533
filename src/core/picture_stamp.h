#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// The name a snapshot's drawing record gives the PNG it belongs to. Two files cannot be
// replaced at once, so a reader that finds another picture beside the record reads again.
// 64-bit FNV-1a: enough to tell one second's picture from the next.
inline std::string PictureStamp(std::span<const std::uint8_t> png)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : png) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
