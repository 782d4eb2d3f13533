/*
 * Tests the screen picture service and the status reply. The service is built with a window
 * callback that captures a picture; HeldWindow holds that callback until the test releases a
 * picture. Replies records, per socket, either the size carried by the reply or nothing when the
 * connection was closed without one. It also checks that each attached PNG decodes to that size.
 * The status cases fill a DisplayStatus, turn it into a reply and look for fixed fragments in its
 * JSON text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "core/display_status.h"
#include "core/screen_picture_service.h"
#include "msg/msg_fields.h"
#include "msg/msg_ids.h"
#include "draw/picture_codec.h"

namespace {

Image32 Filled(int w, int h, std::uint32_t pixel)
{
    Image32 image(w, h);
    image.Fill(pixel);
    return image;
}

// The window's side, held back until the test lets it hand its picture over.
class HeldWindow {
public:
    // Stores the service's delivery callback and counts the call, then wakes a Release that may
    // already be waiting for it.
    void Take(std::function<void(Image32)> deliver)
    {
        std::lock_guard lock(m_mtx);
        ++m_nTakes;
        m_deliver = std::move(deliver);
        m_cv.notify_all();
    }
    void Release(Image32 picture)
    {
        std::function<void(Image32)> deliver;
        {
            std::unique_lock lock(m_mtx);
            // Waits until Take has run, so a Release issued right after the requests cannot find
            // an empty callback. The callback is moved out under the lock and called after it is
            // released, so a delivery that leads back into Take on this thread does not block on
            // the same mutex.
            m_cv.wait(lock, [this] { return m_deliver != nullptr; });
            deliver = std::move(m_deliver);
            m_deliver = nullptr;
        }
        deliver(std::move(picture));
    }
    int Takes()
    {
        std::lock_guard lock(m_mtx);
        return m_nTakes;
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::function<void(Image32)> m_deliver;
    int m_nTakes = 0;
};

// What each connection got: its reply's size, or nothing (closed without a reply).
class Replies {
public:
    void Add(SOCKET s, const CommMsg_base* pReply)
    {
        std::lock_guard lock(m_mtx);
        // A null reply is recorded as nullopt, meaning closed without a reply; otherwise the width
        // and height fields give the recorded size.
        m_replies[s] = pReply == nullptr ? std::nullopt
                                         : std::optional<SIZE>(SIZE{GetIntField(*pReply, MsgKey::kScreenWidth),
                                                                    GetIntField(*pReply, MsgKey::kScreenHeight)});
        if (pReply != nullptr) {
            // Decodes with an empty requested size. A single picture that fails to decode or
            // disagrees with its reply's fields clears m_bPngMatches for good, since the flag is
            // only ever and-ed.
            const auto decoded = DecodePicture({pReply->m_pAttach.get(), static_cast<std::size_t>(pReply->m_nAttachLen)},
                                               SIZE{});
            m_bPngMatches &= decoded.has_value() && decoded->Width() == m_replies[s]->cx &&
                             decoded->Height() == m_replies[s]->cy;
        }
        m_cv.notify_all();
    }
    bool WaitFor(std::size_t n)
    {
        std::unique_lock lock(m_mtx);
        // Counts distinct sockets, so a second Add for the same socket does not move the wait on;
        // returns false after 10 seconds.
        return m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_replies.size() >= n; });
    }
    std::map<SOCKET, std::optional<SIZE>> Get()
    {
        std::lock_guard lock(m_mtx);
        return m_replies;
    }
    bool PngMatches()
    {
        std::lock_guard lock(m_mtx);
        return m_bPngMatches;
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::map<SOCKET, std::optional<SIZE>> m_replies;
    bool m_bPngMatches = true;
};

}  // namespace

TEST(ScreenPictureServiceTest, RequestsWaitingForOnePictureShareItAndEachWidthIsEncodedOnce)
{
    HeldWindow window;
    Replies replies;
    ScreenPictureService service([&](Image32, auto deliver) { window.Take(std::move(deliver)); },
                                 [&](SOCKET s, const CommMsg_base* pReply) { replies.Add(s, pReply); });
    // Four requests with width 0, which are expected back at the screen's own size.
    for (SOCKET s = 1; s <= 4; ++s) service.Request(s, 0);
    service.Request(5, 640);
    service.Request(6, 640);
    service.Request(7, 4000);  // wider than the screen: the screen's own size
    // One release has to answer all seven requests: width 640 keeps the 16:9 shape, so 1920x1080
    // becomes 640x360.
    window.Release(Filled(1920, 1080, 0xFF204060u));
    ASSERT_TRUE(replies.WaitFor(7));
    const auto got = replies.Get();
    for (SOCKET s : {1, 2, 3, 4, 7}) {
        ASSERT_TRUE(got.at(s).has_value()) << s;
        EXPECT_EQ(got.at(s)->cx, 1920);
        EXPECT_EQ(got.at(s)->cy, 1080);
    }
    for (SOCKET s : {5, 6}) {
        ASSERT_TRUE(got.at(s).has_value()) << s;
        EXPECT_EQ(got.at(s)->cx, 640);
        EXPECT_EQ(got.at(s)->cy, 360);
    }
    EXPECT_TRUE(replies.PngMatches());
    // A single Take shows that the seven requests shared one capture.
    EXPECT_EQ(window.Takes(), 1);
    service.Stop();
}

TEST(ScreenPictureServiceTest, BeyondTheBoundAndAtTheStopRequestsAreClosedWithoutReply)
{
    HeldWindow window;
    Replies replies;
    ScreenPictureService service([&](Image32, auto deliver) { window.Take(std::move(deliver)); },
                                 [&](SOCKET s, const CommMsg_base* pReply) { replies.Add(s, pReply); });
    const auto nBound = static_cast<SOCKET>(ScreenPictureService::kMaxWaiting);
    // The first kMaxWaiting requests fill the waiting list; the next one is over the bound.
    for (SOCKET s = 1; s <= nBound + 1; ++s) service.Request(s, 0);
    // The one past the bound is closed at once, the window still holding its picture.
    ASSERT_TRUE(replies.WaitFor(1));
    // The map is ordered by socket, but only one reply exists yet, so begin() is the refused
    // request.
    EXPECT_EQ(replies.Get().begin()->first, nBound + 1);
    EXPECT_FALSE(replies.Get().begin()->second.has_value());
    service.Stop();
    // Stop closes each waiting request without a reply, which brings the count to nBound + 1.
    ASSERT_TRUE(replies.WaitFor(nBound + 1));
    for (const auto& [s, reply] : replies.Get()) EXPECT_FALSE(reply.has_value()) << s;
    // After the stop, at once and without a reply.
    service.Request(100, 0);
    EXPECT_FALSE(replies.Get().at(100).has_value());
}

TEST(ScreenPictureServiceTest, AWindowShowingNothingGetsNoReply)
{
    Replies replies;
    // The window answers at once with an empty Image32, and that must produce no reply.
    ScreenPictureService service([](Image32, auto deliver) { deliver(Image32()); },
                                 [&](SOCKET s, const CommMsg_base* pReply) { replies.Add(s, pReply); });
    service.Request(1, 0);
    ASSERT_TRUE(replies.WaitFor(1));
    EXPECT_FALSE(replies.Get().at(1).has_value());
    service.Stop();
}

// A round 65 seconds into overtime with no round length set, so the expected JSON shows
// roundSeconds 0.
DisplayStatus::Round OvertimeRound()
{
    DisplayStatus::Round round;
    round.title = "Round 5";
    round.subtitle = "Swiss";
    round.boards = "1-8";
    round.nRemaining = -65;
    round.nLanguage = 1;
    return round;
}

struct StatusCase {
    const char* name;
    std::optional<DisplayStatus::Round> round;
    int nNote;
    int nNotes;
    const char* shownJson;
    const char* detailJson;
};

class DisplayStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DisplayStatusTest, ReplySaysWhatIsShown)
{
    DisplayStatus status;
    status.version = "7.26.36";
    status.platform = "Linux";
    status.nUptime = 3725;
    status.nWidth = 1920;
    status.nHeight = 1080;
    status.bFullScreen = true;
    status.round = GetParam().round;
    status.nNote = GetParam().nNote;
    status.nNotes = GetParam().nNotes;
    status.bRestored = true;
    status.nPort = 9977;
    status.messages = {{MSGID_ROUND_PAGE, 2}, {MSGID_STATUS, 1}};
    status.nFramesRejected = 3;
    status.nPeersRefused = 4;
    CommMsg_base reply;
    FillStatusReply(status, reply);
    const std::string json = reply.ToJsonText();
    // The fragments expect object keys in alphabetical order, as the screen object below shows.
    EXPECT_NE(json.find(GetParam().shownJson), std::string::npos) << json;
    EXPECT_NE(json.find(GetParam().detailJson), std::string::npos) << json;
    for (const char* part : {"\"pub_MsgID\":923", "\"version\":\"7.26.36\"", "\"platform\":\"Linux\"", "\"uptime\":3725",
                             "\"screen\":{\"fullScreen\":true,\"height\":1080,\"width\":1920}", "\"restored\":true",
                             "\"port\":9977", "\"messages\":{\"303\":2,\"923\":1}", "\"framesRejected\":3",
                             "\"peersRefused\":4"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    }
}

// The information screen has no detail of its own, so its second fragment only checks that the
// restored field is present.
INSTANTIATE_TEST_SUITE_P(Shown, DisplayStatusTest,
    ::testing::Values(
        StatusCase{"information_screen", std::nullopt, 0, 0, "\"shown\":\"information screen\"", "\"restored\""},
        StatusCase{"note", std::nullopt, 2, 3, "\"shown\":\"note\"", "\"note\":{\"count\":3,\"number\":2}"},
        StatusCase{"round_in_overtime", OvertimeRound(), 0, 0,
                   "\"shown\":\"round page\"",
                   "\"remaining\":-65,\"roundSeconds\":0,\"subtitle\":\"Swiss\",\"title\":\"Round 5\","
                   "\"warnStages\":[],\"warning\":false}"}),
    [](const auto& info) { return std::string(info.param.name); });
