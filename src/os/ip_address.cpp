/*
 * Reads IPv4 and IPv6 literals into 16 network-order bytes, and CIDR blocks on top of them.
 * ParseIpAddress picks the family by whether a colon appears; ParseV6 reads hex groups left to
 * right and uses ParseDottedQuad for a trailing IPv4 part. It then widens any "::" by sliding the
 * groups after it to the end. ParseAddressBlock splits at the first slash and checks the prefix
 * against the family's width.
 */
#include "ip_address.h"

#include <algorithm>
#include <charconv>

namespace {

// Four decimal numbers of at most 255, without leading zeros: the only IPv4 form that
// inet_pton takes.
bool ParseDottedQuad(std::string_view text, unsigned char* out)
{
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return false;
            text.remove_prefix(1);
        }
        unsigned value = 0;
        const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto digits = static_cast<std::size_t>(end - text.data());
        // "01" and "0255" both fail, the first for its leading zero and the second for having four
        // digits.
        if (err != std::errc() || digits == 0 || digits > 3 || value > 255 || (digits > 1 && text.front() == '0')) {
            return false;
        }
        out[part] = static_cast<unsigned char>(value);
        text.remove_prefix(digits);
    }
    return text.empty();
}

bool ParseHexGroup(std::string_view group, unsigned& value)
{
    if (group.empty() || group.size() > 4) return false;
    const auto [end, err] = std::from_chars(group.data(), group.data() + group.size(), value, 16);
    return err == std::errc() && end == group.data() + group.size();
}

// Groups of one to four hex digits separated by ':', one "::" standing for at least one
// group of zeros, and optionally a dotted quad in place of the last two groups.
bool ParseV6(std::string_view text, std::array<unsigned char, 16>& bytes)
{
    std::size_t filled = 0;
    std::optional<std::size_t> gap;
    if (text.starts_with("::")) {
        gap = 0;
        text.remove_prefix(2);
    }
    while (!text.empty()) {
        const std::size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (group.find('.') != std::string_view::npos) {
            // The dotted quad must be the last group and must fit in the bytes still free.
            if (colon != std::string_view::npos || filled + 4 > bytes.size()) return false;
            if (!ParseDottedQuad(group, bytes.data() + filled)) return false;
            filled += 4;
            break;
        }
        unsigned value = 0;
        if (!ParseHexGroup(group, value) || filled + 2 > bytes.size()) return false;
        bytes[filled++] = static_cast<unsigned char>(value >> 8);
        bytes[filled++] = static_cast<unsigned char>(value & 0xFF);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
        // A second colon right after the separator marks "::"; its position is kept as a byte
        // count, and a second "::" fails.
        if (text.starts_with(":")) {
            if (gap) return false;
            gap = filled;
            text.remove_prefix(1);
        } else if (text.empty()) {
            // A single trailing colon, as in "1:", has no group after it and fails.
            return false;
        }
    }
    if (!gap) return filled == bytes.size();
    // "::" must stand for at least one zero group, so eight groups with a "::" fail.
    if (filled == bytes.size()) return false;
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(*gap);
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(filled);
    // For "2001:db8::1" the gap is at 4 and 6 bytes are filled; bytes 4..5 move to 14..15 and
    // bytes 4..13 become zero.
    std::move_backward(at, end, bytes.end());
    std::fill(at, bytes.end() - (end - at), 0);
    return true;
}

}  // namespace

std::optional<IpAddress> ParseIpAddress(std::string_view text)
{
    IpAddress address;
    address.bV6 = text.find(':') != std::string_view::npos;
    const bool bRead = address.bV6 ? ParseV6(text, address.bytes) : ParseDottedQuad(text, address.bytes.data());
    if (!bRead) return std::nullopt;
    return address;
}

std::optional<AddressBlock> ParseAddressBlock(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const std::optional<IpAddress> base = ParseIpAddress(text.substr(0, slash));
    if (!base) return std::nullopt;
    const unsigned width = base->bV6 ? 128 : 32;
    // With no slash the block is a single address, a prefix of 32 or 128.
    if (slash == std::string_view::npos) return AddressBlock{*base, width};
    const std::string_view digits = text.substr(slash + 1);
    unsigned prefix = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    if (digits.empty() || err != std::errc() || end != digits.data() + digits.size() || prefix > width) {
        return std::nullopt;
    }
    return AddressBlock{*base, prefix};
}
