#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "refusal.h"
#include "room_watch.h"

// Every text the desk's page shows, in English and Chinese, chosen per request from the
// browser's Accept-Language.
enum class DeskLanguage { English, Chinese };

// The language the browser prefers most among English and Chinese (by its q values, then
// its order); English when it names neither.
DeskLanguage PickLanguage(std::string_view acceptLanguage);
const char* LanguageTag(DeskLanguage language);

// The page's fixed texts by key, for the page's script and its HTML.
Json::Value PageTexts(DeskLanguage language);

// A refusal in one line, as the page shows it under the form.
std::string RefusalText(const Refused& refused, DeskLanguage language);

// One card's lines.
std::string StateText(const RoomWatch& watch, DeskLanguage language);
// Why a room that needs the director is as it is, in one line: cannot be reached (and
// how), refuses this computer, its view switched off, an older version; "" for a room
// that is as it should be.
std::string ReasonText(const RoomWatch& watch, DeskLanguage language);
std::string ShownText(const Json::Value& status, DeskLanguage language);
std::string ScreenText(const Json::Value& status, DeskLanguage language);
std::string RunsText(const Json::Value& status, DeskLanguage language);

// A round by its title and subtitle together, as the summary groups rooms:
// "Pairs · Round 3 of 7"; either alone when the other is empty.
std::string RoundName(const Json::Value& status);

// The line above the cards: the rooms that need the director by name first, then every
// room counted by what it shows, rounds told apart by title and subtitle:
// "Cellar not answering since 20:14:05. 6 rooms: 5 on Pairs · Round 3 of 7, 1 not answering".
// `takenOver`: rooms that another sender took from their plan, with the time it did.
std::string SummaryText(const std::vector<RoomWatch>& watches, DeskLanguage language,
                        const std::vector<std::pair<std::string, std::string>>& takenOver = {});

// HH:MM:SS of the desk's local time.
std::string ClockOf(std::time_t t);
