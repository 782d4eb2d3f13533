/*
 * Builds the JSON that the page reads for the rooms: the desk's language, the summary line, the
 * desk's time, whether the rooms are saved, and one object per room in the watcher's order. Each
 * room object gets its id, name, address, state and the words for them from the desk's text
 * functions, and a picture entry when one has been taken. Only an answering room also gets the
 * fields of its display's status, copied member by member through TextOf, NumberOf, FlagOf and
 * ColourOf, so each reaches the page as the kind it expects and unlisted members are dropped. A
 * room's plan, found by the room's name, is attached last and can raise the room's attention flag.
 */
#include "desk_view.h"

#include <algorithm>
#include <cctype>

#include "status_read.h"

namespace {

// A display has a few --warn stages; a peer that sends thousands gets the first of them.
constexpr Json::ArrayIndex kMaxWarnStages = 16;

// The state as the page's script compares it; the text after the switch covers a value outside the
// listed states.
const char* StateName(RoomState state)
{
    switch (state) {
    case RoomState::Waiting: return "waiting";
    case RoomState::Answering: return "answering";
    case RoomState::Older: return "older version";
    case RoomState::RemoteViewOff: return "remote view off";
    case RoomState::Refused: return "refused";
    case RoomState::NotAnswering: return "not answering";
    }
    return "waiting";
}

// Whole milliseconds from `from` to `to`, negative when `to` is earlier.
std::int64_t MsBetween(SteadyTime from, SteadyTime to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// "#rrggbb" as the display sends it, or "" for anything else: the page puts it in a
// style, where a display's text must never go unchecked.
std::string ColourOf(const Json::Value& value)
{
    // "#1a2B3c" passes as it is; "red", "#12345" or anything but seven characters starting with
    // '#' and followed by hex digits becomes "".
    std::string text = TextOf(value);
    const bool bHex = text.size() == 7 && text[0] == '#' &&
                      std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    return bHex ? text : std::string();
}

// The round as the display's status gives it, each member of the kind the page expects.
Json::Value RoundOf(const Json::Value& status)
{
    // Only the listed members are copied, each forced to text, number or flag, so a status member
    // of the wrong kind still yields a value of the page's kind.
    Json::Value round;
    for (const char* text : {"title", "subtitle", "boards", "clock", "boardInPlay", "ends"}) {
        round[text] = TextOf(At(status, "round", text));
    }
    for (const char* number : {"remaining", "roundSeconds", "nextTickMs"}) {
        round[number] = static_cast<Json::Int64>(NumberOf(At(status, "round", number)));
    }
    for (const char* flag : {"overtime", "warning"}) {
        round[flag] = FlagOf(At(status, "round", flag));
    }
    round["clockColour"] = ColourOf(At(status, "round", "clockColour"));
    round["colours"]["clock"] = ColourOf(At(status, "round", "colours", "clock"));
    round["colours"]["overtime"] = ColourOf(At(status, "round", "colours", "overtime"));
    Json::Value& stages = round["warnStages"] = Json::Value(Json::arrayValue);
    const Json::Value& given = At(status, "round", "warnStages");
    if (given.isArray()) {
        // At most kMaxWarnStages stages are taken, the first ones in the display's order; a
        // "warnStages" that is not an array leaves the list empty.
        for (Json::ArrayIndex i = 0; i < std::min(given.size(), kMaxWarnStages); ++i) {
            Json::Value stage;
            stage["seconds"] = static_cast<Json::Int64>(NumberOf(Member(given[i], "seconds")));
            stage["colour"] = ColourOf(Member(given[i], "colour"));
            stages.append(stage);
        }
    }
    return round;
}

// One card's data; the status fields are added only for an Answering room, so the page finds them
// missing for rooms in every other state.
Json::Value RoomView(const RoomWatch& watch, DeskLanguage language, SteadyTime now)
{
    Json::Value room;
    room["id"] = watch.nId;
    room["name"] = watch.room.name;
    room["address"] = AddressText(watch.room.address);
    room["state"] = StateName(watch.state);
    room["stateText"] = StateText(watch, language);
    room["attention"] = NeedsDirector(watch.state);
    if (NeedsDirector(watch.state)) room["reason"] = ReasonText(watch, language);
    if (watch.state == RoomState::NotAnswering || watch.state == RoomState::Refused) {
        room["notAnsweringSince"] = ClockOf(watch.since);
    }
    if (watch.picture) {
        Json::Value& picture = room["picture"];
        // The query carries the picture's version, so a new picture gets a new URL and the browser
        // does not show a cached older one.
        picture["url"] = "/api/rooms/" + std::to_string(watch.nId) + "/picture.png?v=" +
                         std::to_string(watch.nPictureVersion);
        picture["width"] = watch.picture->nWidth;
        picture["height"] = watch.picture->nHeight;
        // The age is measured on the steady clock from when the desk received the picture, while
        // "takenAt" is the wall-clock time of the picture.
        picture["age"] = static_cast<Json::Int64>(MsBetween(watch.pictureAt, now));
        picture["takenAt"] = ClockOf(watch.pictureTaken);
    }
    const Json::Value& status = watch.Status();
    // A room that is not answering stops here, with no status fields.
    if (watch.state != RoomState::Answering) return room;
    room["shown"] = TextOf(At(status, "shown"));
    room["shownText"] = ShownText(status, language);
    if (room["shown"] == "note") {
        room["note"]["number"] = static_cast<Json::Int64>(NumberOf(At(status, "note", "number")));
        room["note"]["count"] = static_cast<Json::Int64>(NumberOf(At(status, "note", "count")));
    }
    if (At(status, "round").isObject()) room["round"] = RoundOf(status);
    room["screen"]["width"] = static_cast<Json::Int64>(NumberOf(At(status, "screen", "width")));
    room["screen"]["height"] = static_cast<Json::Int64>(NumberOf(At(status, "screen", "height")));
    room["screen"]["fullScreen"] = FlagOf(At(status, "screen", "fullScreen"));
    room["screenText"] = ScreenText(status, language);
    room["version"] = TextOf(At(status, "version"));
    room["platform"] = TextOf(At(status, "platform"));
    room["restored"] = FlagOf(At(status, "restored"));
    room["runsText"] = RunsText(status, language);
    room["statusAge"] = static_cast<Json::Int64>(MsBetween(watch.statusAt, now));
    return room;
}

}  // namespace

// `takenOver` lists every plan in the "taken over" state with its "takenSince" text, so the
// summary names it even when no watched room bears that name.
Json::Value RoomsView(const std::vector<RoomWatch>& watches, DeskLanguage language, SteadyTime now,
                      bool bRoomsSaved, std::time_t wallNow, const RoomPlans& plans)
{
    Json::Value view;
    view["language"] = LanguageTag(language);
    std::vector<std::pair<std::string, std::string>> takenOver;
    for (const auto& [name, plan] : plans) {
        if (TextOf(Member(plan, "state")) == "taken over") takenOver.emplace_back(name, TextOf(Member(plan, "takenSince")));
    }
    view["summary"] = SummaryText(watches, language, takenOver);
    view["deskTime"] = ClockOf(wallNow);
    view["roomsSaved"] = bRoomsSaved;
    view["rooms"] = Json::Value(Json::arrayValue);
    for (const RoomWatch& watch : watches) {
        Json::Value room = RoomView(watch, language, now);
        // Plans are matched by room name; a room without a plan gets no "plan" member and keeps
        // the attention flag set by RoomView.
        if (const auto plan = plans.find(watch.room.name); plan != plans.end()) {
            // Taken over, or on a display that cannot pause: the plan no longer holds the room.
            if (TextOf(Member(plan->second, "state")) != "on plan") room["attention"] = true;
            room["plan"] = plan->second;
        }
        view["rooms"].append(std::move(room));
    }
    return view;
}
