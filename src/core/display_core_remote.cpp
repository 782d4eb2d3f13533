// What the display says of itself when asked from outside: its status, and the window's
// picture handed over from the window thread.
#include <mutex>

#include "display/drawing/info_screen.h"
#include "display/saved/page_state_store.h"
#include "core/display_core.h"
#include "core/display_status.h"
#include "msg/msg_ids.h"
#include "os/clock.h"
#include "os/platform_name.h"
#include "text/wide_text.h"

namespace {

// The identifiers OnMessage acts on; only these are counted for the status reply.
bool IsKnownMessage(int nMsgID)
{
    switch (nMsgID) {
    case MSGID_CLEAR:
    case MSGID_ROUND_PAGE:
    case MSGID_NOTE_PAGE:
    case MSGID_SCREEN_SIZE:
    case MSGID_SCREEN_PICTURE:
    case MSGID_STATUS:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CDisplayCore::CountMessage(int nMsgID)
{
    // Known identifiers only: a peer that sends every number there is cannot grow the map.
    if (IsKnownMessage(nMsgID)) ++m_messageCounts[nMsgID];
}

void CDisplayCore::SendStatus(SOCKET s)
{
    // One reading gives both the time and how far into its second it is, so the clock text and its
    // next tick agree.
    const Clock::Reading reading = Clock::Read();
    const DateTime now = reading.now;
    DisplayStatus status;
    status.version = kVersionText;
    status.platform = WideToUtf8(kPlatformName);
    status.nUptime = SecondsBetween(m_tStarted, now);
    const SIZE client = ClientSize();
    status.nWidth = client.cx;
    status.nHeight = client.cy;
    status.bFullScreen = m_bFullScreen.load();
    {
        std::lock_guard lock(m_pages.Mutex());
        // No current page leaves round and nNotes unset, so the reply names the information
        // screen.
        if (const ScreenPage* pPage = m_pages.CurrentPage(now)) {
            if (pPage->m_bRoundPage) {
                status.round = RoundStatusOf(*pPage, m_timeSignals, reading);
            } else {
                // CurrentIndex counts from 0: index 2 of 5 pages reports note 3 of 5.
                status.nNote = m_pages.CurrentIndex() + 1;
                status.nNotes = m_pages.PageCount();
            }
        }
    }
    status.bRestored = m_pPageState && m_pPageState->Restored();
    status.nPort = ListeningPort();
    // A copy of the counts, which only the processing thread writes, and this runs on that thread
    // from OnMessage.
    status.messages = m_messageCounts;
    status.nFramesRejected = m_pServer->FramesRejected();
    status.nPeersRefused = m_pServer->PeersRefused();
    CommMsg_base reply;
    FillStatusReply(status, reply);
    m_pServer->SendMsg({s}, reply);
}

void CDisplayCore::SendRemoteViewOff(SOCKET s)
{
    CommMsg_base reply;
    FillRemoteViewOffReply(reply);
    m_pServer->SendMsg({s}, reply);
}

// OnRepaintRequest and OnTimer both run the queue, so the repaint request wakes the window thread
// for it.
void CDisplayCore::RunOnWindowThread(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mtxWindowTasks);
        m_windowTasks.push_back(std::move(task));
    }
    RequestRepaint();
}

void CDisplayCore::RunWindowTasks()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mtxWindowTasks);
        // Swapping empties the queue under the lock and runs the tasks outside it; a task queued
        // meanwhile waits for the next wake-up.
        tasks.swap(m_windowTasks);
    }
    for (const auto& task : tasks) task();
}
