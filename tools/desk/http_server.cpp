/*
 * Runs the desk's HTTP server on one asio io_context. Bind opens the listening socket and starts
 * accepting, Serve runs the I/O loop, and each accepted HttpConnection is held in a set until
 * Closed drops it. Answer passes each whole request through the filter and the route table: routes
 * marked bMayWait are queued for a fixed pool of worker threads, and the rest are answered at once
 * on the I/O thread. Stop sets a flag under the mutex, wakes the workers and posts the teardown to
 * the I/O thread, so any thread may call it.
 */
#include "http_server.h"

#include <asio/post.hpp>

#include "desk_shell.h"
#include "http_connection.h"
#include "os/peer_limit.h"

namespace {

constexpr int kListenBacklog = 128;

}  // namespace

HttpServer::HttpServer(std::vector<HttpRoute> routes, Filter filter, Decline decline, Limits limits)
    : m_routes(std::move(routes)), m_filter(std::move(filter)), m_decline(std::move(decline)), m_limits(limits)
{
    // Workers start here and sleep on m_waitingWake until a request is queued or Stop runs.
    for (int i = 0; i < m_limits.nWaitingThreads; ++i) {
        m_waitingThreads.emplace_back([this] { WaitingWork(); });
    }
}

HttpServer::~HttpServer()
{
    Stop();
    // Stop has set m_bStopped, so each worker returns once it finishes any answer already in hand,
    // and each join then completes.
    for (std::thread& thread : m_waitingThreads) thread.join();
    // Connections hold the I/O objects of this server: they go before its io_context.
    m_connections.clear();
}

bool HttpServer::Bind(const std::string& address, int port, std::string& why)
{
    why = "cannot listen on " + address + ":" + std::to_string(port) +
          ": the address is not this computer's, or the port is in use (is a desk running already?)";
    asio::error_code ec;
    // "localhost" is turned into the IPv4 loopback, because make_address takes only numeric
    // addresses.
    const asio::ip::address ip = asio::ip::make_address(address == "localhost" ? "127.0.0.1" : address, ec);
    if (ec) return false;
    const asio::ip::tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    m_acceptor.open(endpoint.protocol(), ec);
    if (ec) return false;
    KeepPortAlone(static_cast<std::intptr_t>(m_acceptor.native_handle()));
    m_acceptor.bind(endpoint, ec);
    if (!ec) m_acceptor.listen(kListenBacklog, ec);
    if (ec) {
        m_acceptor.close(ec);
        return false;
    }
    // With port 0 the system picks the port, and local_endpoint tells which one it picked.
    m_nPort = m_acceptor.local_endpoint(ec).port();
    m_nMaxConnections = static_cast<std::size_t>(PeerLimit::ForThisProcess());
    why.clear();
    Accept();
    return true;
}

void HttpServer::Serve()
{
    m_io.run();
}

void HttpServer::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_bStopped) return;
        m_bStopped = true;
    }
    m_waitingWake.notify_all();
    // The acceptor, the connections and the loop are torn down on the I/O thread, the only thread
    // that touches m_connections.
    asio::post(m_io, [this] {
        asio::error_code ignored;
        m_acceptor.close(ignored);
        for (const auto& connection : m_connections) connection->Close();
        m_connections.clear();
        m_nOpen = 0;
        m_io.stop();
    });
}

void HttpServer::Accept()
{
    // At the bound, newcomers wait in the listen queue until a connection ends.
    if (m_bAcceptStanding || !m_acceptor.is_open() || m_connections.size() >= m_nMaxConnections) return;
    // Accept is called from the handler and from Closed, so this flag keeps a single async_accept
    // outstanding.
    m_bAcceptStanding = true;
    m_acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        m_bAcceptStanding = false;
        // The accept is aborted when Stop closes the acceptor; in that case no new accept is
        // started.
        if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) return;
        if (!ec) {
            auto connection = std::make_shared<HttpConnection>(*this, std::move(socket));
            m_connections.insert(connection);
            m_nOpen = m_connections.size();
            connection->Start();
        }
        // A failed accept of one peer does not end listening: the next accept is started either
        // way, still subject to the bound.
        Accept();
    });
}

void HttpServer::Closed(const std::shared_ptr<HttpConnection>& connection)
{
    m_connections.erase(connection);
    m_nOpen = m_connections.size();
    // A slot has freed, so an accept held back at m_nMaxConnections starts again.
    Accept();
}

void HttpServer::Answer(const std::shared_ptr<HttpConnection>& connection, HttpRequest request)
{
    // The filter runs before any route lookup; a response from it is sent as the whole answer.
    if (std::optional<HttpResponse> refused = m_filter(request)) {
        connection->Reply(std::move(*refused));
        return;
    }
    int nStatus = 404;
    const HttpRoute* route = FindRoute(m_routes, request, nStatus);
    if (route == nullptr) {
        connection->Reply(m_decline(request, nStatus));
        return;
    }
    if (!route->bMayWait) {
        HttpResponse response;
        route->handle(request, response);
        connection->Reply(std::move(response));
        return;
    }
    // m_waiting is shared with the worker threads, so it is checked and filled under m_mutex.
    std::unique_lock lock(m_mutex);
    // At most nMaxWaiting answers wait in the queue; the one past that gets 503, and the lock is
    // released before that reply is built.
    if (m_waiting.size() >= m_limits.nMaxWaiting) {
        lock.unlock();
        connection->Reply(m_decline(request, 503));
        return;
    }
    // The captured shared_ptr keeps the connection object alive until the worker replies, even
    // after Closed has dropped it from the set.
    m_waiting.push_back([connection, route, request = std::move(request)] {
        HttpResponse response;
        route->handle(request, response);
        connection->Reply(std::move(response));
    });
    m_waitingWake.notify_one();
}

void HttpServer::WaitingWork()
{
    for (;;) {
        std::function<void()> answer;
        {
            std::unique_lock lock(m_mutex);
            // The predicate rechecks after each wakeup. Because m_bStopped is tested first, work
            // still queued at Stop is dropped rather than run.
            m_waitingWake.wait(lock, [this] { return m_bStopped || !m_waiting.empty(); });
            if (m_bStopped) return;
            answer = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // The answer runs outside the lock, so other workers and Answer can use the queue
        // meanwhile.
        answer();
    }
}
