// The desk as a browser meets it: served for real on a loopback port, asked over HTTP,
// watching stand-ins that are the display's own server answering as a test says.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <json/writer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/exchange.h"
#include "desk_conf.h"
#include "desk_server.h"
#include "desk_watcher.h"
#include "status_read.h"
#include "msg/frame_buffer.h"
#include "os/local_ipv4.h"
#include "recording_display.h"
#include "wait_for.h"
// After the display's own server: cpp-httplib defines INVALID_SOCKET as a macro on POSIX.
#include <httplib.h>

namespace {

using namespace std::chrono_literals;
// Upper bound for every polling wait in these tests. WaitFor gives up after it, so a display that
// never answers turns into a failed expectation rather than a stuck run.
constexpr auto kDeadline = 5s;

// A PNG header of the size the display says, padded to an attachment's least length: the
// desk passes the picture on, never decodes it.
QByteArray PngOf(int width, int height)
{
    // Width and height each fill only the last two bytes of their four-byte big-endian fields, the
    // upper two bytes being zero. Width 400 becomes 0x01, 0x90 and height 225 becomes 0x00, 0xE1;
    // sizes above 65535 would lose their upper bits.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                                    0, 0, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height)};
    // kMinAttachment zero bytes follow the header, so the picture never falls below that length.
    // Equal sizes always give identical bytes, which lets the tests compare a served body with a
    // fresh PngOf.
    return QByteArray(reinterpret_cast<const char*>(header), sizeof header) + QByteArray(kMinAttachment, '\0');
}

std::string PictureReply(int width, int height)
{
    // Reply with id 921 that a recording display sends along with its picture, the size under keys
    // "71" and "72". PictureReply(400, 225) gives {"pub_MsgID":921,"71":400,"72":225}.
    return R"({"pub_MsgID":921,"71":)" + std::to_string(width) + R"(,"72":)" + std::to_string(height) + "}";
}

// Full status of a display in a round. The first test checks that title, remaining, clock,
// nextTickMs, boardInPlay and ends reach the view unchanged, and that version, platform, restored
// and screen become the runsText and screenText sentences.
const char* const kRoundStatus =
    R"({"pub_MsgID":923,"version":"7.26.36","platform":"Linux","shown":"round page",)"
    R"("round":{"title":"Round 7","subtitle":"Swiss","boards":"1~8","remaining":400,"language":1,)"
    R"("clock":"06:40","overtime":false,"roundSeconds":900,"nextTickMs":640,"clockColour":"#f8f8f8",)"
    R"("warning":false,"colours":{"clock":"#f8f8f8","overtime":"#ff4040"},"warnStages":[],)"
    R"("boardInPlay":"5","ends":"20:14"},)"
    R"("screen":{"width":800,"height":450,"fullScreen":true},"restored":true,"messages":{"303":1}})";

// A loopback port with nothing listening on it: bound by the system's choice, then let go.
int DeadPort()
{
    // The zeroed address has port 0, so bind lets the system choose a free port and getsockname
    // reads it back. Closing the socket leaves that port with no listener, so a connection to it
    // is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The same on the IPv6 loopback address.
int DeadIpv6Port()
{
    // Same steps as DeadPort, with a sockaddr_in6 on the IPv6 loopback address.
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin6_port);
}

std::string FileText(const std::string& path)
{
    // Binary mode keeps line endings as written, so comparisons see the exact bytes. A file that
    // cannot be opened yields an empty string, because the iterator on a failed stream starts at
    // end.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A peer on a loopback port that does its own thing with each connection it accepts: the
// handler says whether to keep it open until the peer goes, or close it at once.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::function<bool(int)> onAccept) : m_onAccept(std::move(onAccept))
    {
        // The listener is bound to the loopback with port 0 so the system picks the port, and a
        // backlog of 8 lets connections queue while the handler runs on one.
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length);
        m_nPort = ntohs(addr.sin_port);
        // The accept loop runs on its own thread until accept fails, which the destructor causes
        // by shutting down and closing the listener. A true from the handler keeps the socket in
        // m_open so the far side sees it stay open; false closes it at once.
        m_thread = std::thread([this] {
            for (int peer; (peer = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
                if (m_onAccept(peer)) {
                    m_open.push_back(peer);
                } else {
                    ::close(peer);
                }
            }
        });
    }
    // Shutting the listener down first ends the blocking accept, so join can return. Kept sockets
    // are closed only after the thread has ended, when m_open is no longer appended to.
    ~LoopbackPeer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
        for (const int peer : m_open) ::close(peer);
    }
    // The port the system chose in the constructor, for use in a Room's address.
    int Port() const { return m_nPort; }

private:
    // Called on the accept thread, once for each accepted socket.
    std::function<bool(int)> m_onAccept;
    int m_listener = -1;
    int m_nPort = 0;
    // Sockets the handler chose to keep, closed in the destructor.
    std::vector<int> m_open;
    std::thread m_thread;
};

// Answers every connection with more bytes than any display's status, and keeps it open.
bool Flood(int peer)
{
    // Four MiB of '{' is built once because it is static. MSG_NOSIGNAL stops a closed reader from
    // raising SIGPIPE in the test process. Returning true keeps the connection open, so the desk
    // receives an oversized reply that does not end.
    static const std::string flood(4 * 1024 * 1024, '{');
    ::send(peer, flood.data(), flood.size(), MSG_NOSIGNAL);
    return true;
}

// Takes every connection and closes it before any reply, as a display does to a computer
// its --allow leaves out.
bool CloseAtOnce(int) { return false; }

// The fixture gives each test a fresh folder, a watcher, a server bound to a system-chosen
// loopback port and serving on its own thread, and an HTTP client aimed at it.
class DeskServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder under the system temp directory, named after the test.
        // Removing it first clears whatever an earlier run of the same test left, so checks such
        // as exists(m_confPath) start out false.
        m_dir = std::filesystem::temp_directory_path() /
                ("desk_server_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_confPath = (m_dir / "desk.conf").string();
    }
    void TearDown() override
    {
        // Stop comes before join because Serve blocks until stopped. The server is reset before
        // the watcher because it was built on *m_watcher.
        if (m_server) m_server->Stop();
        if (m_serving.joinable()) m_serving.join();
        m_server.reset();
        m_watcher.reset();
        std::filesystem::remove_all(m_dir);
    }

    // When bSaved is false, RoomStore gets an empty path: rooms come from the caller, and changes
    // are not written to desk.conf. Rooms are added to the watcher before the server is built.
    void Start(const std::vector<Room>& rooms, bool bSaved = true)
    {
        m_watcher = std::make_unique<DeskWatcher>(ExchangeAsker());
        for (const Room& room : rooms) m_watcher->Add(room);
        m_server = std::make_unique<DeskServer>(*m_watcher, RoomStore{bSaved ? m_confPath : std::string()});
        std::string why;
        // Port 0 asks for any free port, and Port() later reports the one actually bound.
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, why)) << why;
        m_serving = std::thread([this] { m_server->Serve(); });
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->Port());
        // The first successful GET shows that Serve on the other thread is answering, before any
        // test goes on.
        ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(m_client->Get("/api/rooms")); }, kDeadline));
    }

    Json::Value View(const std::string& query = "")
    {
        const auto res = m_client->Get("/api/rooms" + query);
        // A failed request gives a null value, so member lookups on it return null and
        // expectations fail rather than throw.
        return res ? ParsedJson(res->body) : Json::Value();
    }

    // The view once the room of that name satisfies the condition; the last view otherwise.
    Json::Value WaitForRoom(const std::string& name, const std::function<bool(const Json::Value&)>& condition)
    {
        // found keeps the last matching room even when the condition never holds, so failures
        // print the last state seen. If the name never appears, it stays null.
        Json::Value found;
        WaitFor([&] {
            const Json::Value view = View();
            for (const Json::Value& room : view["rooms"]) {
                if (room["name"].asString() == name) {
                    found = room;
                    return condition(room);
                }
            }
            return false;
        }, kDeadline);
        return found;
    }

    httplib::Result Post(const std::string& body, const httplib::Headers& headers = {})
    {
        // Always sends application/json. The foreign-request test calls the client directly when
        // it needs another content type.
        return m_client->Post("/api/rooms", headers, body, "application/json");
    }

    std::filesystem::path m_dir;
    std::string m_confPath;
    std::unique_ptr<DeskWatcher> m_watcher;
    std::unique_ptr<DeskServer> m_server;
    std::thread m_serving;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(DeskServerTest, ShowsEachRoomAsItsDisplayAnswers)
{
    RecordingDisplay live(800, 450);
    live.Answer(MSGID_STATUS, kRoundStatus);
    live.Answer(MSGID_SCREEN_PICTURE, PictureReply(400, 225), PngOf(400, 225));
    RecordingDisplay older(640, 480);  // answers the size request only, as before 921 and 923
    const int dead = DeadPort();
    // The page tells the width it shows the pictures at before the rooms are first asked.
    Start({});
    // The width is sent before any room exists, so the first picture request to Main hall already
    // uses it. The scan over live's messages below checks for it.
    View("?width=400");
    for (const Room& room : {Room{"Main hall", {"127.0.0.1", live.Port()}}, Room{"Annex", {"127.0.0.1", older.Port()}},
                             Room{"Cellar", {"127.0.0.1", dead}}}) {
        m_watcher->Add(room);
    }

    // The wait is on "picture" rather than on state, because status and picture come in separate
    // answers. A room can already be answering before its picture has arrived.
    const Json::Value room = WaitForRoom("Main hall", [](const Json::Value& r) { return r.isMember("picture"); });
    ASSERT_TRUE(room.isObject()) << View();
    EXPECT_EQ(room["state"], "answering");
    EXPECT_EQ(room["shownText"], "round page");
    EXPECT_EQ(room["round"]["title"], "Round 7");
    EXPECT_EQ(room["round"]["remaining"], 400);
    EXPECT_EQ(room["round"]["clock"], "06:40");
    EXPECT_EQ(room["round"]["nextTickMs"], 640);
    EXPECT_EQ(room["round"]["boardInPlay"], "5");
    EXPECT_EQ(room["round"]["ends"], "20:14");
    EXPECT_GE(room["picture"]["age"].asInt64(), 0);
    // takenAt must be a clock time exactly eight characters long.
    EXPECT_EQ(room["picture"]["takenAt"].asString().size(), 8u) << room;
    EXPECT_EQ(room["runsText"], "Pavlune 7.26.36 on Linux, restored after a restart");
    EXPECT_EQ(room["screenText"], "800x450, full screen");
    EXPECT_EQ(room["picture"]["width"], 400);
    const auto png = m_client->Get(room["picture"]["url"].asString());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(png->body, PngOf(400, 225).toStdString());
    // A click asks the screen at its own size, now.
    const auto full = m_client->Get("/api/rooms/" + room["id"].asString() + "/screen.png");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    EXPECT_EQ(full->body, PngOf(400, 225).toStdString());
    EXPECT_NE(live.Messages().back().json.find("921"), std::string::npos);
    EXPECT_EQ(live.Messages().back().json.find("\"73\""), std::string::npos) << live.Messages().back().json;
    // The picture was asked at the width the page shows.
    bool bWidthAsked = false;
    // Every message is scanned because picture requests repeat and the last one is the screen.png
    // request.
    for (const RecordedMsg& msg : live.Messages()) {
        bWidthAsked |= msg.json.find("\"73\":400") != std::string::npos;
    }
    EXPECT_TRUE(bWidthAsked);

    EXPECT_EQ(WaitForRoom("Annex", [](const Json::Value& r) { return r["state"] == "older version"; })["stateText"],
              "answers, but cannot show its screen (older version)");
    // notAnsweringSince is read back from the room, so the expected summary matches whatever time
    // the desk recorded. The summary names the rooms that need attention first, then gives the
    // totals.
    const Json::Value cellar = WaitForRoom("Cellar", [](const Json::Value& r) { return r["state"] == "not answering"; });
    EXPECT_EQ(cellar["stateText"].asString().rfind("not answering since ", 0), 0u) << cellar;
    EXPECT_EQ(View()["summary"], "Annex is of an older version; Cellar not answering since " +
                                     cellar["notAnsweringSince"].asString() +
                                     ". 3 rooms: 1 on Round 7 · Swiss, 1 of an older version, 1 not answering");

    // Everything the desk sent was a question: never a clear, a page or a note.
    for (RecordingDisplay* display : {&live, &older}) {
        for (const RecordedMsg& msg : display->Messages()) {
            // Each recorded message is parsed, and its id is read under kMsgIdKey.
            const int id = GetIntByName(ParsedJson(msg.json), kMsgIdKey);
            EXPECT_TRUE(id == MSGID_STATUS || id == MSGID_SCREEN_PICTURE || id == MSGID_SCREEN_SIZE) << msg.json;
        }
    }
}

TEST_F(DeskServerTest, APeerThatFloodsTheDeskIsCutOffAndShownAsNotAnswering)
{
    // Flood answers every connection with oversized bytes and keeps it open. The desk must give up
    // on the room and report it as not answering, with the reason below.
    LoopbackPeer flood(Flood);
    Start({{"Flood", {"127.0.0.1", flood.Port()}}});
    const Json::Value room = WaitForRoom("Flood", [](const Json::Value& r) { return r["state"] == "not answering"; });
    EXPECT_EQ(room["reason"], "answers, but sends more than any display would: not a Pavlune display") << room;
}

// Each way a room can be dark or half seen, told apart over real connections, with the
// reason in the browser's language and the rooms that need the director named first.
TEST_F(DeskServerTest, EachRoomThatCannotBeSeenSaysWhy)
{
    // This peer accepts and then closes. The desk must tell that apart from Cellar's dead port:
    // "refused" here, "not answering" there.
    LoopbackPeer allowing(CloseAtOnce);
    RecordingDisplay older(640, 480);  // answers the size request only
    RecordingDisplay viewOff(640, 480);
    viewOff.Answer(MSGID_STATUS, R"({"pub_MsgID":923,"remoteView":false})");
    struct Expected {
        Room room;
        const char* state;
        const char* english;
        const char* chinese;
    };
    // All four rooms need attention. The Chinese check below indexes view["rooms"] in this order,
    // so the view keeps the order in which the rooms were added.
    const Expected expected[] = {
        {{"Hall B", {"127.0.0.1", allowing.Port()}}, "refused", "refuses this computer (its --allow)",
         "拒绝本机的连接（其 --allow 设置）"},
        {{"Annex", {"127.0.0.1", older.Port()}}, "older version", "an older version: answers the size request only",
         "旧版本：只应答屏幕尺寸请求"},
        {{"Loft", {"127.0.0.1", viewOff.Port()}}, "remote view off",
         "answers, but its screen view is switched off (--remote-view=off)",
         "有应答，但其画面查看已关闭（--remote-view=off）"},
        {{"Cellar", {"127.0.0.1", DeadPort()}}, "not answering", "cannot be reached: connection refused",
         "无法连接：连接被拒绝"},
    };
    std::vector<Room> rooms;
    for (const Expected& e : expected) rooms.push_back(e.room);
    Start(rooms);
    for (const Expected& e : expected) {
        const Json::Value room = WaitForRoom(e.room.name, [&](const Json::Value& r) { return r["state"] == e.state; });
        EXPECT_EQ(room["state"], e.state) << room;
        EXPECT_TRUE(room["attention"].asBool()) << room;
        EXPECT_EQ(room["reason"], e.english) << room;
        EXPECT_FALSE(room.isMember("picture")) << room;
    }
    // The same view is asked again with a Chinese Accept-Language; only the reason text may
    // change.
    const auto chinese = m_client->Get("/api/rooms", {{"Accept-Language", "zh-CN,zh;q=0.9"}});
    ASSERT_TRUE(chinese);
    const Json::Value view = ParsedJson(chinese->body);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(view["rooms"][static_cast<Json::ArrayIndex>(i)]["reason"], expected[i].chinese);
    }
    const std::string summary = View()["summary"].asString();
    EXPECT_EQ(summary.rfind("Hall B refuses this computer; Annex is of an older version; Loft has its screen view "
                            "switched off; Cellar not answering since ", 0), 0u) << summary;
}

TEST_F(DeskServerTest, NeverMoreThanFourRequestsOutHoweverManyRoomsHang)
{
    RecordingDisplay hanging(800, 450);
    hanging.KeepOpenWithoutAnswer();
    std::vector<Room> rooms;
    // All twelve rooms point at the same hanging display, so its message count equals the number
    // of requests the desk has in flight.
    for (int i = 1; i <= 12; ++i) rooms.push_back({"Room " + std::to_string(i), {"127.0.0.1", hanging.Port()}});
    Start(rooms);
    ASSERT_TRUE(WaitFor([&] { return hanging.Messages().size() >= 4; }, kDeadline));
    // The pause gives any request beyond the limit time to arrive. The count must still equal
    // kMaxInFlight exactly.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(hanging.Messages().size(), static_cast<std::size_t>(DeskWatcher::kMaxInFlight));
    // The page is answered all the while.
    EXPECT_EQ(View()["rooms"].size(), 12u);
}

TEST_F(DeskServerTest, RoomsChangedInThePageAreKeptAndBadOnesRefused)
{
    Start({});
    struct Refused {
        const char* body;
        const char* whyHas;
    };
    for (const Refused& refused : {Refused{R"({"name":"Far","address":"127.0.0.1:70000"})", "from 1 to 65535"},
                                   Refused{R"({"name":"","address":"127.0.0.1"})", "no name"},
                                   Refused{R"({"name":"Ghost","address":"no-such-host.invalid"})", "cannot be found"},
                                   Refused{R"({"name":"X","address":""})", "no host"},
                                   Refused{"not json", "not a JSON object"}}) {
        // Each refused body must return 400 with a matching error and leave desk.conf uncreated.
        // Validation therefore happens before anything is written.
        const auto res = Post(refused.body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << refused.body;
        EXPECT_NE(ParsedJson(res->body)["error"].asString().find(refused.whyHas), std::string::npos) << res->body;
        EXPECT_FALSE(std::filesystem::exists(m_confPath)) << refused.body;
    }

    // The first valid room gets 201 and an id, and the file now holds exactly one room.
    auto res = Post(R"({"name":"二号厅","address":"127.0.0.1:10001"})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    const int id = ParsedJson(res->body)["id"].asInt();
    EXPECT_EQ(ReadDeskConf(m_confPath).rooms.size(), 1u);
    // A second room with the same name is refused even though its address differs.
    res = Post(R"({"name":"二号厅","address":"127.0.0.1:10002"})");
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("already"), std::string::npos);

    // PUT replaces both name and address of the room with that id, and the change is written to
    // the file.
    res = m_client->Put("/api/rooms/" + std::to_string(id), R"({"name":"Hall 2","address":"127.0.0.1:10003"})",
                        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    const DeskConf conf = ReadDeskConf(m_confPath);
    ASSERT_EQ(conf.rooms.size(), 1u);
    EXPECT_EQ(conf.rooms[0].name, "Hall 2");
    EXPECT_EQ(conf.rooms[0].address.port, 10003);

    const std::string before = FileText(m_confPath);
    // Port 0 is outside 1 to 65535. The refused PUT must leave the file byte for byte as before.
    res = m_client->Put("/api/rooms/" + std::to_string(id), R"({"name":"Hall 2","address":"h:0"})", "application/json");
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(FileText(m_confPath), before);

    res = m_client->Delete("/api/rooms/" + std::to_string(id), {}, "{}", "application/json");
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(ReadDeskConf(m_confPath).rooms.empty());
    // A second delete of the same id finds nothing and gets 404.
    EXPECT_EQ(m_client->Delete("/api/rooms/" + std::to_string(id), {}, "{}", "application/json")->status, 404);
}

// The director's desk.conf, comments and all, changed a line at a time; every refusal in
// the language of the browser that asked.
TEST_F(DeskServerTest, TheDirectorsFileKeptAndRefusalsInTheirLanguage)
{
    const std::string cellar = "127.0.0.1:" + std::to_string(DeadPort());
    // The director's file holds a # comment, a blank line, one room and a ; comment. Every later
    // check compares the exact text, so the desk must keep all of these in place.
    const std::string directors = "# rooms for the congress\n\nCellar = " + cellar + "\n; the annex comes on Friday\n";
    std::ofstream(m_confPath) << directors;
    Start(ReadDeskConf(m_confPath).rooms);
    const httplib::Headers chinese = {{"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"}};
    // Gives an empty string when the request failed, so a comparison fails instead of reading a
    // null result.
    const auto error = [](const httplib::Result& res) { return res ? ParsedJson(res->body)["error"].asString() : ""; };

    struct Refusing {
        std::string body;
        const char* english;
        const char* chinese;
    };
    // Errors are matched by prefix because some continue with detail after the colon or
    // parenthesis. Each body is posted once plainly and once with the Chinese header.
    for (const Refusing& refused :
         {Refusing{R"({"name":"","address":"127.0.0.1"})", "the room has no name", "赛室没有名称"},
          Refusing{R"({"name":"Annex","address":"192.168.1.300"})", "192.168.1.300 is not an address: ",
                   "192.168.1.300 不是有效地址："},
          Refusing{R"({"name":"Annex","address":")" + cellar + "\"}", "Cellar has this address already (",
                   "赛室“Cellar”已使用这个地址"},
          Refusing{R"({"name":"Cellar","address":"127.0.0.1:1"})", "there is a room of that name already",
                   "已有同名的赛室"}}) {
        const auto english = Post(refused.body);
        ASSERT_TRUE(english);
        EXPECT_EQ(english->status, 400);
        EXPECT_EQ(error(english).rfind(refused.english, 0), 0u) << error(english);
        EXPECT_EQ(error(Post(refused.body, chinese)).rfind(refused.chinese, 0), 0u) << error(Post(refused.body, chinese));
    }
    // A request with another site's Origin is refused, worded in Chinese for the zh header. The
    // director's file must still be exactly as written.
    const auto foreign = m_client->Post("/api/rooms", {{"Accept-Language", "zh"}, {"Origin", "http://evil.example"}},
                                        R"({"name":"A","address":"127.0.0.1"})", "application/json");
    EXPECT_EQ(error(foreign), "只接受总控台自己页面上的修改");
    EXPECT_EQ(FileText(m_confPath), directors);

    // Twenty-two characters of Chinese are a short name, and an IPv6 address is taken.
    const std::string hall = "第三轮比赛北京国际桥牌邀请赛公开组甲级一赛室";
    // An IPv6 address goes in brackets, and a new room is appended at the end as "name = address".
    const auto added = Post(R"({"name":")" + hall + R"(","address":"[::1]:10001"})", chinese);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, 201) << added->body;
    EXPECT_EQ(FileText(m_confPath), directors + hall + " = [::1]:10001\n");

    const std::string cellarId = View()["rooms"][0]["id"].asString();
    // Renaming Cellar rewrites only its own line, leaving the comments and the new room where they
    // were.
    const auto renamed = m_client->Put("/api/rooms/" + cellarId, R"({"name":"Wine cellar","address":")" + cellar + "\"}",
                                       "application/json");
    EXPECT_EQ(renamed->status, 200) << renamed->body;
    EXPECT_EQ(FileText(m_confPath), "# rooms for the congress\n\nWine cellar = " + cellar +
                                        "\n; the annex comes on Friday\n" + hall + " = [::1]:10001\n");
    EXPECT_EQ(m_client->Delete("/api/rooms/" + cellarId, {}, "{}", "application/json")->status, 200);
    // Deleting removes Cellar's line alone; both comments stay.
    EXPECT_EQ(FileText(m_confPath), "# rooms for the congress\n\n; the annex comes on Friday\n" + hall + " = [::1]:10001\n");
}

// A room given by its IPv6 address is asked over IPv6: the display's port is found shut,
// not its address unknown.
TEST_F(DeskServerTest, ARoomAtAnIpv6AddressIsAskedThere)
{
    Start({});
    // The room is added through the page, so the bracketed address is parsed by the same code as a
    // browser's change.
    ASSERT_EQ(Post(R"({"name":"Annex","address":"[::1]:)" + std::to_string(DeadIpv6Port()) + "\"}")->status, 201);
    const Json::Value room = WaitForRoom("Annex", [](const Json::Value& r) { return r["state"] == "not answering"; });
    EXPECT_EQ(room["reason"], "cannot be reached: connection refused") << room;
    // In the exchange's own words the address stands in brackets, its port after them.
    const int port = DeadIpv6Port();
    FrameBuffer frame;
    CommMsg_base status;
    // A status message is framed exactly as the desk would send it.
    status.ResetMsg(MSGID_STATUS);
    frame.FromMessage(status);
    std::vector<std::uint8_t> received;
    ExchangeFailure failure;
    EXPECT_FALSE(ExchangeFrame("::1", port, frame, received, failure));
    EXPECT_EQ(failure.fault, ExchangeFault::Refused);
    EXPECT_EQ(failure.text.rfind("cannot reach the display at [::1]:" + std::to_string(port) + ": ", 0), 0u)
        << failure.text;
}

TEST_F(DeskServerTest, AChangeThatCannotBeWrittenIsNotMade)
{
    // A folder at desk.conf's path makes the write fail. The answer is 500, and the room is not
    // added to the view either.
    std::filesystem::create_directories(m_confPath);  // a folder where desk.conf belongs
    Start({});
    const auto res = Post(R"({"name":"Annex","address":"127.0.0.1"})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_NE(ParsedJson(res->body)["error"].asString().find("desk.conf is left as it was: "), std::string::npos) << res->body;
    EXPECT_TRUE(View()["rooms"].empty());
}

TEST_F(DeskServerTest, RoomsOfTheCommandLineChangeForThisRunOnly)
{
    // false: the rooms count as given on the command line, so an added room lives in this run
    // only, and no file is created.
    Start({{"Main hall", {"127.0.0.1", DeadPort()}}}, false);
    EXPECT_EQ(Post(R"({"name":"Annex","address":"127.0.0.1:)" + std::to_string(DeadPort()) + "\"}")->status, 201);
    EXPECT_EQ(View()["rooms"].size(), 2u);
    EXPECT_FALSE(View()["roomsSaved"].asBool());
    EXPECT_FALSE(std::filesystem::exists(m_confPath));
}

TEST_F(DeskServerTest, TakesChangesOnlyFromItsOwnPageAndAnswersOnlyAtItsOwnName)
{
    Start({});
    struct Foreign {
        const char* what;
        httplib::Headers headers;
        const char* contentType;
    };
    // Three requests the server must refuse with 403: a form of another type, a script from
    // another origin, and a Host naming another site.
    for (const Foreign& foreign : {Foreign{"a form from elsewhere", {}, "text/plain"},
                                   Foreign{"another site's script", {{"Origin", "http://evil.example"}}, "application/json"},
                                   Foreign{"a rebound name", {{"Host", "evil.example"}}, "application/json"}}) {
        const auto res = m_client->Post("/api/rooms", foreign.headers, R"({"name":"A","address":"127.0.0.1"})",
                                        foreign.contentType);
        ASSERT_TRUE(res) << foreign.what;
        EXPECT_EQ(res->status, 403) << foreign.what;
    }
    // Reads are refused too when the Host is not the desk's own name.
    EXPECT_EQ(m_client->Get("/api/rooms", {{"Host", "evil.example:9980"}})->status, 403);
    EXPECT_TRUE(View()["rooms"].empty());
    const std::string own = "http://127.0.0.1:" + std::to_string(m_server->Port());
    // A request from the desk's own origin, loopback address and port, is accepted.
    EXPECT_EQ(Post(R"({"name":"A","address":"127.0.0.1"})", {{"Origin", own}})->status, 201);
}

TEST_F(DeskServerTest, ServedOnTheLoopbackAddressAlone)
{
    Start({});
    EXPECT_TRUE(m_client->Get("/"));
    // Neither another loopback address nor any of this machine's own addresses reach it.
    std::vector<std::string> others = {"127.0.0.2"};
    // GetLocalIPv4List gives addresses separated by ';'. std::ws skips blanks before each one.
    std::istringstream list(GetLocalIPv4List());
    for (std::string address; std::getline(list >> std::ws, address, ';');) others.push_back(address);
    for (const std::string& address : others) {
        httplib::Client other(address, m_server->Port());
        // A short connect timeout keeps addresses that never reply from stalling the test.
        other.set_connection_timeout(1s);
        EXPECT_FALSE(other.Get("/")) << address;
    }
}

TEST_F(DeskServerTest, ASecondDeskOnItsPortIsRefusedAndFindsTheFirst)
{
    Start({});
    DeskWatcher watcher(ExchangeAsker());
    DeskServer second(watcher, RoomStore{});
    std::string why;
    // Binding a second server to the port in use fails with a reason that says "in use".
    // DeskAnswersAt then finds the first desk there, and nothing at a dead port.
    EXPECT_FALSE(second.Bind("127.0.0.1", m_server->Port(), why));
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_TRUE(DeskServer::DeskAnswersAt("127.0.0.1", m_server->Port()));
    EXPECT_FALSE(DeskServer::DeskAnswersAt("127.0.0.1", DeadPort()));
}

TEST_F(DeskServerTest, ThePageSpeaksTheBrowsersLanguage)
{
    Start({});
    const auto chinese = m_client->Get("/", {{"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"}});
    ASSERT_TRUE(chinese);
    EXPECT_NE(chinese->body.find("<html lang=\"zh\">"), std::string::npos);
    EXPECT_NE(chinese->body.find("总控台"), std::string::npos);
    const auto english = m_client->Get("/", {{"Accept-Language", "en-GB"}});
    EXPECT_NE(english->body.find("<html lang=\"en\">"), std::string::npos);
    // No "{{" may remain in the English page, so every placeholder in it was filled.
    EXPECT_EQ(english->body.find("{{"), std::string::npos);
    // With no rooms, the summary asks for rooms to be added, in the browser's language.
    EXPECT_EQ(ParsedJson(m_client->Get("/api/rooms", {{"Accept-Language", "zh"}})->body)["summary"], "还没有赛室：请在下面添加");
}

}  // namespace
