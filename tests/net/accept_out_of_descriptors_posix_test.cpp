// A process out of descriptors cannot take the connection waiting in the listen queue.
// The server logs that once, pauses instead of failing the same accept again and again,
// and takes the connection as soon as a descriptor is free.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "answering_proc.h"
#include "log_watch.h"
#include "net/log_texts.h"

namespace {

using namespace std::chrono_literals;

// Every descriptor this process may open, taken, bar `spare` of them, under a soft limit
// lowered for the purpose; all given back, and the limit put back, at the end.
class DescriptorsTaken {
public:
    explicit DescriptorsTaken(int spare)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowest);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowest + 16);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            m_taken.push_back(fd);
        }
        for (int i = 0; i < spare && !m_taken.empty(); ++i) {
            Release(1);
        }
    }
    ~DescriptorsTaken()
    {
        Release(m_taken.size());
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

    void Release(std::size_t n)
    {
        for (; n > 0 && !m_taken.empty(); --n) {
            close(m_taken.back());
            m_taken.pop_back();
        }
    }

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
};

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(AcceptOutOfDescriptors, PausesLogsOnceAndTakesTheConnectionWhenOneIsFree)
{
#ifdef PAVLUNE_SANITIZER_NEEDS_DESCRIPTORS
    GTEST_SKIP() << "the sanitizer needs a descriptor of its own for every check it has not made before";
#endif
    LogWatch log;
    AnsweringProc proc{50ms};
    auto server = std::make_unique<CIOCPclass2016BC>();
    proc.m_pServer = server.get();
    ASSERT_EQ(server->CreateField(0, &proc), 1);
    const int port = server->ListeningPort();
    {
        // One left, for the client's own socket: the server's accept finds none.
        DescriptorsTaken taken(1);
        LoopbackClient client(port);
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(MakeFrame("{\"pub_MsgID\":309}")));
        ASSERT_TRUE(log.WaitFor(LogText::kAcceptSocketFailed));
        const double before = ProcessCpuSeconds();
        EXPECT_TRUE(client.StaysQuietFor(300ms)) << "still waiting, not closed";
        // An accept retried at once, for ever, would keep the I/O thread busy throughout.
        EXPECT_LT(ProcessCpuSeconds() - before, 0.03) << "the failing accept is retried without a pause";
        EXPECT_EQ(server->ConnectionCount(), 0);

        taken.Release(4);
        EXPECT_EQ(client.ReadUntilClosed(), AnsweringProc::SizeReply());
        EXPECT_TRUE(client.PeerClosed());
    }
    EXPECT_EQ(log.Count(LogText::kAcceptSocketFailed), 1);
    server.reset();
}

}  // namespace
