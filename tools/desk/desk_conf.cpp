/*
 * Reads, checks and rewrites desk.conf one line at a time. LinesOf cuts the text into lines with
 * their endings kept apart, RoomOfLine decides whether a line is a comment, a room or a bad line,
 * and ParseDeskConf gathers rooms and numbered problems from that. ChangedDeskConf uses the same
 * cut to replace, drop or append one room's line while copying every other line and ending
 * unchanged. ChangeDeskConf reads the file, applies that change and writes the result durably.
 */
#include "desk_conf.h"

#include <filesystem>
#include <span>

#include "desk_texts.h"
#include "os/durable_file.h"
#include "os/file_path.h"
#include "os/user_dirs.h"

namespace {

// A file this large is not one the desk wrote: it is read no further.
constexpr std::size_t kMaxConfBytes = 256 * 1024;

// One line of the file as it stands, its ending ("\n", "\r\n", or none at the very end)
// kept apart so that the line can be changed without changing the file's ends.
struct ConfLine {
    std::string_view text;
    std::string_view ending;
};

// Example: "a\r\nb" gives {"a", "\r\n"} and {"b", ""}; empty text gives no lines. The views point
// into text, so the lines are only good while that text lives.
std::vector<ConfLine> LinesOf(std::string_view text)
{
    std::vector<ConfLine> lines;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        // A '\r' right before the '\n', or a lone '\r' at the very end, goes to the ending, not
        // the text.
        const std::size_t textEnd = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        lines.push_back({text.substr(0, textEnd), text.substr(textEnd, next - textEnd)});
        text.remove_prefix(next);
    }
    return lines;
}

// The room a line names, or why it names none; nothing at all for a comment or a blank.
std::optional<Room> RoomOfLine(std::string_view line, std::optional<Refused>& refused, bool& bNotARoom)
{
    const std::string_view trimmed = Trimmed(line);
    bNotARoom = trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';' || trimmed.front() == '[';
    if (bNotARoom) return std::nullopt;
    const auto equals = trimmed.find('=');
    // A line that is not a comment but has no '=' returns nothing with refused left empty;
    // ParseDeskConf then reports it as not NAME = HOST[:PORT].
    if (equals == std::string_view::npos) return std::nullopt;
    Refused why;
    const std::string_view name = Trimmed(trimmed.substr(0, equals));
    if (!CheckRoomName(name, why)) {
        refused = why;
        return std::nullopt;
    }
    // Only the first '=' splits the line; everything after it, including any further '=', goes to
    // ParseAddress.
    const auto address = ParseAddress(trimmed.substr(equals + 1), why);
    if (!address) {
        refused = why;
        return std::nullopt;
    }
    return Room{std::string(name), *address};
}

// The form in which ChangedDeskConf writes an added or changed room, with a space on each side of
// '='.
std::string RoomLine(const Room& room) { return room.name + " = " + AddressText(room.address); }

}  // namespace

// An empty path is what main and DeskServer::Save both take to mean that rooms are not kept in any
// file.
std::string DeskConfPath()
{
    const std::string dir = ConfigDirectory();
    return dir.empty() ? std::string() : dir + "/desk.conf";
}

DeskConf ParseDeskConf(const std::string& text)
{
    DeskConf conf;
    int number = 0;
    for (const ConfLine& line : LinesOf(text)) {
        ++number;
        std::optional<Refused> refused;
        bool bNotARoom = false;
        const auto room = RoomOfLine(line.text, refused, bNotARoom);
        if (bNotARoom) continue;
        const auto where = "line " + std::to_string(number) + ": ";
        if (!room) {
            // A bad line is reported and skipped; the rooms before and after it still count.
            const std::string why = refused ? RefusalText(*refused, DeskLanguage::English) : "not NAME = HOST[:PORT]";
            conf.problems.push_back(where + why);
            continue;
        }
        // Only a well-formed room past kMaxRooms stops the reading; bad lines are still reported
        // when the list is full, but nothing after the break is looked at.
        if (conf.rooms.size() == kMaxRooms) {
            conf.problems.push_back(where + "more than " + std::to_string(kMaxRooms) + " rooms; the rest are left out");
            break;
        }
        conf.rooms.push_back(*room);
    }
    return conf;
}

// A missing file is not a problem: it gives no rooms and bMissing. Any read error becomes the only
// problem, with no rooms.
DeskConf ReadDeskConf(const std::string& path)
{
    const RegularFile file = ReadRegularFile(path, kMaxConfBytes);
    if (file.bMissing) {
        DeskConf conf;
        conf.bMissing = true;
        return conf;
    }
    if (!file.strError.empty()) {
        DeskConf conf;
        conf.problems.push_back(file.strError);
        return conf;
    }
    return ParseDeskConf(std::string(file.bytes.begin(), file.bytes.end()));
}

std::string ChangedDeskConf(std::string_view text, const std::optional<Room>& before, const std::optional<Room>& after)
{
    std::vector<ConfLine> lines = LinesOf(text);
    // An appended line follows the first line's ending: "\r\n" when it has one, otherwise "\n",
    // which is also what an empty file gets.
    const std::string_view ending = !lines.empty() && lines.front().ending == "\r\n" ? "\r\n" : "\n";
    auto found = lines.end();
    // Without a before the loop does not run, found stays at end and after is appended. Only the
    // first line that matches both name and address is taken; a line with the same name but
    // another address is left as it is.
    for (auto it = lines.begin(); before && it != lines.end(); ++it) {
        std::optional<Refused> refused;
        bool bNotARoom = false;
        const auto room = RoomOfLine(it->text, refused, bNotARoom);
        if (room && room->name == before->name && SameAddress(room->address, before->address)) {
            found = it;
            break;
        }
    }
    std::string changed;
    // The note is written only when the text had no lines at all and a room is being added;
    // removing from an empty file gives empty text.
    if (lines.empty() && after) {
        changed = "# The rooms of the Pavlune desk, one NAME = HOST[:PORT] a line. Rooms added, changed or\n"
                  "# removed in the desk's page change their own line; every other line is kept.\n";
    }
    const std::string line = after ? RoomLine(*after) : std::string();
    // The found line is replaced by after and keeps its own ending, or is dropped together with
    // its ending when there is no after.
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it != found) {
            changed.append(it->text).append(it->ending);
        } else if (after) {
            changed.append(line).append(it->ending);
        }
    }
    if (after && found == lines.end()) {
        // A last line that has no '\n' gets one first, so that it and the new line do not run
        // together.
        if (!changed.empty() && changed.back() != '\n') changed += ending;
        changed.append(line).append(ending);
    }
    return changed;
}

// Missing and unreadable are told apart: a missing file is written from scratch, but a file that
// is there and cannot be read is left as it is. The DeskServer callers hold m_changing, so two
// changes never start from the same old text.
bool ChangeDeskConf(const std::string& path, const std::optional<Room>& before, const std::optional<Room>& after,
                    std::string& error)
{
    const RegularFile file = ReadRegularFile(path, kMaxConfBytes);
    if (!file.bMissing && !file.strError.empty()) {
        error = file.strError;
        return false;
    }
    std::error_code ec;
    // Any error from making the folder is dropped here; ec is not read.
    std::filesystem::create_directories(PathFromUtf8(path).parent_path(), ec);
    // The view borrows file.bytes, which stays alive until the function returns.
    const std::string_view old(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const std::string text = ChangedDeskConf(old, before, after);
    return WriteFileDurably(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}
