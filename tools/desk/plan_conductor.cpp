/*
 * Runs the desk's plans against the clock and sends their pages, with every plan change made under
 * m_mutex and every queued page handled under m_sendMutex. Start and Control change the runner and
 * wake the conductor thread. Each Step reads the rooms' statuses from the watcher, asks the runner
 * for the pages now due, writes the kept file when its text changed, and puts each page in its
 * room's single waiting slot. Sender threads take a page for a room no other sender is talking to,
 * send it, and report back to the runner. Run must be called before anything steps by itself;
 * tests call Step directly instead.
 */
#include "plan_conductor.h"

#include <json/writer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>

#include "msg/msg_ids.h"
#include "os/file_path.h"
#include "os/clock.h"
#include "plan_page.h"
#include "plan_texts.h"
#include "status_read.h"

namespace {

// The rooms' statuses come every two seconds; a step each second reads each soon enough.
constexpr auto kLongestSleep = std::chrono::seconds(1);

// Steady-clock milliseconds are the marks that statuses and send endings are compared on
// (statusMark, sentTimes). They mean nothing outside this run of the desk.
std::int64_t SteadyMs(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// "%02d" with % 100 keeps each field to two digits, so the text is at most "hh:mm" plus its
// terminator, which fits the 8 bytes.
std::string HourMinute(DateTime t)
{
    const DateTime::Fields f = t.GetFields();
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", f.hour % 100, f.minute % 100);
    return text;
}

const char* PhaseName(PlanPhase phase)
{
    switch (phase) {
    case PlanPhase::Waiting: return "waiting";
    case PlanPhase::Playing: return "playing";
    case PlanPhase::Overtime: return "overtime";
    case PlanPhase::Stopped: return "stopped";
    }
    return "";
}

// A takeover outranks a display that cannot pause, so a room that is both is shown as taken over.
std::string RoomStateText(const PlanRoom& room, DeskLanguage language)
{
    const bool zh = language == DeskLanguage::Chinese;
    if (room.bTakenOver) {
        return (zh ? "已被其他发送方接管，自 " : "taken over by another sender at ") + ClockOf(room.takenSince);
    }
    if (room.bCannotPause) return zh ? "显示端不支持暂停，时钟仍在走" : "its display does not know pause: its clock goes on";
    return zh ? "按计划进行" : "on the plan";
}

// A room's state on its plan, as its card and the plan's list show it.
void SetRoomState(Json::Value& item, const PlanRoom& room, DeskLanguage language)
{
    item["state"] = room.bTakenOver ? "taken over" : room.bCannotPause ? "cannot pause" : "on plan";
    item["stateText"] = RoomStateText(room, language);
    if (room.bTakenOver) item["takenSince"] = ClockOf(room.takenSince);
}

// Everything is read at the one moment `now`: the round and phase, the remaining seconds, the
// expected end, and the timetable from the timeline. The room states come as the runner last
// judged them.
Json::Value PlanView(const RunningPlan& running, DateTime now, DeskLanguage language)
{
    const PlanMoment moment = running.timeline.At(now);
    Json::Value view(Json::objectValue);
    view["id"] = running.nId;
    view["name"] = running.plan.name;
    view["title"] = running.plan.title;
    view["rounds"] = running.plan.rounds;
    view["round"] = moment.round;
    view["phase"] = PhaseName(moment.phase);
    view["paused"] = moment.paused;
    view["remaining"] = static_cast<Json::Int64>(moment.remaining);
    view["length"] = static_cast<Json::Int64>(moment.length);
    // While a break runs, its title stands in for the subtitle, just as MakePlanPage does on the
    // displays.
    view["subtitle"] = moment.breakTitle.empty() ? RoundSubtitle(running.plan, moment.round) : moment.breakTitle;
    view["boards"] = RoundBoards(running.plan, moment.round);
    view["expectedEnd"] = HourMinute(running.timeline.ExpectedEnd(now));
    Json::Value& table = view["timetable"] = Json::Value(Json::arrayValue);
    for (const TimetableRound& round : running.timeline.Timetable(now)) {
        Json::Value line(Json::objectValue);
        line["round"] = round.round;
        line["boards"] = RoundBoards(running.plan, round.round);
        line["begins"] = HourMinute(round.begin);
        line["ends"] = HourMinute(round.end);
        line["wait"] = static_cast<Json::Int64>(round.waitSeconds);
        if (!round.breakTitle.empty()) line["breakTitle"] = round.breakTitle;
        table.append(line);
    }
    Json::Value& rooms = view["rooms"] = Json::Value(Json::arrayValue);
    for (const PlanRoom& room : running.rooms) {
        Json::Value item(Json::objectValue);
        item["name"] = room.name;
        SetRoomState(item, room, language);
        rooms.append(item);
    }
    return view;
}

}  // namespace

// With an empty path nothing is read and nothing is ever written. ReadKeptPlans can leave a
// problem in m_startProblem. The history is taken whether or not the running plans can be rebuilt.
PlanConductor::PlanConductor(DeskWatcher& watcher, AskDisplay send, std::string path, DeskLanguage deskLanguage)
    : m_watcher(watcher), m_send(std::move(send)), m_path(std::move(path)), m_deskLanguage(deskLanguage)
{
    if (m_path.empty()) return;
    KeptPlans kept = ReadKeptPlans(m_path, m_startProblem);
    m_history = std::move(kept.history);
    if (kept.running.isMember("running")) {
        std::string why;
        if (auto runner = PlanRunner::FromJson(kept.running, m_deskLanguage, why)) {
            m_runner = std::move(*runner);
        } else {
            // Set aside, as a file that is not JSON is: the next save would write over it.
            std::error_code ec;
            // Any rename error goes into ec rather than being thrown, so the desk still starts.
            std::filesystem::rename(PathFromUtf8(m_path), PathFromUtf8(m_path + ".damaged"), ec);
            m_startProblem = m_path + ": the running plans cannot be read (" + why + "); moved aside to " + m_path +
                             ".damaged, the desk starts without them";
        }
    }
}

// The conductor thread is joined before the senders. A sender in the middle of an exchange
// finishes it and reports to the runner before it sees the stop. Pages still waiting in m_toSend
// are dropped.
PlanConductor::~PlanConductor()
{
    {
        // Under both locks, so that no waiter misses it between its test and its wait.
        const std::scoped_lock lock(m_mutex, m_sendMutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    m_sendWake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    for (std::thread& sender : m_senders) sender.join();
}

void PlanConductor::Run()
{
    // The senders start first, so the first pages the conductor queues have a thread waiting to
    // take them.
    for (int i = 0; i < kSenders; ++i) m_senders.emplace_back([this] { SendWork(); });
    m_thread = std::thread([this] { Conduct(); });
}

// The plan is read and the room list taken before the lock is held. The busy-room check and
// m_runner.Start then happen under one lock, so two starts at once cannot both claim a room. One
// reading of `now` serves both the start check and the timeline's start.
int PlanConductor::Start(const std::string& text, DeskLanguage language, std::string& refusal)
{
    PlanRefused refused;
    const DateTime now = Clock::Now();
    auto plan = ReadPlan(text, m_deskLanguage, refused);
    std::vector<std::string> known;
    for (const Room& room : m_watcher.Rooms()) known.push_back(room.name);
    const std::lock_guard lock(m_mutex);
    if (!plan || !CheckPlanStart(*plan, now, refused) || !CheckPlanRooms(*plan, known, m_runner.BusyRooms(), refused)) {
        refusal = PlanRefusalText(refused, language);
        return 0;
    }
    // The history keeps the plan as PlanToJson writes it back, so every member is in it.
    RememberPlan(m_history, PlanToJson(*plan));
    const int nId = m_runner.Start(std::move(*plan), now);
    // m_bChanged makes Conduct step again at once instead of finishing its sleep.
    m_bChanged = true;
    m_wake.notify_all();
    return nId;
}

// The plan's held rooms are collected before the control, because a stop removes the plan and its
// rooms from the runner. Taken-over rooms are left out, so a stop never clears what another sender
// shows.
bool PlanConductor::Control(int nId, PlanAction action, std::int64_t seconds, const std::string& room, bool bClear,
                            DeskLanguage language, std::string& refusal)
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> rooms;
    if (const RunningPlan* running = m_runner.Find(nId)) {
        for (const PlanRoom& planRoom : running->rooms) {
            if (!planRoom.bTakenOver) rooms.push_back(planRoom.name);
        }
    }
    const PlanControl done = m_runner.Control(nId, action, Clock::Now(), seconds, room);
    if (done == PlanControl::Done && action == PlanAction::Stop && bClear) {
        // The rooms the plan still held show their information screen again.
        for (const std::string& name : rooms) {
            // The clears go out at the next Step under the stopped plan's id. By then Ended finds
            // no plan for them and does nothing.
            auto clear = std::make_shared<CommMsg_base>();
            clear->ResetMsg(MSGID_CLEAR);
            m_extraSends.push_back(PageSend{nId, name, std::move(clear)});
        }
    }
    if (done != PlanControl::Done) {
        refusal = PlanControlText(done, language);
        return false;
    }
    m_bChanged = true;
    m_wake.notify_all();
    return true;
}

// The clock is read before the lock, so the wait for the lock does not shift the moment shown.
Json::Value PlanConductor::View(DeskLanguage language) const
{
    const DateTime now = Clock::Now();
    Json::Value view(Json::objectValue);
    Json::Value& plans = view["plans"] = Json::Value(Json::arrayValue);
    Json::Value& history = view["history"] = Json::Value(Json::arrayValue);
    const std::lock_guard lock(m_mutex);
    for (const RunningPlan& running : m_runner.Plans()) plans.append(PlanView(running, now, language));
    for (const Json::Value& plan : m_history) history.append(plan);
    return view;
}

// The map is keyed by room name, so each room's card looks up its plan's id, name and state
// directly.
std::map<std::string, Json::Value> PlanConductor::RoomsOnPlans(DeskLanguage language) const
{
    std::map<std::string, Json::Value> rooms;
    const std::lock_guard lock(m_mutex);
    for (const RunningPlan& running : m_runner.Plans()) {
        for (const PlanRoom& planRoom : running.rooms) {
            Json::Value& item = rooms[planRoom.name];
            item["id"] = running.nId;
            item["name"] = running.plan.name;
            SetRoomState(item, planRoom, language);
        }
    }
    return rooms;
}

// The watcher is read without m_mutex. Only a room that is answering and has a status carries one;
// every other room gets a null status, which the runner's Judge passes over.
std::vector<RoomSeen> PlanConductor::Seen() const
{
    std::vector<RoomSeen> seen;
    const auto steadyNow = std::chrono::steady_clock::now();
    for (const RoomWatch& watch : m_watcher.Watches()) {
        RoomSeen room{watch.room.name, nullptr, {}, 0};
        if (watch.state == RoomState::Answering && watch.status) {
            room.status = watch.status;
            room.statusAge = std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow - watch.statusAt);
            room.statusMark = SteadyMs(watch.statusAt);
        }
        seen.push_back(std::move(room));
    }
    return seen;
}

// Statuses are read first, then the runner decides under the lock, then the disk is written, then
// pages are queued. The lock is released at each stage, so Start and View never wait on the disk
// or the senders.
void PlanConductor::Step()
{
    const std::vector<RoomSeen> seen = Seen();
    std::vector<PageSend> sends;
    std::optional<KeptPlans> toKeep;
    {
        const std::lock_guard lock(m_mutex);
        // Plan time comes from Clock::Now. std::time gives the wall time that stamps a takeover's
        // takenSince.
        sends = m_runner.Due(Clock::Now(), seen, std::time(nullptr));
        for (PageSend& send : m_extraSends) sends.push_back(std::move(send));
        m_extraSends.clear();
        // The kept state is snapshotted inside the same lock that produced the sends, so the file
        // matches the runner as it was.
        toKeep = Changed();
    }
    // Written with no lock held: the page's answers never wait on the disk.
    if (toKeep) {
        std::string why;
        if (!WriteKeptPlans(m_path, *toKeep, why)) std::fprintf(stderr, "pavlune-desk: %s\n", why.c_str());
    }
    if (sends.empty()) return;
    std::vector<PageSend> replaced;
    {
        const std::lock_guard lock(m_sendMutex);
        for (PageSend& send : sends) {
            // Each room has one slot. A newer page pushes out an unsent older one, and that older
            // one is kept aside to be reported as not gone out.
            PageSend& waiting = m_toSend[send.room];
            if (waiting.msg) replaced.push_back(std::move(waiting));
            waiting = std::move(send);
        }
    }
    m_sendWake.notify_all();
    const std::lock_guard lock(m_mutex);
    // Passing false only lowers the room's count of sends under way and records no send time.
    // m_mutex is taken only after m_sendMutex is released, so the two locks are never held
    // together here.
    for (const PageSend& send : replaced) m_runner.Ended(send, SteadyMs(std::chrono::steady_clock::now()), false);
}

// The running plans and the history are serialized and compared with the last text kept.
// m_keptText takes the new text before the write happens, so a write that fails is tried again
// only after the state next changes.
std::optional<KeptPlans> PlanConductor::Changed()
{
    if (m_path.empty()) return std::nullopt;
    KeptPlans kept;
    kept.running = m_runner.ToJson();
    kept.history = m_history;
    std::string text = Json::writeString(Json::StreamWriterBuilder(), kept.running);
    for (const Json::Value& plan : m_history) text += Json::writeString(Json::StreamWriterBuilder(), plan);
    if (text == m_keptText) return std::nullopt;
    m_keptText = std::move(text);
    return kept;
}

// The lock is dropped around Step, because Step takes m_mutex and m_sendMutex itself.
void PlanConductor::Conduct()
{
    std::unique_lock lock(m_mutex);
    while (!m_bStopping) {
        lock.unlock();
        Step();
        lock.lock();
        // A Start or Control that arrived during the step gets another step at once.
        if (m_bChanged) {
            m_bChanged = false;
            continue;
        }
        // To the next change of a page, to its second's start, but never longer than a status.
        auto sleep = std::chrono::duration_cast<std::chrono::milliseconds>(kLongestSleep);
        const Clock::Reading reading = Clock::Read();
        if (const auto next = m_runner.NextChange(reading.now)) {
            // For example, with the next change 3 seconds away and the clock 400 ms into its
            // second, this gives 3000 - 400 = 2600 ms, clamped to the 1000 ms limit. A change
            // already due gives a negative value, which is clamped to 0.
            const auto until = std::chrono::milliseconds(SecondsBetween(reading.now, *next) * 1000 - reading.nMsIntoSecond);
            sleep = std::clamp(until, std::chrono::milliseconds(0), sleep);
        }
        // The predicate catches a stop or change that was set before the wait began, so neither is
        // missed.
        m_wake.wait_for(lock, sleep, [this] { return m_bStopping || m_bChanged; });
    }
}

// Each sender takes one room's page at a time. Because a room in m_inFlight is skipped, its next
// page waits, and a dark room ties up only the sender talking to it.
void PlanConductor::SendWork()
{
    for (;;) {
        PageSend send;
        {
            std::unique_lock lock(m_sendMutex);
            auto ready = m_toSend.end();
            m_sendWake.wait(lock, [&] {
                // The map is in room-name order, so the first room not in flight is taken. The
                // search runs again each time the thread wakes.
                ready = std::find_if(m_toSend.begin(), m_toSend.end(),
                                     [&](const auto& waiting) { return !m_inFlight.contains(waiting.first); });
                return m_bStopping || ready != m_toSend.end();
            });
            if (m_bStopping) return;
            send = std::move(ready->second);
            m_toSend.erase(ready);
            m_inFlight.insert(send.room);
        }
        std::optional<RoomAddress> address;
        // The address is looked up at send time. A room that is gone from the watcher's list is
        // not sent to, but it is still reported as ended, so its count of sends under way drops.
        for (const Room& room : m_watcher.Rooms()) {
            if (room.name == send.room) address = room.address;
        }
        if (address) {
            std::vector<Reply> replies;
            ExchangeFailure failure;
            // A page that did not arrive is sent again once the room's status shows it lacks it.
            m_send(*address, *send.msg, replies, failure);
        }
        {
            const std::lock_guard lock(m_mutex);
            // The end is stamped after the exchange returns. Judge matches that stamp against the
            // status marks that follow it.
            m_runner.Ended(send, SteadyMs(std::chrono::steady_clock::now()));
        }
        {
            const std::lock_guard lock(m_sendMutex);
            // The room leaves m_inFlight only after the runner knows of the end. The notify then
            // lets its waiting page go.
            m_inFlight.erase(send.room);
        }
        m_sendWake.notify_all();
    }
}
