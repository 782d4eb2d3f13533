// The share of peers follows the process's own soft limit and the descriptors it has open.
#include "os/peer_limit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The soft descriptor limit lowered for the length of a test.
class LoweredLimit {
public:
    explicit LoweredLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_bLowered = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~LoweredLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    LoweredLimit(const LoweredLimit&) = delete;
    LoweredLimit& operator=(const LoweredLimit&) = delete;
    bool Lowered() const { return m_bLowered; }

private:
    rlimit m_saved{};
    bool m_bLowered = false;
};

TEST(PeerLimitOfThisProcess, FollowsTheSoftLimitAndTheDescriptorsOpen)
{
    const int nUnlimited = PeerLimit::ForThisProcess();
    // 100 leaves this test program well under a quarter of a large free share, so every
    // descriptor it opens is one peer fewer.
    LoweredLimit limit(100);
    ASSERT_TRUE(limit.Lowered());
    const int nBefore = PeerLimit::ForThisProcess();
    EXPECT_LT(nBefore, nUnlimited);
    EXPECT_LT(nBefore, 100 - static_cast<int>(PeerLimit::kLeastReserve));

    std::vector<int> taken;
    for (int i = 0; i < 10; ++i) {
        taken.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_GE(taken.back(), 0);
    }
    EXPECT_EQ(PeerLimit::ForThisProcess(), nBefore - 10);
    for (int fd : taken) {
        close(fd);
    }
    EXPECT_EQ(PeerLimit::ForThisProcess(), nBefore);
}

}  // namespace
