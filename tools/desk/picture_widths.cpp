/*
 * Remembers the width each browser last asked for, forgetting entries older than kLooking and the
 * oldest one past kMostBrowsers, and returns the widest width still remembered, the new one
 * included.
 */
#include "picture_widths.h"

#include <algorithm>

int PictureWidths::Remember(const std::string& browser, int nWidth, Time now)
{
    std::erase_if(m_seen, [&](const Seen& seen) { return seen.browser == browser || now - seen.at > kLooking; });
    if (m_seen.size() >= kMostBrowsers) {
        m_seen.erase(std::min_element(m_seen.begin(), m_seen.end(),
                                      [](const Seen& a, const Seen& b) { return a.at < b.at; }));
    }
    m_seen.push_back({browser, nWidth, now});
    int nWidest = 0;
    for (const Seen& seen : m_seen) nWidest = std::max(nWidest, seen.nWidth);
    return nWidest;
}
