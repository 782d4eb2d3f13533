/*
 * Gives kMost on Windows, counting nothing, since sockets are handles there.
 */
#include "peer_limit.h"

int PeerLimit::ForThisProcess()
{
    return kMost;
}
