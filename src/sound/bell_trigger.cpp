#include "bell_trigger.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Waiting(const RoundOnScreen& round) { return round.nRemaining > round.nRoundSeconds; }

DateTime BeginOf(const RoundOnScreen& round) { return round.tEnd.AddSeconds(-round.nRoundSeconds); }

}  // namespace

CBellTrigger::CBellTrigger(const std::vector<int>& stageSeconds, std::function<void()> ring)
    : m_thresholds(stageSeconds), m_ring(std::move(ring))
{
    m_thresholds.push_back(0);
}

void CBellTrigger::RingBegin(const RoundOnScreen& round)
{
    const DateTime begin = BeginOf(round);
    if (m_tLastBegin && std::llabs(SecondsBetween(*m_tLastBegin, begin)) <= kSameBeginSeconds) return;
    m_tLastBegin = begin;
    m_ring();
}

void CBellTrigger::OnTick(const std::optional<RoundOnScreen>& shown)
{
    if (!shown) {
        m_tracked.reset();
        return;
    }
    if (!m_tracked || m_tracked->tEnd != shown->tEnd || m_tracked->nRoundSeconds != shown->nRoundSeconds) {
        const bool bReplacedAWait = m_tracked && Waiting(*m_tracked);
        const bool bJustBegun = !Waiting(*shown) && shown->nRemaining >= shown->nRoundSeconds - kSameBeginSeconds;
        m_tracked = shown;
        if (bReplacedAWait && bJustBegun && !shown->bStanding) RingBegin(*shown);
        return;
    }
    // A page that stands tells nothing new; it is followed by a page of its own.
    if (shown->bStanding) return;
    const int nLeast = m_tracked->nRemaining;
    const int nNow = shown->nRemaining;
    if (nNow >= nLeast) return;
    m_tracked->nRemaining = nNow;
    const int nRound = shown->nRoundSeconds;
    // Several crossed in one step (the clock jumped on) ring once: the room needs one bell.
    const bool bStage = std::any_of(m_thresholds.begin(), m_thresholds.end(),
                                    [&](int t) { return t < nRound && nLeast > t && t >= nNow; });
    const bool bBegin = nLeast > nRound && nRound >= nNow;
    if (bStage) {
        // A stage reached in the step that began the round rings for both.
        if (bBegin) m_tLastBegin = BeginOf(*shown);
        m_ring();
    } else if (bBegin) {
        RingBegin(*shown);
    }
}
