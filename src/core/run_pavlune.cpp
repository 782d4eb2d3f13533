/*
 * Runs the program from its arguments to an exit status: the command line may be answered
 * outright, then the platform is prepared, a monitor chosen, and the application run until it
 * returns.
 */
#include "run_pavlune.h"

#include "core/command_line.h"
#include "core/monitor_choice.h"
#include "os/file_path.h"
#include "os/message_box.h"

int RunPavlune(const std::vector<std::string>& args, PlatformStart& platform)
{
    const ParsedOptions parsed = ParseOptions(args, ConfigFilePath(), platform.HandOn());
    // The name without its directory: --help feeds the manual page, which shows no build path.
    const std::string programName = args.empty() ? "pavlune" : Utf8FromPath(PathFromUtf8(args[0]).filename());
    if (const std::optional<int> nAnswered = AnswerCommandLine(parsed, programName, platform.Help())) {
        return *nAnswered;
    }
    if (const std::optional<int> nEnded = platform.Prepare(parsed)) return *nEnded;
    const std::vector<MonitorInfo> monitors = Monitors();
    const std::optional<std::size_t> nMonitor = ChooseMonitor(parsed.options.strScreen, monitors);
    // An empty --screen gives no monitor and means the primary; only a named monitor that matches
    // none is an error.
    if (!nMonitor && !parsed.options.strScreen.empty()) {
        return UnknownMonitorError(parsed.options.strScreen, monitors, programName);
    }
    // Stays 1 when InitInstance fails; the block ends the application before the message box
    // handler is cleared.
    int nStatus = 1;
    {
        CPavlunewinApp pavlune(parsed.options, platform.MakeShell(nMonitor));
        if (pavlune.InitInstance()) nStatus = pavlune.Run();
    }
    SetMessageBoxHandler(nullptr);
    return nStatus;
}
