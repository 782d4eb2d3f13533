#pragma once
#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desk_watcher.h"
#include "plan_runner.h"
#include "plan_store.h"

// The desk as the conductor of its plans: one thread wakes at each change of a plan's page,
// and at least every second to read the rooms' statuses, and hands the pages due to a few
// sending threads, a room's newest page replacing one of its that has not gone yet, so that
// a dark room holds up one sender and never the others, nor the clock. Every change is
// kept on disk before the next step (when a path is given).
class PlanConductor {
public:
    static constexpr int kSenders = 4;

    // `send` delivers a page to a display (the desk's exchange); `path` "" keeps nothing.
    PlanConductor(DeskWatcher& watcher, AskDisplay send, std::string path, DeskLanguage deskLanguage);
    ~PlanConductor();
    PlanConductor(const PlanConductor&) = delete;
    PlanConductor& operator=(const PlanConductor&) = delete;

    // The problem found in the kept file at start, if any (one line).
    const std::string& StartProblem() const { return m_startProblem; }

    // Reads and starts a plan; its id, or 0 with the refusal in one line of `language`.
    int Start(const std::string& text, DeskLanguage language, std::string& refusal);
    // A control from the director: the seconds to adjust by, the room to give back, whether
    // a stop clears the rooms. False with why in one line of `language`.
    bool Control(int nId, PlanAction action, std::int64_t seconds, const std::string& room, bool bClear,
                 DeskLanguage language, std::string& refusal);
    // The plans, each with its round, timetable and rooms; and the plans run before.
    Json::Value View(DeskLanguage language) const;
    // Each room in a plan, with the plan and the room's state on it, for the cards.
    std::map<std::string, Json::Value> RoomsOnPlans(DeskLanguage language) const;

    // One step at the clock's now: what the thread does at each wake. For tests, which
    // fix the clock and step it themselves (the thread is then not started).
    void Step();
    // Starts the thread that steps by itself.
    void Run();

private:
    void Conduct();
    void SendWork();
    // What to write to the kept file, when it changed since the last time; under m_mutex.
    std::optional<KeptPlans> Changed();
    std::vector<RoomSeen> Seen() const;

    DeskWatcher& m_watcher;
    AskDisplay m_send;
    const std::string m_path;
    const DeskLanguage m_deskLanguage;
    std::string m_startProblem;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_bStopping = false;
    bool m_bChanged = false;
    PlanRunner m_runner;
    std::vector<Json::Value> m_history;
    std::string m_keptText;
    // Pages beside the plans' own: the clear that a stop sends.
    std::vector<PageSend> m_extraSends;

    std::mutex m_sendMutex;
    std::condition_variable m_sendWake;
    // The page each room is to get next, by room; at most one waits per room.
    std::map<std::string, PageSend> m_toSend;
    // Rooms a sender is talking to: their next page waits, so that pages never overtake.
    std::set<std::string> m_inFlight;
    std::thread m_thread;
    std::vector<std::thread> m_senders;
};
