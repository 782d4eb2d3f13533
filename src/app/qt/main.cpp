#include <QApplication>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/app_shell.h"
#include "app/qt/message_box_qt.h"
#include "app/qt/platform_choice.h"
#include "app/qt/qt_options.h"
#include "app/qt/screen_choice.h"
#include "core/run_pavlune.h"

namespace {

// Qt's platform chosen and its application made, with the options meant for Qt; the
// application lives as long as this does.
class QtStart final : public PlatformStart {
public:
    HandOnOptions HandOn() const override { return QtHandOnOptions(); }
    PlatformHelp Help() const override { return QtHelp(); }

    std::optional<int> Prepare(const ParsedOptions& parsed) override
    {
        PlatformChoice platform = PrepareQtPlatform(parsed.handedOn);
        if (!platform.strError.empty()) {
            std::cerr << "pavlune: " << platform.strError << std::endl;
            return 1;
        }
        // Qt keeps the count and the strings it is given for as long as it runs.
        m_args = parsed.handedOn;
        for (std::string& arg : m_args) m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        m_argc = static_cast<int>(m_args.size());
        m_pApp = std::make_unique<QApplication>(m_argc, m_argv.data());
        platform.connection.reset();
        QCoreApplication::setApplicationName(QStringLiteral("Pavlune_win"));
        QCoreApplication::setApplicationVersion(QStringLiteral(PAVLUNE_VERSION));
        // The installed desktop entry is pavlune.desktop; a Wayland compositor finds the
        // window's name and icon through it.
        QGuiApplication::setDesktopFileName(QStringLiteral("pavlune"));
        ReportPlatformFallback();
        InstallMessageBoxes();
        return std::nullopt;
    }

    std::unique_ptr<AppShell> MakeShell(std::optional<std::size_t> nMonitor) override
    {
        return std::make_unique<QtAppShell>(nMonitor ? MonitorScreen(*nMonitor) : nullptr);
    }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    int m_argc = 0;
    std::unique_ptr<QApplication> m_pApp;
};

}  // namespace

int main(int argc, char** argv)
{
    QtStart start;
    return RunPavlune(std::vector<std::string>(argv, argv + argc), start);
}
