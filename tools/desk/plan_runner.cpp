/*
 * Keeps the running plans and decides, at each step, which rooms need a page. For each room, Due
 * first has Judge read its newest status: to see whether pages came from elsewhere (a takeover),
 * whether its display cannot pause, and whether it still shows the plan's page. Due then sends
 * wherever the room's sentKey differs from the plan's current PageKey. The conductor reports each
 * send's end through Ended, which keeps the counts Judge explains page totals with. ToJson and
 * FromJson carry the plans across restarts.
 */
#include "plan_runner.h"

#include <json/writer.h>

#include <algorithm>
#include <cstdlib>

#include "plan_page.h"
#include "status_read.h"

namespace {

// A display counts a page before it closes the connection, and answers a status in the
// order it took the requests: a send that ended well before a status came is in that
// status's count. "Well before" allows for the status's own round trip; a send that ended
// closer to it is allowed for again by the next status, which only makes it lenient.
constexpr std::int64_t kSendSlackMs = 500;
// End times older than this are of no status any more.
constexpr std::int64_t kSentTimesKeptMs = 60'000;

// Whole seconds on one scale for every stamp the runner keeps.
std::int64_t Stamp(DateTime t) { return SecondsBetween(DateTime(), t); }

// The counts under these three ids in the status's "messages" are summed, with any negative count
// taken as 0.
std::uint64_t PagesTaken(const Json::Value& status)
{
    std::uint64_t pages = 0;
    for (const char* id : {"301", "303", "305"}) {
        pages += static_cast<std::uint64_t>(std::max<std::int64_t>(0, NumberOf(At(status, "messages", id))));
    }
    return pages;
}

}  // namespace

// For example, edition 2, round 3, in a break and not paused gives "2/3/break". Every control
// raises the edition, so each one sends every room a fresh page.
std::string PageKey(const RunningPlan& running, const PlanMoment& moment)
{
    return std::to_string(running.nEdition) + "/" + std::to_string(moment.round) +
           (moment.breakTitle.empty() ? "" : "/break") + (moment.paused ? "/paused" : "");
}

// Ids are handed out in rising order from m_nNextId. The timeline begins at PlanStart's moment.
int PlanRunner::Start(Plan plan, DateTime now)
{
    RunningPlan running;
    running.nId = m_nNextId++;
    running.timeline = PlanTimeline::Make(plan, PlanStart(plan, now));
    for (const std::string& room : plan.rooms) running.rooms.push_back(PlanRoom::Named(room));
    running.plan = std::move(plan);
    m_plans.push_back(std::move(running));
    return m_plans.back().nId;
}

const RunningPlan* PlanRunner::Find(int nId) const
{
    for (const RunningPlan& running : m_plans) {
        if (running.nId == nId) return &running;
    }
    return nullptr;
}

RunningPlan* PlanRunner::FindRunning(int nId) { return const_cast<RunningPlan*>(Find(nId)); }

std::vector<std::pair<std::string, std::string>> PlanRunner::BusyRooms() const
{
    std::vector<std::pair<std::string, std::string>> busy;
    for (const RunningPlan& running : m_plans) {
        for (const PlanRoom& room : running.rooms) busy.emplace_back(room.name, running.plan.name);
    }
    return busy;
}

// An unknown id reads as Stopped. GiveBack returns before the edition rises: the room is reset
// with an empty sentKey, so only that room gets the page at the next Due.
PlanControl PlanRunner::Control(int nId, PlanAction action, DateTime now, std::int64_t seconds, const std::string& room)
{
    RunningPlan* running = FindRunning(nId);
    if (running == nullptr) return PlanControl::Stopped;
    PlanControl done = PlanControl::Done;
    switch (action) {
    case PlanAction::Adjust: done = running->timeline.Adjust(now, seconds); break;
    case PlanAction::NextRound: done = running->timeline.NextRound(now); break;
    case PlanAction::RestartRound: done = running->timeline.RestartRound(now); break;
    case PlanAction::Pause: done = running->timeline.Pause(now); break;
    case PlanAction::Resume: done = running->timeline.Resume(now); break;
    case PlanAction::Stop: done = running->timeline.Stop(now); break;
    case PlanAction::GiveBack:
        for (PlanRoom& planRoom : running->rooms) {
            if (planRoom.name != room) continue;
            // Given back, it is judged afresh: what the other sender sent is not counted
            // against it, and it gets the plan's page at once.
            planRoom = PlanRoom::Named(planRoom.name);
            return PlanControl::Done;
        }
        return PlanControl::NoSuchRoom;
    }
    if (done != PlanControl::Done) return done;
    if (action == PlanAction::Stop) {
        // A stop removes the plan, and `running` is not used after this. Any other control raises
        // the edition so every room is sent again.
        std::erase_if(m_plans, [nId](const RunningPlan& plan) { return plan.nId == nId; });
    } else {
        ++running->nEdition;
    }
    return done;
}

std::vector<PageSend> PlanRunner::Due(DateTime now, const std::vector<RoomSeen>& rooms, std::time_t wallNow)
{
    std::vector<PageSend> sends;
    const std::int64_t stamp = Stamp(now);
    for (RunningPlan& running : m_plans) {
        const PlanMoment moment = running.timeline.At(now);
        const std::string key = PageKey(running, moment);
        for (PlanRoom& room : running.rooms) {
            const auto seen = std::find_if(rooms.begin(), rooms.end(),
                                           [&](const RoomSeen& r) { return r.name == room.name; });
            // Judge runs before the page decision, so a room found taken over gets nothing, and a
            // room whose sentKey Judge just cleared is sent again in this same step.
            if (seen != rooms.end()) Judge(running, room, *seen, now, wallNow);
            if (room.bTakenOver) continue;
            // A new page, or the last one again when the room's status showed another.
            if (room.sentKey == key) continue;
            auto page = std::make_shared<CommMsg_base>();
            if (!MakePlanPage(running.plan, moment, *page)) continue;
            PageSend send{running.nId, room.name, std::move(page)};
            // sentAt is the plan-time stamp that Judge waits past before it checks the page.
            // nSending counts the send until Ended reports it.
            room.sentKey = key;
            room.sentAt = stamp;
            ++room.nSending;
            sends.push_back(std::move(send));
        }
    }
    return sends;
}

// A plan that is gone, such as after a stop or for a clear's send, is ignored. Send times older
// than 60 seconds before this end are dropped.
void PlanRunner::Ended(const PageSend& send, std::int64_t endedMs, bool bWentOut)
{
    RunningPlan* running = FindRunning(send.nPlanId);
    if (running == nullptr) return;
    for (PlanRoom& room : running->rooms) {
        if (room.name != send.room) continue;
        room.nSending = std::max(0, room.nSending - 1);
        if (!bWentOut) return;
        room.sentTimes.push_back(endedMs);
        std::erase_if(room.sentTimes, [&](std::int64_t t) { return t < endedMs - kSentTimesKeptMs; });
    }
}

void PlanRunner::Judge(RunningPlan& running, PlanRoom& room, const RoomSeen& seen, DateTime now, std::time_t wallNow)
{
    // A status is judged once, by its steady-clock mark. The status's time is this moment set back
    // by the status's age in whole seconds.
    if (!seen.status || seen.statusMark == room.judgedMark) return;
    room.judgedMark = seen.statusMark;
    const Json::Value& status = *seen.status;
    const DateTime statusTime = now.AddSeconds(-static_cast<std::int64_t>(seen.statusAge.count() / 1000));
    const std::int64_t statusStamp = Stamp(statusTime);
    const std::uint64_t pages = PagesTaken(status);
    const std::int64_t uptime = NumberOf(At(status, "uptime"));
    if (room.bTakenOver) return;
    // With no count kept yet, or an uptime below the last one seen, the page count is taken as the
    // new base and nothing is judged.
    if (!room.seenPages || uptime < room.seenUptime) {
        // The first look at the room, or a display started again: its counts begin here.
        room.seenPages = pages;
    } else {
        // The window runs from the last status's mark less the slack to this mark plus the slack.
        // For example, with marks 10000 and 12000, sends that ended from 9501 to 12500 are
        // counted; one at 9800 falls in both windows, which only makes the check lenient.
        const auto ended = std::count_if(room.sentTimes.begin(), room.sentTimes.end(), [&](std::int64_t t) {
            return t > room.seenAt - kSendSlackMs && t <= seen.statusMark + kSendSlackMs;
        });
        // For example, with 40 pages seen before, one send ended, one under way and no last run,
        // 42 pages are explained, and 43 marks the room as taken over. A room restored from the
        // kept file is allowed one extra page, once.
        const auto explained = ended + room.nSending + (room.bFromLastRun ? 1 : 0);
        room.bFromLastRun = false;
        if (pages > *room.seenPages + static_cast<std::uint64_t>(explained)) {
            room.bTakenOver = true;
            room.takenSince = wallNow;
            return;
        }
        room.seenPages = pages;
    }
    room.seenUptime = uptime;
    room.seenAt = seen.statusMark;
    // Judged only once the room has had time to show what it was last sent.
    if (room.sentKey.empty() || statusStamp <= room.sentAt + 1) return;
    const PlanMoment moment = running.timeline.At(statusTime);
    if (moment.paused && !FlagOf(At(status, "round", "paused"))) {
        // A display that does not know the pause keeps counting: sending it the page again
        // would not stop it, so it is named, not pestered.
        room.bCannotPause = TextOf(At(status, "shown")) == "round page";
        if (room.bCannotPause) return;
    }
    if (!moment.paused) room.bCannotPause = false;
    // Clearing sentKey makes the next Due send the page again.
    if (!ShowsPlanPage(running, status, moment)) room.sentKey.clear();
}

// A stopped plan counts as shown. Otherwise the display must show a round page with the plan's
// title and the round's boards, and its remaining time must be within kTimeTolerance of the
// timeline's.
bool PlanRunner::ShowsPlanPage(const RunningPlan& running, const Json::Value& status, const PlanMoment& moment) const
{
    if (moment.phase == PlanPhase::Stopped) return true;
    if (TextOf(At(status, "shown")) != "round page") return false;
    if (TextOf(At(status, "round", "title")) != running.plan.title) return false;
    if (TextOf(At(status, "round", "boards")) != RoundBoards(running.plan, moment.round)) return false;
    return std::llabs(NumberOf(At(status, "round", "remaining")) - moment.remaining) <= kTimeTolerance;
}

// The earliest next send across all plans is chosen, compared by Days().
std::optional<DateTime> PlanRunner::NextChange(DateTime now) const
{
    std::optional<DateTime> next;
    for (const RunningPlan& running : m_plans) {
        const auto change = running.timeline.NextSendAfter(now);
        if (change && (!next || change->Days() < next->Days())) next = change;
    }
    return next;
}

namespace {

// nSending, sentTimes, judgedMark, seenAt and bCannotPause are not written, so after a restart
// they start from their defaults.
Json::Value RoomToJson(const PlanRoom& room)
{
    Json::Value json(Json::objectValue);
    json["name"] = room.name;
    json["sentKey"] = room.sentKey;
    json["sentAt"] = static_cast<Json::Int64>(room.sentAt);
    json["takenOver"] = room.bTakenOver;
    json["takenSince"] = static_cast<Json::Int64>(room.takenSince);
    if (room.seenPages) json["seenPages"] = static_cast<Json::UInt64>(*room.seenPages);
    json["seenUptime"] = static_cast<Json::Int64>(room.seenUptime);
    return json;
}

PlanRoom RoomFromJson(const Json::Value& json)
{
    PlanRoom room;
    room.name = TextOf(Member(json, "name"));
    room.sentKey = TextOf(Member(json, "sentKey"));
    room.sentAt = NumberOf(Member(json, "sentAt"));
    room.bTakenOver = FlagOf(Member(json, "takenOver"));
    room.takenSince = static_cast<std::time_t>(NumberOf(Member(json, "takenSince")));
    // seenPages is restored only when it was kept as an integer; otherwise the room's count begins
    // again at its next status.
    if (Member(json, "seenPages").isIntegral()) room.seenPages = static_cast<std::uint64_t>(NumberOf(json["seenPages"]));
    room.seenUptime = NumberOf(Member(json, "seenUptime"));
    // The steady clock of the last run means nothing in this one.
    room.bFromLastRun = room.seenPages.has_value();
    return room;
}

}  // namespace

Json::Value PlanRunner::ToJson() const
{
    Json::Value json(Json::objectValue);
    json["nextId"] = m_nNextId;
    Json::Value& plans = json["running"] = Json::Value(Json::arrayValue);
    for (const RunningPlan& running : m_plans) {
        Json::Value item(Json::objectValue);
        item["id"] = running.nId;
        item["plan"] = PlanToJson(running.plan);
        item["timeline"] = running.timeline.ToJson();
        item["edition"] = running.nEdition;
        Json::Value& rooms = item["rooms"] = Json::Value(Json::arrayValue);
        for (const PlanRoom& room : running.rooms) rooms.append(RoomToJson(room));
        plans.append(item);
    }
    return json;
}

// Each kept plan goes back through ReadPlan, so it meets the same checks as a new one; the start
// time is only read there, not checked. Rooms are rebuilt from the plan's own list: kept entries
// are matched by name, a kept entry for a name the plan lacks is dropped, and a room without an
// entry starts fresh.
std::optional<PlanRunner> PlanRunner::FromJson(const Json::Value& json, DeskLanguage deskLanguage, std::string& error)
{
    PlanRunner runner;
    const Json::Value& plans = Member(json, "running");
    if (!json.isObject() || !plans.isArray()) {
        error = "it holds no list of running plans";
        return std::nullopt;
    }
    for (const Json::Value& item : plans) {
        RunningPlan running;
        running.nId = static_cast<int>(NumberOf(Member(item, "id")));
        PlanRefused refused;
        const auto plan = ReadPlan(Json::writeString(Json::StreamWriterBuilder(), Member(item, "plan")), deskLanguage, refused);
        // When only the id is bad, refused.member is empty in this message.
        if (!plan || running.nId <= 0) {
            error = "a running plan cannot be read (" + refused.member + ")";
            return std::nullopt;
        }
        // On failure, PlanTimeline::FromJson has already set `error`.
        auto timeline = PlanTimeline::FromJson(Member(item, "timeline"), error);
        if (!timeline) return std::nullopt;
        running.plan = *plan;
        running.timeline = std::move(*timeline);
        running.nEdition = static_cast<int>(NumberOf(Member(item, "edition")));
        for (const std::string& name : running.plan.rooms) {
            PlanRoom room = PlanRoom::Named(name);
            for (const Json::Value& kept : Member(item, "rooms")) {
                if (TextOf(Member(kept, "name")) == name) room = RoomFromJson(kept);
            }
            running.rooms.push_back(std::move(room));
        }
        runner.m_nNextId = std::max(runner.m_nNextId, running.nId + 1);
        runner.m_plans.push_back(std::move(running));
    }
    // nextId is at least one past every kept id, so an id is never reused even if the kept nextId
    // is lower.
    runner.m_nNextId = std::max<int>(runner.m_nNextId, static_cast<int>(NumberOf(Member(json, "nextId"))));
    return runner;
}
