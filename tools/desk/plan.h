#pragma once
#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/round_look.h"
#include "desk_texts.h"
#include "os/date_time.h"

// A director's plan of a session: the rounds, their boards and times, the breaks, the
// rooms that play it and how their pages look. It is read whole from JSON text (a file
// given to the desk, the body of a request, what the page's form builds) and refused whole
// when any member would not run as meant; a member the desk does not know is refused too,
// since a mistyped name must not leave a session on its default, and so is a member given
// twice. Comments are allowed, as in the messages a display reads.

// The text of a plan is read at most this long; a plan is a few hundred bytes.
inline constexpr std::size_t kMaxPlanText = 1024 * 1024;
inline constexpr int kMaxPlanRounds = 99;
inline constexpr int kMaxBoardsPerRound = 36;
// Board numbers as a display's boards line carries them.
inline constexpr int kMaxPlanBoard = 999;
// A display gives each board its time less 2 seconds for the progress box and needs one
// second of it, so a board is at least 3 seconds.
inline constexpr int kMinBoardSeconds = 3;
inline constexpr int kMaxBoardSeconds = 60 * 60;
inline constexpr int kMaxMoveSeconds = 30 * 60;
// A meal between the halves of an evening may take a few hours.
inline constexpr int kMaxBreakSeconds = 4 * 60 * 60;
// Names, titles and subtitles are one line that fits on a card and across a screen,
// counted in characters as the director sees them.
inline constexpr std::size_t kMaxPlanName = 64;
inline constexpr std::size_t kMaxPlanTitle = 100;

struct PlanBreak {
    int after = 0;   // the round it follows, 1 to rounds - 1
    int seconds = 0;
    std::string title;  // shown as the subtitle while the break runs
};

struct Plan {
    std::string name;
    std::vector<std::string> rooms;
    int rounds = 0;
    int boardsPerRound = 0;
    int boardSeconds = 0;
    int moveSeconds = 0;
    int firstBoard = 1;
    std::vector<PlanBreak> breaks;  // in the order of their rounds
    // Minutes after midnight of the local start time; none to start at once.
    std::optional<int> startMinute;
    DeskLanguage language = DeskLanguage::English;
    std::string title;
    // With {round} and {rounds} still in it.
    std::string subtitle;
    // The members of `page` that were given, named as pavlune-send round's options without
    // their dashes ("clock-x": 30, "clock-box": true, "clock-colour": "yellow"), colours
    // kept as "R,G,B"; the rest take the sender's defaults when a page is made.
    Json::Value page{Json::objectValue};

    int RoundSeconds() const { return boardsPerRound * boardSeconds; }
    // The break after round `round`, or none.
    const PlanBreak* BreakAfter(int round) const;
};

// Why a plan is refused. Each names the member it is about.
enum class PlanFault {
    TooLong,           // the text is longer than kMaxPlanText
    Empty,             // no text at all
    NotJson,           // subject: the reader's reason with its line and column
    NotAnObject,
    UnknownMember,
    Missing,
    NotText,
    NotWholeNumber,
    NotTrueOrFalse,
    NotList,
    NotObject,
    OutOfRange,        // low, high
    NotATime,          // "m:ss" from low to high
    TextEmpty,
    TextNotOneLine,
    TextNotUtf8,
    TextTooLong,       // high
    NotAStart,
    StartPassed,
    NotALanguage,
    NotAColour,
    NoRooms,
    RoomTwice,
    BreakTwice,
    BreakInOneRound,
    RoundTooLong,      // subject: the round's length, high: the longest
    BoardsPastLimit,   // subject: the last board, high: the highest
    UnknownRoom,
    RoomInAnotherPlan,  // cause: that plan's name
};

struct PlanRefused {
    PlanFault why = PlanFault::NotJson;
    std::string member;   // "boardTime", "breaks[2].length", "page.clock-x"
    std::string subject;  // the value as given, or the room
    std::string low;      // the range it is out of, as the director writes it
    std::string high;
    std::string cause;
};

// Reads a plan; the language defaults to the desk's. The start is only read here: a plan
// kept by the desk is read again after its start has passed.
std::optional<Plan> ReadPlan(std::string_view text, DeskLanguage deskLanguage, PlanRefused& refused);

// A plan about to run against the clock: false when its start time has already passed
// today. Such a start is refused rather than run at once or read as tomorrow: a director
// who is late says "now", while a slip such as 09:30 for 21:30 would otherwise send every
// room a page that nobody meant, and an evening does not run past midnight into a plan
// made today. A start in the minute now is in has not passed.
bool CheckPlanStart(const Plan& plan, DateTime now, PlanRefused& refused);

// The plan as ReadPlan reads it back, every member written out: what the desk keeps of
// the plans it has run.
Json::Value PlanToJson(const Plan& plan);

// The plan's rooms against the desk's: each must be one of `known`, and none may be in a
// running plan (`busy` pairs a room with its plan's name). False with the first refusal.
bool CheckPlanRooms(const Plan& plan, const std::vector<std::string>& known,
                    const std::vector<std::pair<std::string, std::string>>& busy, PlanRefused& refused);

// The moment the plan's round 1 begins when it is started at `now`: now itself for "now"
// or for a start in the minute now is in, which the players did not begin before they
// were told; otherwise today at the start's minute.
DateTime PlanStart(const Plan& plan, DateTime now);

// The boards line of round `round` (from 1): "4~6", or "4" for a round of one board.
std::string RoundBoards(const Plan& plan, int round);

// "m:ss" of a count of seconds, as plans write times.
std::string MinutesText(int seconds);
