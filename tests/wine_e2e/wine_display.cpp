/*
 * Starts and watches the Windows display under Wine for the end-to-end tests, using paths inside
 * the Wine prefix and the Windows build. WineDisplay assembles the wine command line, then hands
 * it to a ChildProcess that logs into the scratch folder. Each wait method re-reads the snapshot
 * file the display writes and keeps the last reading that passes the test. ColourBox and XDoTool
 * are standalone helpers for checking a picture and driving the X server.
 */
#include "wine_display.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "pavlune_session.h"
#include "wait_for.h"

namespace {

// An unset variable gives "", so an unset WINEPREFIX makes PrefixUserDir start at
// "/drive_c/users/".
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string PrefixUserName()
{
    // Falls back to "root" when USER is unset.
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "root";
}

std::string PrefixUserDir() { return Env("WINEPREFIX") + "/drive_c/users/" + PrefixUserName(); }

std::string WindowsProgram(const std::string& name)
{
    return Env("PAVLUNE_WINDOWS_BUILD") + "/" + name;
}

std::string WindowsPath(const std::string& unixPath)
{
    // For example, "/tmp/a.png" becomes "Z:\tmp\a.png".
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::string PrefixStateDir() { return PrefixUserDir() + "/AppData/Local/Pavlune"; }
std::string PrefixConfigDir() { return PrefixUserDir() + "/AppData/Roaming/Pavlune"; }

WineDisplay::WineDisplay(const std::vector<std::string>& args, const std::string& scratchDir, const EnvChanges& env,
                         const std::string& name, const std::string& program)
    : m_strSnapshot(scratchDir + "/" + name + ".png")
{
    std::vector<std::string> argv{"wine", program.empty() ? WindowsProgram("pavlune.exe") : program, "--snapshot",
                                  WindowsPath(m_strSnapshot)};
    // A free port, never the standard one that a real display on this machine may hold.
    if (std::find(args.begin(), args.end(), "--port") == args.end()) {
        // Placed before the caller's arguments, so it never splits one of their option/value
        // pairs.
        argv.insert(argv.end(), {"--port", "0"});
    }
    argv.insert(argv.end(), args.begin(), args.end());
    // Works on a copy, so the caller's env is left unchanged.
    EnvChanges all = env;
    all.emplace("PAVLUNE_SNAPSHOT_OPS", "1");
    // The name separates the files of several displays that share one scratch folder.
    m_pProcess = std::make_unique<ChildProcess>(argv, all, scratchDir + "/" + name + ".out",
                                                scratchDir + "/" + name + ".err");
}

int WineDisplay::WaitListening()
{
    // The :: reaches the free function, not this member, which would otherwise call itself.
    return ::WaitListening(*m_pProcess);
}

QImage WineDisplay::Snapshot() const
{
    // Reads the file on each call; a missing file gives a null image. Converting to RGB32 lets
    // callers such as ColourBox read scan lines as QRgb.
    return QImage(QString::fromStdString(m_strSnapshot)).convertToFormat(QImage::Format_RGB32);
}

std::optional<Shown> WineDisplay::WaitForShown(const std::function<bool(const Shown&)>& test,
                                              std::chrono::milliseconds deadline) const
{
    std::optional<Shown> found;
    const bool bPassed = WaitFor([&] {
        // Overwritten on each try, so found holds the latest reading, whether or not it passed.
        found = ReadShown(m_strSnapshot);
        return found.has_value() && test(*found);
    }, deadline);
    // On timeout the result is empty, even if a snapshot was read.
    return bPassed ? found : std::nullopt;
}

std::optional<Shown> WineDisplay::WaitForText(const std::string& needle, std::chrono::milliseconds deadline) const
{
    return WaitForShown([&](const Shown& shown) { return shown.FindText(needle) != nullptr; }, deadline);
}

QRect ColourBox(const QImage& image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is ignored. Uniting with an empty box gives the pixel itself, so pixels at
            // (2,3) and (5,1) give QRect(2,1,4,3).
            if ((line[x] & 0xFFFFFFu) == (colour & 0xFFFFFFu)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int XDoTool(const std::vector<std::string>& args)
{
    // Runs in a fresh scratch directory with no environment changes; only the exit status is
    // returned.
    ScratchDir scratch;
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, {}, scratch.Path()).nStatus;
}
