/*
 * Turns the command line into DeskOptions with CLI11, then checks what CLI11 cannot check: the
 * port's range, and each --room's name, address, uniqueness and count. Any failure returns nullopt
 * with one line in why, naming the option that was given. DeskHelp describes the same options.
 */
#include "desk_options.h"

#include <CLI/CLI.hpp>

#include "desk_texts.h"

std::optional<DeskOptions> ParseDeskOptions(const std::vector<std::string>& args, std::string& why)
{
    DeskOptions options;
    std::vector<std::string> rooms;
    CLI::App app;
    // With no arguments this removes CLI11's own help flag, so that -h and --help set bHelp
    // instead of ending the parse.
    app.set_help_flag();
    app.add_flag("-h,--help", options.bHelp);
    app.add_flag("-v,--version", options.bVersion);
    // Each --room takes exactly one value, and TakeAll keeps every time it is given, in order.
    app.add_option("--room", rooms)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--listen", options.listen)->allow_extra_args(false);
    app.add_option("--port", options.nPort)->allow_extra_args(false);
    app.add_option("--plan", options.planPath)->allow_extra_args(false);
    bool bNoBrowser = false;
    app.add_flag("--no-browser", bNoBrowser);
    // CLI11's parse of a vector expects the arguments last first and without the program name,
    // hence args[1..] reversed. args must hold at least the program name.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        why = e.what();
        return std::nullopt;
    }
    options.bBrowser = !bNoBrowser;
    options.bListenGiven = app.count("--listen") > 0;
    // 0 is allowed and means any free port; main then skips its check for a desk that is already
    // running.
    if (options.nPort < 0 || options.nPort > 65535) {
        why = "--port must be from 0 to 65535 (0: any free port)";
        return std::nullopt;
    }
    for (const std::string& text : rooms) {
        const auto equals = text.find('=');
        if (equals == std::string::npos) {
            why = "--room " + text + ": give NAME=HOST[:PORT]";
            return std::nullopt;
        }
        const std::string name(Trimmed(std::string_view(text).substr(0, equals)));
        Refused refused;
        if (!CheckRoomName(name, refused)) {
            why = "--room " + text + ": " + RefusalText(refused, DeskLanguage::English);
            return std::nullopt;
        }
        const auto address = ParseAddress(std::string_view(text).substr(equals + 1), refused);
        if (!address) {
            why = "--room " + text + ": " + RefusalText(refused, DeskLanguage::English);
            return std::nullopt;
        }
        // Only names are compared here; unlike DeskServer::RoomFromBody, two --room options may
        // give the same address.
        for (const Room& room : options.rooms) {
            if (room.name == name) {
                why = "--room " + name + " is given twice";
                return std::nullopt;
            }
        }
        // The count is checked after the other checks, so a bad or repeated room is reported
        // before a room that is one too many.
        if (options.rooms.size() == kMaxRooms) {
            why = "at most " + std::to_string(kMaxRooms) + " rooms";
            return std::nullopt;
        }
        options.rooms.push_back({name, *address});
    }
    return options;
}

// The defaults stated here are kDeskPort and the initial listen address in DeskOptions; the two
// have to be changed together.
std::string DeskHelp()
{
    return "Usage: pavlune-desk [OPTION]...\n"
           "Shows every playing room's Pavlune display in one browser page: the picture of its\n"
           "screen, the round and the time left, and which display does not answer. Given a\n"
           "plan of the session, it also sends each room its round pages: rounds, moves and\n"
           "breaks, from one clock.\n"
           "\n"
           "  --room NAME=HOST[:PORT]  watch this room's display (port 9977 when not given);\n"
           "                           repeatable. Without it the rooms of desk.conf are\n"
           "                           watched, and rooms added in the page are kept there.\n"
           "  --port N                 serve the page on port N (default 9980; 0: any free port)\n"
           "  --listen ADDR            serve the page on this address instead of 127.0.0.1,\n"
           "                           so that other computers can open it (0.0.0.0: every\n"
           "                           address of this computer)\n"
           "  --plan FILE              start the plan of a session in FILE (JSON, as the page's\n"
           "                           form makes it) and send its rooms their round pages; a\n"
           "                           plan that cannot run is refused with the reason\n"
           "  --no-browser             do not open the page in the browser\n"
           "  -h, --help               show this help and exit\n"
           "  -v, --version            show the version and exit\n";
}
