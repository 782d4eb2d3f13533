#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "desk_watcher.h"
#include "http_server.h"
#include "picture_widths.h"
#include "plan_conductor.h"
#include "refusal.h"

// Where the rooms are kept: desk.conf, or nowhere when they came from the command line.
struct RoomStore {
    std::string confPath;  // empty: changes last until the desk stops
};

// The desk's web side: the page, the JSON view of the rooms and their pictures, and the
// changes to the rooms. It reads the displays only through the watcher, so it never sends
// a display anything but questions.
class DeskServer {
public:
    DeskServer(DeskWatcher& watcher, RoomStore store, HttpServer::Limits limits = {});
    ~DeskServer();
    DeskServer(const DeskServer&) = delete;
    DeskServer& operator=(const DeskServer&) = delete;

    // Binds the address and port (0: one the system picks); false with the reason.
    bool Bind(const std::string& address, int port, std::string& why);
    int Port() const { return m_nPort; }
    // Whether a desk already answers at the address and port (a second start of the desk).
    static bool DeskAnswersAt(const std::string& address, int port);
    // Starts the plan in the desk that answers there; false with its refusal, in English.
    static bool StartPlanAt(const std::string& address, int port, const std::string& plan, std::string& refusal);
    // Serves until Stop, from any thread.
    void Serve();
    void Stop();
    std::size_t OpenConnections() const { return m_server->OpenConnections(); }
    // The plans' requests answer from `plans` from now on; without, they find no plans.
    void ConductPlans(PlanConductor& plans) { m_pPlans = &plans; }

private:
    // The desk's requests, one handler each.
    std::vector<HttpRoute> Routes();
    std::optional<HttpResponse> Filter(const HttpRequest& req) const;
    void GetPage(const HttpRequest& req, HttpResponse& res);
    void GetRooms(const HttpRequest& req, HttpResponse& res);
    void GetPicture(const HttpRequest& req, HttpResponse& res);
    void GetScreen(const HttpRequest& req, HttpResponse& res);
    void AddRoom(const HttpRequest& req, HttpResponse& res);
    void ChangeRoom(const HttpRequest& req, HttpResponse& res);
    void RemoveRoom(const HttpRequest& req, HttpResponse& res);
    void GetPlans(const HttpRequest& req, HttpResponse& res);
    void StartPlan(const HttpRequest& req, HttpResponse& res);
    // A control of the plan named in the path, with what its JSON body says.
    void ControlPlan(const HttpRequest& req, HttpResponse& res, PlanAction action);

    // A room from the page's JSON body, checked as desk.conf would need it and against the
    // other rooms (neither their names nor their addresses twice); why not when it cannot be.
    bool RoomFromBody(const std::string& body, int nExceptId, Room& room, Refused& refused) const;
    std::optional<Room> RoomOf(int nId) const;
    // Changes the one room in desk.conf (added without `before`, removed without `after`);
    // false with the system's reason.
    bool Save(const std::optional<Room>& before, const std::optional<Room>& after, std::string& why);

    DeskWatcher& m_watcher;
    RoomStore m_store;
    std::unique_ptr<HttpServer> m_server;
    PlanConductor* m_pPlans = nullptr;
    bool m_bOpenToOthers = false;  // served beyond this computer, under whatever name it has there
    int m_nPort = 0;
    // One change of the rooms at a time, so that two pages never save over each other.
    std::mutex m_changing;
    std::mutex m_widthsMutex;
    PictureWidths m_widths;
};
