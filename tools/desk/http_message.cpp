/*
 * Gives the request and response types their helpers. Names are looked up in the header list, the
 * query string and the Cookie header. The response's status line and headers are put together for
 * the connection to write. Lookups return views into the request's own strings, valid only while
 * the request lives.
 */
#include "http_message.h"

#include "room.h"

namespace {

// The value of `name` in a list of "name=value" separated by `separator`.
std::string_view Pair(std::string_view list, std::string_view name, char separator)
{
    // Items are trimmed before their names are compared; an item without '=' is skipped and the
    // first match wins. Example: query "id=7&w=640" with name "w": "id=7" fails, the prefix up to
    // '&' is removed, "w=640" matches and "640" is returned.
    while (!list.empty()) {
        const auto end = list.find(separator);
        const std::string_view item = Trimmed(list.substr(0, end));
        const auto equals = item.find('=');
        if (equals != std::string_view::npos && item.substr(0, equals) == name) return item.substr(equals + 1);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace

std::string_view HttpRequest::Header(std::string_view lowerName) const
{
    for (const auto& [name, value] : headers) {
        // Compared exactly: the parser lowers header names, so callers pass a lower-case name.
        if (name == lowerName) return value;
    }
    return {};
}

std::string_view HttpRequest::Param(std::string_view name) const { return Pair(query, name, '&'); }

std::string_view HttpRequest::Cookie(std::string_view name) const { return Pair(Header("cookie"), name, ';'); }

void HttpResponse::SetText(std::string text, std::string contentType)
{
    body = std::move(text);
    // Text and bytes exclude each other, since BodySize and the writer prefer bytes whenever they
    // are set.
    bytes.reset();
    SetHeader("Content-Type", std::move(contentType));
}

void HttpResponse::SetBytes(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string contentType)
{
    body.clear();
    bytes = std::move(data);
    SetHeader("Content-Type", std::move(contentType));
}

const char* StatusReason(int nStatus)
{
    switch (nStatus) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    }
    return "";
}

std::string ResponseHead(const HttpResponse& response)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.nStatus) + " " + StatusReason(response.nStatus) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    // The length comes from BodySize even for HEAD, where no body follows, so HEAD reports the
    // length a GET would get.
    head += "Content-Length: " + std::to_string(response.BodySize()) + "\r\nConnection: close\r\n\r\n";
    return head;
}
