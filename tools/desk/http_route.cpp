/*
 * Matches a request's path against each route's pattern, where at most one {id} stands for a
 * positive decimal number, and picks the first route whose path and method both fit. When no route
 * fits, it reports 404 or 405.
 */
#include "http_route.h"

namespace {

constexpr std::string_view kIdMark = "{id}";
// Ids are counted from 1 while the desk runs; nine digits can never overflow an int.
constexpr std::size_t kMostIdDigits = 9;

}  // namespace

bool PathMatches(std::string_view pattern, std::string_view path, int& nId)
{
    const auto mark = pattern.find(kIdMark);
    if (mark == std::string_view::npos) return pattern == path;
    const std::string_view before = pattern.substr(0, mark);
    const std::string_view after = pattern.substr(mark + kIdMark.size());
    // The path must be longer than both ends of the pattern together, so the digits can never be
    // empty: "/api/rooms//picture.png" fails here.
    if (path.size() <= before.size() + after.size() || !path.starts_with(before) || !path.ends_with(after)) {
        return false;
    }
    const std::string_view digits = path.substr(before.size(), path.size() - before.size() - after.size());
    if (digits.size() > kMostIdDigits || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    // "0" or "000" reads as zero and is refused, so an id is always at least 1.
    if (n == 0) return false;
    nId = n;
    return true;
}

const HttpRoute* FindRoute(const std::vector<HttpRoute>& routes, HttpRequest& request, int& nStatus)
{
    nStatus = 404;
    for (const HttpRoute& route : routes) {
        int nId = 0;
        if (!PathMatches(route.pattern, request.path, nId)) continue;
        if (route.method == request.method || (route.method == "GET" && request.method == "HEAD")) {
            request.nId = nId;
            return &route;
        }
        // The search goes on, since a later route may match both path and method; once set, 405
        // stays even if later paths do not match.
        nStatus = 405;
    }
    return nullptr;
}
