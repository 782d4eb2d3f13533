#include "peer_limit.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace {

// Descriptors are handed out lowest first, so a process's own are near the bottom; above
// this many the limit leaves peers kMost whatever is open there.
constexpr long long kProbed = 4096;

}  // namespace

int PeerLimit::ForThisProcess()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kMost;
    }
    const long long nLimit = static_cast<long long>(
        std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(std::numeric_limits<long long>::max())));
    // Probed rather than listed from /proc: listing would itself take a descriptor.
    long long nOpen = 0;
    for (long long fd = 0; fd < std::min(nLimit, kProbed); ++fd) {
        if (fcntl(static_cast<int>(fd), F_GETFD) != -1) {
            ++nOpen;
        }
    }
    return FromDescriptors(nLimit, nOpen);
}
