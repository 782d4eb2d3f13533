/*
 * Checks that a NetBlock, parsed from an address or a CIDR text, contains a peer exactly when the
 * peer is of the same family and its leading prefix bits match the block's. IPv4-mapped IPv6 peers
 * count as IPv4. It also checks IsAllowed over a list of blocks. Block and Peer turn case texts
 * into those types through the parsers used elsewhere.
 */
#include "net/net_block.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

NetBlock Block(const char* text)
{
    return NetBlock(ParseAddressBlock(text).value());
}

asio::ip::address Peer(const char* text)
{
    return AsioAddress(ParseIpAddress(text).value());
}

struct BlockCase {
    const char* block;
    const char* peer;
    bool contains;
};

class NetBlockMatch : public testing::TestWithParam<BlockCase> {};

TEST_P(NetBlockMatch, ContainsExactlyTheAddressesOfItsPrefix)
{
    EXPECT_EQ(Block(GetParam().block).Contains(Peer(GetParam().peer)), GetParam().contains);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetBlockMatch,
    testing::Values(BlockCase{"127.0.0.2", "127.0.0.2", true}, BlockCase{"127.0.0.2", "127.0.0.1", false},
                    BlockCase{"192.168.1.0/24", "192.168.1.255", true},
                    BlockCase{"192.168.1.0/24", "192.168.2.0", false},
                    BlockCase{"10.1.2.3/16", "10.1.255.1", true},  // host bits of the base ignored
                    BlockCase{"10.0.0.0/9", "10.127.0.1", true}, BlockCase{"10.0.0.0/9", "10.128.0.1", false},
                    BlockCase{"0.0.0.0/0", "203.0.113.9", true}, BlockCase{"0.0.0.0/0", "::1", false},
                    BlockCase{"127.0.0.1", "::ffff:127.0.0.1", true},  // IPv4 peer of a dual listener
                    BlockCase{"127.0.0.1", "::1", false}, BlockCase{"::1", "::1", true},
                    BlockCase{"::1", "127.0.0.1", false}, BlockCase{"2001:db8::/32", "2001:db8:ffff::1", true},
                    BlockCase{"2001:db8::/32", "2001:db9::1", false}, BlockCase{"fe80::/10", "febf::1", true},
                    BlockCase{"fe80::/10", "fec0::1", false}, BlockCase{"::/0", "2001:db8::1", true},
                    BlockCase{"::/0", "10.0.0.1", false}));

// An empty list admits every peer; a non-empty one admits only peers inside at least one of its
// blocks.
TEST(NetBlockAllowList, EmptyListAdmitsEveryone)
{
    EXPECT_TRUE(IsAllowed({}, Peer("198.51.100.7")));
    const std::vector<NetBlock> two = {Block("10.0.0.0/8"), Block("::1")};
    EXPECT_TRUE(IsAllowed(two, Peer("10.9.9.9")));
    EXPECT_TRUE(IsAllowed(two, Peer("::1")));
    EXPECT_FALSE(IsAllowed(two, Peer("11.0.0.1")));
}

}  // namespace
