/*
 * Reads a session plan from JSON text into a Plan, checking each member in a fixed order and
 * stopping at the first fault. That fault is recorded in the caller's PlanRefused with the
 * member's path, the value shown and the bounds broken. PlanReader holds the PlanRefused by
 * reference and writes into it only through Refuse or Parse; Refuse always returns false, so the
 * steps chain with || and &&. The free functions check a plan against the clock and the rooms,
 * work out when it starts, write it back as JSON, and format board ranges and m:ss times.
 */
#include "plan.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>

#include "common/round_look.h"
#include "plan_texts.h"
#include "text/wide_text.h"

namespace {

// Every top-level member a plan may have. Any other name is refused, so a misspelt member is
// reported rather than silently ignored.
constexpr const char* kMembers[] = {"name", "rounds", "boardsPerRound", "boardTime", "moveTime", "firstBoard",
                                    "breaks", "start", "language", "title", "subtitle", "page", "rooms"};
constexpr const char* kBreakMembers[] = {"after", "length", "title"};
// A plan is an object of objects and lists at most three deep; the reader recurses, so
// the depth of what it is given is bounded far below what its stack would take.
constexpr int kMaxJsonDepth = 16;

// Only integer JSON values count as whole numbers: 3.0 is a real and is refused, as is "3".
bool IsWhole(const Json::Value& v) { return v.type() == Json::intValue || v.type() == Json::uintValue; }

std::size_t CharacterCount(std::string_view text)
{
    // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is two bytes but
    // counts as one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsDigits(std::string_view text, std::size_t least, std::size_t most)
{
    return text.size() >= least && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DigitsValue(std::string_view text)
{
    int n = 0;
    for (const char c : text) n = n * 10 + (c - '0');
    return n;
}

// "m:ss": one to three digits of minutes, two of seconds below 60.
std::optional<int> ReadMinutes(std::string_view text)
{
    // "1:30" gives 90 seconds. "1:5" and "1:60" are refused, and "1:30:00" fails too, since
    // "30:00" is not two digits.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view minutes = text.substr(0, colon);
    const std::string_view seconds = text.substr(colon + 1);
    if (!IsDigits(minutes, 1, 3) || !IsDigits(seconds, 2, 2) || DigitsValue(seconds) >= 60) return std::nullopt;
    return DigitsValue(minutes) * 60 + DigitsValue(seconds);
}

// "HH:MM" (or "H:MM") of a day, as minutes after midnight.
std::optional<int> ReadClockTime(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes = text.substr(colon + 1);
    if (!IsDigits(hours, 1, 2) || !IsDigits(minutes, 2, 2)) return std::nullopt;
    const int h = DigitsValue(hours);
    const int m = DigitsValue(minutes);
    // "24:00" and "7:60" are refused; "7:05" gives 425.
    if (h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

// "HH:MM", as a form's time field gives it.
std::string ClockTimeText(int minute)
{
    // Pads each part to two digits, so 425 gives "07:05".
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(minute / 60) + ":" + two(minute % 60);
}

// What was given, as JSON, so that "3" and 3 read apart; cut short to keep the line short.
std::string Shown(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, value);
    constexpr std::size_t kMostShown = 40;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counting characters, not bytes, means the cut never splits a UTF-8 sequence: a
        // 41-character text keeps its first 40 and gains "...".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > kMostShown) {
            return text.substr(0, i) + "...";
        }
    }
    return text;
}

class PlanReader {
public:
    PlanReader(DeskLanguage deskLanguage, PlanRefused& refused) : m_deskLanguage(deskLanguage), m_refused(refused)
    {
    }

    // ReadLanguage comes first because break titles and the default subtitle depend on the plan's
    // language. ReadNumbers comes before ReadBreaks, which needs rounds to bound each break's
    // "after".
    std::optional<Plan> Read(std::string_view text)
    {
        Json::Value json;
        if (!ReadObject(text, json)) return std::nullopt;
        Plan plan;
        if (!ReadLanguage(json, plan) || !ReadName(json, plan) || !ReadNumbers(json, plan) || !ReadBreaks(json, plan) ||
            !ReadStart(json, plan) || !ReadTitles(json, plan) || !ReadPage(json, plan) || !ReadRooms(json, plan)) {
            return std::nullopt;
        }
        return plan;
    }

private:
    bool Refuse(PlanFault why, std::string member = {}, std::string subject = {}, std::string low = {},
                std::string high = {})
    {
        // Replaces the whole PlanRefused, clearing any cause left in it; Parse sets cause
        // afterwards.
        m_refused = PlanRefused{why, std::move(member), std::move(subject), std::move(low), std::move(high), {}};
        return false;
    }

    bool ReadObject(std::string_view text, Json::Value& json)
    {
        // The size is checked before parsing, so an oversized text never reaches the JSON reader.
        if (text.size() > kMaxPlanText) return Refuse(PlanFault::TooLong, "", "", "", std::to_string(kMaxPlanText));
        // Text that is empty or only whitespace is reported as Empty rather than as a JSON error.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return Refuse(PlanFault::Empty);
        if (!Parse(text, json)) return false;
        if (!json.isObject()) return Refuse(PlanFault::NotAnObject);
        for (const std::string& member : json.getMemberNames()) {
            if (std::find(std::begin(kMembers), std::end(kMembers), member) == std::end(kMembers)) {
                return Refuse(PlanFault::UnknownMember, member);
            }
        }
        return true;
    }

    bool Parse(std::string_view text, Json::Value& json)
    {
        Json::CharReaderBuilder builder;
        // failIfExtra refuses anything after the top value, rejectDupKeys refuses a member given
        // twice, and stackLimit refuses nesting deeper than kMaxJsonDepth.
        builder["failIfExtra"] = true;
        builder["rejectDupKeys"] = true;
        builder["stackLimit"] = kMaxJsonDepth;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        bool parsed = false;
        try {
            parsed = reader->parse(text.data(), text.data() + text.size(), &json, &errors);
        } catch (const Json::Exception& e) {
            // The reader throws, rather than reports, when the text nests past its limit.
            errors = e.what();
        }
        if (!parsed) {
            Refuse(PlanFault::NotJson);
            m_refused.cause = OneLine(errors);
        }
        return parsed;
    }

    // The reader's "* Line L, Column C" and the reason on the next line, as one line.
    static std::string OneLine(const std::string& errors)
    {
        static const std::regex where(R"(Line ([0-9]+), Column ([0-9]+)\n +([^\n]*))");
        std::smatch m;
        if (std::regex_search(errors, m, where)) {
            return "line " + m[1].str() + ", column " + m[2].str() + ": " + m[3].str();
        }
        return errors.substr(0, errors.find('\n'));
    }

    bool ReadText(const Json::Value& value, const std::string& member, std::size_t most, bool mayBeEmpty,
                  std::string& out)
    {
        if (!value.isString()) return Refuse(PlanFault::NotText, member, Shown(value));
        const std::string text = value.asString();
        if (text.empty() && !mayBeEmpty) return Refuse(PlanFault::TextEmpty, member);
        // Control characters, including tab and newline, and DEL are refused, so every text is a
        // single printable line.
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return Refuse(PlanFault::TextNotOneLine, member);
        }
        // An empty conversion of a non-empty text is taken to mean the bytes are not valid UTF-8.
        if (!text.empty() && Utf8ToWide(text).empty()) return Refuse(PlanFault::TextNotUtf8, member);
        // The limit counts characters, not bytes, so a Chinese title is allowed as many characters
        // as an English one.
        if (CharacterCount(text) > most) return Refuse(PlanFault::TextTooLong, member, "", "", std::to_string(most));
        out = text;
        return true;
    }

    bool ReadWhole(const Json::Value& value, const std::string& member, int low, int high, int& out)
    {
        if (!IsWhole(value)) return Refuse(PlanFault::NotWholeNumber, member, Shown(value));
        // A whole number too large for an int fails isInt and is reported as out of range, with
        // the same bounds as any other value that misses them.
        if (!value.isInt() || value.asInt() < low || value.asInt() > high) {
            return Refuse(PlanFault::OutOfRange, member, Shown(value), std::to_string(low), std::to_string(high));
        }
        out = value.asInt();
        return true;
    }

    bool ReadTime(const Json::Value& value, const std::string& member, int low, int high, int& out)
    {
        // A value that is not a string, such as 90, is refused as NotATime too, and the bounds are
        // shown in m:ss form.
        const std::optional<int> seconds = value.isString() ? ReadMinutes(value.asString()) : std::nullopt;
        if (!seconds || *seconds < low || *seconds > high) {
            return Refuse(PlanFault::NotATime, member, Shown(value), MinutesText(low), MinutesText(high));
        }
        out = *seconds;
        return true;
    }

    bool ReadLanguage(const Json::Value& json, Plan& plan)
    {
        // The desk's language is used when the plan names none.
        plan.language = m_deskLanguage;
        if (!json.isMember("language")) return true;
        const Json::Value& value = json["language"];
        // Only the strings "en" and "zh" are accepted; any other value, including a non-string, is
        // refused.
        if (value == "en") {
            plan.language = DeskLanguage::English;
        } else if (value == "zh") {
            plan.language = DeskLanguage::Chinese;
        } else {
            return Refuse(PlanFault::NotALanguage, "language", Shown(value));
        }
        return true;
    }

    bool ReadName(const Json::Value& json, Plan& plan)
    {
        if (!json.isMember("name")) return Refuse(PlanFault::Missing, "name");
        if (!ReadText(json["name"], "name", kMaxPlanName, false, plan.name)) return false;
        // ReadText accepts "   ", so a name made only of spaces is refused here as empty.
        if (plan.name.find_first_not_of(' ') == std::string::npos) return Refuse(PlanFault::TextEmpty, "name");
        return true;
    }

    bool ReadNumbers(const Json::Value& json, Plan& plan)
    {
        // All three required members are checked for presence before any value is read, so a
        // missing member is reported ahead of a bad one.
        for (const char* required : {"rounds", "boardsPerRound", "boardTime"}) {
            if (!json.isMember(required)) return Refuse(PlanFault::Missing, required);
        }
        if (!ReadWhole(json["rounds"], "rounds", 1, kMaxPlanRounds, plan.rounds) ||
            !ReadWhole(json["boardsPerRound"], "boardsPerRound", 1, kMaxBoardsPerRound, plan.boardsPerRound) ||
            !ReadTime(json["boardTime"], "boardTime", kMinBoardSeconds, kMaxBoardSeconds, plan.boardSeconds)) {
            return false;
        }
        if (json.isMember("moveTime") && !ReadTime(json["moveTime"], "moveTime", 0, kMaxMoveSeconds, plan.moveSeconds)) {
            return false;
        }
        if (json.isMember("firstBoard") && !ReadWhole(json["firstBoard"], "firstBoard", 1, kMaxPlanBoard, plan.firstBoard)) {
            return false;
        }
        // This runs after the board and move times are read, so a plan that leaves out moveTime is
        // checked with the Plan's default for it.
        if (plan.RoundSeconds() > kMaxRoundSeconds) {
            return Refuse(PlanFault::RoundTooLong, "boardTime", MinutesText(plan.RoundSeconds()), "",
                          MinutesText(kMaxRoundSeconds));
        }
        // For example, firstBoard 1 with 7 rounds of 4 boards gives a last board of 1 + 28 - 1 =
        // 28. The fault is blamed on firstBoard if the plan gave it, otherwise on boardsPerRound.
        const int lastBoard = plan.firstBoard + plan.rounds * plan.boardsPerRound - 1;
        if (lastBoard > kMaxPlanBoard) {
            return Refuse(PlanFault::BoardsPastLimit, json.isMember("firstBoard") ? "firstBoard" : "boardsPerRound",
                          std::to_string(lastBoard), "", std::to_string(kMaxPlanBoard));
        }
        return true;
    }

    bool ReadBreaks(const Json::Value& json, Plan& plan)
    {
        if (!json.isMember("breaks")) return true;
        const Json::Value& list = json["breaks"];
        if (!list.isArray()) return Refuse(PlanFault::NotList, "breaks", Shown(list));
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string at = "breaks[" + std::to_string(i) + "]";
            const Json::Value& item = list[i];
            if (!item.isObject()) return Refuse(PlanFault::NotObject, at, Shown(item));
            for (const std::string& member : item.getMemberNames()) {
                if (std::find(std::begin(kBreakMembers), std::end(kBreakMembers), member) == std::end(kBreakMembers)) {
                    return Refuse(PlanFault::UnknownMember, at + "." + member);
                }
            }
            for (const char* required : {"after", "length"}) {
                if (!item.isMember(required)) return Refuse(PlanFault::Missing, at + "." + required);
            }
            PlanBreak pause;
            // No break after the last round: the session has ended there.
            if (plan.rounds < 2) return Refuse(PlanFault::BreakInOneRound, at + ".after");
            // "after" ranges from 1 to rounds - 1: with 7 rounds, a break may follow rounds 1 to
            // 6.
            if (!ReadWhole(item["after"], at + ".after", 1, plan.rounds - 1, pause.after) ||
                !ReadTime(item["length"], at + ".length", 1, kMaxBreakSeconds, pause.seconds)) {
                return false;
            }
            pause.title = DefaultBreakTitle(plan.language);
            if (item.isMember("title") && !ReadText(item["title"], at + ".title", kMaxPlanTitle, false, pause.title)) {
                return false;
            }
            // BreakAfter searches the breaks kept so far, so the second of two items with the same
            // "after" is the one refused.
            if (plan.BreakAfter(pause.after) != nullptr) {
                return Refuse(PlanFault::BreakTwice, at + ".after", std::to_string(pause.after));
            }
            plan.breaks.push_back(std::move(pause));
        }
        // Breaks are stored in round order, whatever order the plan listed them in.
        std::sort(plan.breaks.begin(), plan.breaks.end(),
                  [](const PlanBreak& a, const PlanBreak& b) { return a.after < b.after; });
        return true;
    }

    bool ReadStart(const Json::Value& json, Plan& plan)
    {
        // A missing start or "now" leaves startMinute unset, which PlanStart treats as starting at
        // once.
        if (!json.isMember("start") || json["start"] == "now") return true;
        const Json::Value& value = json["start"];
        const std::optional<int> minute = value.isString() ? ReadClockTime(value.asString()) : std::nullopt;
        if (!minute) return Refuse(PlanFault::NotAStart, "start", Shown(value));
        plan.startMinute = minute;
        return true;
    }

    bool ReadTitles(const Json::Value& json, Plan& plan)
    {
        // Defaults are set before reading, so an absent title keeps the name; a title given as ""
        // is allowed and replaces it.
        plan.title = plan.name;
        plan.subtitle = DefaultSubtitle(plan.language);
        return (!json.isMember("title") || ReadText(json["title"], "title", kMaxPlanTitle, true, plan.title)) &&
               (!json.isMember("subtitle") || ReadText(json["subtitle"], "subtitle", kMaxPlanTitle, true, plan.subtitle));
    }

    bool ReadPage(const Json::Value& json, Plan& plan)
    {
        if (!json.isMember("page")) return true;
        const Json::Value& page = json["page"];
        if (!page.isObject()) return Refuse(PlanFault::NotObject, "page", Shown(page));
        for (const std::string& name : page.getMemberNames()) {
            const RoundLook* look = nullptr;
            // The name is looked up in kRoundLooks, and the kind found there decides how the value
            // is checked and stored.
            for (const RoundLook& each : kRoundLooks) {
                if (name == each.name) look = &each;
            }
            const std::string member = "page." + name;
            if (look == nullptr) return Refuse(PlanFault::UnknownMember, member);
            const Json::Value& value = page[name];
            switch (look->kind) {
            case LookKind::Number: {
                int n = 0;
                if (!ReadWhole(value, member, look->low, look->high, n)) return false;
                plan.page[name] = n;
                break;
            }
            case LookKind::Flag:
                if (!value.isBool()) return Refuse(PlanFault::NotTrueOrFalse, member, Shown(value));
                plan.page[name] = value.asBool();
                break;
            case LookKind::Colour: {
                std::string why;
                // What is stored is the colour text that ReadColour returns, not the string the
                // plan gave.
                const std::optional<std::string> rgb = value.isString() ? ReadColour(value.asString(), why) : std::nullopt;
                if (!rgb) return Refuse(PlanFault::NotAColour, member, Shown(value));
                plan.page[name] = *rgb;
                break;
            }
            }
        }
        return true;
    }

    bool ReadRooms(const Json::Value& json, Plan& plan)
    {
        if (!json.isMember("rooms")) return Refuse(PlanFault::Missing, "rooms");
        const Json::Value& list = json["rooms"];
        if (!list.isArray()) return Refuse(PlanFault::NotList, "rooms", Shown(list));
        if (list.empty()) return Refuse(PlanFault::NoRooms, "rooms");
        // Room names are compared exactly: "Room 1" twice is refused, while "room 1" counts as a
        // different room.
        std::set<std::string> seen;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            std::string room;
            if (!ReadText(list[i], "rooms[" + std::to_string(i) + "]", kMaxPlanName, false, room)) return false;
            if (!seen.insert(room).second) return Refuse(PlanFault::RoomTwice, "rooms", room);
            plan.rooms.push_back(std::move(room));
        }
        return true;
    }

    DeskLanguage m_deskLanguage;
    PlanRefused& m_refused;
};

}  // namespace

// A linear search that returns the first break following that round, or null if there is none.
const PlanBreak* Plan::BreakAfter(int round) const
{
    for (const PlanBreak& b : breaks) {
        if (b.after == round) return &b;
    }
    return nullptr;
}

std::optional<Plan> ReadPlan(std::string_view text, DeskLanguage deskLanguage, PlanRefused& refused)
{
    // A fresh PlanReader is made per call; `refused` is left as it was when the plan reads without
    // fault.
    return PlanReader(deskLanguage, refused).Read(text);
}

bool CheckPlanStart(const Plan& plan, DateTime now, PlanRefused& refused)
{
    // Only the hour and minute of the day are compared. At 14:05, a start of "14:05" passes and
    // "14:04" is refused.
    const DateTime::Fields today = now.GetFields();
    const int minute = today.hour * 60 + today.minute;
    if (plan.startMinute && *plan.startMinute < minute) {
        refused = PlanRefused{PlanFault::StartPassed, "start", ClockTimeText(*plan.startMinute), {}, ClockTimeText(minute), {}};
        return false;
    }
    return true;
}

Json::Value PlanToJson(const Plan& plan)
{
    // Every member is written, defaults included: times as m:ss, start as HH:MM or "now", and
    // language as "zh" or "en".
    Json::Value json(Json::objectValue);
    json["name"] = plan.name;
    json["rooms"] = Json::Value(Json::arrayValue);
    for (const std::string& room : plan.rooms) json["rooms"].append(room);
    json["rounds"] = plan.rounds;
    json["boardsPerRound"] = plan.boardsPerRound;
    json["boardTime"] = MinutesText(plan.boardSeconds);
    json["moveTime"] = MinutesText(plan.moveSeconds);
    json["firstBoard"] = plan.firstBoard;
    json["breaks"] = Json::Value(Json::arrayValue);
    for (const PlanBreak& b : plan.breaks) {
        Json::Value item(Json::objectValue);
        item["after"] = b.after;
        item["length"] = MinutesText(b.seconds);
        item["title"] = b.title;
        json["breaks"].append(item);
    }
    json["start"] = plan.startMinute ? ClockTimeText(*plan.startMinute) : "now";
    json["language"] = plan.language == DeskLanguage::Chinese ? "zh" : "en";
    json["title"] = plan.title;
    json["subtitle"] = plan.subtitle;
    json["page"] = plan.page;
    return json;
}

bool CheckPlanRooms(const Plan& plan, const std::vector<std::string>& known,
                    const std::vector<std::pair<std::string, std::string>>& busy, PlanRefused& refused)
{
    // The first room that is either unknown or listed in `busy` ends the check. Being unknown is
    // tested first, and for a busy room the pair's second string goes into the refusal.
    for (const std::string& room : plan.rooms) {
        if (std::find(known.begin(), known.end(), room) == known.end()) {
            refused = PlanRefused{PlanFault::UnknownRoom, "rooms", room, {}, {}, {}};
            return false;
        }
        for (const auto& [busyRoom, otherPlan] : busy) {
            if (busyRoom == room) {
                refused = PlanRefused{PlanFault::RoomInAnotherPlan, "rooms", room, {}, {}, otherPlan};
                return false;
            }
        }
    }
    return true;
}

DateTime PlanStart(const Plan& plan, DateTime now)
{
    // The start minute is placed on today's local date. It is used only while SecondsBetween(now,
    // at) is positive; otherwise the plan starts now.
    if (!plan.startMinute) return now;
    const DateTime::Fields f = now.GetFields();
    const DateTime at = DateTime::FromLocal(f.year, f.month, f.day, *plan.startMinute / 60, *plan.startMinute % 60, 0);
    return SecondsBetween(now, at) > 0 ? at : now;
}

std::string RoundBoards(const Plan& plan, int round)
{
    // With firstBoard 1 and 4 boards a round, round 3 covers boards 9 to 12, written "9~12"; with
    // one board a round it is just "9".
    const int first = plan.firstBoard + (round - 1) * plan.boardsPerRound;
    const int last = first + plan.boardsPerRound - 1;
    return first == last ? std::to_string(first) : std::to_string(first) + "~" + std::to_string(last);
}

std::string MinutesText(int seconds)
{
    // Minutes are not capped at 59: 90 gives "1:30" and 3605 gives "60:05".
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}
