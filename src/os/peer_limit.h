#pragma once

// How many connections peers may hold at once. Each takes one of the process's
// descriptors, and the process goes on needing descriptors of its own after peers have
// come: a new thread's wakeup pipe, a font file, the saved pages and the snapshot being
// written, the sound device. A library that finds none left may end the whole process,
// so peers get only what is left beyond a reserve, as a server like nginx is given fewer
// connections than it has descriptors.
namespace PeerLimit {

// Never more, on any system: far beyond what a room's programs open at once, and a bound
// on the memory that idle peers can hold.
inline constexpr int kMost = 1000;
// Kept for the program itself on top of what it has open when the server starts: this
// many at least, and a quarter of what is free then.
inline constexpr long long kLeastReserve = 32;

// For this process as it is now. POSIX: from its descriptor limit and the descriptors it
// has open. Windows: kMost, as a socket is a handle that no small per-process limit counts.
int ForThisProcess();

// The rule, apart from the system: what is free beyond the reserve, but at least one (a
// display that takes no connection is of no use) and at most kMost.
int FromDescriptors(long long limit, long long open);

}  // namespace PeerLimit
