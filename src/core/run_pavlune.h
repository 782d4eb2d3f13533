#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pavlune_app.h"
#include "options/options.h"

// What a platform's program start does by itself, around the one start RunPavlune keeps.
class PlatformStart {
public:
    virtual ~PlatformStart() = default;
    // The toolkit's own options, which the option table hands on untouched.
    virtual HandOnOptions HandOn() const { return {}; }
    // What --help says of the platform.
    virtual PlatformHelp Help() const = 0;
    // Once the command line lets the program go on: the window system made ready to be
    // asked for monitors and a window. The exit status when the program must end here,
    // having said why.
    virtual std::optional<int> Prepare(const ParsedOptions& parsed) = 0;
    // The shell for the monitor of Monitors() that --screen chose; none: the primary.
    virtual std::unique_ptr<AppShell> MakeShell(std::optional<std::size_t> nMonitor) = 0;
};

// The program from its command line (args[0] its path) to its exit status, the same on
// every platform: the options read and answered, the window system made ready, the
// monitor chosen, then the display until its window closes.
int RunPavlune(const std::vector<std::string>& args, PlatformStart& platform);
