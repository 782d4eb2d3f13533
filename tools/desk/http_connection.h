#pragma once
#include <array>
#include <memory>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "http_message.h"
#include "http_parser.h"

class HttpServer;

// One peer's connection: its request read within the server's time, its answer written,
// then closed. Lives on the server's I/O thread; a handler elsewhere answers through Reply.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(HttpServer& server, asio::ip::tcp::socket socket);

    void Start();
    // Writes the answer and closes; from any thread (the write itself runs on the I/O thread).
    void Reply(HttpResponse response);
    // At once, with nothing more written: the server is stopping.
    void Close();

private:
    void Read();
    void Write();
    void Drain();
    void Finish();

    HttpServer& m_server;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_deadline;
    std::array<char, 4096> m_buffer{};
    HttpRequestParser m_parser;
    bool m_bHead = false;  // a HEAD request: the answer's head only
    HttpResponse m_response;
    std::string m_responseHead;
    bool m_bClosed = false;
};
