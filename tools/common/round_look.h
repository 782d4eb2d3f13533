#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "msg/msg_ids.h"

// How a round page looks besides its texts and times: where the clock sits, its size and
// box, the colours, and the time bar at the top. pavlune-send takes these as options of
// `round`, a desk's plan as the members of its `page`; both fill what is left out with the
// same defaults, so a room looks the same whichever of the two sent its page.
enum class LookKind { Number, Flag, Colour };

struct RoundLook {
    const char* name;
    LookKind kind;
    int key;  // field of the round page
    int low = 0;
    int high = 0;
    const char* fallback = nullptr;  // what a round page gets when it is left out, or null for nothing
};

// The longest round a page carries: a display's clocks need no more than a day.
inline constexpr int kMaxRoundSeconds = 24 * 60 * 60;

inline constexpr RoundLook kRoundLooks[] = {
    {"bar-top", LookKind::Flag, MsgKey::kBarTop},
    {"clock-x", LookKind::Number, MsgKey::kClockX, 0, 100, "50"},
    {"clock-y", LookKind::Number, MsgKey::kClockY, 0, 100, "50"},
    {"clock-height", LookKind::Number, MsgKey::kClockHeight, 5, 100, "40"},
    {"clock-box", LookKind::Flag, MsgKey::kClockBox},
    {"title-colour", LookKind::Colour, MsgKey::kTitleColour, 0, 0, "255,255,255"},
    {"clock-colour", LookKind::Colour, MsgKey::kClockColour, 0, 0, "255,255,255"},
    {"overtime-colour", LookKind::Colour, MsgKey::kOvertimeColour, 0, 0, "255,64,64"},
};

// The member of that name; a name not in the table does not compile where it is constant.
constexpr const RoundLook& FindRoundLook(std::string_view name)
{
    for (const RoundLook& look : kRoundLooks) {
        if (name == look.name) return look;
    }
    throw "not a member of a round page's look";
}

// "R,G,B" (each 0 to 255), "#RRGGBB" or a colour name such as "red" or "darkorange";
// returned as "R,G,B", the form the display reads. Nothing, with a one-line reason in
// error, for anything else.
std::optional<std::string> ReadColour(std::string_view text, std::string& error);
