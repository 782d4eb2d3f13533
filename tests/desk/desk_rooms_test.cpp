// What a director may type as a room, and desk.conf read, and changed one line at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desk_conf.h"
#include "desk_texts.h"
#include "room.h"

namespace {

// A null host marks an address that must be refused, whose English refusal must contain whyHas.
// host and port are checked only for accepted addresses.
struct AddressCase {
    const char* text;
    const char* host;  // null: refused
    int port;
    const char* whyHas;
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, ReadsHostAndPortOrSaysWhyNot)
{
    Refused refused;
    const auto address = ParseAddress(GetParam().text, refused);
    const std::string why = RefusalText(refused, DeskLanguage::English);
    // A refusal must be a single line containing the expected phrase.
    if (GetParam().host == nullptr) {
        ASSERT_FALSE(address.has_value());
        EXPECT_NE(why.find(GetParam().whyHas), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    } else {
        ASSERT_TRUE(address.has_value()) << why;
        EXPECT_EQ(address->host, GetParam().host);
        EXPECT_EQ(address->port, GetParam().port);
        // What the page and desk.conf show reads back as the same address.
        const auto again = ParseAddress(AddressText(*address), refused);
        ASSERT_TRUE(again.has_value()) << AddressText(*address);
        EXPECT_EQ(*again, *address);
    }
}

// These cases show the rules: without a port, 9977 is used. Surrounding spaces are trimmed. Ports
// from 1 to 65535 are accepted, but not with leading zeros. A bare IPv6 address is taken whole as
// the host, so "fe80::1:9978" keeps 9977. A port on IPv6 needs brackets. An all-digit dotted host
// with a part over 255 is refused, but a name such as "room-300.local" is kept.
INSTANTIATE_TEST_SUITE_P(Rooms, AddressTest, ::testing::Values(
    AddressCase{"192.168.1.20", "192.168.1.20", 9977, ""},
    AddressCase{" room-3.local:10000 ", "room-3.local", 10000, ""},
    AddressCase{"host:1", "host", 1, ""},
    AddressCase{"host:65535", "host", 65535, ""},
    AddressCase{"host:70000", nullptr, 0, "from 1 to 65535, not \"70000\""},
    AddressCase{"host:0", nullptr, 0, "from 1 to 65535"},
    AddressCase{"host:", nullptr, 0, "from 1 to 65535"},
    AddressCase{"host:99x", nullptr, 0, "from 1 to 65535"},
    AddressCase{"host:-5", nullptr, 0, "from 1 to 65535"},
    AddressCase{"host:000000009977", nullptr, 0, "from 1 to 65535"},
    AddressCase{"", nullptr, 0, "no host"},
    AddressCase{":9977", nullptr, 0, "no host"},
    AddressCase{"bad host", nullptr, 0, "letters, digits"},
    AddressCase{"a\nb", nullptr, 0, "letters, digits"},
    AddressCase{"[::1]:9977", "::1", 9977, ""},
    AddressCase{"[::1]:10000", "::1", 10000, ""},
    AddressCase{" [fd00::20] ", "fd00::20", 9977, ""},
    AddressCase{"::1", "::1", 9977, ""},
    AddressCase{"fe80::1:9978", "fe80::1:9978", 9977, ""},
    AddressCase{"[::1]:0", nullptr, 0, "from 1 to 65535"},
    AddressCase{"[::1]9977", nullptr, 0, "in brackets"},
    AddressCase{"[::1", nullptr, 0, "is not an IPv6 address"},
    AddressCase{"[]", nullptr, 0, "is not an IPv6 address"},
    AddressCase{"[192.168.1.20]", nullptr, 0, "192.168.1.20 is not an IPv6 address"},
    AddressCase{"::1:70000", nullptr, 0, "::1:70000 is not an IPv6 address"},
    AddressCase{"192.168.1.300", nullptr, 0, "192.168.1.300 is not an address"},
    AddressCase{"192.168.1.300:9978", nullptr, 0, "192.168.1.300 is not an address"},
    AddressCase{"192.168.1", nullptr, 0, "not an address"},
    AddressCase{"3232235796", nullptr, 0, "not an address"},
    AddressCase{"room-300.local", "room-300.local", 9977, ""}));

TEST(AddressTest, OneDisplayWhateverTheCaseOfItsName)
{
    // Host names are compared without regard to case, but the port must be equal.
    EXPECT_TRUE(SameAddress({"Hall.LOCAL", 9977}, {"hall.local", 9977}));
    EXPECT_FALSE(SameAddress({"hall.local", 9977}, {"hall.local", 9978}));
    EXPECT_FALSE(SameAddress({"hall.local", 9977}, {"hall.loca", 9977}));
}

struct NameCase {
    const char* name;
    bool ok;
};

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, NameFitsACardAndALineOfTheFile)
{
    // Refused starts filled with a subject of "untouched". An accepted name must leave it as it
    // is, and a refused one must set a subject of its own.
    Refused refused{Refusal::NotJson, "untouched", {}};
    EXPECT_EQ(CheckRoomName(GetParam().name, refused), GetParam().ok) << RefusalText(refused, DeskLanguage::English);
    EXPECT_EQ(refused.subject == "untouched", GetParam().ok);
}

std::string Repeated(std::string_view text, int n)
{
    std::string repeated;
    for (int i = 0; i < n; ++i) repeated += text;
    return repeated;
}

// Refused names here are the empty one, one of spaces only, names holding '=', a line starting
// '#', a bracketed section, a line break, and bytes that are not valid UTF-8. The 64-character
// name is accepted, and the 65-character one refused.
INSTANTIATE_TEST_SUITE_P(Rooms, NameTest, ::testing::Values(
    NameCase{"Room 1", true}, NameCase{"  二号厅 ", true}, NameCase{"", false}, NameCase{"   ", false},
    NameCase{"a=b", false}, NameCase{"# note", false}, NameCase{"[section]", false}, NameCase{"two\nlines", false},
    NameCase{"\xff\xfe", false},
    NameCase{"0123456789012345678901234567890123456789012345678901234567890123", true},
    NameCase{"01234567890123456789012345678901234567890123456789012345678901234", false}));

// The limit is in characters as the director sees them, not in the bytes of their UTF-8.
TEST(NameTest, CountsCharactersNotBytes)
{
    Refused refused;
    // 22 characters of three bytes each, 66 bytes in all.
    const std::string hall = "第三轮比赛北京国际桥牌邀请赛公开组甲级一赛室";  // 22 characters, 66 bytes
    EXPECT_TRUE(CheckRoomName(hall, refused));
    EXPECT_TRUE(CheckRoomName(Repeated("厅", 64), refused));
    EXPECT_FALSE(CheckRoomName(Repeated("厅", 65), refused));
    EXPECT_EQ(refused.why, Refusal::NameTooLong);
    EXPECT_EQ(RefusalText(refused, DeskLanguage::English), "the name is longer than 64 characters");
    // 64 four-byte characters, 256 bytes, still count as 64.
    EXPECT_TRUE(CheckRoomName(Repeated("\xF0\x9F\x83\x8F", 64), refused));  // a playing card, four bytes
}

TEST(DeskConfTest, KeepsGoodLinesAndNamesEachBadOne)
{
    const DeskConf conf = ParseDeskConf("# rooms\r\n"
                                        "Room 1 = 192.168.1.21\r\n"
                                        "\n"
                                        "; old\n"
                                        "[rooms]\n"
                                        "二号厅=room2.local:10001\n"
                                        "no equals sign\n"
                                        "Far = host:70000\n"
                                        " = host\n");
    ASSERT_EQ(conf.rooms.size(), 2u);
    EXPECT_EQ(conf.rooms[0].name, "Room 1");
    // No port given, so 9977.
    EXPECT_EQ(conf.rooms[0].address, (RoomAddress{"192.168.1.21", 9977}));
    EXPECT_EQ(conf.rooms[1].name, "二号厅");
    EXPECT_EQ(conf.rooms[1].address, (RoomAddress{"room2.local", 10001}));
    ASSERT_EQ(conf.problems.size(), 3u);
    // Each problem begins with its 1-based line number, counted across both kinds of line end.
    EXPECT_EQ(conf.problems[0].rfind("line 7: ", 0), 0u) << conf.problems[0];
    EXPECT_EQ(conf.problems[1].rfind("line 8: ", 0), 0u) << conf.problems[1];
    EXPECT_EQ(conf.problems[2].rfind("line 9: ", 0), 0u) << conf.problems[2];
}

TEST(DeskConfTest, StopsAtTheRoomLimit)
{
    std::string text;
    // i runs to kMaxRooms inclusive, making kMaxRooms + 1 rooms, one more than the limit, so the
    // last becomes a problem.
    for (std::size_t i = 0; i <= kMaxRooms; ++i) text += "Room " + std::to_string(i) + " = host\n";
    const DeskConf conf = ParseDeskConf(text);
    EXPECT_EQ(conf.rooms.size(), kMaxRooms);
    EXPECT_EQ(conf.problems.size(), 1u);
}

// A missing `before` adds the room, a missing `after` removes it, and both present change it.
struct RewriteCase {
    const char* what;
    const char* text;
    std::optional<Room> before;
    std::optional<Room> after;
    const char* expected;
};

const Room kHall{"Hall", {"192.168.1.21", 9977}};
const Room kCellar{"Cellar", {"192.168.1.23", 9977}};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, OnlyTheChangedRoomsLineChanges)
{
    EXPECT_EQ(ChangedDeskConf(GetParam().text, GetParam().before, GetParam().after), GetParam().expected)
        << GetParam().what;
}

// The file mixes spacing ("Hall=" beside "Cellar = "), comments and a commented-out room, all of
// which must come back untouched.
constexpr const char* kDirectors = "# Tournament rooms, kept by the director\n"
                                   "\n"
                                   "Cellar = 192.168.1.23\n"
                                   "; the hall's display is the old one\n"
                                   "Hall=192.168.1.21\n"
                                   "\n"
                                   "# spare: Annex = 192.168.1.24\n";

// The changed line is rewritten as "NAME = HOST[:PORT]" with spaces, leaving out port 9977 and
// bracketing IPv6. A removed room loses its whole line with its line end. Additions go at the end
// in the file's own line ends. A last line without a newline stays so. A room is matched by name
// and address together, so comments and same-named lines with another address stay. An empty file
// gets two heading lines.
INSTANTIATE_TEST_SUITE_P(DeskConf, RewriteTest, ::testing::Values(
    RewriteCase{"a changed name", kDirectors, kHall, Room{"Main hall", kHall.address},
                "# Tournament rooms, kept by the director\n\nCellar = 192.168.1.23\n"
                "; the hall's display is the old one\nMain hall = 192.168.1.21\n\n# spare: Annex = 192.168.1.24\n"},
    RewriteCase{"a changed address", kDirectors, kCellar, Room{"Cellar", {"::1", 9978}},
                "# Tournament rooms, kept by the director\n\nCellar = [::1]:9978\n"
                "; the hall's display is the old one\nHall=192.168.1.21\n\n# spare: Annex = 192.168.1.24\n"},
    RewriteCase{"a removed room", kDirectors, kCellar, std::nullopt,
                "# Tournament rooms, kept by the director\n\n"
                "; the hall's display is the old one\nHall=192.168.1.21\n\n# spare: Annex = 192.168.1.24\n"},
    RewriteCase{"a room added at the end", kDirectors, std::nullopt, Room{"Annex", {"room4.local", 10000}},
                "# Tournament rooms, kept by the director\n\nCellar = 192.168.1.23\n"
                "; the hall's display is the old one\nHall=192.168.1.21\n\n# spare: Annex = 192.168.1.24\n"
                "Annex = room4.local:10000\n"},
    RewriteCase{"added to a file without a final newline", "Hall = 192.168.1.21", std::nullopt, kCellar,
                "Hall = 192.168.1.21\nCellar = 192.168.1.23\n"},
    RewriteCase{"changed as the last line of a file without a final newline", "# rooms\nHall = 192.168.1.21",
                kHall, Room{"Hall", {"192.168.1.22", 9977}}, "# rooms\nHall = 192.168.1.22"},
    RewriteCase{"removed from a file without a final newline", "Hall = 192.168.1.21\nCellar = 192.168.1.23",
                kCellar, std::nullopt, "Hall = 192.168.1.21\n"},
    RewriteCase{"Windows line ends kept, the new line's too", "# rooms\r\nHall = 192.168.1.21\r\n", kHall,
                Room{"Main", kHall.address}, "# rooms\r\nMain = 192.168.1.21\r\n"},
    RewriteCase{"added to a file of Windows line ends", "Hall = 192.168.1.21\r\n", std::nullopt, kCellar,
                "Hall = 192.168.1.21\r\nCellar = 192.168.1.23\r\n"},
    RewriteCase{"found by its name and address, not a line that only looks like it",
                "# Hall = 192.168.1.21\nHall = 192.168.1.99\nbroken line\nHall = 192.168.1.21\n", kHall, std::nullopt,
                "# Hall = 192.168.1.21\nHall = 192.168.1.99\nbroken line\n"},
    RewriteCase{"a room no longer in the file, changed, goes at the end", "# emptied by hand\n", kHall,
                Room{"Main", kHall.address}, "# emptied by hand\nMain = 192.168.1.21\n"},
    RewriteCase{"a room no longer in the file, removed, leaves it as it is", "# emptied by hand\n", kHall,
                std::nullopt, "# emptied by hand\n"},
    RewriteCase{"a new file says what it holds", "", std::nullopt, kHall,
                "# The rooms of the Pavlune desk, one NAME = HOST[:PORT] a line. Rooms added, changed or\n"
                "# removed in the desk's page change their own line; every other line is kept.\n"
                "Hall = 192.168.1.21\n"}));

TEST(DeskConfTest, ChangedInAMissingFolderAndReadBackTheSame)
{
    // The random seed makes the folder name differ between runs. The folder does not exist yet, so
    // the file is reported missing and ChangeDeskConf must create both folders.
    const auto dir = std::filesystem::temp_directory_path() / ("desk_conf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "pavlune" / "desk.conf").string();
    EXPECT_TRUE(ReadDeskConf(path).bMissing);
    const Room hall2{"二号厅", {"room2.local", 10001}};
    std::string error;
    ASSERT_TRUE(ChangeDeskConf(path, std::nullopt, kHall, error)) << error;
    ASSERT_TRUE(ChangeDeskConf(path, std::nullopt, hall2, error)) << error;
    // The first room is renamed in place and keeps its place before the second.
    ASSERT_TRUE(ChangeDeskConf(path, kHall, Room{"Main hall", kHall.address}, error)) << error;
    const DeskConf back = ReadDeskConf(path);
    EXPECT_TRUE(back.problems.empty());
    ASSERT_EQ(back.rooms.size(), 2u);
    EXPECT_EQ(back.rooms[0].name, "Main hall");
    EXPECT_EQ(back.rooms[1].name, "二号厅");
    EXPECT_EQ(back.rooms[1].address, hall2.address);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "pavlune"), {}), 1);
    std::filesystem::remove_all(dir);
}

TEST(DeskConfTest, AFolderInPlaceOfTheFileIsAProblemNotRooms)
{
    const auto dir = std::filesystem::temp_directory_path() / "desk_conf_folder";
    // desk.conf is made a folder.
    std::filesystem::create_directories(dir / "desk.conf");
    const DeskConf conf = ReadDeskConf((dir / "desk.conf").string());
    EXPECT_TRUE(conf.rooms.empty());
    // A folder is not "missing": it is one problem, it gives no rooms, a change fails with a
    // reason, and the folder stays as it was.
    EXPECT_FALSE(conf.bMissing);
    EXPECT_EQ(conf.problems.size(), 1u);
    std::string error;
    EXPECT_FALSE(ChangeDeskConf((dir / "desk.conf").string(), std::nullopt, kHall, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "desk.conf"));
    std::filesystem::remove_all(dir);
}

// A file too large to be the desk's is not read, and so not written over with what little
// the desk would make of it.
TEST(DeskConfTest, AFileThatCannotBeReadIsNotWrittenOver)
{
    const auto dir = std::filesystem::temp_directory_path() / "desk_conf_large";
    std::filesystem::create_directories(dir);
    const auto path = dir / "desk.conf";
    // 300 KiB of '#' is too large for the desk to read.
    std::ofstream(path) << std::string(300 * 1024, '#');
    std::string error;
    EXPECT_FALSE(ChangeDeskConf(path.string(), std::nullopt, kHall, error));
    // The refused change leaves the file at exactly its size.
    EXPECT_EQ(std::filesystem::file_size(path), 300u * 1024u);
    std::filesystem::remove_all(dir);
}

}  // namespace
