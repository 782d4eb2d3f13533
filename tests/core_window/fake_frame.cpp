/*
 * Stands in for the window system under the display core. Each request the core makes of the
 * window is appended as one word to the process-wide WindowCalls list, and a kept-awake screen is
 * an object that adds "awake" when made and "may blank" when destroyed. RunFor plays the window
 * thread: it answers repaint flags set by server threads, ticks OnTimer and paints invalid parts
 * into a recording DC.
 */
#include "fake_frame.h"

#include <thread>

#include "core/screen_awake.h"

std::vector<std::string>& WindowCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

// The screen kept awake as a word in the window's calls: what the core asks of it is
// the test's to read, not a desktop's to obey.
class AwakeWord final : public ScreenAwake {
public:
    AwakeWord() { WindowCalls().push_back("awake"); }
    ~AwakeWord() override { WindowCalls().push_back("may blank"); }
};

}  // namespace

std::unique_ptr<ScreenAwake> FakeFrame::KeepScreenAwake() const
{
    return std::make_unique<AwakeWord>();
}

bool FakeFrame::Create()
{
    return true;
}

void FakeFrame::ShowWithClientSize(int nWidth, int nHeight)
{
    StoreClientSize(SIZE{nWidth, nHeight});
    m_bShown = true;
    // Replaces any earlier list, so a 1920 x 1080 show leaves the one part {0, 0, 1920, 1080}.
    m_invalid = {RECT{0, 0, nWidth, nHeight}};
}

void FakeFrame::RunFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    auto nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRepaintPeriodMs);
    while (std::chrono::steady_clock::now() < end) {
        // exchange reads and clears the flag in one step, so several posts collapse into one
        // OnRepaintRequest, and a post made meanwhile waits for the next pass.
        if (m_bRepaintRequested.exchange(false)) OnRepaintRequest();
        if (std::chrono::steady_clock::now() >= nextTick) {
            OnTimer();
            nextTick += std::chrono::milliseconds(kRepaintPeriodMs);
        }
        PaintInvalid();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void FakeFrame::PaintInvalid()
{
    if (m_invalid.empty()) return;
    CRecordDC dc;
    PaintScreen(dc, m_invalid);
    m_painted = dc.Record();
    m_invalid.clear();
    OfferSnapshot();
}

std::vector<std::string> FakeFrame::TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(WindowCalls());
    return calls;
}

void FakeFrame::InvalidatePart(const RECT& part)
{
    m_invalid.push_back(part);
    WindowCalls().push_back("invalidate");
}

void FakeFrame::CloseWindow()
{
    m_bClosed = true;
    WindowCalls().push_back("close");
}

void FakeFrame::SetCursorShown(bool bShown)
{
    m_bCursorShown = bShown;
    WindowCalls().push_back(bShown ? "cursor shown" : "cursor hidden");
}
