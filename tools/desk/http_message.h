#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as the desk's handlers see it: HTTP/1.1 over a connection that carries just
// this one, read whole before a handler runs.
struct HttpRequest {
    std::string method;
    std::string path;   // without the query, percent-escapes left as they came
    std::string query;  // after '?', empty without
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    // What the route's pattern matched in place of "{id}": a positive number.
    int nId = 0;

    // The header's value, "" when it was not sent.
    std::string_view Header(std::string_view lowerName) const;
    // The query parameter's value as sent (the desk's own are plain digits); "" without.
    std::string_view Param(std::string_view name) const;
    // The value of the cookie of that name, "" without.
    std::string_view Cookie(std::string_view name) const;
};

struct HttpResponse {
    int nStatus = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    // Text, or bytes that the desk keeps anyway (a picture): never copied to be sent.
    std::string body;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;

    void SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
    void SetText(std::string text, std::string contentType);
    void SetBytes(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string contentType);
    std::size_t BodySize() const { return bytes ? bytes->size() : body.size(); }
};

// "Not Found" for 404, and the like; "" for a status the desk never sends.
const char* StatusReason(int nStatus);

// The status line and the headers, with the body's length, and "Connection: close".
std::string ResponseHead(const HttpResponse& response);
