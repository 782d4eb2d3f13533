/*
 * Checks the diagnostic log: each WriteLog call appends one line that starts with a prefix holding
 * the clock's stamp and a running number, followed by the message. The log keeps a bounded tail of
 * lines, and its numbers wrap. Listeners added with Subscribe hear each line as it is written. The
 * fixture empties the log and freezes Clock at kNow before each test, and puts both back
 * afterwards, so numbering starts at 1 and every stamp is known. Prefix builds the exact expected
 * prefix, and NumberOf reads the number back out of a line.
 */
#include "log/diag_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/clock.h"
#include "text/wide_text.h"

namespace {

// An empty log and a frozen clock, so that every prefix is known.
class DiagLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the clock is frozen, so the first line a test writes carries number 1, as
        // LineIsPrefixThenMessage expects.
        DiagLog::ResetForTest();
        Clock::Set(kNow);
    }
    void TearDown() override
    {
        // The real clock comes back and the log is emptied again, so neither a frozen time nor
        // leftover lines reach the next test or any other suite.
        Clock::UseSystemTime();
        DiagLog::ResetForTest();
    }

    // Rebuilds the prefix from kNow's own text, so tests that only care about numbers need not
    // spell out the stamp.
    static std::u16string Prefix(int number)
    {
        return u"[" + Utf8ToWide(kNow.Text()) + u" 行=" + IntToWide(number) + u"]";
    }
    // The number in a line's prefix.
    static int NumberOf(const std::u16string& line)
    {
        // The number sits between the two-character marker and the first ']', which is why the
        // start is at + 2. A line lacking either mark, or with ']' before the marker, gives -1.
        // For example, a line whose prefix ends "行=42]" yields 42.
        const std::size_t at = line.find(u"行=");
        const std::size_t end = line.find(u']');
        if (at == std::u16string::npos || end == std::u16string::npos || end < at) {
            return -1;
        }
        return std::stoi(WideToUtf8(line.substr(at + 2, end - at - 2)));
    }
    static void WriteNumbered(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Every body is the same " line", so only the number in the prefix tells one line from
            // another.
            WriteLog(u" line");
        }
    }

    static inline const DateTime kNow = DateTime::FromLocal(2026, 12, 9, 23, 46, 2);
};

TEST_F(DiagLogTest, LineIsPrefixThenMessage)
{
    // The message follows the ']' directly, with no separator added, so a leading space belongs to
    // the message itself.
    WriteLog(u" bind() failed:10048");
    WriteLog(u"关闭监听端口!");
    const std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], u"[2026/12/9 23:46:02 行=1] bind() failed:10048");
    EXPECT_EQ(lines[1], u"[2026/12/9 23:46:02 行=2]关闭监听端口!");
    // Index 20 is just past the stamp and its space; it must hold the one UTF-16 unit U+884C.
    EXPECT_EQ(lines[0][20], u'\u884C');
}

TEST_F(DiagLogTest, StampFollowsTheClock)
{
    WriteLog(u" a");
    // Moving the frozen clock by 61 seconds advances both the minute and the second of the next
    // stamp by one.
    Clock::Advance(61);
    WriteLog(u" b");
    const std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], u"[2026/12/9 23:47:03 行=2] b");
}

TEST_F(DiagLogTest, NumbersWrapAfterOneMillionAndOne)
{
    // Resetting to 999999 makes the next number 1000000. After 1000001 the count restarts at 1,
    // not at 0.
    DiagLog::ResetForTest(999999);
    WriteNumbered(4);
    const std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Prefix(1000000) + u" line");
    EXPECT_EQ(lines[1], Prefix(1000001) + u" line");
    EXPECT_EQ(lines[2], Prefix(1) + u" line");
    EXPECT_EQ(lines[3], Prefix(2) + u" line");
}

TEST_F(DiagLogTest, KeepsAtMost3001LinesDroppingTheOldest)
{
    WriteNumbered(3000);
    EXPECT_EQ(DiagLog::Lines().size(), 3000u);
    WriteNumbered(1);
    std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 3001u);
    EXPECT_EQ(NumberOf(lines.front()), 1);

    WriteNumbered(1);
    lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 3001u);
    EXPECT_EQ(NumberOf(lines.front()), 2);
    EXPECT_EQ(NumberOf(lines.back()), 3002);

    WriteNumbered(5000 - 3002);
    lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 3001u);
    EXPECT_EQ(NumberOf(lines.front()), 2000);
    EXPECT_EQ(NumberOf(lines.back()), 5000);
}

TEST_F(DiagLogTest, BoundHoldsAcrossTheWrap)
{
    // The first line is numbered 998502. The first 1500 lines run up to 1000001, and the next 2500
    // wrap to 1..2500. Of the 4000 lines, 999 are dropped, so the front is 998501 + 1000.
    DiagLog::ResetForTest(1000001 - 1500);
    WriteNumbered(4000);
    const std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), 3001u);
    EXPECT_EQ(NumberOf(lines.front()), 1000001 - 1500 + 1000);
    EXPECT_EQ(NumberOf(lines.back()), 4000 - 1500);
}

TEST_F(DiagLogTest, ConcurrentWritersGiveWholeLinesWithConsecutiveNumbers)
{
    // 4 × 700 = 2800 lines, under the 3001 bound, so none is dropped and the numbers must run from
    // 1 to 2800 in order.
    constexpr int kThreads = 4;
    constexpr int kEach = 700;
    std::vector<std::u16string> heard;
    std::mutex mtxHeard;
    // The listener has its own mutex because the four writer threads all log through it.
    const int id = DiagLog::Subscribe([&](const std::u16string& line) {
        std::lock_guard lock(mtxHeard);
        heard.push_back(line);
    });

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            const std::u16string tag = u" writer " + IntToWide(t) + u" line ";
            for (int i = 0; i < kEach; ++i) {
                // Each line carries its writer, that writer's count and 40 copies of a letter
                // chosen by writer, so a torn line or one mixed with another writer's fails the
                // comparison below.
                WriteLog(tag + IntToWide(i) + u" " + std::u16string(40, u'a' + t));
            }
        });
    }
    for (std::thread& w : writers) {
        w.join();
    }
    DiagLog::Unsubscribe(id);

    const std::vector<std::u16string> lines = DiagLog::Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach));
    int nextOf[kThreads] = {};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::u16string& line = lines[n];
        ASSERT_EQ(NumberOf(line), static_cast<int>(n) + 1) << WideToUtf8(line);
        const std::size_t body = line.find(u"] writer ");
        ASSERT_NE(body, std::u16string::npos) << WideToUtf8(line);
        // "] writer " is 9 characters long, so body + 9 is the writer's single digit; this works
        // because kThreads is below 10.
        const int t = line[body + 9] - u'0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << WideToUtf8(line);
        EXPECT_EQ(line.substr(body + 1),
                  u" writer " + IntToWide(t) + u" line " + IntToWide(nextOf[t]) + u" " + std::u16string(40, u'a' + t))
            << "each line whole, each writer's lines in its order";
        ++nextOf[t];
    }
    EXPECT_EQ(heard, lines) << "listeners hear the lines in the order of their numbers";
}

TEST_F(DiagLogTest, ListenerHearsWholeLinesUntilUnsubscribed)
{
    std::vector<std::u16string> heard;
    const int id = DiagLog::Subscribe([&](const std::u16string& line) { heard.push_back(line); });
    WriteLog(u"关闭监听端口!");
    DiagLog::Unsubscribe(id);
    WriteLog(u"关闭完成端口!");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Prefix(1) + u"关闭监听端口!");
    EXPECT_EQ(DiagLog::Lines().size(), 2u) << "the log itself keeps every line";
}

// The listener spins until released, so the writer's line leaves it running when Unsubscribe is
// called. The releaser frees it 20 ms later. An Unsubscribe that returned without waiting would
// see finished still false.
TEST_F(DiagLogTest, UnsubscribeWaitsForACallInProgress)
{
    std::atomic<bool> running{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    const int id = DiagLog::Subscribe([&](const std::u16string&) {
        running = true;
        while (!release) {
            std::this_thread::yield();
        }
        finished = true;
    });
    std::thread writer([] { WriteLog(u" slow"); });
    while (!running) {
        std::this_thread::yield();
    }
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    DiagLog::Unsubscribe(id);
    EXPECT_TRUE(finished) << "the listener was still running after Unsubscribe returned";
    releaser.join();
    writer.join();
}

}  // namespace
