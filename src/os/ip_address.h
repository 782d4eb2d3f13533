#pragma once
#include <array>
#include <optional>
#include <string_view>

// An IPv4 or IPv6 address as a plain value, bytes in network order; an IPv4 address fills
// the first four and leaves the rest zero.
struct IpAddress {
    bool bV6 = false;
    std::array<unsigned char, 16> bytes{};
    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// The literal forms alone, read the same on every platform: IPv4 as the dotted quad of
// four decimal numbers of at most 255 without leading zeros (not the short, octal or
// hexadecimal forms some system parsers take, nor a ":port"), IPv6 as inet_pton reads it,
// with an IPv4 tail in the same dotted quad. Nothing for a host name, a scope
// ("fe80::1%eth0"), brackets or spaces.
std::optional<IpAddress> ParseIpAddress(std::string_view text);

// One address ("192.0.2.7", "2001:db8::1") or a CIDR block ("10.1.0.0/16", "fe80::/10").
// Bits of the base below the prefix are kept as given; whoever matches ignores them, as
// routers read "10.1.2.3/16".
struct AddressBlock {
    IpAddress base;
    unsigned nPrefix = 0;
    friend bool operator==(const AddressBlock&, const AddressBlock&) = default;
};

// Nothing for a prefix past the family's width, or one that is not plain decimal digits.
std::optional<AddressBlock> ParseAddressBlock(std::string_view text);
