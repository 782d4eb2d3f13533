/*
 * Puts a display's status into its reply message. RoundStatusOf works out, from one clock reading,
 * what a round page's clock shows and how it is coloured. FillStatusReply writes a gathered
 * DisplayStatus under fixed JSON keys, and FillRemoteViewOffReply writes the short answer of a
 * display whose view is off.
 */
#include "display_status.h"

#include <cstdio>

#include "display/pages/board_progress.h"
#include "core/frame_commands.h"
#include "display/pages/round_time.h"
#include "msg/msg_ids.h"

namespace {

// Red, green and blue as two lowercase hex digits each: 255, 128, 0 gives "#ff8000", seven
// characters and the terminator in eight.
std::string HexColour(COLORREF clr)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// A --warn stage holds the clock only within the round, as its colour does.
bool WarnStageHolds(std::int64_t nRemaining, int nRoundSeconds, const TimeSignals& timeSignals)
{
    // Overtime (negative) or more than the round's length holds no stage. Any stage reached
    // counts, whatever their order: with stages of 300 and 60 seconds, 120 seconds left in a round
    // of 3600 holds the 300 stage.
    if (nRemaining < 0 || nRemaining > nRoundSeconds) return false;
    for (const WarnStage& stage : timeSignals.stages) {
        if (nRemaining <= stage.nSeconds) return true;
    }
    return false;
}

std::string HoursAndMinutes(DateTime t)
{
    const DateTime::Fields fields = t.GetFields();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", fields.hour, fields.minute);
    return text;
}

}  // namespace

DisplayStatus::Round RoundStatusOf(const ScreenPage& page, const TimeSignals& timeSignals, const Clock::Reading& reading)
{
    const RoundFields& fields = page.m_round;
    DisplayStatus::Round round;
    round.title = fields.title;
    round.subtitle = fields.subtitle;
    round.boards = fields.boards;
    round.nRemaining = page.RemainingAt(reading.now);
    round.nLanguage = fields.language;
    const ClockFace face = MakeClockFace(round.nRemaining, fields.roundSeconds);
    round.clock = face.text;
    round.bOvertime = face.bOvertime;
    round.nRoundSeconds = fields.roundSeconds;
    round.bPaused = fields.paused;
    // A standing clock has no next second of its own; it changes only by a page, which
    // the window shows at its next tick.
    round.nNextTickMs = fields.paused ? kRepaintPeriodMs : MsUntilNextShownSecond(reading.nMsIntoSecond);
    // A copy with blinking off, so the colour reported does not depend on the blink's phase at the
    // reading.
    TimeSignals steady = timeSignals;
    steady.bBlinkOvertime = false;
    round.clrShown = ClockColour(round.nRemaining, fields.roundSeconds, fields.clrClock, fields.clrOvertime, steady);
    round.bWarning = WarnStageHolds(round.nRemaining, fields.roundSeconds, timeSignals);
    round.clrClock = fields.clrClock;
    round.clrOvertime = fields.clrOvertime;
    round.warnStages = timeSignals.stages;
    // No board in play leaves boardInPlay empty.
    if (const std::optional<int> board = BoardInPlay(page, round.nRemaining)) round.boardInPlay = std::to_string(*board);
    // The end time as of the reading, in the display's local hours and minutes.
    round.ends = HoursAndMinutes(page.EndAsOf(reading.now));
    return round;
}

void FillStatusReply(const DisplayStatus& status, CommMsg_base& reply)
{
    reply.ResetMsg(MSGID_STATUS);
    reply["version"] = status.version;
    reply["platform"] = status.platform;
    reply["uptime"] = static_cast<Json::Int64>(status.nUptime);
    Json::Value& screen = reply["screen"];
    screen["width"] = status.nWidth;
    screen["height"] = status.nHeight;
    screen["fullScreen"] = status.bFullScreen;
    if (status.round) {
        reply["shown"] = "round page";
        const DisplayStatus::Round& shown = *status.round;
        Json::Value& round = reply["round"];
        round["title"] = shown.title;
        round["subtitle"] = shown.subtitle;
        round["boards"] = shown.boards;
        round["remaining"] = static_cast<Json::Int64>(shown.nRemaining);
        round["language"] = shown.nLanguage;
        round["clock"] = shown.clock;
        round["overtime"] = shown.bOvertime;
        round["roundSeconds"] = shown.nRoundSeconds;
        round["nextTickMs"] = shown.nNextTickMs;
        round["paused"] = shown.bPaused;
        round["clockColour"] = HexColour(shown.clrShown);
        round["warning"] = shown.bWarning;
        round["colours"]["clock"] = HexColour(shown.clrClock);
        round["colours"]["overtime"] = HexColour(shown.clrOvertime);
        // Made an array first, so a round with no stages still gets [] rather than null.
        Json::Value& stages = round["warnStages"] = Json::Value(Json::arrayValue);
        for (const WarnStage& stage : shown.warnStages) {
            Json::Value& added = stages.append(Json::Value(Json::objectValue));
            added["seconds"] = stage.nSeconds;
            added["colour"] = HexColour(stage.clr);
        }
        round["boardInPlay"] = shown.boardInPlay;
        round["ends"] = shown.ends;
    } else if (status.nNotes > 0) {
        reply["shown"] = "note";
        reply["note"]["number"] = status.nNote;
        reply["note"]["count"] = status.nNotes;
    } else {
        reply["shown"] = "information screen";
    }
    reply["restored"] = status.bRestored;
    reply["port"] = status.nPort;
    Json::Value& messages = reply["messages"];
    // An object even when no message was counted; keys are the identifiers in decimal, since JSON
    // keys are strings.
    messages = Json::Value(Json::objectValue);
    for (const auto& [nId, nCount] : status.messages) messages[std::to_string(nId)] = static_cast<Json::UInt64>(nCount);
    reply["framesRejected"] = static_cast<Json::UInt64>(status.nFramesRejected);
    reply["peersRefused"] = static_cast<Json::UInt64>(status.nPeersRefused);
}

// No round, counts or port: only the status identifier and remoteView false.
void FillRemoteViewOffReply(CommMsg_base& reply)
{
    reply.ResetMsg(MSGID_STATUS);
    reply["remoteView"] = false;
}
