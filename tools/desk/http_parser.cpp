/*
 * Parses an HTTP/1.1 request as its bytes arrive. Feed collects the head up to kMaxHead, parses
 * the request line and headers once the blank line is found, then appends exactly Content-Length
 * bytes of body. Once the outcome is Done or Refused it sticks, and later bytes are ignored.
 * Refuse records the status for the decline answer. Bodies are read only by Content-Length;
 * chunked transfer is refused with 501.
 */
#include "http_parser.h"

#include <algorithm>
#include <cctype>

#include "room.h"

namespace {

// Letters, digits and these marks make up an HTTP token; an empty name is not one.
bool IsToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

HttpRequestParser::Outcome HttpRequestParser::Refuse(int nStatus)
{
    m_nStatus = nStatus;
    return m_outcome = Outcome::Refused;
}

HttpRequestParser::Outcome HttpRequestParser::Feed(std::string_view bytes)
{
    if (m_outcome != Outcome::NeedMore) return m_outcome;
    if (!m_bHeadDone) {
        // Only what can still belong to the head is kept; the rest waits in `bytes`.
        const std::size_t room = kMaxHead + 4 - m_head.size();
        const std::size_t before = m_head.size();
        m_head.append(bytes.substr(0, room));
        // The search starts three bytes back so a terminator split across reads is found: with
        // "...\r\n\r" kept (before 10) and new bytes starting "\n", it starts at 7 and finds the
        // end at 6.
        const auto end = m_head.find("\r\n\r\n", before < 3 ? 0 : before - 3);
        if (end == std::string::npos) {
            // Refused only once more than kMaxHead bytes are kept without a terminator.
            return m_head.size() > kMaxHead ? Refuse(431) : Outcome::NeedMore;
        }
        if (end > kMaxHead) return Refuse(431);
        // What follows the head in these bytes is the body's beginning.
        bytes.remove_prefix(end + 4 - before);
        // One CRLF is kept so every line, the last header's too, ends in "\r\n" when ReadHead
        // splits it.
        m_head.resize(end + 2);
        if (ReadHead() != Outcome::NeedMore) return m_outcome;
        m_bHeadDone = true;
    }
    // Bytes past the body's length are dropped; with no length the body is empty and the request
    // is done at once.
    m_request.body.append(bytes.substr(0, m_nBodyLength - m_request.body.size()));
    if (m_request.body.size() == m_nBodyLength) m_outcome = Outcome::Done;
    return m_outcome;
}

HttpRequestParser::Outcome HttpRequestParser::ReadHead()
{
    std::string_view head = m_head;
    bool bFirst = true;
    bool bLengthSeen = false;
    while (!head.empty()) {
        const auto end = head.find("\r\n");
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(end + 2);
        if (bFirst) {
            if (!ReadRequestLine(line)) return m_outcome;
            bFirst = false;
            continue;
        }
        if (m_request.headers.size() >= kMaxHeaders) return Refuse(431);
        if (!ReadHeader(line)) return m_outcome;
        const auto& [name, value] = m_request.headers.back();
        if (name == "transfer-encoding") return Refuse(501);
        if (name == "content-length") {
            // Digits only, and one length: two that differ would let a proxy in front of
            // the desk read another request than the desk does.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return Refuse(400);
            // Beyond nine digits only the bound matters.
            const std::size_t length = value.size() > 9 ? m_nMaxBody + 1 : std::stoul(value);
            if (bLengthSeen && length != m_nBodyLength) return Refuse(400);
            bLengthSeen = true;
            m_nBodyLength = length;
        }
    }
    // Checked after every header is read, so a repeated length has already been compared.
    if (m_nBodyLength > m_nMaxBody) return Refuse(413);
    // Other methods without a length have an empty body.
    if (m_request.method == "POST" || m_request.method == "PUT") {
        if (!bLengthSeen) return Refuse(411);
    }
    return Outcome::NeedMore;
}

bool HttpRequestParser::ReadRequestLine(std::string_view line)
{
    const auto first = line.find(' ');
    const auto last = line.rfind(' ');
    // The target lies between the first and last space; a line with one space or none lacks a
    // version.
    if (first == std::string_view::npos || first == last) {
        Refuse(400);
        return false;
    }
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, last - first - 1);
    const std::string_view version = line.substr(last + 1);
    if (!IsToken(method) || target.empty() || target.front() != '/' ||
        target.find_first_of(" \t") != std::string_view::npos) {
        Refuse(400);
        return false;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        Refuse(505);
        return false;
    }
    m_request.method = method;
    const auto question = target.find('?');
    m_request.path = target.substr(0, question);
    // The query is stored without its '?'.
    if (question != std::string_view::npos) m_request.query = target.substr(question + 1);
    return true;
}

bool HttpRequestParser::ReadHeader(std::string_view line)
{
    const auto colon = line.find(':');
    // A line folded onto the one before it is no longer HTTP, and a name with spaces
    // around it reads differently to different servers.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
        Refuse(400);
        return false;
    }
    // Names are lowered for Header lookups; values lose surrounding whitespace and may be empty.
    m_request.headers.emplace_back(Lower(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1))));
    return true;
}
