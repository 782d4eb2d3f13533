/*
 * Reads and writes room display addresses and checks room names, reporting each refusal through
 * the Refused the caller passes in. ParseAddress trims the text and tells three forms apart: a
 * bracketed IPv6 address with an optional port, a bare IPv6 address, and HOST[:PORT]. It hands
 * ports to ReadPort and IPv6 hosts to Ipv6Address. AddressText writes an address in a form
 * ParseAddress reads back. CheckRoomName tests its rules in a fixed order, so the refusal is the
 * first rule the name breaks.
 */
#include "room.h"

#include <algorithm>

#include "os/ip_address.h"
#include "text/wide_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Characters as the director counts them: every UTF-8 byte but the ones that go on one.
std::size_t CharacterCount(std::string_view text)
{
    // A byte of the form 10xxxxxx continues a character, so "大厅" is 6 bytes and 2 characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<RoomAddress> Refuse(Refused& refused, Refusal why, std::string_view subject = {})
{
    // Clears any earlier cause and gives back nullopt, so callers can write `return Refuse(...)`.
    refused = {why, std::string(subject), {}};
    return std::nullopt;
}

// "70000" of "host:70000"; nothing but the port's digits are taken.
bool ReadPort(std::string_view port, int& n, Refused& refused)
{
    // Five digits at most keeps stoi inside int. "70000" passes the digit test and fails the range
    // check. "" or "80a" give n = 0 and are refused. The subject is cut to 16 bytes, so a long
    // junk port cannot fill the message.
    const bool digits = !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), IsDigit);
    n = digits ? std::stoi(std::string(port)) : 0;
    if (n < 1 || n > 65535) {
        Refuse(refused, Refusal::BadPort, port.substr(0, 16));
        return false;
    }
    return true;
}

std::optional<RoomAddress> Ipv6Address(std::string_view host, std::string_view port, Refused& refused)
{
    RoomAddress address;
    // The port is read before the host, so a bad port is the reason reported. An empty port keeps
    // kDisplayPort.
    if (!port.empty() && !ReadPort(port, address.port, refused)) return std::nullopt;
    if (host.size() > kMaxHostName) return Refuse(refused, Refusal::HostTooLong);
    if (!ParseIpAddress(host) || !ParseIpAddress(host)->bV6) return Refuse(refused, Refusal::NotAnIpv6Address, host);
    address.host = std::string(host);
    return address;
}

}  // namespace

std::string AddressText(const RoomAddress& address)
{
    // Any colon marks an IPv6 host, because ParseAddress lets no colon into a named or IPv4 host.
    const bool v6 = address.host.find(':') != std::string::npos;
    // On the display's own port an IPv6 host is written bare ("::1"). ParseAddress takes that
    // whole, since it has more than one colon.
    if (address.port == kDisplayPort) return address.host;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool SameAddress(const RoomAddress& a, const RoomAddress& b)
{
    // The size check comes first, so std::equal never reads past the end of b.
    if (a.port != b.port || a.host.size() != b.host.size()) return false;
    return std::equal(a.host.begin(), a.host.end(), b.host.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // All blanks, or nothing, gives an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<RoomAddress> ParseAddress(std::string_view text, Refused& refused)
{
    text = Trimmed(text);
    if (text.starts_with("[")) {
        const auto close = text.find(']');
        if (close == std::string_view::npos) {
            return Refuse(refused, Refusal::NotAnIpv6Address, text.substr(1, kMaxHostName));
        }
        const std::string_view rest = text.substr(close + 1);
        // Anything after the ']' other than ":PORT" is refused, as in "[::1]x".
        if (!rest.empty() && !rest.starts_with(":")) return Refuse(refused, Refusal::NotAHostName);
        return Ipv6Address(text.substr(1, close - 1), rest.empty() ? rest : rest.substr(1), refused);
    }
    // Two or more colons and no brackets: the whole text is the host, and the port stays
    // kDisplayPort.
    if (std::count(text.begin(), text.end(), ':') > 1) return Ipv6Address(text, {}, refused);
    RoomAddress address;
    const auto colon = text.rfind(':');
    const std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
    // "hall.local:9978" gives host "hall.local" and port 9978. For ":9978" the port is read and
    // then NoHost is reported.
    if (colon != std::string_view::npos && !ReadPort(text.substr(colon + 1), address.port, refused)) return std::nullopt;
    if (host.empty()) return Refuse(refused, Refusal::NoHost);
    if (host.size() > kMaxHostName) return Refuse(refused, Refusal::HostTooLong);
    const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '-' || c == '_';
    });
    if (!plain) return Refuse(refused, Refusal::NotAHostName);
    // No top-level domain is all digits, so such a host can only have been meant as IPv4.
    const bool numeric = std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; });
    if (numeric && !ParseIpAddress(host)) return Refuse(refused, Refusal::NotAnAddress, host);
    address.host = std::string(host);
    return address;
}

bool CheckRoomName(std::string_view name, Refused& refused)
{
    name = Trimmed(name);
    const auto refuse = [&](Refusal why) {
        refused = {why, {}, {}};
        return false;
    };
    if (name.empty()) return refuse(Refusal::NoName);
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return refuse(Refusal::NameNotOneLine);
    }
    // The name is not empty here, so an empty conversion can only mean bytes that are not UTF-8.
    // This is checked before counting, because CharacterCount assumes UTF-8.
    if (Utf8ToWide(std::string(name)).empty()) return refuse(Refusal::NameNotUtf8);
    if (CharacterCount(name) > kMaxRoomName) return refuse(Refusal::NameTooLong);
    if (name.find('=') != std::string_view::npos) return refuse(Refusal::NameHoldsEquals);
    // The name was trimmed and checked for emptiness above, so front() has a character to read.
    if (name.front() == '#' || name.front() == ';' || name.front() == '[') return refuse(Refusal::NameStartsWithMark);
    return true;
}
