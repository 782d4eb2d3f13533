#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "http_message.h"

// One kind of request the desk answers: its method, its path, and the one small function
// that answers it. The desk's requests are a table of these, so that a new one is a line
// and a function, never a branch in a long one.
struct HttpRoute {
    std::string_view method;   // "GET" answers HEAD as well
    std::string_view pattern;  // "/api/rooms/{id}/picture.png": {id} matches a positive number
    // Asks a display, looks a name up or writes a file: answered off the thread that
    // reads and writes every connection, so that it holds up no other request.
    bool bMayWait = false;
    std::function<void(const HttpRequest&, HttpResponse&)> handle;
};

// Whether `path` is the pattern's, with the number in place of {id} put in nId.
bool PathMatches(std::string_view pattern, std::string_view path, int& nId);

// The route for the request, with its id filled in; null with 404, or 405 when the path
// is known but not for that method.
const HttpRoute* FindRoute(const std::vector<HttpRoute>& routes, HttpRequest& request, int& nStatus);
