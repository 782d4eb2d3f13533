#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room.h"

// desk.conf: the rooms the desk watches, one "NAME = HOST[:PORT]" a line. Lines starting
// with '#' or ';' and section headers are comments. The file is the director's: the page
// changes only the line of the room it changes, and keeps every other line as it was.
struct DeskConf {
    std::vector<Room> rooms;
    // A line that cannot be a room, with its number and why; the rest still count.
    std::vector<std::string> problems;
    bool bMissing = false;
};

// ConfigDirectory()/desk.conf; empty when the environment does not say where.
std::string DeskConfPath();

DeskConf ReadDeskConf(const std::string& path);
DeskConf ParseDeskConf(const std::string& text);

// The file's text with one room changed: `before` (found by its name and address) becomes
// `after`, is removed when there is no `after`, and `after` goes at the end when there is
// no `before` or the file no longer has it. The room's line is written as the desk writes
// one, with the file's own line ending; a file with nothing in it is begun with a note of
// what it holds.
std::string ChangedDeskConf(std::string_view text, const std::optional<Room>& before, const std::optional<Room>& after);

// Reads the file, changes the one room and writes it through the durable writer, so that
// a crash leaves the old file or the new one; the folder is made when it is missing. A
// file that is there but cannot be read is not written over. False with the reason.
bool ChangeDeskConf(const std::string& path, const std::optional<Room>& before, const std::optional<Room>& after,
                    std::string& error);
