// The desk's words: the language the browser asks for, the line above the cards, and a
// JSON view that holds whatever a display sends.
#include <gtest/gtest.h>

#include <algorithm>

#include "desk_texts.h"
#include "desk_view.h"
#include "status_read.h"

namespace {

struct LanguageCase {
    const char* header;
    DeskLanguage language;
};

class PickLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

// The header is streamed on failure because these cases carry no name of their own, so the failing
// header identifies the case.
TEST_P(PickLanguageTest, FollowsTheBrowsersWeights)
{
    EXPECT_EQ(PickLanguage(GetParam().header), GetParam().language) << GetParam().header;
}

// Traced cases: an empty header and an unoffered "de" fall back to English; in "fr-FR, fr;q=0.9,
// zh-TW;q=0.5" French is not offered, so zh-TW at 0.5 wins; "ZH-hans;q=0.7" beats en at 0.3, so
// tags match whatever their case and region; "zh;q=0" is ruled out even though it comes first,
// which leaves en at 0.1; an unreadable weight such as "q=abc" must not make Chinese the choice.
INSTANTIATE_TEST_SUITE_P(Desk, PickLanguageTest, ::testing::Values(
    LanguageCase{"", DeskLanguage::English},
    LanguageCase{"zh-CN,zh;q=0.9,en;q=0.8", DeskLanguage::Chinese},
    LanguageCase{"en-US,en;q=0.9,zh-CN;q=0.8", DeskLanguage::English},
    LanguageCase{"fr-FR, fr;q=0.9, zh-TW;q=0.5", DeskLanguage::Chinese},
    LanguageCase{"de", DeskLanguage::English},
    LanguageCase{"en;q=0.3, ZH-hans;q=0.7", DeskLanguage::Chinese},
    LanguageCase{"zh;q=0, en;q=0.1", DeskLanguage::English},
    LanguageCase{";;;,,q=,zh;q=abc", DeskLanguage::English}));


// Builds a room in the given state whose status is parsed from JSON text and held behind a shared
// const pointer, so copies of one watch share one parsed status. It defaults to an empty object
// and the name "Room".
RoomWatch Watch(RoomState state, const std::string& status = "{}", const std::string& name = "Room")
{
    RoomWatch watch;
    watch.state = state;
    watch.room.name = name;
    watch.status = std::make_shared<const Json::Value>(ParsedJson(status));
    return watch;
}

// Sets the wall-clock time the room went dark. The cases pass 0 so the expected text can be built
// from ClockOf(0) in whatever time zone the desk runs.
RoomWatch Dark(RoomState state, const std::string& name, std::time_t since)
{
    RoomWatch watch = Watch(state, "{}", name);
    watch.since = since;
    return watch;
}

// Builds a round page's status by pasting title and subtitle into the JSON text without escaping,
// so neither may hold a quote or a backslash.
std::string Round(const char* title, const char* subtitle)
{
    return std::string(R"({"shown":"round page","round":{"title":")") + title + R"(","subtitle":")" + subtitle +
           "\"}}";
}

// One room list with the summary line expected in each language; name becomes the generated test's
// label through the lambda at the end of the instantiation.
struct SummaryCase {
    const char* name;
    std::vector<RoomWatch> rooms;
    std::string english;
    std::string chinese;
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, NamesTheRoomsThatNeedTheDirectorThenCountsByRound)
{
    // Both languages are checked from the same rooms, so a case can't pass in one language while
    // its counts or order differ in the other.
    EXPECT_EQ(SummaryText(GetParam().rooms, DeskLanguage::English), GetParam().english);
    EXPECT_EQ(SummaryText(GetParam().rooms, DeskLanguage::Chinese), GetParam().chinese);
}

// ClockOf is the desk's local time: the cases name the time it gives.
INSTANTIATE_TEST_SUITE_P(Desk, SummaryTest, ::testing::Values(
    SummaryCase{"all_well_one_round",
                std::vector<RoomWatch>(3, Watch(RoomState::Answering, Round("Pairs", "Round 3 of 7"))),
                "3 rooms: 3 on Pairs · Round 3 of 7", "3 个赛室：3 个在 Pairs · Round 3 of 7"},
    SummaryCase{"rounds_of_one_event_told_apart",
                {Watch(RoomState::Answering, Round("Pairs", "Round 3 of 7")),
                 Watch(RoomState::Answering, Round("Teams", "Round 1 of 4")),
                 Watch(RoomState::Answering, Round("Pairs", "Round 4 of 7")),
                 Watch(RoomState::Answering, Round("Pairs", "Round 3 of 7")),
                 Watch(RoomState::Answering, Round("Teams", ""))},
                "5 rooms: 2 on Pairs · Round 3 of 7, 1 on Teams · Round 1 of 4, 1 on Pairs · Round 4 of 7, 1 on Teams",
                "5 个赛室：2 个在 Pairs · Round 3 of 7，1 个在 Teams · Round 1 of 4，1 个在 Pairs · Round 4 of 7，"
                "1 个在 Teams"},
    SummaryCase{"problems_named_first",
                {Watch(RoomState::Answering, Round("Pairs", "Round 3 of 7"), "Hall A"),
                 Dark(RoomState::NotAnswering, "Cellar", 0), Dark(RoomState::Refused, "Hall B", 0),
                 Watch(RoomState::RemoteViewOff, "{}", "Annex"), Watch(RoomState::Older, "{}", "Loft")},
                "Cellar not answering since " + ClockOf(0) +
                    "; Hall B refuses this computer; Annex has its screen view switched off; Loft is of an older "
                    "version. 5 rooms: 1 on Pairs · Round 3 of 7, 1 of an older version, 1 with the screen view off, "
                    "1 refusing this computer, 1 not answering",
                "Cellar 自 " + ClockOf(0) +
                    " 起无应答；Hall B 拒绝本机连接；Annex 的画面查看已关闭；Loft 为旧版本。5 个赛室：1 个在 Pairs · "
                    "Round 3 of 7，1 个为旧版本，1 个画面查看已关闭，1 个拒绝本机，1 个无应答"},
    SummaryCase{"other_screens_and_a_room_not_asked_yet",
                {Watch(RoomState::Answering, R"({"shown":"information screen"})"),
                 Watch(RoomState::Answering, R"({"shown":"note","note":{"number":2,"count":3}})"),
                 Watch(RoomState::Waiting)},
                "3 rooms: 1 on the information screen, 1 showing notes, 1 waiting",
                "3 个赛室：1 个在信息屏，1 个在显示通知，1 个等待应答"},
    SummaryCase{"one_dark_room", {Dark(RoomState::NotAnswering, "Cellar", 0)},
                "Cellar not answering since " + ClockOf(0) + ". 1 room: 1 not answering",
                "Cellar 自 " + ClockOf(0) + " 起无应答。1 个赛室：1 个无应答"},
    SummaryCase{"no_rooms", {}, "No rooms yet: add one below", "还没有赛室：请在下面添加"}),
    [](const auto& info) { return std::string(info.param.name); });

// The state chooses the wording; the fault only refines it for NotAnswering. The Refused,
// RemoteViewOff and Older cases carry Unreachable yet still expect their own words, and the
// Answering and Waiting cases carry Refused yet expect empty text.
struct ReasonCase {
    const char* name;
    RoomState state;
    ExchangeFault fault;
    const char* english;
    const char* chinese;
};

class ReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonTest, SaysWhyInTheBrowsersLanguage)
{
    // The room starts from the default "{}" status, so only the state, fault and reason set below
    // affect the text.
    RoomWatch watch = Watch(GetParam().state);
    watch.fault = GetParam().fault;
    // This raw system message shows through only in the "other" case: verbatim in English, and
    // after a translated "cannot be reached" prefix in Chinese. Every other case must hide it
    // behind the desk's own words.
    watch.reason = "cannot reach the display at [fe80::1]:9977: Network is down";
    EXPECT_EQ(ReasonText(watch, DeskLanguage::English), GetParam().english);
    EXPECT_EQ(ReasonText(watch, DeskLanguage::Chinese), GetParam().chinese);
}

INSTANTIATE_TEST_SUITE_P(Desk, ReasonTest, ::testing::Values(
    ReasonCase{"connection_refused", RoomState::NotAnswering, ExchangeFault::Refused,
               "cannot be reached: connection refused", "无法连接：连接被拒绝"},
    ReasonCase{"timed_out", RoomState::NotAnswering, ExchangeFault::TimedOut,
               "cannot be reached: no answer within 2 s", "无法连接：2 秒内无应答"},
    ReasonCase{"no_route", RoomState::NotAnswering, ExchangeFault::NoRoute,
               "cannot be reached: no route to the address", "无法连接：没有通往该地址的路由"},
    ReasonCase{"name_unknown", RoomState::NotAnswering, ExchangeFault::NameUnknown,
               "cannot be reached: the name is not known", "无法连接：主机名无法解析"},
    ReasonCase{"never_closes", RoomState::NotAnswering, ExchangeFault::NoClose,
               "connected, but no answer within 10 s", "已连接，但 10 秒内无应答"},
    ReasonCase{"not_a_display", RoomState::NotAnswering, ExchangeFault::Foreign,
               "answers, but not as a Pavlune display", "有应答，但不是 Pavlune 显示器"},
    // The system's own words, where the desk has none of its own.
    ReasonCase{"other", RoomState::NotAnswering, ExchangeFault::Unreachable,
               "cannot reach the display at [fe80::1]:9977: Network is down",
               "无法连接：cannot reach the display at [fe80::1]:9977: Network is down"},
    ReasonCase{"refused_by_allow", RoomState::Refused, ExchangeFault::Unreachable,
               "refuses this computer (its --allow)", "拒绝本机的连接（其 --allow 设置）"},
    ReasonCase{"view_off", RoomState::RemoteViewOff, ExchangeFault::Unreachable,
               "answers, but its screen view is switched off (--remote-view=off)",
               "有应答，但其画面查看已关闭（--remote-view=off）"},
    ReasonCase{"older", RoomState::Older, ExchangeFault::Unreachable,
               "an older version: answers the size request only", "旧版本：只应答屏幕尺寸请求"},
    ReasonCase{"live", RoomState::Answering, ExchangeFault::Refused, "", ""},
    ReasonCase{"waiting", RoomState::Waiting, ExchangeFault::Refused, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One full status feeds ShownText, ScreenText and RunsText. The note becomes "number of count",
// width and height with fullScreen become "1920x1080, full screen", and version, platform and
// restored make up the runs line.
TEST(CardTextTest, SaysWhatTheDisplayShowsAndHowItRuns)
{
    const Json::Value note = ParsedJson(R"({"shown":"note","note":{"number":2,"count":3},"version":"7.26.36",
        "platform":"Windows","restored":true,"screen":{"width":1920,"height":1080,"fullScreen":true}})");
    EXPECT_EQ(ShownText(note, DeskLanguage::English), "note 2 of 3");
    EXPECT_EQ(ShownText(note, DeskLanguage::Chinese), "通知 2/3");
    EXPECT_EQ(ScreenText(note, DeskLanguage::English), "1920x1080, full screen");
    EXPECT_EQ(RunsText(note, DeskLanguage::English), "Pavlune 7.26.36 on Windows, restored after a restart");
    EXPECT_EQ(ShownText(ParsedJson(R"({"shown":"information screen"})"), DeskLanguage::English), "information screen");
    EXPECT_EQ(StateText(Watch(RoomState::Older), DeskLanguage::English),
              "answers, but cannot show its screen (older version)");
    // A NotAnswering room's state text names when it went dark, taken from since; 0 is used so the
    // expected text is ClockOf(0).
    RoomWatch dark = Watch(RoomState::NotAnswering);
    dark.since = 0;
    EXPECT_EQ(StateText(dark, DeskLanguage::English), "not answering since " + ClockOf(0));
    // ClockOf always gives eight characters, a fixed width whatever the hour.
    EXPECT_EQ(ClockOf(0).size(), 8u);
}

// Each status has members of the wrong type, a width too large for an int, or a whole status that
// is an array or a bare number. The view must still hold exactly one room, and the Chinese summary
// must not throw.
TEST(RoomsViewTest, AStatusOfAnyShapeGivesAViewNeverAThrow)
{
    for (const char* hostile : {R"({"shown":5,"round":"Round 3","note":{"number":"x"},"screen":[1]})",
                                R"({"round":{"title":7,"remaining":"soon"},"version":{"a":1},"restored":"yes"})",
                                R"({"screen":{"width":1e300,"height":-1}})", "[]", "42"}) {
        std::vector<RoomWatch> rooms = {Watch(RoomState::Answering, hostile)};
        Json::Value view;
        ASSERT_NO_THROW(view = RoomsView(rooms, DeskLanguage::English, SteadyTime{}, true)) << hostile;
        EXPECT_EQ(view["rooms"].size(), 1u);
        EXPECT_NO_THROW(SummaryText(rooms, DeskLanguage::Chinese));
    }
}

TEST(RoomsViewTest, ARoundIsCopiedOfTheKindsThePageExpects)
{
    // The round mixes members the page can use with ones of the wrong kind: a warn stage whose
    // seconds are a string and whose colour is a number, and an overtime colour that carries extra
    // style text.
    const std::string status =
        R"({"shown":"round page","round":{"title":"Pairs","subtitle":"Round 3 of 7","boards":"1~8","remaining":-77,)"
        R"("clock":"-01:17","overtime":true,"roundSeconds":1200,"nextTickMs":420,"clockColour":"#ff4040",)"
        R"("warning":false,"colours":{"clock":"#00c8ff","overtime":"red;background:blue"},)"
        R"("warnStages":[{"seconds":120,"colour":"#ffbf00"},{"seconds":"30","colour":7}],)"
        R"("boardInPlay":"","ends":"20:14"}})";
    const SteadyTime t0{std::chrono::hours(1)};
    RoomWatch watch = Watch(RoomState::Answering, status);
    watch.statusAt = t0;
    watch.picture = std::make_shared<RoomPicture>();
    // The picture is 2.5 s older than the status, so the two ages below differ by 2500 ms.
    watch.pictureAt = t0 - std::chrono::milliseconds(2500);
    watch.pictureTaken = 0;
    // The time passed in is t0 + 300 ms, so statusAge is 300 − 0 = 300 and the picture's age is
    // 300 + 2500 = 2800. The last argument 0 is what deskTime shows as ClockOf(0).
    const Json::Value view = RoomsView({watch}, DeskLanguage::English, t0 + std::chrono::milliseconds(300), true, 0);
    const Json::Value& room = view["rooms"][0];
    EXPECT_FALSE(room["attention"].asBool());
    EXPECT_FALSE(room.isMember("reason"));
    const Json::Value& round = room["round"];
    EXPECT_EQ(round["clock"], "-01:17");
    EXPECT_EQ(round["overtime"], true);
    // A negative remaining is kept as it is, because overtime counts below zero.
    EXPECT_EQ(round["remaining"], -77);
    EXPECT_EQ(round["roundSeconds"], 1200);
    EXPECT_EQ(round["nextTickMs"], 420);
    EXPECT_EQ(round["clockColour"], "#ff4040");
    EXPECT_EQ(round["warning"], false);
    EXPECT_EQ(round["ends"], "20:14");
    EXPECT_EQ(round["boardInPlay"], "");
    EXPECT_EQ(round["subtitle"], "Round 3 of 7");
    EXPECT_EQ(round["colours"]["clock"], "#00c8ff");
    EXPECT_EQ(round["colours"]["overtime"], "");  // no display's text goes into a style unchecked
    ASSERT_EQ(round["warnStages"].size(), 2u);
    EXPECT_EQ(round["warnStages"][0]["seconds"], 120);
    EXPECT_EQ(round["warnStages"][0]["colour"], "#ffbf00");
    // The second stage's "30" is a string, so its seconds become 0 and not 30; its colour 7 is a
    // number, so it becomes an empty string.
    EXPECT_EQ(round["warnStages"][1]["seconds"], 0);
    EXPECT_EQ(round["warnStages"][1]["colour"], "");
    EXPECT_EQ(room["statusAge"], 300);
    EXPECT_EQ(room["picture"]["age"], 2800);
    // pictureTaken was set to 0, so takenAt reads ClockOf(0).
    EXPECT_EQ(room["picture"]["takenAt"], ClockOf(0));
    EXPECT_EQ(view["deskTime"], ClockOf(0));
}

TEST(RoomsViewTest, ARoomThatNeedsTheDirectorSaysWhy)
{
    // A refused room seen with a Chinese browser: it needs attention, its reason is ReasonText's
    // Chinese wording, and since 0 gives notAnsweringSince.
    const Json::Value refused =
        RoomsView({Dark(RoomState::Refused, "Hall B", 0)}, DeskLanguage::Chinese, SteadyTime{}, true, 0)["rooms"][0];
    EXPECT_EQ(refused["state"], "refused");
    EXPECT_TRUE(refused["attention"].asBool());
    EXPECT_EQ(refused["reason"], "拒绝本机的连接（其 --allow 设置）");
    EXPECT_EQ(refused["notAnsweringSince"], ClockOf(0));
    // A room with its view off needs the director but has no dark time and no round member,
    // because its status is "{}". Its stateText is shorter than the ReasonText wording for the
    // same state.
    const Json::Value off =
        RoomsView({Watch(RoomState::RemoteViewOff)}, DeskLanguage::English, SteadyTime{}, true, 0)["rooms"][0];
    EXPECT_EQ(off["state"], "remote view off");
    EXPECT_EQ(off["stateText"], "answers, but its screen view is off");
    EXPECT_FALSE(off.isMember("notAnsweringSince"));
    EXPECT_FALSE(off.isMember("round"));
}

TEST(PageTextsTest, EveryTextIsGivenInBothLanguages)
{
    const Json::Value english = PageTexts(DeskLanguage::English);
    const Json::Value chinese = PageTexts(DeskLanguage::Chinese);
    // Both languages must have the same keys. Every Chinese text must be non-empty and differ from
    // its English one, so a text left untranslated fails here.
    EXPECT_EQ(english.getMemberNames(), chinese.getMemberNames());
    for (const std::string& key : english.getMemberNames()) {
        EXPECT_FALSE(chinese[key].asString().empty()) << key;
        EXPECT_NE(english[key].asString(), chinese[key].asString()) << key;
    }
}

// Every refusal reads in the browser's language with what it names filled in, so that a
// director with a Chinese browser is never told why in English.
TEST(RefusalTextTest, EveryRefusalIsSaidInBothLanguages)
{
    // The loop covers every Refusal only if the values run from 0 without gaps and OwnAddressOnly
    // is the last one.
    for (int i = 0; i <= static_cast<int>(Refusal::OwnAddressOnly); ++i) {
        // Placeholder values that can't occur in any real wording, so finding them in a text shows
        // the filling worked.
        const Refused refused{static_cast<Refusal>(i), "SUBJECT", "CAUSE"};
        const std::string english = RefusalText(refused, DeskLanguage::English);
        const std::string chinese = RefusalText(refused, DeskLanguage::Chinese);
        // A '%' left in the text means a format placeholder was never filled.
        EXPECT_EQ(english.find('%'), std::string::npos) << english;
        EXPECT_EQ(chinese.find('%'), std::string::npos) << chinese;
        // A byte with its high bit set means the Chinese text holds at least one non-ASCII
        // character, so it was not left in English.
        EXPECT_TRUE(std::any_of(chinese.begin(), chinese.end(), [](char c) { return c & 0x80; })) << chinese;
        // What the refusal names is said in both or in neither.
        for (const char* named : {"SUBJECT", "CAUSE"}) {
            EXPECT_EQ(english.find(named) != std::string::npos, chinese.find(named) != std::string::npos) << english;
        }
    }
}

// One refusal, with its subject and cause, and the single line expected in each language.
struct RefusalCase {
    Refused refused;
    const char* english;
    const char* chinese;
};

class RefusalWordsTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalWordsTest, SaysWhatIsWrongInOneLine)
{
    EXPECT_EQ(RefusalText(GetParam().refused, DeskLanguage::English), GetParam().english);
    EXPECT_EQ(RefusalText(GetParam().refused, DeskLanguage::Chinese), GetParam().chinese);
}

// The subject fills in the rejected port, the bad address or the clashing room's name, and
// SameAddress's cause carries the shared address. English quotes with straight quotes, Chinese
// with full-width ones.
INSTANTIATE_TEST_SUITE_P(Desk, RefusalWordsTest, ::testing::Values(
    RefusalCase{{Refusal::NoName, {}, {}}, "the room has no name", "赛室没有名称"},
    RefusalCase{{Refusal::NameTooLong, {}, {}}, "the name is longer than 64 characters", "名称超过 64 个字"},
    RefusalCase{{Refusal::BadPort, "70000", {}}, "the port must be a number from 1 to 65535, not \"70000\"",
                "端口须为 1 到 65535 的数字，而不是“70000”"},
    RefusalCase{{Refusal::NotAnAddress, "192.168.1.300", {}},
                "192.168.1.300 is not an address: an IPv4 address is four numbers from 0 to 255, as 192.168.1.20",
                "192.168.1.300 不是有效地址：IPv4 地址由四个 0 到 255 的数组成，如 192.168.1.20"},
    RefusalCase{{Refusal::SameAddress, "Hall B", "192.168.1.22"}, "Hall B has this address already (192.168.1.22)",
                "赛室“Hall B”已使用这个地址（192.168.1.22）"},
    RefusalCase{{Refusal::TooManyRooms, {}, {}}, "the desk watches at most 64 rooms", "总控台最多监看 64 个赛室"}));

}  // namespace
