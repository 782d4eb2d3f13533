#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "http_route.h"

class HttpConnection;

// The desk's web server: one thread reads and writes every connection without waiting on
// any of them, so that idle or trickling peers (a phone that left the page open, a
// scanner) cost a little memory each and hold up no one; the requests that may wait on
// something else run on a few threads of their own. Each connection carries one request.
class HttpServer {
public:
    struct Limits {
        // The whole request must have come by then, from the connection's opening: a peer
        // that sends a byte a second is let go, not waited for.
        std::chrono::milliseconds requestTime{10000};
        // The answer must have been taken by then.
        std::chrono::milliseconds writeTime{10000};
        std::size_t nMaxBody = 64 * 1024;
        // Requests that may wait, queued beyond the ones being answered; more are told 503.
        std::size_t nMaxWaiting = 32;
        int nWaitingThreads = 2;
    };

    // Refuses a request before its route runs (the desk's origin rules): a response when it does.
    using Filter = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    // The answer to a request that is not served: no route (404, 405), too large (413, 431),
    // malformed (400), too many waiting (503). `request` holds what was read of it.
    using Decline = std::function<HttpResponse(const HttpRequest& request, int nStatus)>;

    HttpServer(std::vector<HttpRoute> routes, Filter filter, Decline decline, Limits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens at the address and port (0: one the system picks); false with the reason.
    bool Bind(const std::string& address, int port, std::string& why);
    int Port() const { return m_nPort; }
    // Serves on the calling thread until Stop, which any thread may call, before or after.
    void Serve();
    void Stop();

    std::size_t OpenConnections() const { return m_nOpen; }

private:
    friend class HttpConnection;

    void Accept();
    // A whole request, or the status that refuses it; the answer goes back to `connection`.
    void Answer(const std::shared_ptr<HttpConnection>& connection, HttpRequest request);
    void Closed(const std::shared_ptr<HttpConnection>& connection);
    void WaitingWork();

    const std::vector<HttpRoute> m_routes;
    const Filter m_filter;
    const Decline m_decline;
    const Limits m_limits;
    asio::io_context m_io{1};
    asio::ip::tcp::acceptor m_acceptor{m_io};
    int m_nPort = 0;
    std::size_t m_nMaxConnections = 1;
    bool m_bAcceptStanding = false;
    // Touched on the I/O thread only.
    std::unordered_set<std::shared_ptr<HttpConnection>> m_connections;
    std::atomic<std::size_t> m_nOpen{0};

    mutable std::mutex m_mutex;
    bool m_bStopped = false;
    std::condition_variable m_waitingWake;
    std::deque<std::function<void()>> m_waiting;
    std::vector<std::thread> m_waitingThreads;
};
