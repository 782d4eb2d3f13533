/*
 * Turns the watcher's view of the rooms, the displays' statuses and the desk's refusals into the
 * page's words, in English or Chinese. Two constant tables hold the fixed words: the page texts by
 * key, and the refusal patterns, whose row order is checked at compile time against the Refusal
 * values so that a refusal finds its words by its number. PickLanguage reads Accept-Language once
 * per request, and every other function here takes the language it chose. SummaryText builds the
 * line above the cards from each room's state and, for answering rooms, from what their status
 * says they show.
 */
#include "desk_texts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "os/local_time.h"
#include "status_read.h"

namespace {

// One text the page looks up by `key`, with its words in each language; placeholders in braces
// such as {name} are left for the page to fill.
struct PageText {
    const char* key;
    const char* english;
    const char* chinese;
};

// PageTexts copies every row into one JSON object by key, so a key repeated here would keep only
// the later row's words.
constexpr PageText kPageTexts[] = {
    {"title", "Pavlune desk", "Pavlune 总控台"},
    {"addRoom", "Add a room", "添加赛室"},
    {"name", "Name", "名称"},
    {"address", "Address (HOST or HOST:PORT)", "地址（主机 或 主机:端口）"},
    {"add", "Add", "添加"},
    {"rename", "Change", "修改"},
    {"remove", "Remove", "移除"},
    {"save", "Save", "保存"},
    {"cancel", "Cancel", "取消"},
    {"confirmRemove", "Remove the room \"{name}\" from the desk?", "从总控台移除赛室“{name}”？"},
    {"noPicture", "no picture yet", "暂无画面"},
    {"fullSize", "Click for the full-size picture", "点击查看原尺寸画面"},
    {"close", "Close", "关闭"},
    {"deskGone", "The desk does not answer: is pavlune-desk still running?", "总控台无响应：pavlune-desk 还在运行吗？"},
    {"commandLineRooms", "These rooms were given on the command line: changes last until the desk stops.",
     "这些赛室由命令行给出：修改只在总控台运行期间有效。"},
    {"pictureAge", "picture from {time} ({seconds} s ago)", "画面摄于 {time}（{seconds} 秒前）"},
    {"deskDown", "The desk is not answering since {time}: what you see has stopped.",
     "总控台自 {time} 起无响应：所见内容已停止更新。"},
    {"ends", "ends {time}", "{time} 结束"},
    {"boardInPlay", "board {board} in play", "正在打第 {board} 副牌"},
    {"boardsLabel", "boards {boards}", "牌号 {boards}"},
    {"plans", "Plans", "计划"},
    {"newPlan", "A plan of the session", "新建比赛计划"},
    {"planRooms", "Rooms", "赛室"},
    {"noRooms", "the desk has no rooms yet", "总控台尚无赛室"},
    {"rounds", "Rounds", "轮数"},
    {"boardsPerRound", "Boards per round", "每轮牌数"},
    {"boardTime", "Time per board (m:ss)", "每副牌时间（分:秒）"},
    {"moveTime", "Move time (m:ss)", "换桌时间（分:秒）"},
    {"firstBoard", "First board", "起始牌号"},
    {"breaks", "Breaks", "休息"},
    {"breakAfter", "after round", "在第几轮后"},
    {"breakLength", "length (m:ss)", "时长（分:秒）"},
    {"breakTitle", "title", "标题"},
    {"addBreak", "Add a break", "添加休息"},
    {"start", "Start", "开始"},
    {"startNow", "now", "立即"},
    {"startAt", "at (HH:MM)", "于（时:分）"},
    {"language", "Language of the rooms", "赛室语言"},
    {"planTitle", "Title (the name if empty)", "标题（空则用名称）"},
    {"planSubtitle", "Subtitle ({round} and {rounds} are filled in)", "副标题（{round} 与 {rounds} 会被替换）"},
    {"startPlan", "Start the plan", "开始计划"},
    {"lastPlans", "Last plans: one click fills the form", "最近的计划：点击即填入表格"},
    {"planLine", "{rounds} rounds of {boards} boards, {time} a board", "{rounds} 轮，每轮 {boards} 副，每副 {time}"},
    {"roundOf", "round {round} of {rounds}", "第 {round} 轮，共 {rounds} 轮"},
    {"waiting", "before the round", "本轮开始前"},
    {"playing", "in play", "进行中"},
    {"overtime", "overtime", "超时"},
    {"paused", "paused", "已暂停"},
    {"expectedEnd", "expected end {time}", "预计 {time} 结束"},
    {"minusMinute", "−1 min", "−1 分钟"},
    {"plusMinute", "+1 min", "+1 分钟"},
    {"nextRound", "Next round", "下一轮"},
    {"restartRound", "Restart the round", "重新开始本轮"},
    {"pause", "Pause", "暂停"},
    {"resume", "Resume", "继续"},
    {"stop", "Stop", "停止"},
    {"clearRooms", "clear the rooms", "清空赛室"},
    {"confirmStop", "Stop the plan \"{name}\"?", "停止计划“{name}”？"},
    {"giveBack", "Give back to the plan", "交还给计划"},
    {"roomPlan", "plan {name}", "计划 {name}"},
    {"timetable", "Timetable: {name}", "时间表：{name}"},
    {"ttRound", "Round", "轮次"},
    {"ttBoards", "Boards", "牌号"},
    {"ttBegins", "Begins", "开始"},
    {"ttEnds", "Ends", "结束"},
    {"ttBreak", "break {length}: {title}", "休息 {length}：{title}"},
    {"printTimetable", "Print the timetable", "打印时间表"},
};

// One refusal's words, kept in the row whose place equals the value of `why`.
struct RefusalWords {
    Refusal why;
    // %1 is the refusal's subject, %2 its cause, %n the limit it is about.
    const char* english;
    const char* chinese;
};

// The order must follow the Refusal values one for one, from the first to OwnAddressOnly;
// EveryRefusalInItsPlace stops the build otherwise.
constexpr RefusalWords kRefusalTexts[] = {
    {Refusal::NoName, "the room has no name", "赛室没有名称"},
    {Refusal::NameTooLong, "the name is longer than %n characters", "名称超过 %n 个字"},
    {Refusal::NameNotOneLine, "the name must be one line without control characters", "名称须为一行，不含控制字符"},
    {Refusal::NameNotUtf8, "the name is not UTF-8 text", "名称不是 UTF-8 文本"},
    {Refusal::NameHoldsEquals, "the name may not hold '='", "名称不能含有“=”"},
    {Refusal::NameStartsWithMark, "the name may not start with '#', ';' or '['", "名称不能以“#”“;”或“[”开头"},
    {Refusal::BadPort, "the port must be a number from 1 to 65535, not \"%1\"", "端口须为 1 到 65535 的数字，而不是“%1”"},
    {Refusal::NoHost, "the address has no host: give a name or an IP address, for example 192.168.1.20",
     "地址缺少主机：请填写主机名或 IP 地址，例如 192.168.1.20"},
    {Refusal::HostTooLong, "the host name is longer than %n characters", "主机名超过 %n 个字符"},
    {Refusal::NotAHostName,
     "a host name has letters, digits, '.', '-' and '_' only; an IPv6 address goes in brackets, as [::1]:9977",
     "主机名只能含有字母、数字、“.”“-”和“_”；IPv6 地址须加方括号，如 [::1]:9977"},
    {Refusal::NotAnAddress, "%1 is not an address: an IPv4 address is four numbers from 0 to 255, as 192.168.1.20",
     "%1 不是有效地址：IPv4 地址由四个 0 到 255 的数组成，如 192.168.1.20"},
    {Refusal::NotAnIpv6Address, "%1 is not an IPv6 address", "%1 不是有效的 IPv6 地址"},
    {Refusal::HostNotFound, "the host %1 cannot be found: %2", "找不到主机 %1：%2"},
    {Refusal::SameName, "there is a room of that name already", "已有同名的赛室"},
    {Refusal::SameAddress, "%1 has this address already (%2)", "赛室“%1”已使用这个地址（%2）"},
    {Refusal::TooManyRooms, "the desk watches at most %n rooms", "总控台最多监看 %n 个赛室"},
    {Refusal::NoSuchRoom, "there is no such room", "没有这个赛室"},
    {Refusal::NotJson, "the request is not a JSON object", "请求不是 JSON 对象"},
    {Refusal::NotKept, "desk.conf is left as it was: %1", "desk.conf 未改动：%1"},
    {Refusal::TooLarge, "the request is larger than %n KiB", "请求超过 %n KiB"},
    {Refusal::Busy, "the desk is busy with other requests: try again in a moment", "总控台正忙于其他请求：请稍后再试"},
    {Refusal::NoSuchRequest, "the desk has no such request", "总控台没有这个请求"},
    {Refusal::NoPicture, "there is no picture of that room yet", "这个赛室还没有画面"},
    {Refusal::NoScreen, "the room's screen cannot be had: %1", "无法取得赛室的画面：%1"},
    {Refusal::OwnPageOnly, "changes are taken only from the desk's own page", "只接受总控台自己页面上的修改"},
    {Refusal::OwnAddressOnly, "the desk answers only at its own address", "总控台只在自己的地址上应答"},
};

// Each refusal has its words, found by its place in the table.
constexpr bool EveryRefusalInItsPlace()
{
    // Each row's `why` must equal its index, because RefusalText indexes the table by the
    // refusal's value without a search.
    for (std::size_t i = 0; i < std::size(kRefusalTexts); ++i) {
        if (static_cast<std::size_t>(kRefusalTexts[i].why) != i) return false;
    }
    // The count must also reach OwnAddressOnly, so a refusal with no row at the end fails here
    // too.
    return std::size(kRefusalTexts) == static_cast<std::size_t>(Refusal::OwnAddressOnly) + 1;
}
static_assert(EveryRefusalInItsPlace());

// The number that stands for %n in a refusal's words; 0 for refusals whose words have no %n.
std::size_t LimitOf(Refusal why)
{
    switch (why) {
    case Refusal::NameTooLong:
        return kMaxRoomName;
    case Refusal::HostTooLong:
        return kMaxHostName;
    case Refusal::TooManyRooms:
        return kMaxRooms;
    case Refusal::TooLarge:
        // The body limit is shown in KiB, and the integer division rounds it down.
        return kMaxRequestBody / 1024;
    default:
        return 0;
    }
}

// "3 not answering", "3 个无应答".
std::string Count(int n, DeskLanguage language, const char* english, const char* chinese)
{
    // The number, a space, then the words; the Chinese words begin with their measure word, so 3
    // gives "3 个无应答".
    return std::to_string(n) + " " + (language == DeskLanguage::Chinese ? chinese : english);
}

bool Is(DeskLanguage language) { return language == DeskLanguage::Chinese; }

std::string SecondsOf(std::chrono::seconds wait) { return std::to_string(wait.count()); }

// Why a room that does not answer cannot be reached, from the fault of its last exchange; the
// waits named in the words come from kConnectWait and kReplyWait, so they change with them.
std::string UnreachedText(const RoomWatch& watch, DeskLanguage language)
{
    const bool zh = Is(language);
    switch (watch.fault) {
    case ExchangeFault::NameUnknown:
        return zh ? "无法连接：主机名无法解析" : "cannot be reached: the name is not known";
    case ExchangeFault::Refused:
        return zh ? "无法连接：连接被拒绝" : "cannot be reached: connection refused";
    case ExchangeFault::TimedOut:
        return zh ? "无法连接：" + SecondsOf(kConnectWait) + " 秒内无应答"
                  : "cannot be reached: no answer within " + SecondsOf(kConnectWait) + " s";
    case ExchangeFault::NoRoute:
        return zh ? "无法连接：没有通往该地址的路由" : "cannot be reached: no route to the address";
    case ExchangeFault::NoClose:
        return zh ? "已连接，但 " + SecondsOf(kReplyWait) + " 秒内无应答"
                  : "connected, but no answer within " + SecondsOf(kReplyWait) + " s";
    case ExchangeFault::TooMuch:
        return zh ? "有应答，但发送的数据远超任何显示器，不是 Pavlune 显示器"
                  : "answers, but sends more than any display would: not a Pavlune display";
    case ExchangeFault::Foreign:
        return zh ? "有应答，但不是 Pavlune 显示器" : "answers, but not as a Pavlune display";
    case ExchangeFault::Closed:  // the desk counts it as no reply, never as a failure
    case ExchangeFault::Unreachable:
        break;
    }
    // The system's own words, which come in English alone.
    return zh ? "无法连接：" + watch.reason : watch.reason;
}

// The room by name and what is wrong with it, for the summary.
std::string AttentionText(const RoomWatch& watch, DeskLanguage language)
{
    const bool zh = Is(language);
    const std::string& name = watch.room.name;
    switch (watch.state) {
    case RoomState::NotAnswering:
        return zh ? name + " 自 " + ClockOf(watch.since) + " 起无应答" : name + " not answering since " + ClockOf(watch.since);
    case RoomState::Refused:
        return zh ? name + " 拒绝本机连接" : name + " refuses this computer";
    case RoomState::RemoteViewOff:
        return zh ? name + " 的画面查看已关闭" : name + " has its screen view switched off";
    case RoomState::Older:
        return zh ? name + " 为旧版本" : name + " is of an older version";
    case RoomState::Waiting:
    case RoomState::Answering:
        break;
    }
    return name;
}

}  // namespace

// Each comma-separated range is trimmed and weighed by its q (1 when absent); only the primary
// subtag counts. Traced: "fr;q=1,en-GB;q=0.7,zh-TW;q=0.8": fr is skipped, en-GB sets best 0.7 and
// English, and zh-TW at 0.8 is higher, so the result is Chinese.
DeskLanguage PickLanguage(std::string_view acceptLanguage)
{
    // "zh-CN,zh;q=0.9,en;q=0.8": the first range of the highest weight that is one of ours.
    double best = 0.0;
    DeskLanguage chosen = DeskLanguage::English;
    while (!acceptLanguage.empty()) {
        const auto comma = acceptLanguage.find(',');
        std::string_view range = acceptLanguage.substr(0, comma);
        acceptLanguage = comma == std::string_view::npos ? std::string_view() : acceptLanguage.substr(comma + 1);
        double weight = 1.0;
        if (const auto semi = range.find(';'); semi != std::string_view::npos) {
            std::string_view param = range.substr(semi + 1);
            range = range.substr(0, semi);
            while (!param.empty() && param.front() == ' ') param.remove_prefix(1);
            // An unreadable q parses as 0, and since `best` starts at 0 and the test below is
            // strictly greater, a range of q=0 or with a malformed q is never chosen.
            if (param.starts_with("q=")) weight = std::strtod(std::string(param.substr(2)).c_str(), nullptr);
        }
        while (!range.empty() && range.front() == ' ') range.remove_prefix(1);
        while (!range.empty() && range.back() == ' ') range.remove_suffix(1);
        // The primary subtag before any '-' is lowercased, so "ZH-cn" counts as zh, while "*" or
        // "fr" match neither language.
        const auto primary = range.substr(0, range.find('-'));
        std::string lower(primary);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Strictly greater keeps the earlier range on a tie: "en;q=0.5,zh;q=0.5" gives English.
        if ((lower == "zh" || lower == "en") && weight > best) {
            best = weight;
            chosen = lower == "zh" ? DeskLanguage::Chinese : DeskLanguage::English;
        }
    }
    return chosen;
}

const char* LanguageTag(DeskLanguage language) { return Is(language) ? "zh" : "en"; }

// Every row's words in one language, keyed for the page's script and its HTML.
Json::Value PageTexts(DeskLanguage language)
{
    Json::Value texts(Json::objectValue);
    for (const PageText& text : kPageTexts) {
        texts[text.key] = Is(language) ? text.chinese : text.english;
    }
    return texts;
}

std::string RefusalText(const Refused& refused, DeskLanguage language)
{
    // Safe to index by the refusal's value only because the static_assert above holds the table in
    // Refusal order.
    const RefusalWords& words = kRefusalTexts[static_cast<std::size_t>(refused.why)];
    const std::string_view pattern = Is(language) ? words.chinese : words.english;
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // `mark` is '\0' when '%' is the last character, so a trailing '%', like a '%' before any
        // other letter, is copied as it stands.
        const char mark = i + 1 < pattern.size() && pattern[i] == '%' ? pattern[i + 1] : '\0';
        if (mark == '1' || mark == '2' || mark == 'n') {
            // %1 takes the refusal's subject, %2 its cause, %n the limit from LimitOf; e.g.
            // BadPort with subject "99999" reads: the port must be a number from 1 to 65535, not
            // "99999".
            text += mark == '1' ? refused.subject : mark == '2' ? refused.cause : std::to_string(LimitOf(refused.why));
            // Skips the marker letter that has just been replaced.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// The time in the desk's local zone through LocalTime, as eight characters such as 20:14:05.
std::string ClockOf(std::time_t t)
{
    const std::tm local = LocalTime(t);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The short state line of a card; only Refused and NotAnswering carry the time since when, and an
// Answering room reads "live".
std::string StateText(const RoomWatch& watch, DeskLanguage language)
{
    switch (watch.state) {
    case RoomState::Waiting:
        return Is(language) ? "等待首次应答" : "waiting for a first answer";
    case RoomState::Older:
        return Is(language) ? "有应答，但无法显示画面（旧版本）" : "answers, but cannot show its screen (older version)";
    case RoomState::RemoteViewOff:
        return Is(language) ? "有应答，但画面查看已关闭" : "answers, but its screen view is off";
    case RoomState::Refused:
        return Is(language) ? "自 " + ClockOf(watch.since) + " 起拒绝本机" : "refuses this computer since " + ClockOf(watch.since);
    case RoomState::NotAnswering:
        return Is(language) ? "自 " + ClockOf(watch.since) + " 起无应答" : "not answering since " + ClockOf(watch.since);
    case RoomState::Answering:
        break;
    }
    return Is(language) ? "在线" : "live";
}

// For NotAnswering the line comes from the fault of the last exchange, through UnreachedText;
// Waiting and Answering rooms get "".
std::string ReasonText(const RoomWatch& watch, DeskLanguage language)
{
    const bool zh = Is(language);
    switch (watch.state) {
    case RoomState::NotAnswering:
        return UnreachedText(watch, language);
    case RoomState::Refused:
        return zh ? "拒绝本机的连接（其 --allow 设置）" : "refuses this computer (its --allow)";
    case RoomState::RemoteViewOff:
        return zh ? "有应答，但其画面查看已关闭（--remote-view=off）"
                  : "answers, but its screen view is switched off (--remote-view=off)";
    case RoomState::Older:
        return zh ? "旧版本：只应答屏幕尺寸请求" : "an older version: answers the size request only";
    case RoomState::Waiting:
    case RoomState::Answering:
        break;
    }
    return {};
}

// The separator goes in only when both parts are present: "Pairs" with an empty subtitle gives
// "Pairs", and both empty give "".
std::string RoundName(const Json::Value& status)
{
    const std::string title = TextOf(At(status, "round", "title"));
    const std::string subtitle = TextOf(At(status, "round", "subtitle"));
    if (title.empty() || subtitle.empty()) return title + subtitle;
    return title + " · " + subtitle;
}

// Any "shown" other than "round page" or "note", an empty or missing one included, is told as the
// information screen; a note shows its number of its count, e.g. "note 2 of 5".
std::string ShownText(const Json::Value& status, DeskLanguage language)
{
    const std::string shown = TextOf(At(status, "shown"));
    if (shown == "round page") return Is(language) ? "轮次页" : "round page";
    if (shown == "note") {
        const std::string n = std::to_string(NumberOf(At(status, "note", "number")));
        const std::string m = std::to_string(NumberOf(At(status, "note", "count")));
        return Is(language) ? "通知 " + n + "/" + m : "note " + n + " of " + m;
    }
    return Is(language) ? "信息屏" : "information screen";
}

// Width by height, then the window mode: a status of 1920 by 1080 in full screen gives "1920x1080,
// full screen".
std::string ScreenText(const Json::Value& status, DeskLanguage language)
{
    const Json::Value& screen = At(status, "screen");
    const std::string size = std::to_string(NumberOf(At(screen, "width"))) + "x" + std::to_string(NumberOf(At(screen, "height")));
    if (FlagOf(At(screen, "fullScreen"))) return size + (Is(language) ? "，全屏" : ", full screen");
    return size + (Is(language) ? "，窗口" : ", windowed");
}

// The display's version and platform, with a remark when its status says it was restored after a
// restart.
std::string RunsText(const Json::Value& status, DeskLanguage language)
{
    std::string text = "Pavlune " + TextOf(At(status, "version")) + (Is(language) ? "，" : " on ") +
                       TextOf(At(status, "platform"));
    if (FlagOf(At(status, "restored"))) text += Is(language) ? "，重启后已恢复" : ", restored after a restart";
    return text;
}

// First the rooms that NeedsDirector picks, in watch order, then the rooms taken from their plans;
// then the count. E.g. three rooms, two answering on the information screen and one waiting, with
// none named: "3 rooms: 2 on the information screen, 1 waiting".
std::string SummaryText(const std::vector<RoomWatch>& watches, DeskLanguage language,
                        const std::vector<std::pair<std::string, std::string>>& takenOver)
{
    const bool zh = Is(language);
    const int total = static_cast<int>(watches.size());
    if (total == 0) return zh ? "还没有赛室：请在下面添加" : "No rooms yet: add one below";
    std::string named;
    for (const RoomWatch& watch : watches) {
        if (!NeedsDirector(watch.state)) continue;
        if (!named.empty()) named += zh ? "；" : "; ";
        named += AttentionText(watch, language);
    }
    for (const auto& [name, since] : takenOver) {
        if (!named.empty()) named += zh ? "；" : "; ";
        named += zh ? name + " 自 " + since + " 起被其他发送方接管" : name + " taken over by another sender at " + since;
    }
    // Rounds by title and subtitle in the order they are first met, then the other kinds.
    std::vector<std::pair<std::string, int>> rounds;
    // Rooms in any state other than Answering are counted by that state and skip the look at their
    // status; only Answering rooms are counted by what they show.
    int information = 0, notes = 0, waiting = 0, older = 0, viewOff = 0, refused = 0, dark = 0;
    for (const RoomWatch& watch : watches) {
        switch (watch.state) {
        case RoomState::NotAnswering: ++dark; continue;
        case RoomState::Refused: ++refused; continue;
        case RoomState::RemoteViewOff: ++viewOff; continue;
        case RoomState::Older: ++older; continue;
        case RoomState::Waiting: ++waiting; continue;
        case RoomState::Answering: break;
        }
        const std::string shown = TextOf(At(watch.Status(), "shown"));
        if (shown == "round page") {
            const std::string name = RoundName(watch.Status());
            // A linear search keeps the rounds in the order they are first met, and rooms whose
            // round title and subtitle match exactly share one count.
            const auto it = std::find_if(rounds.begin(), rounds.end(), [&](const auto& r) { return r.first == name; });
            if (it == rounds.end()) {
                rounds.emplace_back(name, 1);
            } else {
                ++it->second;
            }
        } else if (shown == "note") {
            ++notes;
        } else {
            ++information;
        }
    }
    std::vector<std::string> parts;
    for (const auto& [name, n] : rounds) {
        parts.push_back(zh ? std::to_string(n) + " 个在 " + name : std::to_string(n) + " on " + name);
    }
    if (information > 0) parts.push_back(Count(information, language, "on the information screen", "个在信息屏"));
    if (notes > 0) parts.push_back(Count(notes, language, "showing notes", "个在显示通知"));
    if (waiting > 0) parts.push_back(Count(waiting, language, "waiting", "个等待应答"));
    if (older > 0) parts.push_back(Count(older, language, "of an older version", "个为旧版本"));
    if (viewOff > 0) parts.push_back(Count(viewOff, language, "with the screen view off", "个画面查看已关闭"));
    if (refused > 0) parts.push_back(Count(refused, language, "refusing this computer", "个拒绝本机"));
    if (dark > 0) parts.push_back(Count(dark, language, "not answering", "个无应答"));
    // The named rooms end in a full stop before the count; with none named, the text starts with
    // the count.
    std::string text = named.empty() ? std::string() : named + (zh ? "。" : ". ");
    // In English only a total of exactly 1 takes the singular "room".
    text += zh ? std::to_string(total) + " 个赛室：" : std::to_string(total) + (total == 1 ? " room: " : " rooms: ");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += zh ? "，" : ", ";
        text += parts[i];
    }
    return text;
}
