/*
 * Turns descriptors into a peer count: 1024 allowed and 24 open leave 1000 free, reserve 250,
 * peers 750.
 */
#include "peer_limit.h"

#include <algorithm>

int PeerLimit::FromDescriptors(long long limit, long long open)
{
    const long long nFree = limit - open;
    const long long nReserve = std::max(kLeastReserve, nFree / 4);
    return static_cast<int>(std::clamp(nFree - nReserve, 1LL, static_cast<long long>(kMost)));
}
