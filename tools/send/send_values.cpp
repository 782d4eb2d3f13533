/*
 * Checks and converts the text a user types: UTF-8 form, bounded whole numbers, board lists, and
 * the page language from the locale. ReadBoards is the longest path. ToAscii turns full-width
 * digits and punctuation into ASCII, Split cuts the text at commas, Trim strips each item, and
 * ReadBoardNumber reads each end of a range through ReadWholeNumber. No state is kept between
 * calls.
 */
#include "send_values.h"

#include <charconv>
#include <cstdlib>
#include <utility>
#include <vector>

#include "os/lang_index.h"

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int more = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall to the else branch and fail; the low bits of
        // an accepted lead byte start the code point.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence's last byte is at i + more, so a lead byte too near the end fails here.
        if (i + more >= text.size()) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // least[more] is the smallest code point that needs that many continuation bytes. E0 80 80
        // decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::optional<int> ReadWholeNumber(std::string_view text, int low, int high)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars takes no leading space or plus sign, and p != end rejects trailing text, so
    // "12a", " 12" and "+12" all fail.
    if (text.empty() || ec != std::errc() || p != end || v < low || v > high) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

namespace {

// Full-width forms an input method gives, and the ASCII the board reader expects.
constexpr std::pair<std::string_view, std::string_view> kFullWidth[] = {
    {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"}, {"４", "4"}, {"５", "5"}, {"６", "6"},
    {"７", "7"}, {"８", "8"}, {"９", "9"}, {"，", ","}, {"、", ","}, {"；", ","}, {";", ","},
    {"～", "~"}, {"－", "-"}, {"—", "-"}, {"–", "-"},
};

std::string ToAscii(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // The first matching entry wins; any other byte is copied unchanged, so "１－８" becomes
        // "1-8".
        for (const auto& [from, to] : kFullWidth) {
            if (text.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

std::optional<int> ReadBoardNumber(std::string_view text) { return ReadWholeNumber(Trim(text), 1, kMaxBoardNumber); }

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // Always yields at least one part: "1,,3" gives "1", "" and "3".
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

}  // namespace

std::optional<BoardList> ReadBoards(std::string_view text, std::string& error)
{
    const std::string ascii = ToAscii(text);
    BoardList boards;
    for (const std::string_view raw : Split(ascii, ',')) {
        const std::string_view item = Trim(raw);
        if (item.empty()) {
            continue;
        }
        // The first '-' or '~' splits a range, so "1-2-3" fails on "2-3", and "-5" fails on its
        // empty first part.
        const std::size_t dash = item.find_first_of("-~");
        const bool isRange = dash != std::string_view::npos;
        const auto first = ReadBoardNumber(item.substr(0, dash));
        const auto last = isRange ? ReadBoardNumber(item.substr(dash + 1)) : first;
        if (!first || !last) {
            error = "--boards takes board numbers from 1 to " + std::to_string(kMaxBoardNumber) +
                    " and ranges such as 9-12, separated by commas; \"" + std::string(item) + "\" is neither";
            return std::nullopt;
        }
        if (!boards.text.empty()) {
            boards.text += ",";
        }
        boards.text += std::to_string(*first);
        if (isRange) {
            boards.text += "~" + std::to_string(*last);
        }
        // A reversed range "12-9" gives "12~9" and count 4; a repeated board is counted each time.
        boards.count += std::abs(*last - *first) + 1;
    }
    // A blank list is accepted with count 0, but separators alone, such as ",,", are an error.
    if (boards.count == 0 && !Trim(ascii).empty()) {
        error = "--boards \"" + std::string(text) + "\" names no board";
        return std::nullopt;
    }
    return boards;
}

int LocaleLanguage()
{
    // The first variable that is set and not empty decides, even when a later one names Chinese.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string_view locale(value);
            // "zh_CN.UTF-8" and "zh" give 0; "zhx" and "C" give 1.
            const bool chinese = locale.starts_with("zh") && (locale.size() == 2 || std::string_view("_.@-").find(locale[2]) != std::string_view::npos);
            return chinese ? 0 : 1;
        }
    }
    // No locale in the environment, as on Windows: the system's own language.
    return WindowLangIndex();
}
