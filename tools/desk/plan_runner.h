#pragma once
#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "msg/comm_msg.h"
#include "plan.h"
#include "plan_timeline.h"

// The plans that run, and which room must be sent which page when: at each change of a
// plan's page (a round's end, a break's end, a control), and again whenever a room's own
// status shows another page than the plan's (a display restarted without its saved pages,
// one that was off when the round began). A room whose status counts pages that the desk
// did not send has been taken over (by the scoring program, or pavlune-send) and is sent
// nothing more until the director gives it back. No threads, no sockets: the conductor
// hands in the time and what each room last said, and makes the sends it is given.

// What the runner reads of a room: its last status and how long ago it came.
struct RoomSeen {
    std::string name;
    std::shared_ptr<const Json::Value> status;  // null while the room does not answer
    std::chrono::milliseconds statusAge{0};
    // When the status came, in milliseconds of the desk's steady clock: it differs with
    // every status, so that one status is judged once, and it orders the status against the
    // desk's own sends.
    std::int64_t statusMark = 0;
};

struct PageSend {
    int nPlanId = 0;
    std::string room;
    std::shared_ptr<const CommMsg_base> msg;
};

enum class PlanAction { Adjust, NextRound, RestartRound, Pause, Resume, Stop, GiveBack };

struct PlanRoom {
    static PlanRoom Named(std::string name)
    {
        PlanRoom room;
        room.name = std::move(name);
        return room;
    }

    std::string name;
    // The page the room was last sent: the plan's edition of its page, "" before the first.
    std::string sentKey;
    std::int64_t sentAt = 0;  // the plan clock's second, for a status to be judged after it
    bool bTakenOver = false;
    std::time_t takenSince = 0;
    // The display's own count of pages it took (301, 303, 305) and its uptime, as of the
    // last status judged, and when that came (steady milliseconds, this run only); our
    // sends still going and when the others ended: a count beyond what these explain is
    // someone else's. A desk started again allows for one send of its last run.
    std::optional<std::uint64_t> seenPages;
    std::int64_t seenUptime = 0;
    std::int64_t seenAt = 0;
    int nSending = 0;
    std::vector<std::int64_t> sentTimes;
    bool bFromLastRun = false;
    std::int64_t judgedMark = 0;
    // The display keeps counting through a pause: it does not know the pause member.
    bool bCannotPause = false;
};

struct RunningPlan {
    int nId = 0;
    Plan plan;
    PlanTimeline timeline;
    // Counted up by every control, so that each makes a new page for every room.
    int nEdition = 0;
    std::vector<PlanRoom> rooms;
};

class PlanRunner {
public:
    // A status this much off the plan's time left is a page to send again: a status is up
    // to a second old in whole seconds, and the display rounds its own.
    static constexpr std::int64_t kTimeTolerance = 2;

    int Start(Plan plan, DateTime now);
    const RunningPlan* Find(int nId) const;
    const std::vector<RunningPlan>& Plans() const { return m_plans; }
    // The rooms in running plans, each with its plan's name.
    std::vector<std::pair<std::string, std::string>> BusyRooms() const;

    // A control; for Adjust the seconds, for GiveBack the room. A stopped plan is dropped
    // from those running.
    PlanControl Control(int nId, PlanAction action, DateTime now, std::int64_t seconds = 0,
                        const std::string& room = {});

    // The sends due at `now`, the rooms as they were last seen; `wallNow` stamps a taking over.
    std::vector<PageSend> Due(DateTime now, const std::vector<RoomSeen>& rooms, std::time_t wallNow);
    // A send that Due gave has ended at `endedMs` (steady milliseconds, as statusMark),
    // arrived or not (a display may have counted a page whose connection then failed); or
    // never went out, a newer page in its place.
    void Ended(const PageSend& send, std::int64_t endedMs, bool bWentOut = true);
    // When Due should be asked next, at the latest: the next change of any plan's page.
    std::optional<DateTime> NextChange(DateTime now) const;

    // Everything, to be kept across a restart of the desk, and back.
    Json::Value ToJson() const;
    static std::optional<PlanRunner> FromJson(const Json::Value& json, DeskLanguage deskLanguage, std::string& error);

private:
    RunningPlan* FindRunning(int nId);
    void Judge(RunningPlan& running, PlanRoom& room, const RoomSeen& seen, DateTime now, std::time_t wallNow);
    // Whether the room's status shows the plan's page as it stands at the status's moment.
    bool ShowsPlanPage(const RunningPlan& running, const Json::Value& status, const PlanMoment& moment) const;

    std::vector<RunningPlan> m_plans;
    int m_nNextId = 1;
};

// The edition of a plan's page at a moment: a page differs from the one before when this does.
std::string PageKey(const RunningPlan& running, const PlanMoment& moment);
