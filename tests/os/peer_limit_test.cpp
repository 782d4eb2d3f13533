// The share of the descriptors that peers may hold, at the limits a display meets.
#include "os/peer_limit.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
    const char* name;
    long long limit;
    long long open;
    int peers;
};

class PeerLimitRule : public testing::TestWithParam<LimitCase> {};

TEST_P(PeerLimitRule, LeavesTheReserveFree)
{
    EXPECT_EQ(PeerLimit::FromDescriptors(GetParam().limit, GetParam().open), GetParam().peers);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PeerLimitRule,
    testing::Values(
        // ulimit -n 64 with a display's usual descriptors open: 39 free, 32 kept.
        LimitCase{"SixtyFour", 64, 25, 7},
        // Debian's usual soft limit: a quarter of the 994 free is kept.
        LimitCase{"TenTwentyFour", 1024, 30, 746},
        // A service manager's generous limit: the fixed bound decides.
        LimitCase{"Generous", 1048576, 30, PeerLimit::kMost},
        // Hardly more free than the reserve, none free, more open than the limit (a
        // limit lowered after the descriptors were opened): one peer at a time still.
        LimitCase{"JustOverTheReserve", 64, 31, 1}, LimitCase{"AllTaken", 64, 64, 1},
        LimitCase{"OverTheLimit", 64, 80, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
