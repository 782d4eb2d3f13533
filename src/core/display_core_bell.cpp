/*
 * Turns the warning stages into a bell trigger and tells it, each tick, which round the screen
 * shows. The trigger exists only when a player is given, and its ring calls that player.
 */
#include <mutex>
#include <optional>

#include "os/clock.h"
#include "core/display_core.h"
#include "sound/bell_trigger.h"
#include "sound/sound_player.h"

void CDisplayCore::SetTimeSignals(const TimeSignals& timeSignals, std::unique_ptr<CSoundPlayer> pBell)
{
    m_timeSignals = timeSignals;
    // The old trigger goes before the player it rings is replaced.
    m_pBellTrigger.reset();
    m_pBell = std::move(pBell);
    if (m_pBell) {
        std::vector<int> stageSeconds;
        for (const WarnStage& stage : m_timeSignals.stages) stageSeconds.push_back(stage.nSeconds);
        m_pBellTrigger = std::make_unique<CBellTrigger>(stageSeconds, [this] { m_pBell->Ring(); });
    }
}

void CDisplayCore::FeedBell()
{
    if (!m_pBellTrigger) return;
    std::optional<RoundOnScreen> shown;
    {
        // The window thread never waits for message handling: a busy list skips this tick,
        // and the next one sees what it missed.
        const std::unique_lock lock(m_pages.Mutex(), std::try_to_lock);
        if (!lock.owns_lock()) return;
        const int nPage = m_pages.CurrentIndex();
        // An index at the page count, as in an empty list, shows no round, so shown stays empty.
        if (nPage < m_pages.PageCount() && m_pages.Page(nPage).m_bRoundPage) {
            const ScreenPage& page = m_pages.Page(nPage);
            shown = RoundOnScreen{page.m_tEnd, page.m_round.roundSeconds, page.RemainingAt(Clock::Now()),
                                  page.m_round.paused};
        }
    }
    m_pBellTrigger->OnTick(shown);
}
