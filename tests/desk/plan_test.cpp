// A director's plan as the desk reads it: every member checked, refused whole with one
// line that names the member, the defaults filled in, and written back the same.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#include <sstream>

#include "plan.h"
#include "plan_texts.h"

namespace {

// 19:35:20 on the evening of the session.
const DateTime kNow = DateTime::FromLocal(2026, 12, 13, 19, 35, 20);

// The issue's evening: three rounds of two boards, with a break after the second.
const std::string kEvening = R"({"name": "Tuesday pairs", "rooms": ["Hall", "Annex"], "rounds": 3,
    "boardsPerRound": 2, "boardTime": "0:10", "moveTime": "0:05",
    "breaks": [{"after": 2, "length": "0:10", "title": "Tea"}]})";

// The evening with one member replaced (or added), or taken out when `value` is null.
std::string With(const std::string& member, const char* value)
{
    // The evening is parsed anew on each call, so every bad case differs from a valid plan only in
    // the member it names.
    Json::Value json;
    std::string errors;
    Json::CharReaderBuilder reader;
    std::istringstream in(kEvening);
    Json::parseFromStream(reader, in, &json, &errors);
    // A null pointer removes the member, which builds the "missing" cases. Any other value is
    // parsed as JSON text, so a string must carry its own quotes, as in "\"0:10\"".
    if (value == nullptr) {
        json.removeMember(member);
    } else {
        Json::Value v;
        std::istringstream vin(value);
        Json::parseFromStream(reader, vin, &v, &errors);
        json[member] = v;
    }
    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    return Json::writeString(writer, json);
}

// Reads the plan with the English desk language whatever `language` is, so `language` only picks
// the language of the refusal line. CheckPlanStart runs only once ReadPlan has returned a plan, so
// the line names whichever step failed first. "read" means both steps passed.
std::string Refusal(const std::string& text, DeskLanguage language = DeskLanguage::English)
{
    PlanRefused refused;
    const std::optional<Plan> plan = ReadPlan(text, DeskLanguage::English, refused);
    return plan && CheckPlanStart(*plan, kNow, refused) ? "read" : PlanRefusalText(refused, language);
}

// One row of the table: a plan's text and the exact line it must be refused with.
struct BadPlan {
    std::string text;
    std::string line;
    // gtest prints a failing parameter through PrintTo. Showing only the first 200 characters
    // keeps long texts, such as the 65-character name, from flooding the report.
    friend void PrintTo(const BadPlan& bad, std::ostream* out) { *out << bad.text.substr(0, 200); }
};

class BadPlanTest : public ::testing::TestWithParam<BadPlan> {};

// The whole line is compared, so a refusal must name the member path, such as breaks[0].after, and
// say nothing more.
TEST_P(BadPlanTest, IsRefusedWithOneLineNamingTheMember)
{
    // The plan text is streamed after a failure so the case can be found without decoding the
    // parameter index.
    EXPECT_EQ(Refusal(GetParam().text), GetParam().line) << GetParam().text;
}

// The bounds these lines fix: a name of up to 64 characters and a title of up to 100, rounds 1 to
// 99, 1 to 36 boards, and board time 0:03 to 60:00. A break's after runs from 1 to rounds − 1, so
// 1 to 2 here. With 3 rounds of 2 boards from board 995, the last board is 995 + 6 − 1 = 1000. A
// number too large for an int, such as 99999999999, is refused as out of range, not as the wrong
// type.
INSTANTIATE_TEST_SUITE_P(Plan, BadPlanTest, ::testing::Values(
    BadPlan{"", "the plan is empty"},
    BadPlan{" \n\t", "the plan is empty"},
    BadPlan{"rounds: 3", "the plan is not JSON: line 1, column 1: Syntax error: value, object or array expected."},
    BadPlan{R"({"name": "x"} {})", "the plan is not JSON: line 1, column 15: Extra non-whitespace after JSON value."},
    BadPlan{R"({"name": "a", "name": "b"})",
            "the plan is not JSON: line 1, column 15: Duplicate key: 'name'"},
    BadPlan{"[1, 2]", "the plan is not a JSON object"},
    BadPlan{With("lenght", "\"0:10\""), "lenght: not a member of a plan; check its spelling"},
    BadPlan{With("name", nullptr), "name: missing, and a plan needs it"},
    BadPlan{With("name", "\"\""), "name: must not be empty"},
    BadPlan{With("name", "\"   \""), "name: must not be empty"},
    BadPlan{With("name", "7"), "name: must be text, not 7"},
    BadPlan{With("name", "\"two\\nlines\""), "name: must be one line without control characters"},
    BadPlan{With("name", ("\"" + std::string(65, 'x') + "\"").c_str()), "name: is longer than 64 characters"},
    BadPlan{With("rooms", nullptr), "rooms: missing, and a plan needs it"},
    BadPlan{With("rooms", "[]"), "rooms: name at least one room"},
    BadPlan{With("rooms", "\"Hall\""), "rooms: must be a list, not \"Hall\""},
    BadPlan{With("rooms", "[\"Hall\", \"Hall\"]"), "rooms: \"Hall\" is named twice"},
    BadPlan{With("rooms", "[\"Hall\", 3]"), "rooms[1]: must be text, not 3"},
    BadPlan{With("rounds", nullptr), "rounds: missing, and a plan needs it"},
    BadPlan{With("rounds", "0"), "rounds: 0 is not from 1 to 99"},
    BadPlan{With("rounds", "100"), "rounds: 100 is not from 1 to 99"},
    BadPlan{With("rounds", "2.5"), "rounds: must be a whole number, not 2.5"},
    BadPlan{With("rounds", "\"3\""), "rounds: must be a whole number, not \"3\""},
    BadPlan{With("rounds", "true"), "rounds: must be a whole number, not true"},
    BadPlan{With("rounds", "99999999999"), "rounds: 99999999999 is not from 1 to 99"},
    BadPlan{With("boardsPerRound", "0"), "boardsPerRound: 0 is not from 1 to 36"},
    BadPlan{With("boardsPerRound", "37"), "boardsPerRound: 37 is not from 1 to 36"},
    BadPlan{With("boardTime", nullptr), "boardTime: missing, and a plan needs it"},
    BadPlan{With("boardTime", "\"0:02\""), "boardTime: \"0:02\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\"60:01\""), "boardTime: \"60:01\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\"7\""), "boardTime: \"7\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\"7:5\""), "boardTime: \"7:5\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\"7:60\""), "boardTime: \"7:60\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\"-1:00\""), "boardTime: \"-1:00\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "\" 7:00\""), "boardTime: \" 7:00\" is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("boardTime", "420"), "boardTime: 420 is not a time m:ss from 0:03 to 60:00"},
    BadPlan{With("moveTime", "\"30:01\""), "moveTime: \"30:01\" is not a time m:ss from 0:00 to 30:00"},
    BadPlan{With("moveTime", "null"), "moveTime: null is not a time m:ss from 0:00 to 30:00"},
    BadPlan{With("firstBoard", "0"), "firstBoard: 0 is not from 1 to 999"},
    BadPlan{With("firstBoard", "995"), "firstBoard: the last round would end at board 1000; boards go up to 999"},
    BadPlan{With("breaks", "{}"), "breaks: must be a list, not {}"},
    BadPlan{With("breaks", "[3]"), "breaks[0]: must be an object of members, not 3"},
    BadPlan{With("breaks", R"([{"after": 3, "length": "0:10"}])"), "breaks[0].after: 3 is not from 1 to 2"},
    BadPlan{With("breaks", R"([{"after": 0, "length": "0:10"}])"), "breaks[0].after: 0 is not from 1 to 2"},
    BadPlan{With("breaks", R"([{"length": "0:10"}])"), "breaks[0].after: missing, and a plan needs it"},
    BadPlan{With("breaks", R"([{"after": 1}])"), "breaks[0].length: missing, and a plan needs it"},
    BadPlan{With("breaks", R"([{"after": 1, "length": "0:00"}])"),
            "breaks[0].length: \"0:00\" is not a time m:ss from 0:01 to 240:00"},
    BadPlan{With("breaks", R"([{"after": 1, "length": "1:00", "titel": "Tea"}])"),
            "breaks[0].titel: not a member of a plan; check its spelling"},
    BadPlan{With("breaks", R"([{"after": 1, "length": "1:00", "title": ""}])"), "breaks[0].title: must not be empty"},
    BadPlan{With("breaks", R"([{"after": 1, "length": "1:00"}, {"after": 1, "length": "2:00"}])"),
            "breaks[1].after: there is a break after round 1 already"},
    BadPlan{With("start", "\"7pm\""), "start: \"7pm\" is neither \"now\" nor a time of day HH:MM"},
    BadPlan{With("start", "\"24:00\""), "start: \"24:00\" is neither \"now\" nor a time of day HH:MM"},
    BadPlan{With("start", "\"19:5\""), "start: \"19:5\" is neither \"now\" nor a time of day HH:MM"},
    BadPlan{With("start", "1930"), "start: 1930 is neither \"now\" nor a time of day HH:MM"},
    BadPlan{With("start", "\"19:34\""), "start: 19:34 has passed today (it is 19:35); give \"now\" or a later time"},
    BadPlan{With("start", "\"9:30\""), "start: 09:30 has passed today (it is 19:35); give \"now\" or a later time"},
    BadPlan{With("language", "\"fr\""), "language: must be \"en\" or \"zh\", not \"fr\""},
    BadPlan{With("language", "\"EN\""), "language: must be \"en\" or \"zh\", not \"EN\""},
    BadPlan{With("title", "[]"), "title: must be text, not []"},
    BadPlan{With("title", ("\"" + std::string(101, 'x') + "\"").c_str()), "title: is longer than 100 characters"},
    BadPlan{With("subtitle", "\"a\\tb\""), "subtitle: must be one line without control characters"},
    BadPlan{With("page", "[]"), "page: must be an object of members, not []"},
    BadPlan{With("page", R"({"clock-size": 40})"), "page.clock-size: not a member of a plan; check its spelling"},
    BadPlan{With("page", R"({"clock-x": 101})"), "page.clock-x: 101 is not from 0 to 100"},
    BadPlan{With("page", R"({"clock-height": 4})"), "page.clock-height: 4 is not from 5 to 100"},
    BadPlan{With("page", R"({"clock-box": 1})"), "page.clock-box: must be true or false, not 1"},
    BadPlan{With("page", R"({"clock-colour": "reddish"})"),
            "page.clock-colour: \"reddish\" is not a colour; give R,G,B (each 0 to 255), #RRGGBB or a name such as red"},
    BadPlan{With("page", R"({"title-colour": [255, 0, 0]})"),
            "page.title-colour: [255,0,0] is not a colour; give R,G,B (each 0 to 255), #RRGGBB or a name such as red"}));

// These limits hold between members. One round of 36 boards at 41:00 lasts 36 × 41:00 = 1476:00,
// past 1440:00. 99 rounds of 36 boards from board 1 end at 99 × 36 = 3564. With one round the
// range 1 to 0 is empty, so no range is quoted.
INSTANTIATE_TEST_SUITE_P(PlanLimits, BadPlanTest, ::testing::Values(
    // Rounds the display cannot count, and a break with nowhere to go.
    BadPlan{R"({"name": "x", "rooms": ["Hall"], "rounds": 1, "boardsPerRound": 36, "boardTime": "41:00"})",
            "boardTime: a round would last 1476:00, longer than 1440:00"},
    BadPlan{R"({"name": "x", "rooms": ["Hall"], "rounds": 99, "boardsPerRound": 36, "boardTime": "7:00"})",
            "boardsPerRound: the last round would end at board 3564; boards go up to 999"},
    BadPlan{R"({"name": "x", "rooms": ["Hall"], "rounds": 1, "boardsPerRound": 2, "boardTime": "7:00",
                "breaks": [{"after": 1, "length": "5:00"}]})",
            "breaks[0].after: a plan of one round has no break"}));

TEST(PlanTest, RefusesTextPastItsBoundBeforeReadingIt)
{
    // A valid plan padded with spaces to one byte past the bound: refused for its length alone.
    std::string text = kEvening;
    text.resize(kMaxPlanText + 1, ' ');
    EXPECT_EQ(Refusal(text), "the plan is longer than 1048576 bytes");
    // At exactly the bound the same padded text is read, so the limit is inclusive and trailing
    // spaces count only as JSON whitespace.
    text.resize(kMaxPlanText);
    EXPECT_EQ(Refusal(text), "read");
}

TEST(PlanTest, RefusesDeepNestingWithinTheBoundWithoutFailing)
{
    // The JSON reader throws where the nesting passes its limit; the plan is refused all the same.
    const std::string deep = std::string(400000, '[') + std::string(400000, ']');
    // The text is 800000 bytes, under the length bound, so the refusal has to come from the parse,
    // and Refusal must return a line rather than let the exception out.
    const std::string line = Refusal(deep);
    EXPECT_TRUE(line.starts_with("the plan is not JSON: ")) << line;
    // Only the prefix is fixed because the reader's message is its own. The newline check holds it
    // to one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(PlanTest, RefusesTextThatIsNotUtf8)
{
    // The title's bytes are not valid UTF-8. The refusal names the member rather than the plan as
    // a whole.
    const std::string text = R"({"name": "x", "rooms": ["Hall"], "rounds": 1, "boardsPerRound": 2, "boardTime": "7:00",
        "title": ")" + std::string("\xC3\x28") + "\"}";
    EXPECT_EQ(Refusal(text), "title: is not UTF-8 text");
}

TEST(PlanTest, RefusesInTheLanguageOfTheRequest)
{
    // Only the words change with the language; the bounds quoted are the same, and the Chinese
    // lines put a full-width colon after the member.
    EXPECT_EQ(Refusal(With("rounds", "0"), DeskLanguage::Chinese), "rounds：0 不在 1 到 99 之间");
    EXPECT_EQ(Refusal(With("boardTime", "\"0:00\""), DeskLanguage::Chinese),
              "boardTime：\"0:00\" 不是 0:03 到 60:00 之间的时间（分:秒）");
    EXPECT_EQ(Refusal("", DeskLanguage::Chinese), "计划是空的");
}

TEST(PlanTest, FillsTheDefaults)
{
    PlanRefused refused;
    // Only the five members a plan needs are given; each check below is a default that ReadPlan
    // fills in.
    const std::string least = R"({"name": "Club", "rooms": ["Hall"], "rounds": 7, "boardsPerRound": 4, "boardTime": "7:30"})";
    const std::optional<Plan> english = ReadPlan(least, DeskLanguage::English, refused);
    ASSERT_TRUE(english) << PlanRefusalText(refused, DeskLanguage::English);
    EXPECT_EQ(english->moveSeconds, 0);
    EXPECT_EQ(english->firstBoard, 1);
    EXPECT_TRUE(english->breaks.empty());
    EXPECT_FALSE(english->startMinute);
    EXPECT_EQ(english->language, DeskLanguage::English);
    // With no title given, the title is the plan's name.
    EXPECT_EQ(english->title, "Club");
    // The default subtitle keeps {round} and {rounds} as literal text; ReadPlan does not fill
    // them.
    EXPECT_EQ(english->subtitle, "Round {round} of {rounds}");
    // Four boards of 7:30 (450 s) give 1800 s; the move time of 0 adds nothing.
    EXPECT_EQ(english->RoundSeconds(), 4 * 450);
    EXPECT_TRUE(english->page.empty());

    // The desk's language when the plan names none; the plan's own over the desk's.
    const std::optional<Plan> chinese = ReadPlan(least, DeskLanguage::Chinese, refused);
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->language, DeskLanguage::Chinese);
    // The default subtitle follows the language taken from the desk.
    EXPECT_EQ(chinese->subtitle, "第{round}轮 共{rounds}轮");
    const std::optional<Plan> named = ReadPlan(With("language", "\"zh\""), DeskLanguage::English, refused);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->language, DeskLanguage::Chinese);
    // A break's own title is kept as given whatever the language.
    EXPECT_EQ(named->breaks.at(0).title, "Tea");
    // An untitled break gets the default title in the plan's language, here Chinese from the desk.
    const std::optional<Plan> untitled =
        ReadPlan(With("breaks", R"([{"after": 1, "length": "20:00"}])"), DeskLanguage::Chinese, refused);
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->breaks.at(0).title, "休息");
}

TEST(PlanTest, ReadsEveryMemberAndWritesItBackTheSame)
{
    // The text opens with a // comment, so the reader accepts comments. The breaks are listed with
    // the later round first.
    const std::string full = R"(// Last week's, with the supper moved
        {"name": "Tuesday pairs", "rooms": ["Hall", "大厅"], "rounds": 9, "boardsPerRound": 3,
        "boardTime": "7:30", "moveTime": "1:05", "firstBoard": 10, "start": "20:00", "language": "zh",
        "title": "Club night", "subtitle": "R{round}/{rounds}",
        "breaks": [{"after": 6, "length": "90:00", "title": "Supper"}, {"after": 3, "length": "0:45"}],
        "page": {"clock-x": 40, "clock-box": true, "bar-top": false, "overtime-colour": "#FF0000"}})";
    PlanRefused refused;
    const std::optional<Plan> plan = ReadPlan(full, DeskLanguage::English, refused);
    ASSERT_TRUE(plan) << PlanRefusalText(refused, DeskLanguage::English);
    EXPECT_EQ(plan->rooms, (std::vector<std::string>{"Hall", "大厅"}));
    EXPECT_EQ(plan->boardSeconds, 450);
    EXPECT_EQ(plan->moveSeconds, 65);
    // "20:00" becomes 20 × 60 = 1200 minutes after midnight.
    EXPECT_EQ(plan->startMinute, 20 * 60);
    ASSERT_EQ(plan->breaks.size(), 2U);
    // Sorting puts the break after round 3 first. It had no title and the plan says "zh", hence
    // the Chinese default.
    EXPECT_EQ(plan->breaks[0].after, 3);  // in the order of their rounds
    EXPECT_EQ(plan->breaks[0].title, "休息");
    // "90:00" is 5400 s, on the break now second in order.
    EXPECT_EQ(plan->breaks[1].seconds, 90 * 60);
    // A colour is kept as R,G,B text: #FF0000 becomes "255,0,0".
    EXPECT_EQ(plan->page["overtime-colour"], "255,0,0");

    Json::StreamWriterBuilder writer;
    writer["emitUTF8"] = true;
    const Json::Value written = PlanToJson(*plan);
    // A written plan must read again and write the same JSON, so PlanToJson only writes forms
    // ReadPlan accepts.
    const std::optional<Plan> again = ReadPlan(Json::writeString(writer, written), DeskLanguage::English, refused);
    ASSERT_TRUE(again) << PlanRefusalText(refused, DeskLanguage::English);
    EXPECT_EQ(PlanToJson(*again), written);
    // Seconds go back out as m:ss: 45 s is written "0:45", not "00:45".
    EXPECT_EQ(written["breaks"][0]["length"], "0:45");
    EXPECT_EQ(written["start"], "20:00");
}

TEST(PlanTest, StartsTodayAtItsMinuteOrAtOnce)
{
    struct Case {
        const char* start;
        DateTime begins;
    };
    // "now" begins at kNow itself, seconds included. A later minute begins at its second 0 on the
    // same day.
    const Case cases[] = {
        {"\"now\"", kNow},
        // The minute now is in has begun: the session starts at once, not 20 seconds ago.
        {"\"19:35\"", kNow},
        {"\"19:36\"", DateTime::FromLocal(2026, 12, 13, 19, 36, 0)},
        {"\"23:59\"", DateTime::FromLocal(2026, 12, 13, 23, 59, 0)},
    };
    for (const Case& c : cases) {
        PlanRefused refused;
        const std::optional<Plan> plan = ReadPlan(With("start", c.start), DeskLanguage::English, refused);
        ASSERT_TRUE(plan) << c.start;
        // PlanStart only computes the moment; refusing a passed start is left to CheckPlanStart.
        EXPECT_EQ(PlanStart(*plan, kNow), c.begins) << c.start;
    }
}

TEST(PlanTest, ReadsAKeptPlanWhoseStartHasPassed)
{
    // The desk reads a running plan again after a restart, at any hour of its evening.
    PlanRefused refused;
    const std::optional<Plan> plan = ReadPlan(With("start", "\"19:00\""), DeskLanguage::English, refused);
    // ReadPlan accepts a start already past; only CheckPlanStart compares it with a time.
    ASSERT_TRUE(plan);
    EXPECT_FALSE(CheckPlanStart(*plan, kNow, refused));
    // One second before 19:00 the same plan passes, so the check compares against the time it is
    // given.
    EXPECT_TRUE(CheckPlanStart(*plan, DateTime::FromLocal(2026, 12, 13, 18, 59, 59), refused));
}

TEST(PlanTest, TakesOnlyTheDesksRoomsThatNoOtherPlanHolds)
{
    PlanRefused refused;
    const std::optional<Plan> plan = ReadPlan(kEvening, DeskLanguage::English, refused);
    ASSERT_TRUE(plan);
    const std::vector<std::string> known = {"Hall", "Annex", "Cellar"};
    // Cellar is held by another running plan, but this plan does not name it, so there is no
    // clash. The desk may know rooms the plan does not use.
    EXPECT_TRUE(CheckPlanRooms(*plan, known, {{"Cellar", "Monday teams"}}, refused));

    // Names match with their case as written: "annex" does not give the plan's "Annex".
    EXPECT_FALSE(CheckPlanRooms(*plan, {"Hall", "annex"}, {}, refused));
    EXPECT_EQ(PlanRefusalText(refused, DeskLanguage::English), "rooms: the desk has no room \"Annex\"");
    EXPECT_FALSE(CheckPlanRooms(*plan, known, {{"Annex", "Monday teams"}}, refused));
    // The refusal names the running plan that holds the room.
    EXPECT_EQ(PlanRefusalText(refused, DeskLanguage::English), "rooms: \"Annex\" is in the running plan \"Monday teams\"");
    // The same refusal can be written again in another language.
    EXPECT_EQ(PlanRefusalText(refused, DeskLanguage::Chinese), "rooms：赛室“Annex”已在运行的计划“Monday teams”中");
}

TEST(PlanTest, NumbersEachRoundsBoardsOnFromTheFirst)
{
    PlanRefused refused;
    std::optional<Plan> plan = ReadPlan(kEvening, DeskLanguage::English, refused);
    ASSERT_TRUE(plan);
    // Round r covers boards firstBoard + (r − 1) × boardsPerRound onward, joined with "~". Round 3
    // of 2 boards from 1 is 5~6.
    EXPECT_EQ(RoundBoards(*plan, 1), "1~2");
    EXPECT_EQ(RoundBoards(*plan, 3), "5~6");
    // Fields changed after reading are used as they are, with no new check.
    plan->firstBoard = 10;
    plan->boardsPerRound = 1;
    // One board per round gives a single number: from 10, round 3 is 10 + 2 = 12.
    EXPECT_EQ(RoundBoards(*plan, 1), "10");
    EXPECT_EQ(RoundBoards(*plan, 3), "12");
}

}  // namespace
