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

TEST_P(PickLanguageTest, FollowsTheBrowsersWeights)
{
    EXPECT_EQ(PickLanguage(GetParam().header), GetParam().language) << GetParam().header;
}

INSTANTIATE_TEST_SUITE_P(Desk, PickLanguageTest, ::testing::Values(
    LanguageCase{"", DeskLanguage::English},
    LanguageCase{"zh-CN,zh;q=0.9,en;q=0.8", DeskLanguage::Chinese},
    LanguageCase{"en-US,en;q=0.9,zh-CN;q=0.8", DeskLanguage::English},
    LanguageCase{"fr-FR, fr;q=0.9, zh-TW;q=0.5", DeskLanguage::Chinese},
    LanguageCase{"de", DeskLanguage::English},
    LanguageCase{"en;q=0.3, ZH-hans;q=0.7", DeskLanguage::Chinese},
    LanguageCase{"zh;q=0, en;q=0.1", DeskLanguage::English},
    LanguageCase{";;;,,q=,zh;q=abc", DeskLanguage::English}));


RoomWatch Watch(RoomState state, const std::string& status = "{}")
{
    RoomWatch watch;
    watch.state = state;
    watch.status = std::make_shared<const Json::Value>(ParsedJson(status));
    return watch;
}

TEST(SummaryTest, CountsRoomsByRoundThenByKind)
{
    const std::string round3 = R"({"shown":"round page","round":{"title":"Round 3"}})";
    std::vector<RoomWatch> rooms(5, Watch(RoomState::Answering, round3));
    rooms.push_back(Watch(RoomState::NotAnswering));
    EXPECT_EQ(SummaryText(rooms, DeskLanguage::English), "6 rooms: 5 on Round 3, 1 not answering");
    EXPECT_EQ(SummaryText(rooms, DeskLanguage::Chinese), "6 个赛室：5 个在 Round 3，1 个无应答");

    const std::vector<RoomWatch> mixed = {
        Watch(RoomState::Answering, R"({"shown":"information screen"})"),
        Watch(RoomState::Answering, R"({"shown":"round page","round":{"title":"Round 4"}})"),
        Watch(RoomState::Answering, R"({"shown":"note","note":{"number":2,"count":3}})"),
        Watch(RoomState::Older), Watch(RoomState::Waiting),
        Watch(RoomState::Answering, R"({"shown":"round page","round":{"title":"Round 3"}})")};
    EXPECT_EQ(SummaryText(mixed, DeskLanguage::English),
              "6 rooms: 1 on Round 4, 1 on Round 3, 1 on the information screen, 1 showing notes, "
              "1 of an older version, 1 waiting");
    EXPECT_EQ(SummaryText({Watch(RoomState::NotAnswering)}, DeskLanguage::English), "1 room: 1 not answering");
    EXPECT_EQ(SummaryText({}, DeskLanguage::English), "No rooms yet: add one below");
}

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
    RoomWatch dark = Watch(RoomState::NotAnswering);
    dark.since = 0;
    EXPECT_EQ(StateText(dark, DeskLanguage::English), "not answering since " + ClockOf(0));
    EXPECT_EQ(ClockOf(0).size(), 8u);
}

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

TEST(PageTextsTest, EveryTextIsGivenInBothLanguages)
{
    const Json::Value english = PageTexts(DeskLanguage::English);
    const Json::Value chinese = PageTexts(DeskLanguage::Chinese);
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
    for (int i = 0; i <= static_cast<int>(Refusal::OwnAddressOnly); ++i) {
        const Refused refused{static_cast<Refusal>(i), "SUBJECT", "CAUSE"};
        const std::string english = RefusalText(refused, DeskLanguage::English);
        const std::string chinese = RefusalText(refused, DeskLanguage::Chinese);
        EXPECT_EQ(english.find('%'), std::string::npos) << english;
        EXPECT_EQ(chinese.find('%'), std::string::npos) << chinese;
        EXPECT_TRUE(std::any_of(chinese.begin(), chinese.end(), [](char c) { return c & 0x80; })) << chinese;
        // What the refusal names is said in both or in neither.
        for (const char* named : {"SUBJECT", "CAUSE"}) {
            EXPECT_EQ(english.find(named) != std::string::npos, chinese.find(named) != std::string::npos) << english;
        }
    }
}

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
