/*
 * Stores a font's measures by text under one mutex; each Keep sets one measure of an entry,
 * leaving the others as they were.
 */
#include "text_memo.h"

TextMemo::Measured TextMemo::Find(const std::u16string& text) const
{
    const std::lock_guard lock(m_mtx);
    const auto it = m_texts.find(text);
    return it != m_texts.end() ? it->second : Measured{};
}

TextMemo::Measured& TextMemo::Slot(const std::u16string& text)
{
    // A new text arriving at 64 entries empties the map first; a text already kept is updated in
    // place.
    if (m_texts.size() >= kMaxTexts && m_texts.find(text) == m_texts.end()) m_texts.clear();
    return m_texts[text];
}

void TextMemo::KeepWidth(const std::u16string& text, int width)
{
    const std::lock_guard lock(m_mtx);
    Slot(text).width = width;
}

void TextMemo::KeepInk(const std::u16string& text, const RECT& ink)
{
    const std::lock_guard lock(m_mtx);
    Slot(text).ink = ink;
}

void TextMemo::KeepGlyphs(const std::u16string& text, const PlacedGlyphs& glyphs)
{
    const std::lock_guard lock(m_mtx);
    Slot(text).glyphs = glyphs;
}
