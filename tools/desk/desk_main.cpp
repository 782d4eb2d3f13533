// pavlune-desk: every room's display in one browser page, for the tournament director.
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "common/tool_console.h"
#include "desk_conf.h"
#include "desk_options.h"
#include "desk_server.h"
#include "desk_shell.h"
#include "desk_watcher.h"
#include "os/durable_file.h"
#include "os/lang_index.h"
#include "plan_conductor.h"

int main(int argc, char** argv)
{
    const ToolConsole console(argc, argv);
    const std::vector<std::string> args(console.Argv(), console.Argv() + console.Argc());
    std::string why;
    const auto options = ParseDeskOptions(args, why);
    if (!options) {
        // A bad command line exits with 2; the other failures below exit with 1 and everything
        // else with 0.
        std::cerr << "pavlune-desk: " << why << "\nTry 'pavlune-desk --help'." << std::endl;
        HoldConsoleToBeRead();
        return 2;
    }
    if (options->bHelp) {
        std::cout << DeskHelp();
        return 0;
    }
    if (options->bVersion) {
        std::cout << "pavlune-desk " PAVLUNE_VERSION << std::endl;
        return 0;
    }

    RoomStore store;
    std::vector<Room> rooms = options->rooms;
    // Rooms given with --room are never written anywhere: store.confPath stays empty, so
    // DeskServer::Save keeps page changes in memory only.
    if (rooms.empty()) {
        store.confPath = DeskConfPath();
        if (store.confPath.empty()) {
            std::cerr << "pavlune-desk: no configuration folder (HOME, XDG_CONFIG_HOME or APPDATA is not set): "
                         "rooms added in the page will not be kept"
                      << std::endl;
        } else {
            const DeskConf conf = ReadDeskConf(store.confPath);
            for (const std::string& problem : conf.problems) {
                std::cerr << "pavlune-desk: " << store.confPath << ": " << problem << std::endl;
            }
            // Problems in desk.conf are printed, and the rooms that did parse are still watched; a
            // missing file gives none.
            rooms = conf.rooms;
        }
    }

    // The end handler may run on another thread. serving is set under stopping only just before
    // Serve, and bStopped catches an end request that comes earlier, so that main returns instead
    // of starting to serve.
    DeskServer* serving = nullptr;
    std::mutex stopping;
    bool bStopped = false;
    OnEndRequest([&] {
        const std::lock_guard lock(stopping);
        bStopped = true;
        if (serving != nullptr) serving->Stop();
    });

    DeskWatcher watcher(ExchangeAsker());
    for (const Room& room : rooms) watcher.Add(room);
    // The desk's own language, as the display's texts choose theirs: a plan without one has it.
    const DeskLanguage deskLanguage = WindowLangIndex() == 0 ? DeskLanguage::Chinese : DeskLanguage::English;
    PlanConductor plans(watcher, ExchangeAsker(), DeskPlansPath(), deskLanguage);
    if (!plans.StartProblem().empty()) std::cerr << "pavlune-desk: " << plans.StartProblem() << std::endl;
    std::string planText;
    const auto refusePlan = [&](const std::string& refusal) {
        std::cerr << "pavlune-desk: --plan " << options->planPath << ": " << refusal << std::endl;
        HoldConsoleToBeRead();
        return 1;
    };
    if (!options->planPath.empty()) {
        // The plan is read before binding, so that it can go either to this desk or to one that is
        // running already.
        const RegularFile file = ReadRegularFile(options->planPath, kMaxPlanText + 1);
        if (file.bMissing) return refusePlan("no such file");
        if (!file.strError.empty()) return refusePlan(file.strError);
        planText.assign(file.bytes.begin(), file.bytes.end());
    }
    DeskServer server(watcher, store);
    server.ConductPlans(plans);
    const std::string shownHost = options->listen == "0.0.0.0" ? "127.0.0.1" : options->listen;
    if (!server.Bind(options->listen, options->nPort, why)) {
        // Started twice from the desktop: the first desk's page is what was wanted, and the
        // plan is that desk's to run.
        const std::string running = "http://" + shownHost + ":" + std::to_string(options->nPort) + "/";
        // With port 0 any free port would have been bound, so a failure there cannot mean that
        // another desk is running. Otherwise something counts as a desk only if it answers as one.
        if (options->nPort != 0 && DeskServer::DeskAnswersAt(shownHost, options->nPort)) {
            std::cout << "pavlune-desk: a desk is running already at " << running << std::endl;
            if (!options->planPath.empty()) {
                std::string refusal;
                if (!DeskServer::StartPlanAt(shownHost, options->nPort, planText, refusal)) return refusePlan(refusal);
                std::cout << "pavlune-desk: the plan in " << options->planPath << " runs in that desk" << std::endl;
            }
            if (options->bBrowser) OpenBrowser(running);
            return 0;
        }
        std::cerr << "pavlune-desk: " << why << std::endl;
        HoldConsoleToBeRead();
        return 1;
    }
    if (!options->planPath.empty()) {
        std::string refusal;
        // Start gives 0 for a refused plan, and its refusal is asked for in English because it
        // goes to the console. The server is bound but not serving yet, so the program ends
        // without the page ever being served.
        if (plans.Start(planText, DeskLanguage::English, refusal) == 0) return refusePlan(refusal);
    }
    // server.Port() is the port actually bound, which differs from the option when --port 0 was
    // given.
    const std::string url = "http://" + shownHost + ":" + std::to_string(server.Port()) + "/";
    std::cout << "pavlune-desk: serving " << url << std::endl;
    if (options->bListenGiven) {
        std::cout << "pavlune-desk: listening on " << options->listen
                  << ", not only on this computer: anyone who can reach it sees the rooms and can change them"
                  << std::endl;
    }
    if (options->bBrowser) OpenBrowser(url);
    plans.Run();
    {
        const std::lock_guard lock(stopping);
        if (bStopped) return 0;
        serving = &server;
    }
    server.Serve();
    {
        const std::lock_guard lock(stopping);
        // Cleared under the lock, so the end handler never calls Stop on the server once Serve has
        // returned.
        serving = nullptr;
    }
    return 0;
}
