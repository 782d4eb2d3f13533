// Addresses and address blocks as --listen and --allow take them.
#include "os/ip_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the octets in reading order, with a first; bV6 keeps the value a default IpAddress has.
IpAddress V4(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    IpAddress address;
    address.bytes = {a, b, c, d};
    return address;
}

// Eight 16-bit groups.
IpAddress V6(const std::vector<unsigned>& groups)
{
    // Marks the address as IPv6 before filling bytes, so it can equal a parsed IPv6 result.
    IpAddress address;
    address.bV6 = true;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Each group goes high byte first; 0x2001 becomes 0x20 at byte 2*i and 0x01 at byte 2*i+1.
        address.bytes[2 * i] = static_cast<unsigned char>(groups[i] >> 8);
        address.bytes[2 * i + 1] = static_cast<unsigned char>(groups[i] & 0xFF);
    }
    return address;
}

// Pairs a text with the exact address it must read as.
struct AddressCase {
    const char* text;
    IpAddress expected;
};

class IpAddressRead : public testing::TestWithParam<AddressCase> {};

TEST_P(IpAddressRead, GivesTheBytesInNetworkOrder)
{
    // An empty optional never equals an address, so any refused text fails here; the text is
    // printed to show which case failed.
    EXPECT_EQ(ParseIpAddress(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Good, IpAddressRead,
    testing::Values(AddressCase{"127.0.0.1", V4(127, 0, 0, 1)}, AddressCase{"0.0.0.0", V4(0, 0, 0, 0)},
                    AddressCase{"255.255.255.255", V4(255, 255, 255, 255)},
                    AddressCase{"::", V6({0, 0, 0, 0, 0, 0, 0, 0})}, AddressCase{"::1", V6({0, 0, 0, 0, 0, 0, 0, 1})},
                    AddressCase{"1::", V6({1, 0, 0, 0, 0, 0, 0, 0})},
                    AddressCase{"2001:DB8::ff00:42:8329", V6({0x2001, 0xdb8, 0, 0, 0, 0xff00, 0x42, 0x8329})},
                    AddressCase{"1:2:3:4:5:6:7:8", V6({1, 2, 3, 4, 5, 6, 7, 8})},
                    AddressCase{"1:2:3:4:5:6:7::", V6({1, 2, 3, 4, 5, 6, 7, 0})},
                    AddressCase{"::2:3:4:5:6:7:8", V6({0, 2, 3, 4, 5, 6, 7, 8})},
                    AddressCase{"fe80::0001:2:3", V6({0xfe80, 0, 0, 0, 0, 1, 2, 3})},
                    AddressCase{"::ffff:192.0.2.7", V6({0, 0, 0, 0, 0, 0xffff, 0xc000, 0x0207})},
                    AddressCase{"1:2:3:4:5:6:1.2.3.4", V6({1, 2, 3, 4, 5, 6, 0x0102, 0x0304})}));

// Refused on every platform alike, although some system parsers take a few of them.
class IpAddressRefuse : public testing::TestWithParam<const char*> {};

TEST_P(IpAddressRefuse, AnythingButALiteralAddress)
{
    // Only refusal is checked, not any particular reason for it.
    EXPECT_FALSE(ParseIpAddress(GetParam()).has_value()) << GetParam();
}

// Refused: names, ports, brackets, zone suffixes, surrounding spaces, and IPv4 forms that are
// shortened, zero-padded or written in hex, including when they are embedded in an IPv6 address.
INSTANTIATE_TEST_SUITE_P(
    Bad, IpAddressRefuse,
    testing::Values("", "localhost", "10.0.0", "256.0.0.1", "127.1", "010.0.0.1", "0x7f.0.0.1", "1.2.3.4.5",
                    "1.2.3.4.", " 1.2.3.4", "127.0.0.1:9977", "[::1]", "[::1]:9977", "fe80::1%lo", ":::", ":1",
                    "1:", "1::2::3", "::1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8:9", "12345::",
                    "g::1", "::-1", "::+1", "::ffff:127.1", "::ffff:1.2.3.04", "::1.2.3.4:1",
                    "1:2:3:4:5:6:7:1.2.3.4", "::ffff:1.2.3.4.5"));

// expected is nullopt for a text that must be refused.
struct BlockCase {
    const char* text;
    std::optional<AddressBlock> expected;
};

class AddressBlockRead : public testing::TestWithParam<BlockCase> {};

TEST_P(AddressBlockRead, TakesAnAddressAndAPrefixOfItsWidth)
{
    // Two optionals compare equal when both are empty, or when both hold the same address and
    // prefix.
    EXPECT_EQ(ParseAddressBlock(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, AddressBlockRead,
    testing::Values(BlockCase{"127.0.0.2", AddressBlock{V4(127, 0, 0, 2), 32}},
                    BlockCase{"10.1.2.3/16", AddressBlock{V4(10, 1, 2, 3), 16}},
                    BlockCase{"0.0.0.0/0", AddressBlock{V4(0, 0, 0, 0), 0}},
                    BlockCase{"::1", AddressBlock{V6({0, 0, 0, 0, 0, 0, 0, 1}), 128}},
                    BlockCase{"fe80::/10", AddressBlock{V6({0xfe80, 0, 0, 0, 0, 0, 0, 0}), 10}},
                    BlockCase{"::/128", AddressBlock{V6({0, 0, 0, 0, 0, 0, 0, 0}), 128}},
                    BlockCase{"127.0.0.1/33", std::nullopt}, BlockCase{"::1/129", std::nullopt},
                    BlockCase{"10.0.0.0/", std::nullopt}, BlockCase{"10.0.0.0/-1", std::nullopt},
                    BlockCase{"10.0.0.0/+8", std::nullopt}, BlockCase{"10.0.0.0/8x", std::nullopt},
                    BlockCase{"10.0.0.0 /8", std::nullopt}, BlockCase{"/8", std::nullopt},
                    BlockCase{"10.0.0.0/8/8", std::nullopt}, BlockCase{"localhost/8", std::nullopt}));

}  // namespace
