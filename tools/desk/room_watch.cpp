/*
 * Keeps one room's picture of its display current from the answers handed in with their times. Due
 * and NextDue pick the next request, OnAsked marks it in flight, and each On handler clears
 * bAsking and sets the state. ShownKey reduces a status to what changes the screen, so OnStatus
 * asks for a new picture only when that key changes or the room comes back to Answering. Entering
 * RemoteViewOff or Older drops the picture, and a room going dark keeps its first `since`. PngSize
 * reads a picture's size from its header without decoding it.
 */
#include "room_watch.h"

#include <algorithm>

#include <json/writer.h>

#include "status_read.h"

std::string ShownKey(const Json::Value& status)
{
    Json::Value key;
    // Json::Value keeps object members sorted, so equal contents write to equal strings, and the
    // key can be compared as text.
    for (const char* member : {"shown", "note", "screen"}) {
        key[member] = Member(status, member);
    }
    // The scoring program's messages only: the desk's own questions (the 900s) are counted
    // there too, and would call for a new picture at every status.
    const Json::Value& messages = Member(status, "messages");
    if (messages.isObject()) {
        for (const std::string& id : messages.getMemberNames()) {
            // The comparison is on text: "901" is a question and dropped, while "1200" has four
            // characters and is kept.
            const bool bQuestion = id.size() == 3 && id >= "900";
            if (!bQuestion) key["messages"][id] = messages[id];
        }
    }
    for (const char* member : {"title", "subtitle", "boards", "language", "overtime", "warning"}) {
        key["round"][member] = At(status, "round", member);
    }
    // Before the round the clock reads "=mm:ss=".
    key["round"]["before"] = TextOf(At(status, "round", "clock")).starts_with("=");
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, key);
}

std::optional<std::pair<int, int>> PngSize(const std::vector<std::uint8_t>& png)
{
    // Under the PNG standard, the 8-byte signature is followed by the IHDR chunk: length 13, then
    // its type. Width and height are then the big-endian words at bytes 16 and 20, so 24 bytes are
    // the least to read.
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
        return std::nullopt;
    }
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
               static_cast<std::uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    // Zero and anything above 65535 are refused, which keeps the cast to int exact.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

bool NeedsDirector(RoomState state) { return state != RoomState::Answering && state != RoomState::Waiting; }

const Json::Value& RoomWatch::Status() const
{
    static const Json::Value none;
    // A static null value, so the reference stays valid before the first status and after a reset.
    return status ? *status : none;
}

std::optional<RoomJob> RoomWatch::Due(SteadyTime now) const
{
    // One request per room at a time: nothing is due while one is in flight.
    if (bAsking) return std::nullopt;
    // Pictures are asked for only from a room in Answering. A wanted picture, or one 10 s old,
    // goes before a status.
    if (state == RoomState::Answering && (bPictureWanted || now >= pictureAt + kPicturePeriod)) {
        return RoomJob::Picture;
    }
    if (now >= nextStatusAt) return RoomJob::Status;
    return std::nullopt;
}

SteadyTime RoomWatch::NextDue() const
{
    if (state == RoomState::Answering) {
        // SteadyTime{} is the clock's epoch, earlier than any now, so a wanted picture makes the
        // room due at once.
        return bPictureWanted ? SteadyTime{} : std::min(nextStatusAt, pictureAt + kPicturePeriod);
    }
    return nextStatusAt;
}

void RoomWatch::OnAsked(RoomJob job, SteadyTime now)
{
    bAsking = true;
    // Only a status request moves the schedule. A picture request leaves nextStatusAt where it
    // was.
    if (job == RoomJob::Status) nextStatusAt = now + kStatusPeriod;
}

void RoomWatch::OnStatus(const Json::Value& reply, SteadyTime now)
{
    bAsking = false;
    const Json::Value& view = Member(reply, "remoteView");
    // Only an explicit false means the view is off; a reply without the member is taken as a
    // status. The picture is dropped on entering the state and kept while the room stays in it.
    if (view.isBool() && !view.asBool()) {
        if (state != RoomState::RemoteViewOff) picture.reset();
        state = RoomState::RemoteViewOff;
        status.reset();
        reason.clear();
        return;
    }
    std::string key = ShownKey(reply);
    // The first status after any other state wants a picture, even with an unchanged key.
    if (state != RoomState::Answering || key != shownKey) bPictureWanted = true;
    shownKey = std::move(key);
    status = std::make_shared<const Json::Value>(reply);
    statusAt = now;
    state = RoomState::Answering;
    reason.clear();
}

void RoomWatch::OnPicture(std::shared_ptr<const RoomPicture> fresh, SteadyTime now, std::time_t wallNow)
{
    bAsking = false;
    picture = std::move(fresh);
    // The version changes with every picture, so a viewer can tell a new picture from a copy of
    // the old one.
    ++nPictureVersion;
    pictureAt = now;
    pictureTaken = wallNow;
    bPictureWanted = false;
}

void RoomWatch::OnOlder(SteadyTime)
{
    bAsking = false;
    if (state != RoomState::Older) picture.reset();
    state = RoomState::Older;
    status.reset();
    reason.clear();
}

namespace {

// Dark: not to be seen from here at all. A room that goes from one dark state to the
// other has been dark since it first went.
bool Dark(RoomState state) { return state == RoomState::NotAnswering || state == RoomState::Refused; }

}  // namespace

void RoomWatch::OnRefused(SteadyTime now, std::time_t wallNow)
{
    bAsking = false;
    // Passing from Refused to NotAnswering keeps the first time it went dark.
    if (!Dark(state)) since = wallNow;
    state = RoomState::Refused;
    reason.clear();
    bPictureWanted = true;
    // min keeps an earlier due time, and otherwise brings the next status within one period.
    nextStatusAt = std::min(nextStatusAt, now + kStatusPeriod);
}

void RoomWatch::OnFailure(const ExchangeFailure& failure, SteadyTime now, std::time_t wallNow)
{
    bAsking = false;
    if (!Dark(state)) since = wallNow;
    state = RoomState::NotAnswering;
    fault = failure.fault;
    reason = failure.text;
    bPictureWanted = true;
    // A failed picture is not retried before the next status says the display is back.
    nextStatusAt = std::min(nextStatusAt, now + kStatusPeriod);
}
