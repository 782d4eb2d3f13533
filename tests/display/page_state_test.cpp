// The page list saved and brought back after a restart: the same pages in the same order,
// a round that ends when it always would have, and every file the list could not have
// written refused.
#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "display/saved/page_state.h"
#include "display/saved/page_state_file.h"
#include "display/saved/page_state_list.h"
#include "display/saved/page_state_store.h"
#include "display/pages/round_time.h"
#include "display/pages/screen_pages.h"
#include "msg/comm_msg.h"
#include "msg/msg_fields.h"
#include "msg/msg_ids.h"
#include "os/clock.h"
#include "render_support.h"

namespace {

// Gathers every piece the encoder hands to its sink into one vector. The sink never refuses a
// piece, so a false result from EncodePageState fails the test here. Cases below that build lists
// the display never holds therefore also check that the encoder writes them.
std::vector<std::uint8_t> Encoded(const SavedPages& saved)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodePageState(saved, [&](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    }));
    return bytes;
}

// A 6 x 4 picture of one colour, encoded as PNG. Tests compare kept bytes with a second call for
// the same colour, so they rely on the encoding giving the same bytes each time.
std::vector<std::uint8_t> Png(QRgb colour)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(colour);
    return EncodePicture(picture, "PNG");
}

// Yields an empty vector when the file cannot be opened, so a missing file and an empty file read
// alike.
std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        bytes.assign(all.begin(), all.end());
    }
    return bytes;
}

// A failed open ends only this helper, not the calling test. The caller goes on with the file
// unwritten.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// One message as the scoring program sends it: its JSON and a picture, named by colour,
// "junk" for bytes that are no picture, empty for none.
struct Sent {
    const char* json;
    // Must not be null, because Send builds a std::string from it; use "" for no picture.
    const char* picture;
};

// Sets the clock to a fixed start before each test and gives back system time after it, so
// Clock::Advance moves time exactly. m_pages plays the running display and m_restored the display
// after a restart.
class PageStateTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Set(m_tStart); }
    void TearDown() override { Clock::UseSystemTime(); }

    // Builds the message from its JSON, attaches the named picture, and hands it to the list's
    // handler chosen by the message id. Any id other than the three handled is dropped without
    // effect.
    static void Send(ScreenPageList& pages, const Sent& sent)
    {
        CommMsg_base msg;
        msg.FromJsonText(sent.json);
        const std::string picture = sent.picture;
        if (picture == "junk") {
            // Five bytes that no picture decoder accepts.
            Attach(msg, {1, 2, 3, 4, 5});
        } else if (!picture.empty()) {
            Attach(msg, Png(QColor::fromString(QString::fromStdString(picture)).rgb()));
        }
        // The mutex is held across the handler, as with every other use of the list in these
        // tests.
        const std::lock_guard<std::mutex> lock(pages.Mutex());
        switch (GetIntByName(msg, kMsgIdKey)) {
        case MSGID_CLEAR: pages.ClearPages(); break;
        case MSGID_ROUND_PAGE: pages.OnRoundPageMessage(msg); break;
        case MSGID_NOTE_PAGE: pages.OnNotePageMessage(msg); break;
        default: break;
        }
    }
    // The pointer is returned after the lock is released. Callers only compare it by address or
    // call it for its effect on the rotation.
    const ScreenPage* Current(ScreenPageList& pages)
    {
        const std::lock_guard<std::mutex> lock(pages.Mutex());
        return pages.CurrentPage();
    }
    SavedPages Saved()
    {
        const std::lock_guard<std::mutex> lock(m_pages.Mutex());
        return SavedPagesOf(m_pages);
    }
    // Through the file's bytes into a second list, as a restart does.
    void Restore(const std::vector<std::uint8_t>& bytes)
    {
        // A decode failure stops the test and prints the decoder's reason. On success the pages
        // are rebuilt, and the saved shown index is handed to RestorePages under the restored
        // list's lock.
        std::string strError;
        const std::optional<SavedPages> saved = DecodePageState(bytes, strError);
        ASSERT_TRUE(saved) << strError;
        auto pages = PagesFromSaved(*saved, SIZE{});
        const std::lock_guard<std::mutex> lock(m_restored.Mutex());
        m_restored.RestorePages(std::move(pages), saved->nCurPage);
    }

    const DateTime m_tStart = DateTime::FromLocal(2026, 3, 14, 15, 0, 0);
    ScreenPageList m_pages;
    ScreenPageList m_restored;
};

// Compares every field the saved file carries, with SCOPED_TRACE naming the page in any failure.
// If only one side has a picture, the assert ends this helper before widths are compared. Kept
// bytes are compared only when both pages hold them; otherwise the sent-byte totals alone must
// agree.
void ExpectSamePage(const ScreenPage& a, const ScreenPage& b, int index)
{
    SCOPED_TRACE("page " + std::to_string(index));
    EXPECT_EQ(a.m_bRoundPage, b.m_bRoundPage);
    EXPECT_EQ(a.m_round.language, b.m_round.language);
    EXPECT_EQ(a.m_tEnd, b.m_tEnd);
    EXPECT_EQ(a.m_round.roundSeconds, b.m_round.roundSeconds);
    EXPECT_EQ(a.m_round.title, b.m_round.title);
    EXPECT_EQ(a.m_round.subtitle, b.m_round.subtitle);
    EXPECT_EQ(a.m_round.boards, b.m_round.boards);
    EXPECT_EQ(a.m_round.barCaption, b.m_round.barCaption);
    EXPECT_EQ(a.m_round.barAtTop, b.m_round.barAtTop);
    EXPECT_EQ(a.m_round.clockX, b.m_round.clockX);
    EXPECT_EQ(a.m_round.clockY, b.m_round.clockY);
    EXPECT_EQ(a.m_round.clockHeight, b.m_round.clockHeight);
    EXPECT_EQ(a.m_round.clockBox, b.m_round.clockBox);
    EXPECT_EQ(a.m_round.clrTitle, b.m_round.clrTitle);
    EXPECT_EQ(a.m_round.clrClock, b.m_round.clrClock);
    EXPECT_EQ(a.m_round.clrOvertime, b.m_round.clrOvertime);
    EXPECT_EQ(a.m_round.paused, b.m_round.paused);
    EXPECT_EQ(a.m_nStandingSeconds, b.m_nStandingSeconds);
    EXPECT_EQ(a.m_txtTitle, b.m_txtTitle);
    EXPECT_EQ(a.m_txtCaption, b.m_txtCaption);
    EXPECT_EQ(a.m_boards, b.m_boards);
    ASSERT_EQ(a.m_picture.IsNull(), b.m_picture.IsNull());
    EXPECT_EQ(a.m_picture.GetWidth(), b.m_picture.GetWidth());
    EXPECT_EQ(a.SentPictureBytes(), b.SentPictureBytes());
    if (a.m_pictureBytes && b.m_pictureBytes) {
        EXPECT_EQ(*a.m_pictureBytes, *b.m_pictureBytes);
    }
}

struct RoundTripCase {
    const char* name;
    std::vector<Sent> messages;
    int nTurns;  // ten-second turns of the rotation before the list is saved
};

class PageStateRoundTrip : public PageStateTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Sends the case's messages and lets the rotation run nTurns ten-second turns. It then records the
// shown index, saves, decodes and restores into the second list. Page count, every page, and both
// byte totals must match.
TEST_P(PageStateRoundTrip, TheRestartShowsTheSameList)
{
    for (const Sent& sent : GetParam().messages) Send(m_pages, sent);
    for (int i = 0; i < GetParam().nTurns; ++i) {
        Current(m_pages);
        Clock::Advance(10);
    }
    // Read before saving, because the restore must bring back this same index.
    const int shown = m_pages.CurrentIndex();
    Restore(Encoded(Saved()));

    ASSERT_EQ(m_restored.PageCount(), m_pages.PageCount());
    for (int i = 0; i < m_pages.PageCount(); ++i) ExpectSamePage(m_pages.Page(i), m_restored.Page(i), i);
    EXPECT_EQ(m_restored.PictureBytes(), m_pages.PictureBytes());
    EXPECT_EQ(m_restored.SentPictureBytes(), m_pages.SentPictureBytes());
    // An empty list shows no page either before or after the restart.
    if (m_pages.PageCount() == 0) {
        EXPECT_EQ(Current(m_restored), nullptr);
        return;
    }
    // The page that was on the screen comes back for a whole turn, then the next one.
    EXPECT_EQ(Current(m_restored), &m_restored.Page(shown));
    Clock::Advance(9);
    EXPECT_EQ(Current(m_restored), &m_restored.Page(shown));
    Clock::Advance(1);
    // The index wraps with the modulo. With five pages and the third shown, index 2 moves to 3;
    // from the last page it goes back to 0, and a single page stays on 0.
    EXPECT_EQ(Current(m_restored), &m_restored.Page((shown + 1) % m_restored.PageCount()));
}

// Each case is named by its first field, which becomes the test name. The cases cover a round page
// with many keys and a picture, a standing clock, a negative time with no picture, five notes
// including a junk and an empty picture, notes after a round page, and a list emptied by a clear.
INSTANTIATE_TEST_SUITE_P(
    Lists, PageStateRoundTrip,
    ::testing::Values(
        RoundTripCase{"RoundPageWithEveryField",
                      {{R"({"pub_MsgID":303,"1":"Round 3 \u4e2d","2":"Open pairs","11":3000,"13":3600,"14":"1~8",
                           "16":"Caption","18":true,"21":150,"22":-20,"72":2,"26":true,"31":"10,20,30",
                           "32":"255,128,0","33":"1,2,3","99":1})",
                        "#336699"}},
                      0},
        RoundTripCase{"RoundPageWhoseClockStands", {{R"({"pub_MsgID":303,"1":"R","11":754,"13":900,"90":1})", ""}}, 0},
        RoundTripCase{"RoundPageWithoutPicture", {{R"({"pub_MsgID":303,"1":"R","11":-40})", ""}}, 0},
        RoundTripCase{"NotesInOrderWithTheThirdShown",
                      {{R"({"pub_MsgID":305})", "red"},
                       {R"({"pub_MsgID":305})", "junk"},
                       {R"({"pub_MsgID":305})", "#00ff00"},
                       {R"({"pub_MsgID":305})", ""},
                       {R"({"pub_MsgID":305})", "blue"}},
                      2},
        RoundTripCase{"NotesAfterARoundPage",
                      {{R"({"pub_MsgID":303,"1":"R"})", "red"}, {R"({"pub_MsgID":305})", "blue"}},
                      1},
        RoundTripCase{"EmptyAfterAClear", {{R"({"pub_MsgID":303,"1":"R"})", "red"}, {R"({"pub_MsgID":301})", ""}},
                      0}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// The junk note still becomes page 0, but with no kept bytes. The sent-byte total equals exactly
// the one red PNG, so undecodable bytes add nothing to it.
TEST_F(PageStateTest, UndecodablePicturesAreNotKept)
{
    Send(m_pages, {R"({"pub_MsgID":305})", "junk"});
    Send(m_pages, {R"({"pub_MsgID":305})", "red"});
    EXPECT_EQ(m_pages.Page(0).m_pictureBytes, nullptr);
    ASSERT_NE(m_pages.Page(1).m_pictureBytes, nullptr);
    EXPECT_EQ(*m_pages.Page(1).m_pictureBytes, Png(QColor(Qt::red).rgb()));
    EXPECT_EQ(m_pages.SentPictureBytes(), static_cast<qint64>(Png(QColor(Qt::red).rgb()).size()));
}

TEST_F(PageStateTest, BytesAsSentCountAgainstThePictureBudget)
{
    // A tiny picture with 40 MiB after its end: decoded it costs nothing, kept as sent a
    // lot. Eight of them would keep 320 MiB.
    std::vector<std::uint8_t> padded = Png(qRgb(1, 2, 3));
    // Adds 41,943,040 zero bytes after the PNG's end. The assert below shows a decoder still
    // accepts the picture.
    padded.resize(padded.size() + 40 * 1024 * 1024);
    CommMsg_base msg;
    msg.ResetMsg(MSGID_NOTE_PAGE);
    Attach(msg, padded);
    // The same message eight times, each under its own lock as a separate arrival would be.
    for (int i = 0; i < 8; ++i) {
        const std::lock_guard<std::mutex> lock(m_pages.Mutex());
        m_pages.OnNotePageMessage(msg);
    }
    ASSERT_NE(m_pages.Page(0).m_pictureBytes, nullptr) << "the padded picture did not decode";
    // Decoded and sent bytes together stay within the budget. Eight sends leave six pages, so the
    // list gives up pages to keep that sum under the limit.
    EXPECT_LE(m_pages.PictureBytes() + m_pages.SentPictureBytes(), ScreenPageList::kPictureBudgetBytes);
    EXPECT_EQ(m_pages.PageCount(), 6);
}

struct EndCase {
    const char* name;
    int nRemaining;      // key 11 of the round page
    std::int64_t nMove;  // how far the clock moves between saving and the restart
    int nExpected;       // seconds left on the clock after the restart
};

class RoundEndAfterRestart : public PageStateTest, public ::testing::WithParamInterface<EndCase> {};

// The seconds left after the restart equal the saved remaining time minus how far the clock moved.
// The restored end therefore lies where the saved one did, not a full round from the restart.
TEST_P(RoundEndAfterRestart, TheClockGoesOnFromWhereItWas)
{
    Send(m_pages, {("{\"pub_MsgID\":303,\"11\":" + std::to_string(GetParam().nRemaining) + "}").c_str(), ""});
    const std::vector<std::uint8_t> bytes = Encoded(Saved());
    Clock::Advance(GetParam().nMove);
    Restore(bytes);
    ASSERT_EQ(m_restored.PageCount(), 1);
    EXPECT_EQ(SecondsUntil(m_restored.Page(0).m_tEnd), GetParam().nExpected);
}

// Each expected value is nRemaining minus nMove. For example, 600 - 661 = -61 in overtime, and 600
// - (-30) = 630 when the clock goes back. Also 600 - 86400 = -85800 a day later, and -90 - 10 =
// -100 for a list saved in overtime.
INSTANTIATE_TEST_SUITE_P(
    Moves, RoundEndAfterRestart,
    ::testing::Values(EndCase{"AtOnce", 600, 0, 600}, EndCase{"TwoMinutesLater", 600, 125, 475},
                      EndCase{"AtTheEnd", 600, 600, 0}, EndCase{"InOvertime", 600, 661, -61},
                      EndCase{"ClockSetBack", 600, -30, 630}, EndCase{"NextDay", 600, 86400, -85800},
                      EndCase{"SavedInOvertime", -90, 10, -100}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Bytes of a file the list never wrote, made from a good one or from pages it never holds.
struct RefusedCase {
    const char* name;
    // Takes a good file's bytes by value and returns the bytes to decode. Cases that ignore it
    // build their bytes from scratch.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> make;
    const char* reason;  // part of the reason given
};

// Writes a checksum that fits the changed bytes, so the fault under test is what is seen.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> bytes)
{
    // Drops the old four-byte checksum and appends the CRC-32 of the rest, lowest byte first. A
    // changed field is then reported for itself and not as a checksum mismatch.
    bytes.resize(bytes.size() - 4);
    const std::uint32_t crc = Crc32(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return bytes;
}

// A note whose picture is n bytes of 7. That is no picture at all, so only its size matters to the
// case that uses it.
SavedPage SavedNote(std::size_t nPictureBytes)
{
    SavedPage page;
    page.picture = std::make_shared<const std::vector<std::uint8_t>>(nPictureBytes, std::uint8_t{7});
    return page;
}

// Offsets in the file of two notes that the cases below change.
constexpr std::size_t kVersionAt = 8;
// The good file here holds two notes. A shown index of 2 is therefore one past the end, and a
// count of 3 asks for a page whose bytes are absent.
constexpr std::size_t kShownAt = 12;
constexpr std::size_t kCountAt = 16;
constexpr std::size_t kFirstKindAt = 20;

class RefusedFile : public PageStateTest, public ::testing::WithParamInterface<RefusedCase> {};

// Two notes make the good file, each case changes it, and the decoder must refuse it. Its error
// text must contain the case's reason.
TEST_P(RefusedFile, IsIgnoredWithItsReason)
{
    Send(m_pages, {R"({"pub_MsgID":305})", "red"});
    Send(m_pages, {R"({"pub_MsgID":305})", "blue"});
    const std::vector<std::uint8_t> bytes = GetParam().make(Encoded(Saved()));
    std::string strError;
    EXPECT_FALSE(DecodePageState(bytes, strError));
    EXPECT_NE(strError.find(GetParam().reason), std::string::npos) << strError;
}

// A header cut short is named so. A file cut later, or one byte longer or shorter, first fails its
// checksum. Versions 0 and 3 are refused, while the test below still reads version 1. The last
// three cases build lists the display never holds.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFile,
    ::testing::Values(
        RefusedCase{"Empty", [](auto) { return std::vector<std::uint8_t>(); }, "not a saved page list"},
        RefusedCase{"APicture", [](auto) { return Png(qRgb(1, 2, 3)); }, "not a saved page list"},
        RefusedCase{"Text", [](auto) { return std::vector<std::uint8_t>{'[', 'p', 'a', 'g', 'e', 's', ']', '\n'}; },
                    "not a saved page list"},
        RefusedCase{"OnlyTheMagic", [](auto b) { b.resize(8); return b; }, "cut short"},
        RefusedCase{"CutInTheHeader", [](auto b) { b.resize(14); return b; }, "cut short"},
        RefusedCase{"CutInAPicture", [](auto b) { b.resize(b.size() / 2); return b; }, "checksum"},
        RefusedCase{"LastByteMissing", [](auto b) { b.pop_back(); return b; }, "checksum"},
        RefusedCase{"AByteAdded", [](auto b) { b.push_back(0); return b; }, "checksum"},
        RefusedCase{"OneBitChangedInAPicture", [](auto b) { b[b.size() - 20] ^= 0x10; return b; }, "checksum"},
        RefusedCase{"OneBitChangedInTheChecksum", [](auto b) { b.back() ^= 0x01; return b; }, "checksum"},
        RefusedCase{"ANewerVersion", [](auto b) { b[kVersionAt] = 3; return Resealed(b); }, "version 3"},
        RefusedCase{"VersionZero", [](auto b) { b[kVersionAt] = 0; return Resealed(b); }, "version 0"},
        RefusedCase{"ShownPageOffTheList", [](auto b) { b[kShownAt] = 2; return Resealed(b); }, "page shown"},
        RefusedCase{"MorePagesThanTheList", [](auto b) { b[kCountAt] = 65; return Resealed(b); }, "more pages"},
        RefusedCase{"CountPastTheBytes", [](auto b) { b[kCountAt] = 3; return Resealed(b); }, "do not fit"},
        RefusedCase{"UnknownKind", [](auto b) { b[kFirstKindAt] = 3; return Resealed(b); }, "unknown kind"},
        RefusedCase{"TrailingByteUnderTheChecksum",
                    [](auto b) { b.insert(b.end() - 4, 0); return Resealed(b); }, "do not fit"},
        RefusedCase{"RoundPageBesideANote",
                    [](auto) {
                        SavedPages saved;
                        // Two default pages, of which only the first is made a round page; the
                        // second stays a note.
                        saved.pages.resize(2);
                        saved.pages[0].bRoundPage = true;
                        return Encoded(saved);
                    },
                    "round page beside"},
        RefusedCase{"TextLongerThanAPageKeeps",
                    [](auto) {
                        SavedPages saved;
                        saved.pages.resize(1);
                        saved.pages[0].bRoundPage = true;
                        // One byte more text than a page may keep.
                        saved.pages[0].round.boards.assign(kMaxPageTextBytes + 1, '1');
                        return Encoded(saved);
                    },
                    "do not fit"},
        RefusedCase{"PicturesOverTheBudget",
                    [](auto) {
                        SavedPages saved;
                        // Two pictures of half the budget plus one byte together exceed the budget
                        // by one byte when it is odd and by two when it is even.
                        const SavedPage note = SavedNote(ScreenPageList::kPictureBudgetBytes / 2 + 1);
                        saved.pages = {note, note};
                        return Encoded(saved);
                    },
                    "more picture bytes"},
        RefusedCase{"LargerThanAnyList",
                    [](auto) { return std::vector<std::uint8_t>(kMaxPageStateBytes + 1, std::uint8_t{0}); },
                    "larger than"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A standing clock still shows 754 seconds after an hour's move before the restart and 125 seconds
// after it. The restore keeps the paused flag and the shown time, not an end time.
TEST_F(PageStateTest, AStandingClockStandsAfterTheRestartAtTheTimeItShowed)
{
    Send(m_pages, {R"({"pub_MsgID":303,"11":754,"13":900,"90":1})", ""});
    const std::vector<std::uint8_t> bytes = Encoded(Saved());
    Clock::Advance(3600);
    Restore(bytes);
    ASSERT_EQ(m_restored.PageCount(), 1);
    EXPECT_TRUE(m_restored.Page(0).m_round.paused);
    EXPECT_EQ(m_restored.Page(0).RemainingAt(Clock::Now()), 754);
    Clock::Advance(125);
    EXPECT_EQ(m_restored.Page(0).RemainingAt(Clock::Now()), 754);
}

// A file written before a clock could stand: version 1, without the two fields that say so.
TEST_F(PageStateTest, AFileOfTheFirstVersionIsStillRead)
{
    Send(m_pages, {R"({"pub_MsgID":303,"1":"Round 2","11":600,"13":900,"14":"1~8"})", ""});
    std::vector<std::uint8_t> bytes = Encoded(Saved());
    // After the magic, version, shown index and count: the kind, then 42 bytes of fields
    // before the two that version 2 added.
    constexpr std::size_t kStandingAt = 20 + 1 + 42;
    // A round page whose clock runs writes zero here; any other value would mean the offset missed
    // the standing fields.
    ASSERT_EQ(bytes[kStandingAt], 0);
    // Removes the five bytes of the two fields version 2 added. The version byte is then rewritten
    // to 1 and the checksum resealed.
    bytes.erase(bytes.begin() + kStandingAt, bytes.begin() + kStandingAt + 5);
    bytes[8] = 1;
    Restore(Resealed(bytes));
    ASSERT_EQ(m_restored.PageCount(), 1);
    ExpectSamePage(m_pages.Page(0), m_restored.Page(0), 0);
    // A page from the older file runs, with its full 600 seconds at the fixed start.
    EXPECT_EQ(m_restored.Page(0).RemainingAt(Clock::Now()), 600);
}

TEST(PageStateChecksum, IsTheCrc32OfZlibAndPng)
{
    const std::string check = "123456789";
    // The standard CRC-32 check value for these nine digits, as used by zlib and PNG.
    EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
}

// A file that is there but never read: it could not have come from the list, or reading
// it could hold the thread for ever.
struct UnreadCase {
    const char* name;
    // Puts something at the path that ReadPageStateFile must refuse.
    std::function<void(const std::string& path)> make;
    const char* reason;
};

class UnreadFile : public ::testing::TestWithParam<UnreadCase> {};

// Refused files are faults, not absent files: bMissing stays false, and the reason names what was
// found.
TEST_P(UnreadFile, IsRefusedWithoutReadingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/" + kPageStateFileName;
    GetParam().make(path);
    const ReadState read = ReadPageStateFile(path);
    EXPECT_FALSE(read.saved);
    EXPECT_FALSE(read.bMissing);
    EXPECT_NE(read.strError.find(GetParam().reason), std::string::npos) << read.strError;
}

// A sparse file one byte over the limit is refused by its size alone. A FIFO would block a reader
// until a writer opened it, and a directory has no contents to read; both are refused as not
// regular files.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadFile,
    ::testing::Values(
        UnreadCase{"OneByteLargerThanAnyList",
                   [](const std::string& path) {
                       // Sparse: as large as it says, without the disk space.
                       const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
                       ASSERT_GE(fd, 0);
                       // The size is set without writing, so the limit can be tested without
                       // filling the disk.
                       ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxPageStateBytes + 1)), 0);
                       ::close(fd);
                   },
                   "larger than"},
        UnreadCase{"APipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                   "not a regular file"},
        UnreadCase{"ADirectory", [](const std::string& path) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path))); },
                   "not a regular file"}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

// The store as the window keeps it: its own directory, its reports collected.
class PageStateStoreTest : public PageStateTest {
protected:
    // The directory defaults to the fixture's, the size callback gives an empty SIZE, and each
    // report is added to m_reports. The tests read m_reports only after the store has been
    // destroyed.
    std::unique_ptr<PageStateStore> Store(ScreenPageList& pages, bool bRestore, const std::string& dir = {})
    {
        return std::make_unique<PageStateStore>(dir.empty() ? m_strDir : dir, pages, bRestore,
                                                [] { return SIZE{}; },
                                                [this](const std::string& line) { m_reports.push_back(line); });
    }
    std::string FilePath() const { return m_strDir + "/" + kPageStateFileName; }

    QTemporaryDir m_dir;
    // Two levels below the temporary directory. The first test finds its file there without
    // creating either level itself.
    const std::string m_strDir = m_dir.path().toStdString() + "/state/pavlune";
    std::vector<std::string> m_reports;
};

// Saves after each of four changes. The three notes leave a list of three pages, and the file must
// hold those pictures in order. Only the final file may remain in the directory, and no save may
// be reported.
TEST_F(PageStateStoreTest, EveryChangeIsSavedAndTheLatestIsWhatStays)
{
    auto store = Store(m_pages, false);
    Send(m_pages, {R"({"pub_MsgID":303,"1":"R"})", "red"});
    store->Save();
    for (const char* colour : {"red", "lime", "blue"}) {
        Send(m_pages, {R"({"pub_MsgID":305})", colour});
        store->Save();
    }
    // The file is read only after the store is destroyed; the test relies on that having finished
    // its saves.
    store.reset();

    const ReadState read = ReadPageStateFile(FilePath());
    ASSERT_TRUE(read.saved) << read.strError;
    ASSERT_EQ(read.saved->pages.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(*read.saved->pages[i].picture, *m_pages.Page(int(i)).m_pictureBytes);
    EXPECT_EQ(QDir(QString::fromStdString(m_strDir)).entryList(QDir::Files), QStringList{kPageStateFileName})
        << "a temporary file was left";
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PageStateStoreTest, TheSavedListComesBackAtStart)
{
    Send(m_pages, {R"({"pub_MsgID":303,"1":"Round 5","11":900})", "red"});
    // The temporary store is destroyed at the end of this statement, after its Save.
    Store(m_pages, false)->Save();
    Clock::Advance(60);

    // The store's thread has restored the list once it has ended.
    Store(m_restored, true).reset();
    ASSERT_EQ(m_restored.PageCount(), 1);
    EXPECT_EQ(m_restored.Page(0).m_round.title, "Round 5");
    // The saved round had 900 seconds; 60 have passed, so 840 remain.
    EXPECT_EQ(SecondsUntil(m_restored.Page(0).m_tEnd), 840);
    EXPECT_FALSE(m_restored.Page(0).m_picture.IsNull());
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PageStateStoreTest, AMessageDuringTheRestoreIsNewerThanTheSavedList)
{
    Send(m_pages, {R"({"pub_MsgID":303,"1":"Saved"})", ""});
    Store(m_pages, false)->Save();
    {
        // The restore cannot put its pages in while the lock is held; a message that
        // comes meanwhile is put in first.
        std::unique_lock lock(m_restored.Mutex());
        auto store = Store(m_restored, true);
        CommMsg_base msg;
        msg.FromJsonText(R"({"pub_MsgID":303,"1":"Newer"})");
        m_restored.OnRoundPageMessage(msg);
        lock.unlock();
        // Destroying the store waits for its restore to finish. The saved list must then lose to
        // the newer message, leaving one page titled Newer.
        store.reset();
    }
    ASSERT_EQ(m_restored.PageCount(), 1);
    EXPECT_EQ(m_restored.Page(0).m_round.title, "Newer");
}

TEST_F(PageStateStoreTest, ADamagedFileIsReportedOnceAndLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_strDir)));
    // A valid start and version followed by too few bytes, so the restore must fail on it.
    const std::vector<std::uint8_t> junk{'P', 'A', 'V', 'L', 'S', 'T', 'A', 'T', 1, 0, 0, 0, 9, 9};
    WriteBytes(FilePath(), junk);
    // Destroying the store ends its restore. A damaged file leaves the list empty, gives one
    // report naming the path, and is neither removed nor rewritten.
    Store(m_restored, true).reset();
    EXPECT_EQ(m_restored.PageCount(), 0);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find(FilePath()), std::string::npos) << m_reports[0];
    EXPECT_EQ(FileBytes(FilePath()), junk);
}

TEST_F(PageStateStoreTest, WithoutRestoreTheSavedFileStaysUntilAChange)
{
    Send(m_pages, {R"({"pub_MsgID":305})", "red"});
    Store(m_pages, false)->Save();
    const std::vector<std::uint8_t> saved = FileBytes(FilePath());
    ASSERT_FALSE(saved.empty());

    // With restore off, the list stays empty. The file is untouched because nothing has changed to
    // save.
    Store(m_restored, false).reset();
    EXPECT_EQ(m_restored.PageCount(), 0);
    EXPECT_EQ(FileBytes(FilePath()), saved);
}

TEST_F(PageStateStoreTest, NothingSavedYetIsNoFault)
{
    // A missing file restores nothing and reports nothing.
    Store(m_restored, true).reset();
    EXPECT_EQ(m_restored.PageCount(), 0);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(PageStateStoreTest, SavesThatFailAreReportedOnce)
{
    // A file where the directory should be.
    const std::string blocked = m_dir.path().toStdString() + "/blocked";
    WriteBytes(blocked, {1});
    std::mutex mtx;
    std::condition_variable cv;
    std::vector<std::string> reports;
    // Reports may arrive from the store's own thread, so this test guards its list with a mutex.
    // The condition variable lets it wait for the first report.
    auto store = std::make_unique<PageStateStore>(blocked + "/pavlune", m_pages, false, [] { return SIZE{}; },
                                                  [&](const std::string& line) {
                                                      std::lock_guard lock(mtx);
                                                      reports.push_back(line);
                                                      cv.notify_one();
                                                  });
    Send(m_pages, {R"({"pub_MsgID":305})", "red"});
    store->Save();
    {
        std::unique_lock lock(mtx);
        // Waits up to thirty seconds for the first failure to be reported before causing the
        // second.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return !reports.empty(); }));
    }
    // A second failure, after the first was reported: a full disk must not fill the
    // journal with a line for every message.
    Send(m_pages, {R"({"pub_MsgID":305})", "blue"});
    store->Save();
    store.reset();
    // Both saves failed, yet only one line was reported, and it contains "cannot".
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot"), std::string::npos) << reports[0];
}

}  // namespace
