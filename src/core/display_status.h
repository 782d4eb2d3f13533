#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "display/pages/screen_page.h"
#include "msg/comm_msg.h"
#include "os/clock.h"
#include "time_signals/time_signals.h"

// What a display says of itself when asked (923): gathered by the display, put into the
// reply here.
struct DisplayStatus {
    struct Round {
        std::string title;
        std::string subtitle;
        std::string boards;
        std::int64_t nRemaining = 0;  // negative in overtime
        int nLanguage = 0;
        // The big clock as the screen shows it now, and what a reader needs to go on
        // showing it alike: when its second next changes, and its colours at every second.
        std::string clock;
        bool bOvertime = false;
        int nRoundSeconds = 0;
        int nNextTickMs = 1000;
        bool bPaused = false;         // the clock stands (key 90): remaining stays as it is
        COLORREF clrShown = 0;
        bool bWarning = false;
        COLORREF clrClock = 0;
        COLORREF clrOvertime = 0;
        std::vector<WarnStage> warnStages;
        std::string boardInPlay;  // "" when the time bar names no board in play
        std::string ends;         // "HH:MM", the display's local time
    };
    std::string version;
    std::string platform;
    std::int64_t nUptime = 0;
    int nWidth = 0;
    int nHeight = 0;
    bool bFullScreen = false;
    // The page shown now: a round page, note nNote (from 1) of nNotes, or neither (the
    // information screen).
    std::optional<Round> round;
    int nNote = 0;
    int nNotes = 0;
    bool bRestored = false;
    int nPort = 0;
    std::map<int, std::uint64_t> messages;
    std::uint64_t nFramesRejected = 0;
    std::uint64_t nPeersRefused = 0;
};

// The round page as the screen draws it at the moment read: the clock's text and colour
// as the round page's drawing makes them (overtime blinking aside, which a reader has no
// use for), the board its time bar names.
DisplayStatus::Round RoundStatusOf(const ScreenPage& page, const TimeSignals& timeSignals, const Clock::Reading& reading);

void FillStatusReply(const DisplayStatus& status, CommMsg_base& reply);

// The whole answer of a display whose screen may not be seen from outside: that it is
// one, and that its view is off, so that it is not taken for an older display.
void FillRemoteViewOffReply(CommMsg_base& reply);
