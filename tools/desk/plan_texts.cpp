/*
 * Turns a refused plan or a control's result into one line of English or Chinese, and gives the
 * default words of a plan's pages. Two tables hold the words, and each row is found by the numeric
 * value of its enum. Compile-time checks keep each row at its enum's place. PlanRefusalText fills
 * a pattern's marks from the refusal's fields; the other functions only pick a language.
 */
#include "plan_texts.h"

#include <iterator>
#include <string_view>

namespace {

struct FaultWords {
    PlanFault why;
    // %1 is what was given (as JSON, or a room's name), %2 the cause, %l and %h the range.
    const char* english;
    const char* chinese;
};

// Rows follow PlanFault's order: a new fault goes in at the same place it has in the enum, or the
// build stops at the check below.
constexpr FaultWords kFaultTexts[] = {
    {PlanFault::TooLong, "the plan is longer than %h bytes", "计划超过 %h 字节"},
    {PlanFault::Empty, "the plan is empty", "计划是空的"},
    {PlanFault::NotJson, "the plan is not JSON: %2", "计划不是 JSON：%2"},
    {PlanFault::NotAnObject, "the plan is not a JSON object", "计划不是 JSON 对象"},
    {PlanFault::UnknownMember, "not a member of a plan; check its spelling", "不是计划的成员，请检查拼写"},
    {PlanFault::Missing, "missing, and a plan needs it", "缺少此项，计划必须有它"},
    {PlanFault::NotText, "must be text, not %1", "须为文本，而不是 %1"},
    {PlanFault::NotWholeNumber, "must be a whole number, not %1", "须为整数，而不是 %1"},
    {PlanFault::NotTrueOrFalse, "must be true or false, not %1", "须为 true 或 false，而不是 %1"},
    {PlanFault::NotList, "must be a list, not %1", "须为列表，而不是 %1"},
    {PlanFault::NotObject, "must be an object of members, not %1", "须为对象，而不是 %1"},
    {PlanFault::OutOfRange, "%1 is not from %l to %h", "%1 不在 %l 到 %h 之间"},
    {PlanFault::NotATime, "%1 is not a time m:ss from %l to %h", "%1 不是 %l 到 %h 之间的时间（分:秒）"},
    {PlanFault::TextEmpty, "must not be empty", "不能为空"},
    {PlanFault::TextNotOneLine, "must be one line without control characters", "须为一行，不含控制字符"},
    {PlanFault::TextNotUtf8, "is not UTF-8 text", "不是 UTF-8 文本"},
    {PlanFault::TextTooLong, "is longer than %h characters", "超过 %h 个字"},
    {PlanFault::NotAStart, "%1 is neither \"now\" nor a time of day HH:MM", "%1 既不是 \"now\" 也不是时刻 HH:MM"},
    {PlanFault::StartPassed, "%1 has passed today (it is %h); give \"now\" or a later time",
     "今天的 %1 已经过去（现在 %h）；请填 \"now\" 或更晚的时间"},
    {PlanFault::NotALanguage, "must be \"en\" or \"zh\", not %1", "须为 \"en\" 或 \"zh\"，而不是 %1"},
    {PlanFault::NotAColour, "%1 is not a colour; give R,G,B (each 0 to 255), #RRGGBB or a name such as red",
     "%1 不是颜色；请填 R,G,B（各 0 到 255）、#RRGGBB 或颜色名，如 red"},
    {PlanFault::NoRooms, "name at least one room", "至少要有一个赛室"},
    {PlanFault::RoomTwice, "\"%1\" is named twice", "赛室“%1”出现了两次"},
    {PlanFault::BreakTwice, "there is a break after round %1 already", "第 %1 轮之后已有休息"},
    {PlanFault::BreakInOneRound, "a plan of one round has no break", "只有一轮的计划没有休息"},
    {PlanFault::RoundTooLong, "a round would last %1, longer than %h", "一轮将持续 %1，超过 %h"},
    {PlanFault::BoardsPastLimit, "the last round would end at board %1; boards go up to %h",
     "最后一轮将到第 %1 副牌，牌号最大为 %h"},
    {PlanFault::UnknownRoom, "the desk has no room \"%1\"", "总控台没有赛室“%1”"},
    {PlanFault::RoomInAnotherPlan, "\"%1\" is in the running plan \"%2\"", "赛室“%1”已在运行的计划“%2”中"},
};

// Each fault has its words, found by its place in the table.
constexpr bool EveryFaultInItsPlace()
{
    // Row i must carry the fault whose value is i; RoomInAnotherPlan is taken as the last fault,
    // so a fault added after it needs the bound moved too.
    for (std::size_t i = 0; i < std::size(kFaultTexts); ++i) {
        if (static_cast<std::size_t>(kFaultTexts[i].why) != i) return false;
    }
    return std::size(kFaultTexts) == static_cast<std::size_t>(PlanFault::RoomInAnotherPlan) + 1;
}
static_assert(EveryFaultInItsPlace());

struct ControlWords {
    PlanControl control;
    const char* english;
    const char* chinese;
};

// The same rule holds as for the faults: rows are in PlanControl's order, and TooMuchTime is taken
// as the last.
constexpr ControlWords kControlTexts[] = {
    {PlanControl::Done, "done", "已完成"},
    {PlanControl::Stopped, "the plan has stopped", "计划已停止"},
    {PlanControl::AlreadyPaused, "the plan is paused already", "计划已经暂停"},
    {PlanControl::NotPaused, "the plan is not paused", "计划没有暂停"},
    {PlanControl::NoNextRound, "the last round has ended; there is no next round", "最后一轮已结束，没有下一轮"},
    {PlanControl::NoSuchRoom, "the plan has no room of that name", "计划中没有这个赛室"},
    {PlanControl::NoSeconds, "give the seconds to add or take as a whole number other than 0, as {\"seconds\": 60}",
     "请以非 0 的整数给出增减的秒数，如 {\"seconds\": 60}"},
    {PlanControl::TooMuchTime, "time changes by at most 60 minutes at once, and a round lasts at most 24 hours",
     "每次最多调整 60 分钟，每轮最长 24 小时"},
};

constexpr bool EveryControlInItsPlace()
{
    for (std::size_t i = 0; i < std::size(kControlTexts); ++i) {
        if (static_cast<std::size_t>(kControlTexts[i].control) != i) return false;
    }
    return std::size(kControlTexts) == static_cast<std::size_t>(PlanControl::TooMuchTime) + 1;
}
static_assert(EveryControlInItsPlace());

// Only Chinese picks the Chinese words; any other language gets English.
bool Is(DeskLanguage language) { return language == DeskLanguage::Chinese; }

}  // namespace

std::string PlanRefusalText(const PlanRefused& refused, DeskLanguage language)
{
    // `refused.why` indexes the table directly, and the checks above make that the right row.
    const FaultWords& words = kFaultTexts[static_cast<std::size_t>(refused.why)];
    const std::string_view pattern = Is(language) ? words.chinese : words.english;
    // The member comes first, then a colon, a full-width one in Chinese; with no member the line
    // starts with the pattern itself.
    std::string text = refused.member.empty() ? "" : refused.member + (Is(language) ? "：" : ": ");
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A mark is the character after a '%'; a '%' at the very end has none and is copied as it
        // is.
        const char mark = i + 1 < pattern.size() && pattern[i] == '%' ? pattern[i + 1] : '\0';
        const std::string* value = mark == '1'   ? &refused.subject
                                   : mark == '2' ? &refused.cause
                                   : mark == 'l' ? &refused.low
                                   : mark == 'h' ? &refused.high
                                                 : nullptr;
        // A known mark takes its field and skips the mark's letter, so text inside a field is
        // never read as a mark. For example, "%1 is not from %l to %h" with member rounds, subject
        // 3, low 1 and high 2 gives "rounds: 3 is not from 1 to 2".
        if (value != nullptr) {
            text += *value;
            ++i;
        } else {
            // Any other character goes in unchanged, and so does a '%' before an unknown letter.
            text += pattern[i];
        }
    }
    return text;
}

std::string PlanControlText(PlanControl control, DeskLanguage language)
{
    // The row is found by its place, as with the faults.
    const ControlWords& words = kControlTexts[static_cast<std::size_t>(control)];
    return Is(language) ? words.chinese : words.english;
}

std::string DefaultSubtitle(DeskLanguage language)
{
    // The braces are not filled here: the text comes back with {round} and {rounds} still in it.
    return Is(language) ? "第{round}轮 共{rounds}轮" : "Round {round} of {rounds}";
}

std::string DefaultBreakTitle(DeskLanguage language) { return Is(language) ? "休息" : "Break"; }
