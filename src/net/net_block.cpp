#include "net_block.h"

namespace {

template <std::size_t N>
bool PrefixMatches(const std::array<unsigned char, N>& a, const std::array<unsigned char, N>& b, unsigned prefix)
{
    const unsigned whole = prefix / 8;
    for (unsigned i = 0; i < whole; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    const unsigned rest = prefix % 8;
    if (rest == 0) {
        return true;
    }
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

}  // namespace

asio::ip::address AsioAddress(const IpAddress& address)
{
    if (address.bV6) return asio::ip::address_v6(address.bytes);
    return asio::ip::address_v4({address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]});
}

asio::ip::address Unmapped(const asio::ip::address& peer)
{
    if (peer.is_v6() && peer.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, peer.to_v6());
    }
    return peer;
}

NetBlock::NetBlock(const AddressBlock& block) : m_base(AsioAddress(block.base)), m_nPrefix(block.nPrefix) {}

bool NetBlock::Contains(const asio::ip::address& peer) const
{
    const asio::ip::address address = Unmapped(peer);
    if (address.is_v4() != m_base.is_v4()) {
        return false;
    }
    if (address.is_v4()) {
        return PrefixMatches(address.to_v4().to_bytes(), m_base.to_v4().to_bytes(), m_nPrefix);
    }
    return PrefixMatches(address.to_v6().to_bytes(), m_base.to_v6().to_bytes(), m_nPrefix);
}

bool IsAllowed(const std::vector<NetBlock>& allowed, const asio::ip::address& peer)
{
    if (allowed.empty()) {
        return true;
    }
    for (const NetBlock& block : allowed) {
        if (block.Contains(peer)) {
            return true;
        }
    }
    return false;
}
