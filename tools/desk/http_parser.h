#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "http_message.h"

// Reads one request from whatever pieces the connection hands in, holding no more than its
// bounds: a peer can make the desk keep at most the head's and the body's limit, and a
// request that will not fit is refused as soon as its head says so, before its body comes.
class HttpRequestParser {
public:
    // The request line and headers together; browsers send well under 2 KiB.
    static constexpr std::size_t kMaxHead = 16 * 1024;
    static constexpr std::size_t kMaxHeaders = 100;

    enum class Outcome { NeedMore, Done, Refused };

    explicit HttpRequestParser(std::size_t nMaxBody) : m_nMaxBody(nMaxBody) {}

    // Takes the next bytes; Done once the request is whole (bytes after it are ignored: one
    // request a connection), Refused with Status() for a request that is not served.
    Outcome Feed(std::string_view bytes);
    int Status() const { return m_nStatus; }
    const HttpRequest& Request() const { return m_request; }
    HttpRequest& Request() { return m_request; }

private:
    Outcome Refuse(int nStatus);
    Outcome ReadHead();
    bool ReadRequestLine(std::string_view line);
    bool ReadHeader(std::string_view line);

    std::size_t m_nMaxBody;
    std::string m_head;
    bool m_bHeadDone = false;
    std::size_t m_nBodyLength = 0;
    HttpRequest m_request;
    int m_nStatus = 0;
    Outcome m_outcome = Outcome::NeedMore;
};
