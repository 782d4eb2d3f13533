/*
 * Runs one HTTP exchange per connection on asio. Start arms a deadline and reads until the parser
 * has a whole request or refuses one, then the server's handler answers through Reply. Reply posts
 * the write onto the socket's executor. After the write the send side is shut and the rest of the
 * input is drained until the peer closes or the drain time ends. Every callback holds a shared_ptr
 * to the connection, so it lives as long as a read, write or wait is pending. Each callback checks
 * m_bClosed first, because Close may have run in between.
 */
#include "http_connection.h"

#include <asio/buffer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "http_server.h"

namespace {

// How long leftover input is read and dropped after the answer before the connection is closed
// anyway.
constexpr auto kDrainTime = std::chrono::seconds(2);

}  // namespace

HttpConnection::HttpConnection(HttpServer& server, asio::ip::tcp::socket socket)
    : m_server(server),
      m_socket(std::move(socket)),
      m_deadline(m_socket.get_executor()),
      m_parser(server.m_limits.nMaxBody)
{
}

void HttpConnection::Start()
{
    m_deadline.expires_after(m_server.m_limits.requestTime);
    // The wait ends without an error only on expiry; a cancel in Close, or a later expires_after,
    // ends it with an error, so only a real timeout finishes the connection.
    m_deadline.async_wait([self = shared_from_this()](const asio::error_code& ec) {
        if (!ec) self->Finish();
    });
    Read();
}

void HttpConnection::Read()
{
    m_socket.async_read_some(asio::buffer(m_buffer), [self = shared_from_this()](const asio::error_code& ec,
                                                                                  std::size_t n) {
        if (self->m_bClosed) return;
        if (ec) {
            self->Finish();
            return;
        }
        switch (self->m_parser.Feed(std::string_view(self->m_buffer.data(), n))) {
        case HttpRequestParser::Outcome::NeedMore: self->Read(); break;
        case HttpRequestParser::Outcome::Done:
            // Noted before the request is moved to the handler, so Write later sends the head
            // alone for HEAD.
            self->m_bHead = self->m_parser.Request().method == "HEAD";
            self->m_server.Answer(self, std::move(self->m_parser.Request()));
            break;
        case HttpRequestParser::Outcome::Refused:
            // The server's decline builds the answer from what was parsed so far and the status
            // the parser refused with.
            self->Reply(self->m_server.m_decline(self->m_parser.Request(), self->m_parser.Status()));
            break;
        }
    });
}

void HttpConnection::Reply(HttpResponse response)
{
    // Posted so a handler on another thread never touches the socket or timer; the lambda owns the
    // response until it runs on the I/O thread.
    asio::post(m_socket.get_executor(), [self = shared_from_this(), response = std::move(response)]() mutable {
        if (self->m_bClosed) return;
        self->m_response = std::move(response);
        self->m_responseHead = ResponseHead(self->m_response);
        // The answer gets its own time, however long the request took to come.
        self->m_deadline.expires_after(self->m_server.m_limits.writeTime);
        self->m_deadline.async_wait([self](const asio::error_code& ec) {
            if (!ec) self->Finish();
        });
        self->Write();
    });
}

void HttpConnection::Write()
{
    // Head and body go out in one gathered write; the buffers point into m_response and
    // m_responseHead, which the connection keeps alive until the write completes.
    std::vector<asio::const_buffer> buffers{asio::buffer(m_responseHead)};
    if (!m_bHead) {
        if (m_response.bytes) {
            buffers.push_back(asio::buffer(*m_response.bytes));
        } else {
            buffers.push_back(asio::buffer(m_response.body));
        }
    }
    asio::async_write(m_socket, buffers, [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
        if (self->m_bClosed) return;
        if (ec) {
            self->Finish();
            return;
        }
        // Closed with bytes unread (a body refused as too large), the socket would be reset
        // and the peer could lose the answer: the rest is read and dropped, for a while.
        asio::error_code ignored;
        self->m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        self->m_deadline.expires_after(kDrainTime);
        self->m_deadline.async_wait([self](const asio::error_code& waitError) {
            if (!waitError) self->Finish();
        });
        self->Drain();
    });
}

// Any error, end of stream included, finishes the connection; otherwise data is read again and
// dropped until the drain timer fires.
void HttpConnection::Drain()
{
    m_socket.async_read_some(asio::buffer(m_buffer), [self = shared_from_this()](const asio::error_code& ec,
                                                                                  std::size_t) {
        if (self->m_bClosed) return;
        if (ec) {
            self->Finish();
        } else {
            self->Drain();
        }
    });
}

void HttpConnection::Close()
{
    m_bClosed = true;
    asio::error_code ignored;
    m_deadline.cancel();
    m_socket.close(ignored);
}

void HttpConnection::Finish()
{
    // Both the timer and a failed read or write can get here; the guard makes the server hear of
    // each connection once.
    if (m_bClosed) return;
    Close();
    m_server.Closed(shared_from_this());
}
