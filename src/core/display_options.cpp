/*
 * Hands the parsed options to the display core before its window is made. It returns false, with
 * the reason on standard error, when the bell's sound cannot be loaded, and then nothing after the
 * snapshot file is set.
 */
#include "display_options.h"

#include <iostream>
#include <memory>
#include <string>

#include "core/display_core.h"
#include "log/diag_log.h"
#include "os/user_dirs.h"
#include "sound/bell_sound.h"
#include "sound/sound_player.h"
#include "text/wide_text.h"

bool ApplyDisplayOptions(CDisplayCore& display, const AppOptions& options)
{
    display.SetSnapshotFile(options.strSnapshot);
    std::unique_ptr<CSoundPlayer> pBell;
    // No sound name leaves pBell null, and the bell stays silent.
    if (std::string strError;
        !options.timeSignals.strSound.empty() && !MakeBellPlayer(options.timeSignals.strSound, pBell, strError,
                       [](const std::string& line) { WriteLog(Utf8ToWide(line)); })) {
        std::cerr << "pavlune: --sound: " << strError << std::endl;
        return false;
    }
    display.SetTimeSignals(options.timeSignals, std::move(pBell));
    display.SetPageStateDirectory(StateDirectory(), !options.bNoRestore);
    display.SetListenRules(MakeListenRules(options.listenAddress, options.allowed));
    display.SetRemoteView(options.bRemoteView);
    return true;
}
