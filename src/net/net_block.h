#pragma once
#include <vector>

#include <asio/ip/address.hpp>

#include "os/ip_address.h"

// An address block a peer may connect from. Bits below the prefix are ignored, so
// "10.1.2.3/16" is the block 10.1.0.0/16, as routers read it.
class NetBlock {
public:
    explicit NetBlock(const AddressBlock& block);

    // A peer of an IPv6 listener that came over IPv4 shows up as ::ffff:a.b.c.d; it is
    // matched as the IPv4 address it is.
    bool Contains(const asio::ip::address& peer) const;

    friend bool operator==(const NetBlock&, const NetBlock&) = default;

private:
    asio::ip::address m_base;
    unsigned m_nPrefix = 0;
};

// Who may send: everyone when the list is empty, else a peer inside one of the blocks.
bool IsAllowed(const std::vector<NetBlock>& allowed, const asio::ip::address& peer);

asio::ip::address AsioAddress(const IpAddress& address);

// The peer's address as it is logged: IPv4-mapped addresses in their IPv4 form.
asio::ip::address Unmapped(const asio::ip::address& peer);
