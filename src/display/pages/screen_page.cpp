/*
 * Fills a ScreenPage from a received round or a picture, and answers time questions about it.
 * SetRoundFields passes the fields through SetRound, which prepares the drawn texts and the parsed
 * board list, and then fixes the end against the present clock. Setting round colours and loading
 * a picture both end in DecideKey, so the key-colour flag reflects whichever came last.
 */
#include "screen_page.h"

#include "display/pages/board_list.h"
#include "display/pages/colour_key.h"
#include "display/pages/page_text.h"
#include "display/pages/round_time.h"
#include "text/wide_text.h"
#include "os/clock.h"

void ScreenPage::SetRoundFields(const ReceivedRound& received, SIZE fitTo)
{
    SetRound(received);
    m_tEnd = Clock::Now().AddSeconds(received.remainingSeconds);
    // A running clock keeps 0 here; a paused one keeps the seconds it stands at, which EndAsOf and
    // RemainingAt read back.
    m_nStandingSeconds = received.paused ? received.remainingSeconds : 0;
    // With no bytes, the picture is left as it was.
    if (received.pictureLength > 0) LoadPicture(received.pictureData, received.pictureLength, fitTo);
}

void ScreenPage::SetRound(const RoundFields& round)
{
    m_round = round;
    m_round.title = CutAtCharacter(round.title);
    m_round.subtitle = CutAtCharacter(round.subtitle);
    m_round.barCaption = CutAtCharacter(round.barCaption);
    m_round.boards = CutAtCharacter(round.boards);
    // Must be set before DecideKey, which looks at the round colours only on a round page.
    m_bRoundPage = true;
    DecideKey();

    m_txtTitle = Utf8ToWide(" " + m_round.title + " ");
    m_txtSubtitle = Utf8ToWide(" " + m_round.subtitle + " ");
    // The caption is drawn with the elapsed time after it, as one text: a caption that
    // cannot be converted leaves the whole line empty.
    std::u16string caption = Utf8ToWide(m_round.barCaption);
    // An empty result for a non-empty caption marks a failed conversion; an empty caption stays an
    // empty text, which is not the same as none.
    m_txtCaption = caption.empty() && !m_round.barCaption.empty() ? std::nullopt
                                                                   : std::optional<std::u16string>(std::move(caption));
    m_txtBoards = Utf8ToWide(m_round.boards);
    m_boards = ParseBoardList(m_round.boards, false);
}

void ScreenPage::DecideKey()
{
    const bool bColours = m_bRoundPage && (m_round.clrTitle == kTransparentKey || m_round.clrClock == kTransparentKey ||
                                           m_round.clrOvertime == kTransparentKey);
    m_bMayDrawKey = bColours || m_picture.Pixels().HoldsColour(kTransparentKey);
}

void ScreenPage::LoadPicture(const std::uint8_t* data, int length, SIZE fitTo)
{
    // Cleared first, so a picture that fails to load leaves no bytes to be saved.
    m_pictureBytes.reset();
    if (m_picture.Load(data, length, fitTo)) {
        m_pictureBytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + length);
    }
    DecideKey();
}

void ScreenPage::LoadPicture(std::shared_ptr<const std::vector<std::uint8_t>> bytes, SIZE fitTo)
{
    m_pictureBytes.reset();
    if (bytes && m_picture.Load(bytes->data(), static_cast<int>(bytes->size()), fitTo)) {
        m_pictureBytes = std::move(bytes);
    }
    DecideKey();
}

DateTime ScreenPage::EndAsOf(DateTime now) const
{
    // While paused, the end moves along with now, so the time left stays at the standing seconds.
    return m_round.paused ? now.AddSeconds(m_nStandingSeconds) : m_tEnd;
}

int ScreenPage::RemainingAt(DateTime now) const
{
    return m_round.paused ? m_nStandingSeconds : SecondsUntil(m_tEnd, now);
}

std::int64_t ScreenPage::SentPictureBytes() const
{
    return m_pictureBytes ? static_cast<std::int64_t>(m_pictureBytes->size()) : 0;
}

