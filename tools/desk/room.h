#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "refusal.h"

// A playing room as the director names it, and where its display listens.
inline constexpr int kDisplayPort = 9977;
// A name fits on a card and in one line of desk.conf, counted in characters as the director
// sees them (a Chinese name of 22 is as short as a Latin one); an address is at most a DNS name.
inline constexpr std::size_t kMaxRoomName = 64;
inline constexpr std::size_t kMaxHostName = 253;
// The desk asks every room every two seconds; more rooms than this would not be seen at
// a glance, and would keep the four requests in flight from coming round in time.
inline constexpr std::size_t kMaxRooms = 64;

struct RoomAddress {
    std::string host;  // an IPv6 address without its brackets
    int port = kDisplayPort;
    bool operator==(const RoomAddress&) const = default;
};

struct Room {
    std::string name;
    RoomAddress address;
};

// HOST, or HOST:PORT when the port is not the display's own; an IPv6 address in brackets
// when a port follows it ("[::1]:9978"), so that the text reads back the same.
std::string AddressText(const RoomAddress& address);

// One address of a display, whatever the letters' case: "Hall.local" is "hall.local".
bool SameAddress(const RoomAddress& a, const RoomAddress& b);

// "HOST[:PORT]", "[IPV6]" or "[IPV6]:PORT", or a bare IPv6 address, which is taken whole as
// the host (its last group cannot be told from a port). Read strictly: a port outside
// 1-65535 or not all digits is refused, and so is a host of digits and dots that is not
// an IPv4 address ("192.168.1.300"), which no name lookup should be asked about. The host
// is not looked up here.
std::optional<RoomAddress> ParseAddress(std::string_view text, Refused& refused);

// A name the page, desk.conf and the summary line can carry: not empty, one line, no '='
// (which ends a name in desk.conf), not starting with a comment mark, at most kMaxRoomName
// characters. Spaces around it are not part of it.
bool CheckRoomName(std::string_view name, Refused& refused);

// Spaces and tabs off both ends.
std::string_view Trimmed(std::string_view text);
