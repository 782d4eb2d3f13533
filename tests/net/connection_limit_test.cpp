// A server holds no more connections than its limit: newcomers wait in the system's listen
// queue, neither served nor closed, until a place is free, and a full set is logged once
// per spell however many peers crowd in.
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "answering_proc.h"
#include "log_watch.h"
#include "msg/msg_ids.h"
#include "net/log_texts.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLimit = 3;
// Long enough for a server that wrongly took the newcomer to have answered or closed it.
constexpr auto kUnserved = 300ms;

const Bytes kSizeRequest = MakeFrame("{\"pub_MsgID\":309}");

class ConnectionLimit : public testing::Test {
protected:
    void SetUp() override
    {
        proc.m_pServer = server.get();
        server->SetConnectionLimit(kLimit);
        ASSERT_EQ(server->CreateField(0, &proc), 1);
        port = server->ListeningPort();
    }

    // Peers that connect and say nothing, each held by the server before the next comes.
    std::vector<std::unique_ptr<LoopbackClient>> Occupy(int n)
    {
        std::vector<std::unique_ptr<LoopbackClient>> peers;
        for (int i = 0; i < n; ++i) {
            const int before = server->ConnectionCount();
            peers.push_back(std::make_unique<LoopbackClient>(port));
            for (int wait = 0; wait < 5000 && server->ConnectionCount() == before; ++wait) {
                std::this_thread::sleep_for(2ms);
            }
            EXPECT_EQ(server->ConnectionCount(), before + 1);
        }
        return peers;
    }

    int FullLines() { return log.Count(LogText::ConnectionsFull(kLimit)); }

    LogWatch log;
    AnsweringProc proc{50ms};
    std::unique_ptr<CIOCPclass2016BC> server = std::make_unique<CIOCPclass2016BC>();
    int port = 0;
};

TEST_F(ConnectionLimit, NewcomerWaitsUnservedUntilAPlaceIsFree)
{
    auto held = Occupy(kLimit);
    LoopbackClient newcomer(port);
    ASSERT_TRUE(newcomer.Connected()) << "the system's listen queue takes it";
    ASSERT_TRUE(newcomer.Send(kSizeRequest));

    EXPECT_TRUE(newcomer.StaysQuietFor(kUnserved)) << "neither answered nor closed";
    EXPECT_EQ(server->ConnectionCount(), kLimit);
    EXPECT_TRUE(proc.Messages().empty());
    EXPECT_EQ(FullLines(), 1);

    held[1]->Close();
    EXPECT_EQ(newcomer.ReadUntilClosed(), AnsweringProc::SizeReply());
    EXPECT_TRUE(newcomer.PeerClosed());
    EXPECT_TRUE(held[0]->StaysQuietFor(10ms)) << "the others are still held";
}

TEST_F(ConnectionLimit, CrowdIsServedThroughOnePlaceAndLoggedOncePerSpell)
{
    auto held = Occupy(kLimit);
    std::vector<std::unique_ptr<LoopbackClient>> crowd;
    for (int i = 0; i < 10; ++i) {
        crowd.push_back(std::make_unique<LoopbackClient>(port));
        ASSERT_TRUE(crowd.back()->Send(kSizeRequest));
    }
    // One place frees; each of the crowd takes it in turn and leaves it to the next when
    // it has been answered, so the set stays full throughout: one spell.
    held[0]->Close();
    for (auto& peer : crowd) {
        EXPECT_EQ(peer->ReadUntilClosed(), AnsweringProc::SizeReply());
    }
    EXPECT_EQ(FullLines(), 1);

    // Once the set has emptied, filling it again is a new spell.
    held.clear();
    ASSERT_TRUE(proc.WaitForClosed(kLimit + crowd.size()));
    held = Occupy(kLimit);
    LoopbackClient late(port);
    ASSERT_TRUE(late.Send(kSizeRequest));
    held.clear();
    EXPECT_EQ(late.ReadUntilClosed(), AnsweringProc::SizeReply());
    EXPECT_EQ(FullLines(), 2);
}

}  // namespace
