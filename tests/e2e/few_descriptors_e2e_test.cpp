// The display started with few descriptors (ulimit -n 64) while a hundred peers connect
// and sit still: peers get only what the process can spare, so a new page with its large
// clock is painted all the same (Qt's raster threads, fonts) and the display answers once
// they leave.
#include <dirent.h>

#include <csignal>
#include <memory>
#include <vector>

#include "display_fixture.h"
#include "msg/comm_msg.h"
#include "peer.h"

namespace {

constexpr int kDescriptors = 64;
constexpr int kPeers = 100;

// A room's screen: the round page's clock is drawn as large text.
class FewDescriptors : public DisplayTest {
protected:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().empty());
        m_pX = std::make_unique<XServer>(kWidth, kHeight, m_scratch.Path());
        ASSERT_TRUE(m_pX->Started()) << "Xvfb did not start";
    }

    std::unique_ptr<ChildProcess> StartLimitedDisplay()
    {
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        auto display = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/bash", "-c", "ulimit -n " + std::to_string(kDescriptors) + " && exec \"$0\" \"$@\"",
                                     PavluneProgram(), "--port", "0", "--size", size},
            DisplayEnv(), m_scratch.Path() + "/pavlune.out", m_scratch.Path() + "/pavlune.err");
        m_nPort = WaitListening(*display);
        EXPECT_NE(m_nPort, 0) << "no port announced; stderr:\n" << display->Stderr();
        return display;
    }
};

int OpenDescriptors(pid_t pid)
{
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (dir == nullptr) return -1;
    int n = 0;
    while (const dirent* entry = readdir(dir)) {
        n += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(dir);
    return n;
}

TEST_F(FewDescriptors, HundredIdlePeersNeitherStopThePaintNorTheAnswers)
{
    auto display = StartLimitedDisplay();
    ASSERT_NE(m_nPort, 0);
    // The scoring program connects first; a hundred peers then connect and sit still, and
    // only then does its round page come: a whole new screen, painted in their presence.
    Peer scoring(m_nPort);
    ASSERT_TRUE(scoring.Connected());
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<Peer>(m_nPort));
        ASSERT_TRUE(peers.back()->Connected()) << "peer " << i << ": the listen queue takes them all";
    }
    CommMsg_base round;
    // Its clock stands in a translucent box: a fill Qt spreads over its threads.
    round.FromJsonText(
        R"({"pub_MsgID":303,"1":"Round 3","11":600,"13":1200,"21":50,"22":50,"72":40,"26":1,"32":"0,255,0"})");
    ASSERT_TRUE(scoring.Send(round));
    EXPECT_TRUE(scoring.WaitClosed());

    const QRgb clockGreen = qRgb(0, 255, 0);
    const QRect screen(0, 0, kWidth, kHeight);
    QImage first;
    EXPECT_TRUE(WaitForScreen([&](const QImage& shot) {
        if (CountColour(shot, screen, clockGreen) < 3000) return false;
        if (first.isNull()) first = shot;
        return shot != first;
    })) << "no running clock; stderr:\n" << display->Stderr();
    ASSERT_TRUE(display->Running()) << display->Stderr();
    const int open = OpenDescriptors(display->Pid());
    EXPECT_GT(open, 0);
    EXPECT_LE(open, kDescriptors - 16) << "descriptors kept for the display itself";
    RecordProperty("open_descriptors_with_peers", std::to_string(open));

    peers.clear();
    const ToolResult size = SendTo({"raw", "{\"pub_MsgID\":309}"});
    EXPECT_EQ(size.nStatus, 0) << size.err;
    EXPECT_EQ(size.out, "{\"71\":1920,\"72\":1080,\"pub_MsgID\":309}\n");

    display->Signal(SIGTERM);
    EXPECT_EQ(display->WaitExit(kDeadline), 0) << display->Stderr();
}

}  // namespace
