/*
 * Builds the round page message for a plan at one moment of its timeline. The subtitle template is
 * filled by repeated replacement, times are clamped to int, and the page look is taken from
 * kRoundLooks, using the plan's given `page` members or each look's fallback.
 */
#include "plan_page.h"

#include <algorithm>
#include <climits>

#include "common/round_look.h"
#include "msg/msg_fields.h"
#include "msg/msg_ids.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the mark is not
// replaced again.
std::string Replaced(std::string text, std::string_view mark, const std::string& by)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

// A moment's int64 seconds are clamped to the int range before narrowing, so a huge value
// saturates instead of wrapping.
int ToInt(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX)); }

void SetLook(const Plan& plan, CommMsg_base& msg)
{
    for (const RoundLook& look : kRoundLooks) {
        const Json::Value& given = plan.page[look.name];
        switch (look.kind) {
        case LookKind::Flag:
            // A flag that is absent or not a boolean is written as 0.
            SetIntField(msg, look.key, given.isBool() && given.asBool() ? 1 : 0);
            break;
        case LookKind::Number:
            // A number that is absent or not an int uses the look's fallback, which std::stoi
            // parses and which throws if it is not a number.
            SetIntField(msg, look.key, given.isInt() ? given.asInt() : std::stoi(look.fallback));
            break;
        case LookKind::Colour:
            msg[std::to_string(look.key)] = given.isString() ? given.asString() : std::string(look.fallback);
            break;
        }
    }
}

}  // namespace

std::string RoundSubtitle(const Plan& plan, int round)
{
    // For example, "Round {round} of {rounds}" at round 3 of 8 becomes "Round 3 of 8".
    return Replaced(Replaced(plan.subtitle, "{rounds}", std::to_string(plan.rounds)), "{round}", std::to_string(round));
}

bool MakePlanPage(const Plan& plan, const PlanMoment& moment, CommMsg_base& msg)
{
    // This returns before ResetMsg, so a stopped plan leaves msg as it was.
    if (moment.phase == PlanPhase::Stopped) return false;
    msg.ResetMsg(MSGID_ROUND_PAGE);
    msg[std::to_string(MsgKey::kTitle)] = plan.title;
    msg[std::to_string(MsgKey::kSubtitle)] =
        moment.breakTitle.empty() ? RoundSubtitle(plan, moment.round) : moment.breakTitle;
    SetIntField(msg, MsgKey::kPeriodLength, ToInt(moment.length));
    SetIntField(msg, MsgKey::kRemaining, ToInt(moment.remaining));
    msg[std::to_string(MsgKey::kBoards)] = RoundBoards(plan, moment.round);
    SetLook(plan, msg);
    // The language field is 0 for Chinese and 1 for every other language.
    SetIntField(msg, MsgKey::kLanguage, plan.language == DeskLanguage::Chinese ? 0 : 1);
    if (moment.paused) SetIntField(msg, MsgKey::kPaused, 1);
    return true;
}
