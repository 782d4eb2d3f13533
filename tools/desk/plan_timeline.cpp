/*
 * Keeps a plan's schedule as seconds from an origin time: each round has a begin and a length, and
 * the clock that reads them can be held by a pause or frozen by a stop. Make lays the rounds out.
 * At gives the round, phase and time left; NextSendAfter gives the next change of page; Timetable
 * and ExpectedEnd give wall times, with a running pause counted in. Each control moves one round's
 * begin or end and shifts every later round by the same amount, so the waits between rounds stay
 * as planned.
 */
#include "plan_timeline.h"

#include <algorithm>
#include <cstdio>

namespace {

// Far beyond any evening, and far inside what a double of days keeps to the second.
constexpr std::int64_t kMostSeconds = 10LL * 366 * 24 * 60 * 60;

std::string OriginText(DateTime t)
{
    const DateTime::Fields f = t.GetFields();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return text;
}

std::optional<DateTime> ReadOrigin(const std::string& text)
{
    DateTime::Fields f{};
    char tail = 0;
    // %c matches only when something follows the seconds, so a count of 7 turns trailing text
    // away.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                    &f.second, &tail) != 6) {
        return std::nullopt;
    }
    const DateTime t = DateTime::FromLocal(f.year, f.month, f.day, f.hour, f.minute, f.second);
    // A date that the calendar does not have comes back as another one.
    if (OriginText(t) != text) return std::nullopt;
    return t;
}

bool ReadSeconds(const Json::Value& value, std::int64_t low, std::int64_t high, std::int64_t& out)
{
    // Only JSON integers count: 60.0 is a double and is refused, and an unsigned value beyond
    // int64 fails isInt64.
    if ((value.type() != Json::intValue && value.type() != Json::uintValue) || !value.isInt64()) return false;
    out = value.asInt64();
    return out >= low && out <= high;
}

bool OnlyMembers(const Json::Value& json, std::initializer_list<const char*> names, std::string& unknown)
{
    for (const std::string& member : json.getMemberNames()) {
        if (std::find_if(names.begin(), names.end(), [&](const char* n) { return member == n; }) == names.end()) {
            unknown = member;
            return false;
        }
    }
    return true;
}

}  // namespace

PlanTimeline PlanTimeline::Make(const Plan& plan, DateTime start)
{
    PlanTimeline timeline;
    timeline.m_origin = start;
    timeline.m_plannedLength = plan.RoundSeconds();
    std::int64_t begin = 0;
    for (int r = 1; r <= plan.rounds; ++r) {
        const PlanBreak* before = plan.BreakAfter(r - 1);
        // Between rounds the wait is the break after the round before, if there is one, else the
        // move time. With rounds of 1200, a move of 60 and a 600 break after round 1, the rounds
        // begin at 0, 1800 and 3060.
        if (r > 1) begin += before != nullptr ? before->seconds : plan.moveSeconds;
        timeline.m_rounds.push_back(PlanRound{begin, plan.RoundSeconds(), before != nullptr ? before->title : ""});
        begin += plan.RoundSeconds();
    }
    return timeline;
}

std::int64_t PlanTimeline::SecondsAt(DateTime now) const
{
    // A stop outranks a pause; each holds the clock at the second it was made.
    if (m_stoppedAt) return *m_stoppedAt;
    if (m_pausedAt) return *m_pausedAt;
    return SecondsBetween(m_origin, now);
}

std::size_t PlanTimeline::PageRound(std::int64_t s) const
{
    for (std::size_t r = 0; r + 1 < m_rounds.size(); ++r) {
        // This is the first round not yet ended, and the last round from then on. So only the last
        // round can run into overtime, and the gap after a round already shows the next round
        // waiting.
        if (s < m_rounds[r].End()) return r;
    }
    return m_rounds.size() - 1;
}

void PlanTimeline::Shift(std::size_t first, std::int64_t seconds)
{
    for (std::size_t r = first; r < m_rounds.size(); ++r) m_rounds[r].begin += seconds;
}

std::vector<PlanRound> PlanTimeline::RoundsAt(DateTime now) const
{
    std::vector<PlanRound> rounds = m_rounds;
    if (m_pausedAt && !m_stoppedAt) {
        // The paused round and every later one move by the wall time held so far, never by less
        // than 0.
        const std::int64_t held = std::max<std::int64_t>(0, SecondsBetween(m_origin, now) - *m_pausedAt);
        for (std::size_t r = PageRound(*m_pausedAt); r < rounds.size(); ++r) rounds[r].begin += held;
    }
    return rounds;
}

PlanMoment PlanTimeline::At(DateTime now) const
{
    const std::int64_t s = SecondsAt(now);
    const PlanRound& round = m_rounds[PageRound(s)];
    PlanMoment moment;
    moment.round = static_cast<int>(PageRound(s)) + 1;
    moment.length = round.length;
    // This is negative in overtime, and while waiting it counts the wait as well: begin 1800 and
    // length 1200 at s 1500 leave 1500.
    moment.remaining = round.End() - s;
    moment.paused = m_pausedAt.has_value() && !m_stoppedAt;
    if (m_stoppedAt) {
        moment.phase = PlanPhase::Stopped;
    } else if (s < round.begin) {
        moment.phase = PlanPhase::Waiting;
        moment.breakTitle = round.breakTitle;
    } else {
        moment.phase = s < round.End() ? PlanPhase::Playing : PlanPhase::Overtime;
    }
    return moment;
}

std::optional<DateTime> PlanTimeline::NextSendAfter(DateTime now) const
{
    // A held clock makes no change of page.
    if (m_pausedAt || m_stoppedAt) return std::nullopt;
    const std::int64_t s = SecondsAt(now);
    std::optional<std::int64_t> next;
    const auto consider = [&](std::int64_t t) {
        if (t > s && (!next || t < *next)) next = t;
    };
    for (std::size_t r = 0; r < m_rounds.size(); ++r) {
        // Candidates are the end of every round but the last and the begin of each round after a
        // break; only times after now count, and the earliest wins.
        if (r + 1 < m_rounds.size()) consider(m_rounds[r].End());
        if (!m_rounds[r].breakTitle.empty()) consider(m_rounds[r].begin);
    }
    if (!next) return std::nullopt;
    return m_origin.AddSeconds(*next);
}

std::vector<TimetableRound> PlanTimeline::Timetable(DateTime now) const
{
    const std::vector<PlanRound> rounds = RoundsAt(now);
    std::vector<TimetableRound> table;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        TimetableRound row;
        row.round = static_cast<int>(r) + 1;
        row.begin = m_origin.AddSeconds(rounds[r].begin);
        row.end = m_origin.AddSeconds(rounds[r].End());
        // Row 1 has no wait; a running pause lengthens only the wait before the round it holds.
        row.waitSeconds = r == 0 ? 0 : rounds[r].begin - rounds[r - 1].End();
        row.breakTitle = rounds[r].breakTitle;
        table.push_back(row);
    }
    return table;
}

DateTime PlanTimeline::ExpectedEnd(DateTime now) const { return m_origin.AddSeconds(RoundsAt(now).back().End()); }

PlanControl PlanTimeline::Adjust(DateTime now, std::int64_t seconds)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    if (seconds < -kMaxAdjustSeconds || seconds > kMaxAdjustSeconds) return PlanControl::TooMuchTime;
    const std::int64_t s = SecondsAt(now);
    const std::size_t p = PageRound(s);
    PlanRound& round = m_rounds[p];
    if (s < round.begin) {
        // A waiting round and all rounds after it move, but never so that the round begins before
        // now. At s 1500 with begin 1800, -600 moves them by -300, so the round begins at once.
        Shift(p, std::max(seconds, s - round.begin));
        return PlanControl::Done;
    }
    std::int64_t end = round.End() + seconds;
    // Taking time never ends the round before now or makes it shorter than one second, and in
    // overtime it moves nothing. At begin 0, length 1200 and s 1000, -600 ends the round at 1000.
    if (seconds < 0) end = std::max(end, std::min(round.End(), std::max(s, round.begin + 1)));
    if (end - round.begin > kMaxRoundSeconds) return PlanControl::TooMuchTime;
    const std::int64_t moved = end - round.End();
    round.length += moved;
    Shift(p + 1, moved);
    return PlanControl::Done;
}

PlanControl PlanTimeline::NextRound(DateTime now)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    const std::int64_t s = SecondsAt(now);
    const std::size_t p = PageRound(s);
    PlanRound& round = m_rounds[p];
    if (s < round.begin) {
        Shift(p, s - round.begin);
        return PlanControl::Done;
    }
    // Only the last round can be past its end here, and nothing follows it.
    if (s >= round.End()) return PlanControl::NoNextRound;
    // The round ends now, but lasts at least one second: at begin 100 and s 100 it ends at 101.
    const std::int64_t moved = std::max(s, round.begin + 1) - round.End();
    round.length += moved;
    Shift(p + 1, moved);
    return PlanControl::Done;
}

PlanControl PlanTimeline::RestartRound(DateTime now)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    const std::int64_t s = SecondsAt(now);
    const std::size_t p = PageRound(s);
    PlanRound& round = m_rounds[p];
    // The round starts over from now at the plan's length, dropping any earlier change to it;
    // later rounds keep their waits after its new end.
    const std::int64_t moved = s + m_plannedLength - round.End();
    round.begin = s;
    round.length = m_plannedLength;
    Shift(p + 1, moved);
    return PlanControl::Done;
}

PlanControl PlanTimeline::Pause(DateTime now)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    if (m_pausedAt) return PlanControl::AlreadyPaused;
    m_pausedAt = SecondsAt(now);
    return PlanControl::Done;
}

PlanControl PlanTimeline::Resume(DateTime now)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    if (!m_pausedAt) return PlanControl::NotPaused;
    // The pause's delay must be made lasting while m_pausedAt is still set, because RoundsAt
    // counts it only then.
    m_rounds = RoundsAt(now);
    m_pausedAt.reset();
    return PlanControl::Done;
}

PlanControl PlanTimeline::Stop(DateTime now)
{
    if (m_stoppedAt) return PlanControl::Stopped;
    // When paused, this is the pause's second; the pause is cleared so the state is never both
    // paused and stopped, a state that FromJson refuses.
    m_stoppedAt = SecondsAt(now);
    m_pausedAt.reset();
    return PlanControl::Done;
}

Json::Value PlanTimeline::ToJson() const
{
    Json::Value json(Json::objectValue);
    json["origin"] = OriginText(m_origin);
    json["plannedLength"] = static_cast<Json::Int64>(m_plannedLength);
    Json::Value& rounds = json["rounds"] = Json::Value(Json::arrayValue);
    for (const PlanRound& round : m_rounds) {
        Json::Value item(Json::objectValue);
        // Rounds are kept as offsets from the origin; an empty title and an unset pause or stop
        // are left out, and FromJson reads their absence as empty and unset.
        item["begin"] = static_cast<Json::Int64>(round.begin);
        item["length"] = static_cast<Json::Int64>(round.length);
        if (!round.breakTitle.empty()) item["breakTitle"] = round.breakTitle;
        rounds.append(item);
    }
    if (m_pausedAt) json["pausedAt"] = static_cast<Json::Int64>(*m_pausedAt);
    if (m_stoppedAt) json["stoppedAt"] = static_cast<Json::Int64>(*m_stoppedAt);
    return json;
}

std::optional<PlanTimeline> PlanTimeline::FromJson(const Json::Value& json, std::string& error)
{
    const auto fail = [&](const std::string& why) -> std::optional<PlanTimeline> {
        error = "the plan's timeline " + why;
        return std::nullopt;
    };
    std::string unknown;
    if (!json.isObject()) return fail("is not a JSON object");
    if (!OnlyMembers(json, {"origin", "plannedLength", "rounds", "pausedAt", "stoppedAt"}, unknown)) {
        return fail("has an unknown member \"" + unknown + "\"");
    }
    PlanTimeline timeline;
    const std::optional<DateTime> origin =
        json["origin"].isString() ? ReadOrigin(json["origin"].asString()) : std::nullopt;
    if (!origin) return fail("has no origin as YYYY-MM-DD HH:MM:SS");
    timeline.m_origin = *origin;
    if (!ReadSeconds(json["plannedLength"], 1, kMaxRoundSeconds, timeline.m_plannedLength)) {
        return fail("has no plannedLength from 1 to " + std::to_string(kMaxRoundSeconds));
    }
    const Json::Value& rounds = json["rounds"];
    // The list must hold from 1 to kMaxPlanRounds rounds; PageRound takes the last round as its
    // fallback, so there must be at least one.
    if (!rounds.isArray() || rounds.empty() || rounds.size() > static_cast<Json::ArrayIndex>(kMaxPlanRounds)) {
        return fail("has no list of 1 to " + std::to_string(kMaxPlanRounds) + " rounds");
    }
    for (Json::ArrayIndex i = 0; i < rounds.size(); ++i) {
        const std::string at = "round " + std::to_string(i + 1);
        const Json::Value& item = rounds[i];
        if (!item.isObject() || !OnlyMembers(item, {"begin", "length", "breakTitle"}, unknown)) {
            return fail(at + " is not an object of begin, length and breakTitle");
        }
        PlanRound round;
        if (!ReadSeconds(item["begin"], -kMostSeconds, kMostSeconds, round.begin)) return fail(at + " has no begin");
        if (!ReadSeconds(item["length"], 1, kMaxRoundSeconds, round.length)) {
            return fail(at + " has no length from 1 to " + std::to_string(kMaxRoundSeconds));
        }
        if (item.isMember("breakTitle") && !item["breakTitle"].isString()) return fail(at + " has a breakTitle that is not text");
        round.breakTitle = item["breakTitle"].asString();
        // Rounds must be in order and must not overlap; a begin equal to the previous end, a wait
        // of 0, is allowed.
        if (i > 0 && round.begin < timeline.m_rounds.back().End()) return fail(at + " begins before the round before it ends");
        timeline.m_rounds.push_back(round);
    }
    for (const char* name : {"pausedAt", "stoppedAt"}) {
        if (!json.isMember(name)) continue;
        std::int64_t s = 0;
        if (!ReadSeconds(json[name], -kMostSeconds, kMostSeconds, s)) return fail("has a " + std::string(name) + " that is not whole seconds");
        (std::string_view(name) == "pausedAt" ? timeline.m_pausedAt : timeline.m_stoppedAt) = s;
    }
    if (timeline.m_pausedAt && timeline.m_stoppedAt) return fail("is both paused and stopped");
    return timeline;
}
