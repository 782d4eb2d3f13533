/*
 * Serves the desk's page and its JSON interface through the HTTP server, with each route bound to
 * a member that reads or changes the shared DeskWatcher and, once ConductPlans has given one, the
 * plan conductor. Each request passes Filter first, and requests that no route takes are answered
 * by Declined. Room changes are made one at a time under m_changing and are saved to desk.conf
 * before the watcher sees them. JSON answers carry no-store, and most errors are {"error": text}
 * in the asking browser's language.
 */
#include "desk_server.h"

#include <random>

#include <httplib.h>
#include <json/reader.h>
#include <json/writer.h>

#include "common/display_socket.h"
#include "desk_conf.h"
#include "desk_page.h"
#include "desk_shell.h"
#include "desk_texts.h"
#include "desk_view.h"
#include "plan_texts.h"
#include "status_read.h"

namespace {

// The cookie that tells one browser's picture width from another's.
constexpr std::string_view kBrowserCookie = "pavlune-browser";

std::string JsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

void SendJson(HttpResponse& res, const Json::Value& value, int status = 200)
{
    res.nStatus = status;
    res.SetHeader("Cache-Control", "no-store");
    res.SetText(JsonText(value), "application/json; charset=utf-8");
}

void SendError(HttpResponse& res, int status, const std::string& why)
{
    Json::Value body;
    body["error"] = why;
    SendJson(res, body, status);
}

// The language is picked from the Accept-Language header on every call, so each answer follows the
// browser that asked.
DeskLanguage LanguageOf(const HttpRequest& req) { return PickLanguage(req.Header("accept-language")); }

// A refusal in the words of the browser that asked, as the page's labels are.
void Refuse(const HttpRequest& req, HttpResponse& res, int status, Refusal why, std::string subject = {})
{
    SendError(res, status, RefusalText({why, std::move(subject), {}}, LanguageOf(req)));
}

// "127.0.0.1:9980", "localhost:9980", "[::1]:9980", with or without the port.
bool IsLoopbackHost(std::string_view host)
{
    // Examples: "[::1]:9980" is cut at ']' to "[::1]", "localhost:9980" at the last ':' to
    // "localhost", and a bare "localhost" is kept whole. An empty Host, or a '[' with no ']',
    // comes out empty and is refused.
    const std::string_view name =
        host.starts_with("[") ? host.substr(0, host.find(']') + 1) : host.substr(0, host.rfind(':'));
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

// Unguessable enough to tell browsers apart; it guards nothing.
std::string NewBrowserId()
{
    // The one generator is shared by every call and guarded, so concurrent requests do not
    // interleave its state.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::lock_guard lock(mutex);
    return std::to_string(random());
}

// The aliasing shared_ptr shares ownership of the whole picture while pointing at its png member,
// so the picture stays alive for as long as the answer holds the bytes.
void SendPng(HttpResponse& res, const std::shared_ptr<const RoomPicture>& picture, const char* cacheControl)
{
    res.SetHeader("Cache-Control", cacheControl);
    // The picture is kept as it is; the answer shares its bytes.
    res.SetBytes(std::shared_ptr<const std::vector<std::uint8_t>>(picture, &picture->png), "image/png");
}

// The answer to what no route takes, in the asking browser's words where it said them.
HttpResponse Declined(const HttpRequest& req, int status)
{
    HttpResponse res;
    // 413, 503 and 404 get the desk's own worded refusals; any other status gets its number and
    // standard reason, in English.
    switch (status) {
    case 413: Refuse(req, res, status, Refusal::TooLarge); break;
    case 503: Refuse(req, res, status, Refusal::Busy); break;
    case 404: Refuse(req, res, status, Refusal::NoSuchRequest); break;
    default: SendError(res, status, std::to_string(status) + " " + StatusReason(status)); break;
    }
    return res;
}

}  // namespace

DeskServer::DeskServer(DeskWatcher& watcher, RoomStore store, HttpServer::Limits limits)
    : m_watcher(watcher), m_store(std::move(store))
{
    // Whatever nMaxBody the caller passed is replaced by kMaxRequestBody. The routes and the
    // filter capture this, and m_server is owned by this object, so they never outlive it.
    limits.nMaxBody = kMaxRequestBody;
    m_server = std::make_unique<HttpServer>(
        Routes(), [this](const HttpRequest& req) { return Filter(req); }, Declined, limits);
}

DeskServer::~DeskServer() = default;

bool DeskServer::Bind(const std::string& address, int port, std::string& why)
{
    m_bOpenToOthers = address.rfind("127.", 0) != 0 && address != "localhost";
    if (!m_server->Bind(address, port, why)) return false;
    m_nPort = m_server->Port();
    return true;
}

// Something at that address counts as a desk only when /api/rooms answers 200 with a JSON object
// whose rooms member is an array. The short timeouts keep a start that finds some other program
// there from hanging.
bool DeskServer::DeskAnswersAt(const std::string& address, int port)
{
    httplib::Client client(address, port);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(2));
    const auto res = client.Get("/api/rooms");
    return res && res->status == 200 && Member(ParsedJson(res->body), "rooms").isArray();
}

bool DeskServer::StartPlanAt(const std::string& address, int port, const std::string& plan, std::string& refusal)
{
    httplib::Client client(address, port);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(5));
    // The JSON type satisfies Filter, and no Origin is sent, which Filter allows. English is asked
    // for because main prints the refusal to the console.
    const auto res = client.Post("/api/plans", httplib::Headers{{"Accept-Language", "en"}}, plan, "application/json");
    if (!res) {
        refusal = "the desk at " + address + ":" + std::to_string(port) + " did not answer";
        return false;
    }
    // Only 201 means that the other desk started the plan; any other answer passes on that desk's
    // error text.
    if (res->status == 201) return true;
    refusal = TextOf(Member(ParsedJson(res->body), "error"));
    return false;
}

void DeskServer::Serve() { m_server->Serve(); }

void DeskServer::Stop() { m_server->Stop(); }

std::vector<HttpRoute> DeskServer::Routes()
{
    // to turns a member-function pointer into a handler bound to this, and control binds one
    // PlanAction to ControlPlan, so the seven plan routes share one member.
    const auto to = [this](void (DeskServer::*handler)(const HttpRequest&, HttpResponse&)) {
        return [this, handler](const HttpRequest& req, HttpResponse& res) { (this->*handler)(req, res); };
    };
    const auto control = [this](PlanAction action) {
        return [this, action](const HttpRequest& req, HttpResponse& res) { ControlPlan(req, res, action); };
    };
    return {
        {"GET", "/", false, to(&DeskServer::GetPage)},
        {"GET", "/api/rooms", false, to(&DeskServer::GetRooms)},
        {"GET", "/api/rooms/{id}/picture.png", false, to(&DeskServer::GetPicture)},
        {"GET", "/api/rooms/{id}/screen.png", true, to(&DeskServer::GetScreen)},
        {"POST", "/api/rooms", true, to(&DeskServer::AddRoom)},
        {"PUT", "/api/rooms/{id}", true, to(&DeskServer::ChangeRoom)},
        {"DELETE", "/api/rooms/{id}", true, to(&DeskServer::RemoveRoom)},
        {"GET", "/api/plans", false, to(&DeskServer::GetPlans)},
        {"POST", "/api/plans", false, to(&DeskServer::StartPlan)},
        {"POST", "/api/plans/{id}/adjust", false, control(PlanAction::Adjust)},
        {"POST", "/api/plans/{id}/next", false, control(PlanAction::NextRound)},
        {"POST", "/api/plans/{id}/restart", false, control(PlanAction::RestartRound)},
        {"POST", "/api/plans/{id}/pause", false, control(PlanAction::Pause)},
        {"POST", "/api/plans/{id}/resume", false, control(PlanAction::Resume)},
        {"POST", "/api/plans/{id}/stop", false, control(PlanAction::Stop)},
        {"POST", "/api/plans/{id}/give-back", false, control(PlanAction::GiveBack)},
    };
}

// Returns an answer to end the request there, or nullopt to let it go on to its route.
std::optional<HttpResponse> DeskServer::Filter(const HttpRequest& req) const
{
    HttpResponse res;
    // Served on this computer alone, the desk answers only to its own names: a web page
    // whose name an attacker points at 127.0.0.1 would otherwise read the rooms.
    if (!m_bOpenToOthers && !IsLoopbackHost(req.Header("host"))) {
        Refuse(req, res, 403, Refusal::OwnAddressOnly);
        return res;
    }
    // Reading passes once the host is accepted; only requests that can change something need the
    // checks below.
    if (req.method == "GET" || req.method == "HEAD") return std::nullopt;
    // A web page elsewhere that the director has open could make the browser post to the
    // desk (its form needs no permission to be sent); a JSON body and a matching Origin
    // are what only the desk's own page sends.
    const std::string_view origin = req.Header("origin");
    const bool json = req.Header("content-type").starts_with("application/json");
    if (!json || (!origin.empty() && origin != "http://" + std::string(req.Header("host")))) {
        Refuse(req, res, 403, Refusal::OwnPageOnly);
        return res;
    }
    return std::nullopt;
}

void DeskServer::GetPage(const HttpRequest& req, HttpResponse& res)
{
    res.SetHeader("Cache-Control", "no-store");
    // Scripts and styles may only be the page's own inline ones, and images may come only from the
    // desk or from blob: URLs.
    res.SetHeader("Content-Security-Policy",
                  "default-src 'self'; img-src 'self' blob:; style-src 'unsafe-inline'; script-src 'unsafe-inline'");
    // The id is given once per browser and kept from then on; SameSite=Strict keeps it off
    // requests that other sites start.
    if (req.Cookie(kBrowserCookie).empty()) {
        res.SetHeader("Set-Cookie", std::string(kBrowserCookie) + "=" + NewBrowserId() + "; Path=/; SameSite=Strict");
    }
    res.SetText(DeskPageHtml(LanguageOf(req), m_store.confPath.empty()), "text/html; charset=utf-8");
}

void DeskServer::GetRooms(const HttpRequest& req, HttpResponse& res)
{
    const std::string_view width = req.Param("width");
    // Only 1 to 5 digits are taken, so std::stoi can neither throw nor overflow (99999 at most);
    // any other width is ignored.
    if (!width.empty() && width.size() < 6 && width.find_first_not_of("0123456789") == std::string_view::npos) {
        const std::lock_guard lock(m_widthsMutex);
        // A browser without the cookie passes an empty id. The watcher is given whatever width
        // m_widths returns.
        m_watcher.SetPictureWidth(m_widths.Remember(std::string(req.Cookie(kBrowserCookie)), std::stoi(std::string(width)),
                                                    std::chrono::steady_clock::now()));
    }
    // The steady clock and the wall clock go in separately, together with whether changes are kept
    // in a file. With no conductor, every room is shown on no plan.
    SendJson(res, RoomsView(m_watcher.Watches(), LanguageOf(req), std::chrono::steady_clock::now(),
                            !m_store.confPath.empty(), std::time(nullptr),
                            m_pPlans != nullptr ? m_pPlans->RoomsOnPlans(LanguageOf(req)) : RoomPlans{}));
}

// Only the last picture the watcher already holds is sent, so asking never reaches the display;
// 404 until there is one. Browsers may cache it for an hour.
void DeskServer::GetPicture(const HttpRequest& req, HttpResponse& res)
{
    const auto picture = m_watcher.LastPicture(req.nId);
    if (!picture) {
        Refuse(req, res, 404, Refusal::NoPicture);
        return;
    }
    SendPng(res, picture, "max-age=3600");
}

// A failure answers 502, with the watcher's reason as the refusal's subject. no-store because each
// answer can differ.
void DeskServer::GetScreen(const HttpRequest& req, HttpResponse& res)
{
    std::string why;
    const auto picture = m_watcher.FullPicture(req.nId, why);
    if (!picture) {
        Refuse(req, res, 502, Refusal::NoScreen, why);
        return;
    }
    SendPng(res, picture, "no-store");
}

// Each change is written to desk.conf first and made to the watched rooms only once it
// is kept, so that a failed write leaves nothing to undo.
void DeskServer::AddRoom(const HttpRequest& req, HttpResponse& res)
{
    // The lock is held through the checks, the save and the watcher change, so that two requests
    // cannot both pass the count or name checks and then both be added.
    const std::lock_guard lock(m_changing);
    Room room;
    Refused refused;
    // The count is checked before the body is read, so a full desk answers TooManyRooms even to a
    // body that is not valid.
    if (m_watcher.Rooms().size() >= kMaxRooms) {
        Refuse(req, res, 400, Refusal::TooManyRooms);
        return;
    }
    if (!RoomFromBody(req.body, 0, room, refused)) {
        SendError(res, 400, RefusalText(refused, LanguageOf(req)));
        return;
    }
    std::string why;
    if (!Save(std::nullopt, room, why)) {
        Refuse(req, res, 500, Refusal::NotKept, why);
        return;
    }
    Json::Value body;
    // The watcher's id is handed out only after the room has been saved.
    body["id"] = m_watcher.Add(room);
    SendJson(res, body, 201);
}

void DeskServer::ChangeRoom(const HttpRequest& req, HttpResponse& res)
{
    const std::lock_guard lock(m_changing);
    Room room;
    Refused refused;
    // The room's own id is skipped, so it can keep its name and address. The body is checked
    // before the id is looked up, so a bad body for an unknown id answers 400, not 404.
    if (!RoomFromBody(req.body, req.nId, room, refused)) {
        SendError(res, 400, RefusalText(refused, LanguageOf(req)));
        return;
    }
    // The room as it is watched now, which ChangedDeskConf then looks for in desk.conf by name and
    // address.
    const auto before = RoomOf(req.nId);
    if (!before) {
        Refuse(req, res, 404, Refusal::NoSuchRoom);
        return;
    }
    std::string why;
    if (!Save(before, room, why)) {
        Refuse(req, res, 500, Refusal::NotKept, why);
        return;
    }
    m_watcher.Change(req.nId, room);
    SendJson(res, Json::Value(Json::objectValue));
}

void DeskServer::RemoveRoom(const HttpRequest& req, HttpResponse& res)
{
    const std::lock_guard lock(m_changing);
    const auto before = RoomOf(req.nId);
    if (!before) {
        Refuse(req, res, 404, Refusal::NoSuchRoom);
        return;
    }
    std::string why;
    if (!Save(before, std::nullopt, why)) {
        Refuse(req, res, 500, Refusal::NotKept, why);
        return;
    }
    m_watcher.Remove(req.nId);
    SendJson(res, Json::Value(Json::objectValue));
}

// The checks run in order: a JSON object, the name, the address, uniqueness among the other
// watched rooms, and last the host lookup, after everything that needs no network.
bool DeskServer::RoomFromBody(const std::string& body, int nExceptId, Room& room, Refused& refused) const
{
    const Json::Value json = ParsedJson(body);
    if (!json.isObject()) {
        refused = {Refusal::NotJson, {}, {}};
        return false;
    }
    const std::string name(Trimmed(TextOf(Member(json, "name"))));
    if (!CheckRoomName(name, refused)) return false;
    const auto address = ParseAddress(TextOf(Member(json, "address")), refused);
    if (!address) return false;
    // Both the name and the address are compared with every watched room except nExceptId, and the
    // first clash ends the check.
    for (const RoomWatch& watch : m_watcher.Watches()) {
        if (watch.nId == nExceptId) continue;
        if (watch.room.name == name) {
            refused = {Refusal::SameName, {}, {}};
            return false;
        }
        // Two cards of one display would show one room twice and hide the one mistyped.
        if (SameAddress(watch.room.address, *address)) {
            refused = {Refusal::SameAddress, watch.room.name, AddressText(watch.room.address)};
            return false;
        }
    }
    std::string why;
    if (!DisplaySocket::Resolves(address->host, why)) {
        refused = {Refusal::HostNotFound, address->host, why};
        return false;
    }
    room = {name, *address};
    return true;
}

// A copy of the watched room, taken from a fresh list of watches, or nullopt for an unknown id.
std::optional<Room> DeskServer::RoomOf(int nId) const
{
    for (const RoomWatch& watch : m_watcher.Watches()) {
        if (watch.nId == nId) return watch.room;
    }
    return std::nullopt;
}

bool DeskServer::Save(const std::optional<Room>& before, const std::optional<Room>& after, std::string& why)
{
    // With no desk.conf, a change counts as kept and lives only in the watcher.
    if (m_store.confPath.empty()) return true;
    return ChangeDeskConf(m_store.confPath, before, after, why);
}

// Without a conductor the plan routes answer as if they did not exist.
void DeskServer::GetPlans(const HttpRequest& req, HttpResponse& res)
{
    if (m_pPlans == nullptr) {
        Refuse(req, res, 404, Refusal::NoSuchRequest);
        return;
    }
    SendJson(res, m_pPlans->View(LanguageOf(req)));
}

void DeskServer::StartPlan(const HttpRequest& req, HttpResponse& res)
{
    if (m_pPlans == nullptr) {
        Refuse(req, res, 404, Refusal::NoSuchRequest);
        return;
    }
    std::string refusal;
    // Start returns 0 for a refused plan and the new plan's id otherwise, which the page gets with
    // 201.
    const int nId = m_pPlans->Start(req.body, LanguageOf(req), refusal);
    if (nId == 0) {
        SendError(res, 400, refusal);
        return;
    }
    Json::Value body;
    body["id"] = nId;
    SendJson(res, body, 201);
}

void DeskServer::ControlPlan(const HttpRequest& req, HttpResponse& res, PlanAction action)
{
    if (m_pPlans == nullptr) {
        Refuse(req, res, 404, Refusal::NoSuchRequest);
        return;
    }
    // An empty body counts as {}, so actions that need no arguments can send none. Filter still
    // requires the JSON content type.
    const Json::Value body = req.body.empty() ? Json::Value(Json::objectValue) : ParsedJson(req.body);
    if (!body.isObject()) {
        Refuse(req, res, 400, Refusal::NotJson);
        return;
    }
    std::string refusal;
    const Json::Value& seconds = Member(body, "seconds");
    // Adjust needs a whole, nonzero number of seconds: -60 and 60 pass, while 0, 1.5 and "60" are
    // refused.
    if (action == PlanAction::Adjust && (!seconds.isIntegral() || NumberOf(seconds) == 0)) {
        SendError(res, 400, PlanControlText(PlanControl::NoSeconds, LanguageOf(req)));
        return;
    }
    // seconds, room and clear are passed for every action, and the conductor decides which of them
    // it uses. A refusal from it answers 409, and success answers with the whole plans view, so
    // the page can redraw from it.
    if (!m_pPlans->Control(req.nId, action, NumberOf(seconds), TextOf(Member(body, "room")),
                           FlagOf(Member(body, "clear")), LanguageOf(req), refusal)) {
        SendError(res, 409, refusal);
        return;
    }
    SendJson(res, m_pPlans->View(LanguageOf(req)));
}
