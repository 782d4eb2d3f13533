// The desk's web server against the peers a director's network has: browsers, phones that
// left the page open, peers that trickle, and bodies far beyond what the desk reads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "desk_server.h"
#include "desk_watcher.h"
#include "http_server.h"
#include "status_read.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;
// Every wait in these tests is bounded by this: ReadUntilClosed and WaitFor give up after five
// seconds, so a server that never answers fails the test instead of hanging it.
constexpr auto kDeadline = 5s;

// A plain TCP peer on the loopback address, as raw as a hostile one.
class RawPeer {
public:
    // The socket is made and connected in the constructor. A failed connect is only recorded in
    // m_bConnected, so a test that cares checks Connected() before it sends.
    explicit RawPeer(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        m_bConnected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawPeer() { ::close(m_fd); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connected() const { return m_bConnected; }
    // Send loops because one send may take only part of the bytes. MSG_NOSIGNAL makes writing to a
    // connection the server has closed return an error here, instead of raising SIGPIPE in the
    // test process. Send returns false at the first send that takes nothing, and the rest is left
    // unsent.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Everything the server sends until it closes; what came by the deadline otherwise.
    std::string ReadUntilClosed(std::chrono::milliseconds deadline = kDeadline)
    {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + deadline;
        // Each poll waits at most 50 ms, so the deadline is checked at least that often, and a
        // poll that times out or fails simply loops. Only recv returning 0 or an error marks the
        // peer closed. If the deadline passes first, what arrived is returned and Closed() stays
        // false.
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_bClosed = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool Closed() const { return m_bClosed; }

private:
    int m_fd;
    bool m_bConnected = false;
    bool m_bClosed = false;
};

// Get sends one request whose extra headers must each end in \r\n, because the blank line that
// ends the head follows them. It returns whatever the server sent until it closed or kDeadline
// passed.
std::string Get(int port, const std::string& path, const std::string& headers = "")
{
    RawPeer peer(port);
    peer.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
    return peer.ReadUntilClosed();
}

// StatusOf reads the three characters after "HTTP/1.1 ". For example, "HTTP/1.1 503 ..." gives
// substr(9, 3) = "503", which is 503. An empty answer, or one without that prefix, gives 0, so a
// connection closed without an answer never matches a real status.
int StatusOf(const std::string& answer)
{
    return answer.starts_with("HTTP/1.1 ") && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

std::string BodyOf(const std::string& answer)
{
    // BodyOf returns everything after the first blank line. An answer whose head never ends gives
    // an empty string, the same as an empty body.
    const auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

// A handler that holds its request until the test lets it go, counting those it holds.
class Gate {
public:
    // Hold counts itself and notifies before it blocks, so a test polling Held() knows the request
    // has reached the handler. Once Open has run, the gate stays open and every later Hold returns
    // at once.
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        ++m_nHeld;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_bOpen; });
    }
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_wake.notify_all();
    }
    int Held()
    {
        const std::lock_guard lock(m_mutex);
        return m_nHeld;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_nHeld = 0;
    bool m_bOpen = false;
};

class HttpServerTest : public ::testing::Test {
protected:
    // Start gives the server two GET routes: /quick answers at once, and /slow, the one marked
    // true, blocks in the gate until the test opens it.
    // RequestsThatWaitRunApartAndOverflowIsTurnedAway relies on this to keep /quick answering
    // while /slow waits.
    void Start(HttpServer::Limits limits)
    {
        std::vector<HttpRoute> routes{
            {"GET", "/quick", false, [](const HttpRequest&, HttpResponse& res) { res.SetText("quick", "text/plain"); }},
            {"GET", "/slow", true,
             [this](const HttpRequest&, HttpResponse& res) {
                 m_gate.Hold();
                 res.SetText("slow", "text/plain");
             }},
        };
        // The second callable returns an empty optional for every request. The third builds a
        // response carrying only the status it is given, so error answers from this server have no
        // body.
        m_server = std::make_unique<HttpServer>(
            std::move(routes), [](const HttpRequest&) { return std::optional<HttpResponse>(); },
            [](const HttpRequest&, int nStatus) {
                HttpResponse res;
                res.nStatus = nStatus;
                return res;
            },
            limits);
        std::string why;
        // Port 0 lets the system choose a free port, which Port() then reports.
        ASSERT_TRUE(m_server->Bind("127.0.0.1", 0, why)) << why;
        m_serving = std::thread([this] { m_server->Serve(); });
    }
    // The gate is opened first so that no /slow handler is still blocked in Hold while the server
    // stops and the serving thread is joined.
    void TearDown() override
    {
        m_gate.Open();
        if (m_server) m_server->Stop();
        if (m_serving.joinable()) m_serving.join();
    }
    int Port() const { return m_server->Port(); }

    Gate m_gate;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_serving;
};

TEST_F(HttpServerTest, IdleAndTricklingPeersHoldUpNoOneAndAreLetGo)
{
    HttpServer::Limits limits;
    // A whole request must arrive within two seconds. The trickler below sends its 40-byte request
    // at one byte every 100 ms, which would take four seconds, so it can never finish in time.
    limits.requestTime = 2s;
    Start(limits);
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<RawPeer>(Port()));
        ASSERT_TRUE(idle.back()->Connected());
    }
    RawPeer trickler(Port());
    std::atomic<bool> bTrickling = true;
    std::thread trickle([&] {
        const std::string request = "GET /quick HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (std::size_t i = 0; bTrickling && i < request.size() && trickler.Send(request.substr(i, 1)); ++i) {
            std::this_thread::sleep_for(100ms);
        }
    });
    // 201 is the 200 idle peers plus the trickler. Get's connection below is opened only after
    // this count is reached.
    ASSERT_TRUE(WaitFor([&] { return m_server->OpenConnections() == 201; }, kDeadline));

    // The quick request is answered while all 201 slow connections are still open, so none of them
    // holds it up.
    const std::string answer = Get(Port(), "/quick");
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_EQ(BodyOf(answer), "quick");

    // Their time up, every idle peer and the trickler are closed, none of them answered.
    EXPECT_EQ(idle.front()->ReadUntilClosed(), "");
    EXPECT_TRUE(idle.front()->Closed());
    // The trickler is closed by the two-second limit before its request is complete, so it
    // receives nothing and its recv then reports the close.
    EXPECT_EQ(trickler.ReadUntilClosed(), "");
    EXPECT_TRUE(trickler.Closed());
    // The flag stops the loop, and a Send to the closed connection also fails, so the join returns
    // promptly either way.
    bTrickling = false;
    trickle.join();
    // Every connection, including the ones Get opened, must be released in the end.
    EXPECT_TRUE(WaitFor([&] { return m_server->OpenConnections() == 0; }, kDeadline));
}

TEST_F(HttpServerTest, RequestsThatWaitRunApartAndOverflowIsTurnedAway)
{
    HttpServer::Limits limits;
    // With one waiting thread and room for one waiting request, the first /slow runs, the second
    // queues, and a third is turned away.
    limits.nWaitingThreads = 1;
    limits.nMaxWaiting = 1;
    Start(limits);
    RawPeer first(Port());
    first.Send("GET /slow HTTP/1.1\r\n\r\n");
    // Waiting until the first request is held fixes the order, so the second connection is
    // certainly the queued one.
    ASSERT_TRUE(WaitFor([&] { return m_gate.Held() == 1; }, kDeadline));
    RawPeer queued(Port());
    queued.Send("GET /slow HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(WaitFor([&] { return m_server->OpenConnections() == 2; }, kDeadline));
    // The third /slow request finds the one thread busy and the one queue place taken, so it
    // receives 503.
    EXPECT_EQ(StatusOf(Get(Port(), "/slow")), 503) << "one running and one queued: no more wait";

    EXPECT_EQ(StatusOf(Get(Port(), "/quick")), 200) << "a quick request does not queue behind the slow ones";

    // Opening the gate releases the first request. The queued one then runs on the same thread and
    // passes the already-open gate at once.
    m_gate.Open();
    EXPECT_EQ(BodyOf(first.ReadUntilClosed()), "slow");
    EXPECT_EQ(BodyOf(queued.ReadUntilClosed()), "slow");
}

TEST_F(HttpServerTest, AnswersHeadWithoutTheBodyAndUnknownPathsWithTheirStatus)
{
    Start({});
    RawPeer head(Port());
    head.Send("HEAD /quick HTTP/1.1\r\n\r\n");
    const std::string answer = head.ReadUntilClosed();
    EXPECT_EQ(StatusOf(answer), 200);
    // HEAD still reports the length GET would send: 5, the length of "quick", while the body
    // itself stays empty.
    EXPECT_NE(answer.find("Content-Length: 5\r\n"), std::string::npos) << answer;
    EXPECT_EQ(BodyOf(answer), "");
    EXPECT_EQ(StatusOf(Get(Port(), "/nowhere")), 404);
    RawPeer post(Port());
    post.Send("POST /quick HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    // /quick exists but only for GET, so a POST to it gets 405, unlike the 404 for a path no route
    // has.
    EXPECT_EQ(StatusOf(post.ReadUntilClosed()), 405);
}

// The refusal of a body too large reaches the peer whole, in its own language, although
// the peer is still sending: the desk reads the rest away rather than resetting it.
TEST(DeskHttp, RefusesAMegabyteInOneLineOfTheBrowsersLanguage)
{
    DeskWatcher watcher(ExchangeAsker());
    // The server is given a watcher and an empty RoomStore, so the refusal comes from the size
    // check alone.
    DeskServer server(watcher, RoomStore{});
    std::string why;
    ASSERT_TRUE(server.Bind("127.0.0.1", 0, why)) << why;
    std::thread serving([&] { server.Serve(); });
    struct Case {
        const char* language;
        const char* words;
    };
    for (const Case c : {Case{"en", "larger than 64 KiB"}, Case{"zh-CN", "超过 64 KiB"}}) {
        RawPeer peer(server.Port());
        // 1 MiB of spaces, far above the 64 KiB the refusal text names.
        const std::string body(1024 * 1024, ' ');
        // The request is sent on its own thread because a 1 MiB send can block once the socket
        // buffers fill. Reading the answer on this thread at the same time keeps both sides
        // moving.
        std::thread send([&] {
            peer.Send("POST /api/rooms HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                      "Accept-Language: " + std::string(c.language) + "\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
        });
        const std::string answer = peer.ReadUntilClosed();
        // The join waits until the sender has finished or failed. It comes after the read so that
        // the answer is collected whatever happens to the send.
        send.join();
        // Only the first 200 characters are printed on failure, to keep the message short.
        EXPECT_EQ(StatusOf(answer), 413) << answer.substr(0, 200);
        const Json::Value error = ParsedJson(BodyOf(answer));
        EXPECT_NE(TextOf(Member(error, "error")).find(c.words), std::string::npos) << BodyOf(answer);
    }
    server.Stop();
    serving.join();
}

}  // namespace
