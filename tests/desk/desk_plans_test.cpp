// Plans as the director's browser starts and steers them over HTTP, against stand-in
// displays that record what they are sent, and plans kept on disk between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "desk_server.h"
#include "desk_watcher.h"
#include "msg/msg_ids.h"
#include "os/clock.h"
#include "plan_conductor.h"
#include "plan_store.h"
#include "msg/msg_fields.h"
#include "net/proc_base.h"
#include "net/server.h"
#include "status_read.h"
#include "wait_for.h"
// After the display's own server: cpp-httplib defines INVALID_SOCKET as a macro on POSIX.
#include <httplib.h>

namespace {

using namespace std::chrono_literals;
// Every wait in these tests is bounded by this, so a plan that never reaches a display fails
// instead of hanging.
constexpr auto kDeadline = 5s;

// Plan builds the JSON of a plan: 3 rounds of 2 boards with ten-minute boards and five-minute
// moves. The text in `more` is placed just before the closing brace, so a test can add a member,
// or repeat one such as boardTime, without rewriting the rest. For example, Plan(R"(["Hall"])")
// gives {"name": "Tuesday", "rooms": ["Hall"], "rounds": 3, ...}.
std::string Plan(const std::string& rooms = R"(["Hall", "Cellar"])", const std::string& more = "")
{
    return R"({"name": "Tuesday", "rooms": )" + rooms +
           R"(, "rounds": 3, "boardsPerRound": 2, "boardTime": "0:10", "moveTime": "0:05")" + more + "}";
}

// A stand-in display that answers the status as a display does from what it was sent:
// its round page's title, boards and time left, and its counts of the pages it took.
class PlanDisplay : public CProcBase_tq {
public:
    // m_nPort stays 0 unless CreateField returns 1, in which case it takes the port the server
    // reports it listens on.
    PlanDisplay()
    {
        if (m_pServer->CreateField(0, this) == 1) m_nPort = m_pServer->ListeningPort();
    }
    // The server is reset first, while the mutex, the counts and the other members OnMessage uses
    // still exist.
    ~PlanDisplay() override { m_pServer.reset(); }
    int Port() const { return m_nPort; }

    // Round-page and clear messages are recorded with the moment they arrived. A status request is
    // answered from those records. Every connection is closed after its one message, whichever
    // kind it was.
    void OnMessage(SOCKET s, CommMsg_base* msg) override
    {
        const int msgId = GetIntByName(*msg, kMsgIdKey);
        std::unique_lock lock(m_mtx);
        if (msgId == MSGID_ROUND_PAGE || msgId == MSGID_CLEAR) {
            ++m_counts[msgId];
            m_lastId = msgId;
            m_title = GetStringField(*msg, MsgKey::kTitle);
            m_boards = GetStringField(*msg, MsgKey::kBoards);
            m_remaining = GetIntField(*msg, MsgKey::kRemaining);
            m_at = std::chrono::steady_clock::now();
        } else if (msgId == MSGID_STATUS) {
            CommMsg_base reply;
            reply.ResetMsg(MSGID_STATUS);
            reply["uptime"] = 100;
            reply["shown"] = m_lastId == MSGID_ROUND_PAGE ? "round page" : "information screen";
            reply["round"]["title"] = m_title;
            reply["round"]["boards"] = m_boards;
            // The time left is the sent value minus the whole seconds since it arrived. For
            // example, 600 asked for 12.7 s later gives 600 - 12 = 588, as a display counting down
            // would report.
            const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_at);
            reply["round"]["remaining"] = static_cast<Json::Int64>(m_remaining - elapsed.count());
            for (const auto& [id, n] : m_counts) reply["messages"][std::to_string(id)] = n;
            // The lock is released before sending, so the reply goes out without holding the mutex
            // that recording needs.
            lock.unlock();
            m_pServer->SendMsg({s}, reply);
        }
        m_pServer->CloseConnection(s);
    }

    // m_counts[msgId] inserts a zero entry for an id never received, so a later status reply also
    // lists that id under "messages" with 0.
    int Pages(int msgId = MSGID_ROUND_PAGE)
    {
        const std::lock_guard lock(m_mtx);
        return m_counts[msgId];
    }

private:
    std::mutex m_mtx;
    std::map<int, int> m_counts;
    int m_lastId = 0;
    std::string m_title;
    std::string m_boards;
    std::int64_t m_remaining = 0;
    std::chrono::steady_clock::time_point m_at;
    int m_nPort = 0;
    std::unique_ptr<CIOCPclass2016BC> m_pServer = std::make_unique<CIOCPclass2016BC>();
};

int PagesTo(PlanDisplay& display) { return display.Pages(); }

class DeskPlansTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named after the test, for its plan file. The folder is
    // emptied first so a file left by an earlier run is not read back as kept plans.
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("desk_plans_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The watcher is made before the conductor and the server, which are both given it.
        // ConductPlans is called before serving starts, and the conductor runs last, once the HTTP
        // side is answering.
        m_watcher = std::make_unique<DeskWatcher>(ExchangeAsker());
        // Hall and Cellar are the two displays the watcher knows, at the ports the two recording
        // displays listen on.
        m_watcher->Add({"Hall", {"127.0.0.1", m_hall.Port()}});
        m_watcher->Add({"Cellar", {"127.0.0.1", m_cellar.Port()}});
        m_plans = std::make_unique<PlanConductor>(*m_watcher, ExchangeAsker(), (m_dir / "desk-plans.json").string(),
                                                  DeskLanguage::English);
        m_server = std::make_unique<DeskServer>(*m_watcher, RoomStore{});
        m_server->ConductPlans(*m_plans);
        std::string why;
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, why)) << why;
        m_serving = std::thread([this] { m_server->Serve(); });
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->Port());
        m_plans->Run();
    }
    // Serving is stopped and joined before anything is destroyed. The server and conductor, which
    // were given the watcher, go before it.
    void TearDown() override
    {
        m_server->Stop();
        m_serving.join();
        m_server.reset();
        m_plans.reset();
        m_watcher.reset();
        std::filesystem::remove_all(m_dir);
    }

    // Accept-Language chooses the language of the error text in the answer, English unless a test
    // asks for another.
    httplib::Result Post(const std::string& path, const std::string& body, const char* language = "en")
    {
        return m_client->Post(path, httplib::Headers{{"Accept-Language", language}}, body, "application/json");
    }

    // The two displays are declared first, so they exist before SetUp reads their ports and
    // outlive every member that talks to them.
    PlanDisplay m_hall;
    PlanDisplay m_cellar;
    std::filesystem::path m_dir;
    std::unique_ptr<DeskWatcher> m_watcher;
    std::unique_ptr<PlanConductor> m_plans;
    std::unique_ptr<DeskServer> m_server;
    std::thread m_serving;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(DeskPlansTest, RefusesAPlanThatCannotRunInOneLineAndSendsNothing)
{
    // A plan on Hall alone is started first, so Hall is already in a running plan for the case
    // that names it.
    ASSERT_EQ(Post("/api/plans", Plan(R"(["Hall"])"))->status, 201);
    struct Case {
        const char* what;
        std::string body;
        const char* words;  // in the one line
    };
    const Case cases[] = {
        {"an empty body", "", ""},
        {"not JSON", "{rounds", ""},
        {"a member wrong", Plan(R"(["Cellar"])", R"(, "boardTime": "0:00")"), "boardTime"},
        {"an unknown member", Plan(R"(["Cellar"])", R"(, "roundz": 3)"), "roundz"},
        {"an unknown room", Plan(R"(["Attic"])"), "Attic"},
        {"a room in a running plan", Plan(R"(["Cellar", "Hall"])"), "Hall"},
        {"a megabyte", "{\"name\": \"" + std::string(1024 * 1024, 'x') + "\"}", "64 KiB"},
    };
    for (const Case& c : cases) {
        const auto res = Post("/api/plans", c.body);
        ASSERT_TRUE(res) << c.what;
        EXPECT_TRUE(res->status == 400 || res->status == 413) << c.what << ": " << res->status;
        const std::string error = TextOf(Member(ParsedJson(res->body), "error"));
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.what << ": " << error;
    }
    // Hall's one page comes from the plan accepted above. The pause then gives any refused plan
    // time to show at Cellar, had one been sent.
    EXPECT_TRUE(WaitFor([&] { return PagesTo(m_hall) == 1; }, kDeadline));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(PagesTo(m_cellar), 0) << "no refused plan sends anything";
    const auto chinese = Post("/api/plans", Plan(R"(["Attic"])"), "zh-CN");
    EXPECT_NE(TextOf(Member(ParsedJson(chinese->body), "error")).find("Attic"), std::string::npos);
    // The same refusal in Chinese still names the room Attic but differs from the English answer.
    EXPECT_NE(chinese->body, Post("/api/plans", Plan(R"(["Attic"])"))->body) << "in the browser's language";
}

TEST_F(DeskPlansTest, StartsStopsAndKeepsAPlan)
{
    const auto started = Post("/api/plans", Plan());
    ASSERT_EQ(started->status, 201) << started->body;
    // The id the server returns addresses this plan's controls below.
    const int nId = static_cast<int>(NumberOf(Member(ParsedJson(started->body), "id")));
    ASSERT_TRUE(WaitFor([&] { return PagesTo(m_hall) == 1 && PagesTo(m_cellar) == 1; }, kDeadline));

    const Json::Value view = ParsedJson(m_client->Get("/api/plans")->body);
    ASSERT_EQ(view["plans"].size(), 1u);
    // Three rounds give a timetable of three entries.
    EXPECT_EQ(view["plans"][0]["timetable"].size(), 3u);
    EXPECT_EQ(view["plans"][0]["rooms"][0]["state"], "on plan");
    EXPECT_EQ(view["history"][0]["name"], "Tuesday");
    const Json::Value rooms = ParsedJson(m_client->Get("/api/rooms")->body);
    EXPECT_EQ(rooms["rooms"][0]["plan"]["name"], "Tuesday") << "each card names its plan";

    // Adjusting the time by a minute sends Hall a new round page, taking its count from 1 to 2.
    EXPECT_EQ(Post("/api/plans/" + std::to_string(nId) + "/adjust", R"({"seconds": 60})")->status, 200);
    EXPECT_TRUE(WaitFor([&] { return PagesTo(m_hall) == 2; }, kDeadline)) << "a change reaches the rooms at once";
    struct Refused {
        const char* path;
        const char* body;
        int status;
        const char* words;
    };
    const Refused refusals[] = {
        {"/resume", "{}", 409, "not paused"},
        {"/adjust", R"({"seconds": "60"})", 400, "whole number"},
        {"/adjust", R"({"seconds": 0})", 400, "whole number"},
        {"/adjust", "{}", 400, "whole number"},
        {"/give-back", R"({"room": "Attic"})", 409, "no room of that name"},
    };
    for (const Refused& r : refusals) {
        const auto control = Post("/api/plans/" + std::to_string(nId) + r.path, r.body);
        EXPECT_EQ(control->status, r.status) << r.path << " " << r.body;
        EXPECT_NE(TextOf(Member(ParsedJson(control->body), "error")).find(r.words), std::string::npos)
            << r.path << " " << r.body << ": " << control->body;
    }
    EXPECT_EQ(PagesTo(m_hall), 2) << "a refused control sends nothing";

    // The running plan is written to the plan file, which the next run of the desk reads.
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(m_dir / "desk-plans.json"); }, kDeadline));
    // A stop with "clear" sends each room the clear message, counted at Cellar, and removes the
    // plan from the list.
    EXPECT_EQ(Post("/api/plans/" + std::to_string(nId) + "/stop", R"({"clear": true})")->status, 200);
    EXPECT_TRUE(WaitFor([&] { return m_cellar.Pages(MSGID_CLEAR) == 1; }, kDeadline))
        << "a stop that clears sends each room its information screen";
    EXPECT_EQ(ParsedJson(m_client->Get("/api/plans")->body)["plans"].size(), 0u);
}

TEST_F(DeskPlansTest, NamesARoomThatAnotherSenderTookOverAndLeavesIt)
{
    ASSERT_EQ(Post("/api/plans", Plan())->status, 201);
    ASSERT_TRUE(WaitFor([&] { return PagesTo(m_hall) == 1 && PagesTo(m_cellar) == 1; }, kDeadline));
    // The watcher's first status of Hall is its baseline; then the scoring program sends.
    ASSERT_TRUE(WaitFor([&] {
        return ParsedJson(m_client->Get("/api/rooms")->body)["rooms"][0]["state"] == "answering";
    }, kDeadline));
    // The pause lets the watcher's next status of Hall come after its baseline. The round page
    // sent next then shows as a change no plan made.
    std::this_thread::sleep_for(2500ms);
    CommMsg_base scoring;
    scoring.ResetMsg(MSGID_ROUND_PAGE);
    std::vector<Reply> replies;
    ExchangeFailure failure;
    // A round page sent straight to Hall's display as another sender would. It also counts in
    // Hall's pages, which is why the count is read only after the takeover is seen.
    ASSERT_TRUE(ExchangeAsker()({"127.0.0.1", m_hall.Port()}, scoring, replies, failure)) << failure.text;

    Json::Value hall;
    std::string summary;
    EXPECT_TRUE(WaitFor([&] {
        const Json::Value view = ParsedJson(m_client->Get("/api/rooms")->body);
        hall = view["rooms"][0];
        summary = TextOf(view["summary"]);
        return hall["plan"]["state"] == "taken over";
    }, 3 * kDeadline)) << hall.toStyledString() << m_client->Get("/api/plans")->body;
    EXPECT_TRUE(hall["attention"].asBool());
    EXPECT_NE(summary.find("Hall taken over by another sender at "), std::string::npos) << summary;
    const int pages = PagesTo(m_hall);
    // Plan 1 is the only plan in this test's fresh folder.
    EXPECT_EQ(Post("/api/plans/1/next", "{}")->status, 200);
    EXPECT_TRUE(WaitFor([&] { return PagesTo(m_cellar) == 2; }, kDeadline)) << "the others go on";
    EXPECT_EQ(PagesTo(m_hall), pages) << "nothing more to the room taken over";
}

TEST(PlanStoreTest, SetsADamagedFileAsideAndRemembersTwentyPlansByName)
{
    const auto dir = std::filesystem::temp_directory_path() / "plan_store_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "desk-plans.json").string();
    std::string problem;
    // With no file there is no history and the problem stays empty.
    EXPECT_TRUE(ReadKeptPlans(path, problem).history.empty());
    EXPECT_EQ(problem, "") << "no file is no problem";

    // Each damaged content, from an empty file to a history that is a number, is renamed to path +
    // ".damaged". The problem names that path in one line, and the original is gone.
    for (const char* damaged : {"", "{\"running\"", "[1, 2]", "{\"running\": {}, \"history\": 3}"}) {
        std::ofstream(path) << damaged;
        problem.clear();
        EXPECT_TRUE(ReadKeptPlans(path, problem).history.empty()) << damaged;
        EXPECT_NE(problem.find(path + ".damaged"), std::string::npos) << damaged << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(path)) << "set aside, not read again";
    }

    KeptPlans kept;
    // Thirty plans carry 25 names, because i % 25 repeats plans 0 to 4 as i runs from 25 to 29.
    // The history is capped at kPlansRemembered, and plan 4, remembered last, is first.
    for (int i = 0; i < 30; ++i) {
        Json::Value plan;
        plan["name"] = "plan " + std::to_string(i % 25);
        RememberPlan(kept.history, plan);
    }
    ASSERT_EQ(kept.history.size(), kPlansRemembered);
    EXPECT_EQ(kept.history.front()["name"], "plan 4") << "the newest first";
    std::string why;
    // What is written reads back as the same history with no problem.
    ASSERT_TRUE(WriteKeptPlans(path, kept, why)) << why;
    problem.clear();
    const KeptPlans read = ReadKeptPlans(path, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.history, kept.history);
    std::filesystem::remove_all(dir);
}

TEST(PlanStoreTest, RunningPlansThatCannotBeReadAreSetAsideNotWrittenOver)
{
    const auto dir = std::filesystem::temp_directory_path() / "plan_store_running_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "desk-plans.json").string();
    // A running plan whose name is empty cannot be taken up again.
    std::ofstream(path) << R"({"running": {"running": [{"id": 1, "plan": {"name": ""}}]}, "history": []})";
    DeskWatcher watcher(ExchangeAsker());
    // Constructing the conductor is enough to read the file, set it aside as path + ".damaged" and
    // report that path in StartProblem, rather than writing over it.
    const PlanConductor plans(watcher, ExchangeAsker(), path, DeskLanguage::English);
    EXPECT_NE(plans.StartProblem().find(path + ".damaged"), std::string::npos) << plans.StartProblem();
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(dir);
}

}  // namespace
