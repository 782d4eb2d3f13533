// The desk's requests as peers send them: whole or in pieces, well or badly formed, small
// or far beyond what the desk reads.
#include <gtest/gtest.h>

#include "http_parser.h"
#include "http_route.h"
#include "picture_widths.h"

namespace {

using Outcome = HttpRequestParser::Outcome;
// Bounds the body: a Content-Length of 5 passes, and 65, one over, is refused with 413.
constexpr std::size_t kMaxBody = 64;

struct ParseCase {
    const char* what;
    std::string bytes;
    Outcome outcome;
    int nStatus;  // when refused
};

class RequestParse : public ::testing::TestWithParam<ParseCase> {};

// Fed whole, then again a byte at a time: a request split anywhere reads the same.
TEST_P(RequestParse, ReadsTheSameWholeOrInPieces)
{
    const ParseCase& c = GetParam();
    HttpRequestParser whole(kMaxBody);
    EXPECT_EQ(whole.Feed(c.bytes), c.outcome) << c.what;
    HttpRequestParser pieces(kMaxBody);
    Outcome outcome = Outcome::NeedMore;
    // Stops at the first outcome other than NeedMore, so bytes after a refusal or completion are
    // never fed. For example, the long header is refused partway through.
    for (std::size_t i = 0; i < c.bytes.size() && outcome == Outcome::NeedMore; ++i) {
        outcome = pieces.Feed(std::string_view(c.bytes).substr(i, 1));
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    if (c.outcome == Outcome::Refused) {
        EXPECT_EQ(whole.Status(), c.nStatus) << c.what;
        EXPECT_EQ(pieces.Status(), c.nStatus) << c.what;
    }
    if (c.outcome == Outcome::Done) {
        EXPECT_EQ(whole.Request().body, pieces.Request().body) << c.what;
        EXPECT_EQ(whole.Request().path, pieces.Request().path) << c.what;
    }
}

// The run of 'a' alone is kMaxHead bytes, so the line with its name and CRLF cannot fit in the
// head.
const std::string kLongHeader = "X-Long: " + std::string(HttpRequestParser::kMaxHead, 'a') + "\r\n";

// A head that never ends is refused with 431 as soon as it outgrows the bound, rather than
// waiting. A declared gigabyte is refused with 413 without waiting for its body, and 9 declared
// bytes with 2 sent still need more. Cases are named by index because the descriptions contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Desk, RequestParse,
    ::testing::Values(
        ParseCase{"a page's GET", "GET /api/rooms?width=640 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", Outcome::Done, 0},
        ParseCase{"a POST with its body", "POST /api/rooms HTTP/1.1\r\nContent-Length: 5\r\n\r\n{\"a\"}", Outcome::Done, 0},
        ParseCase{"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", Outcome::Done, 0},
        ParseCase{"a body still coming", "POST / HTTP/1.1\r\nContent-Length: 9\r\n\r\n{}", Outcome::NeedMore, 0},
        ParseCase{"a head not ended", "GET / HTTP/1.1\r\nHost: x\r\n", Outcome::NeedMore, 0},
        ParseCase{"a body beyond the bound", "POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", Outcome::Refused, 413},
        ParseCase{"a length of a gigabyte", "POST / HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", Outcome::Refused,
                  413},
        ParseCase{"a head beyond the bound", "GET / HTTP/1.1\r\n" + kLongHeader + "\r\n", Outcome::Refused, 431},
        ParseCase{"a head that never ends", "GET / HTTP/1.1\r\n" + kLongHeader, Outcome::Refused, 431},
        ParseCase{"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Outcome::Refused, 501},
        ParseCase{"a POST without a length", "POST /api/rooms HTTP/1.1\r\n\r\n", Outcome::Refused, 411},
        ParseCase{"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
                  Outcome::Refused, 400},
        ParseCase{"a length that is not a number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Outcome::Refused,
                  400},
        ParseCase{"a line that is not HTTP", "HELLO\r\n\r\n", Outcome::Refused, 400},
        ParseCase{"a target that is not a path", "GET http://elsewhere/ HTTP/1.1\r\n\r\n", Outcome::Refused, 400},
        ParseCase{"another version", "GET / HTTP/2.0\r\n\r\n", Outcome::Refused, 505},
        ParseCase{"a header without a colon", "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", Outcome::Refused, 400},
        ParseCase{"a folded header", "GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n", Outcome::Refused, 400}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return "Case" + std::to_string(info.index); });

// Header names match without regard to case, and the value is stored without its surrounding
// spaces. The path excludes the query, a missing parameter reads as empty, and a cookie is found
// among several.
TEST(RequestParse, GivesTheRequestsParts)
{
    HttpRequestParser parser(kMaxBody);
    ASSERT_EQ(parser.Feed("GET /api/rooms?width=640&x=1 HTTP/1.1\r\nHOST:  127.0.0.1:9980 \r\n"
                          "Cookie: a=1; pavlune-browser=42\r\n\r\n"),
              Outcome::Done);
    const HttpRequest& request = parser.Request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/rooms");
    EXPECT_EQ(request.Param("width"), "640");
    EXPECT_EQ(request.Param("y"), "");
    EXPECT_EQ(request.Header("host"), "127.0.0.1:9980");
    EXPECT_EQ(request.Cookie("pavlune-browser"), "42");
}

TEST(HttpRoutes, MatchTheirPathsAndIds)
{
    struct Case {
        const char* pattern;
        const char* path;
        bool bMatches;
        int nId;
    };
    // {id} takes only a positive whole number that fits: an empty segment, 0, -1, 9999999999 and
    // 1x all fail. A trailing slash makes a different path, and nId reads 0 after every failed
    // match.
    const Case cases[] = {
        {"/api/rooms", "/api/rooms", true, 0},
        {"/api/rooms", "/api/rooms/", false, 0},
        {"/api/rooms/{id}", "/api/rooms/12", true, 12},
        {"/api/rooms/{id}/picture.png", "/api/rooms/3/picture.png", true, 3},
        {"/api/rooms/{id}/picture.png", "/api/rooms//picture.png", false, 0},
        {"/api/rooms/{id}", "/api/rooms/0", false, 0},
        {"/api/rooms/{id}", "/api/rooms/-1", false, 0},
        {"/api/rooms/{id}", "/api/rooms/9999999999", false, 0},
        {"/api/rooms/{id}", "/api/rooms/1x", false, 0},
    };
    for (const Case& c : cases) {
        int nId = 0;
        EXPECT_EQ(PathMatches(c.pattern, c.path, nId), c.bMatches) << c.pattern << " " << c.path;
        EXPECT_EQ(nId, c.nId) << c.pattern << " " << c.path;
    }

    const std::vector<HttpRoute> routes{{"GET", "/api/rooms", false, {}}, {"DELETE", "/api/rooms/{id}", true, {}}};
    const auto statusOf = [&](const char* method, const char* path) {
        HttpRequest request;
        request.method = method;
        request.path = path;
        int nStatus = 0;
        return FindRoute(routes, request, nStatus) != nullptr ? 200 : nStatus;
    };
    // HEAD is served by the GET route. A known path with a method it lacks gives 405, and an
    // unknown path gives 404.
    EXPECT_EQ(statusOf("HEAD", "/api/rooms"), 200);
    EXPECT_EQ(statusOf("DELETE", "/api/rooms/4"), 200);
    EXPECT_EQ(statusOf("POST", "/api/rooms/4"), 405);
    EXPECT_EQ(statusOf("GET", "/nowhere"), 404);
}

TEST(PictureWidths, AreTheWidestOfTheBrowsersStillLooking)
{
    using namespace std::chrono_literals;
    PictureWidths widths;
    const PictureWidths::Time t0{};
    // Each Remember returns the widest width among the browsers still counted, including the one
    // just heard.
    EXPECT_EQ(widths.Remember("laptop", 1280, t0), 1280);
    EXPECT_EQ(widths.Remember("phone", 390, t0 + 1s), 1280) << "a phone keeps the laptop's pictures sharp";
    EXPECT_EQ(widths.Remember("laptop", 800, t0 + 2s), 800) << "a browser's own width changes with it";
    // At 40 s the laptop was last heard at 2 s, 38 s earlier, so it has dropped out and the
    // phone's 390 is the widest.
    EXPECT_EQ(widths.Remember("phone", 390, t0 + 40s), 390) << "a browser gone for half a minute no longer counts";
    widths.Remember("wide", 2000, t0 + 41s);
    int nWidth = 0;
    // The last tab comes at 51.9 s, under 11 s after "wide" at 41 s, so age cannot have dropped
    // it. Only the bound on browsers can, removing "phone" (40 s) and then "wide" as the oldest
    // heard.
    for (int i = 0; i < 100; ++i) nWidth = widths.Remember("tab" + std::to_string(i), 300, t0 + 42s + i * 100ms);
    EXPECT_EQ(nWidth, 300) << "at the bound the browser heard from longest ago gives way";
}

}  // namespace
