#pragma once
#include <list>
#include <memory>
#include <vector>

#include "display/drawing/font_desc.h"
#include "os/date_time.h"
#include "draw/gdi_font.h"

// Fonts by description, kept so that a steady screen creates no fonts. Holds at most
// 30 fonts after a request: at 31 entries the least recently used ones are dropped until
// 29 remain, then the request is served. Used by the window thread only; not locked.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for the description, shared by the cache: select it and select the previous
    // font back, never delete it. It stays valid until FreeEvicted is called, even when a
    // later GetFont evicts it, so a drawing never finds a font it selected gone; a drawing
    // record that drew with it holds it for as long as it is replayed.
    CFont* GetFont(const FontDesc& desc);
    // Lets go of the fonts evicted since the last call; for the end of a drawing, once no
    // context has any of them selected.
    void FreeEvicted() { m_evicted.clear(); }

    int Count() const { return static_cast<int>(m_entries.size()); }

    // The process-wide cache, made at first use.
    static FontCache& Instance();

private:
    struct Entry {
        FontDesc desc;
        std::shared_ptr<CFont> font;
        DateTime tLastUsed;
    };

    void EvictLeastRecentlyUsed();

    std::list<Entry> m_entries;
    std::vector<std::shared_ptr<CFont>> m_evicted;
};
