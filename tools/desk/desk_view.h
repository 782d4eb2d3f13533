#pragma once
#include <json/value.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "desk_texts.h"
#include "room_watch.h"

// GET /api/rooms: every room as the page shows it, its texts in the language asked for,
// at `now` on the desk's steady clock and wallNow on its wall clock. The time left is as
// of the status reply; "statusAge" (milliseconds) and the round's "nextTickMs" let a
// reader count it down from there second by second as the display does. A round's
// members are of the kind the page expects whatever the display sent. docs/desk.md
// describes each member.
//
// `plans` names the plan of each room in one ({id, name, state, stateText, takenSince?});
// a room that is not "on plan" there needs the director.
using RoomPlans = std::map<std::string, Json::Value>;
Json::Value RoomsView(const std::vector<RoomWatch>& watches, DeskLanguage language, SteadyTime now,
                      bool bRoomsSaved, std::time_t wallNow = std::time(nullptr), const RoomPlans& plans = {});
