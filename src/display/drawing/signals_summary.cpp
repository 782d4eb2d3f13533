/*
 * Builds one line describing the configured time signals in the language nLanguage picks: the
 * warning stages as clock times, the overtime blink and the sound. Each part appears only when it
 * is set, and the parts are joined with a dot separator. WithSignalsSummary appends that line to a
 * footer as UTF-16.
 */
#include "signals_summary.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "display/pages/round_time.h"
#include "time_signals/time_signals.h"
#include "os/file_path.h"
#include "text/lang_text.h"
#include "text/wide_text.h"

namespace {

constexpr const char* kWarnings = "提醒 ||Warnings ||<其它>";
constexpr const char* kBlinks = "超时闪烁||overtime blinks||<其它>";
constexpr const char* kBell = "铃声||bell||<其它>";
constexpr const char* kSoundFile = "声音 ||sound ||<其它>";
constexpr const char* kBetween = " · ";

}  // namespace

std::string SignalsSummary(const TimeSignals& timeSignals, int nLanguage)
{
    std::vector<std::string> parts;
    if (!timeSignals.stages.empty()) {
        std::vector<int> seconds;
        for (const WarnStage& stage : timeSignals.stages) seconds.push_back(stage.nSeconds);
        // In the order the room meets them.
        std::sort(seconds.begin(), seconds.end(), std::greater<>());
        std::string text = ChooseLangText(kWarnings, nLanguage);
        // Example: stages at 60 and 300 seconds sort to 300, 60, giving the label followed by
        // "05:00, 01:00"; only the first time goes without a comma.
        for (std::size_t i = 0; i < seconds.size(); ++i) text += (i == 0 ? "" : ", ") + ClockText(seconds[i]);
        parts.push_back(std::move(text));
    }
    if (timeSignals.bBlinkOvertime) parts.push_back(ChooseLangText(kBlinks, nLanguage));
    // The value "bell" is the built-in bell; any other non-empty value is treated as a path, and
    // only its file name is shown.
    if (timeSignals.strSound == "bell") {
        parts.push_back(ChooseLangText(kBell, nLanguage));
    } else if (!timeSignals.strSound.empty()) {
        parts.push_back(ChooseLangText(kSoundFile, nLanguage) +
                        Utf8FromPath(PathFromUtf8(timeSignals.strSound).filename()));
    }
    std::string summary;
    // The separator goes only between parts, so no parts gives an empty summary.
    for (const std::string& part : parts) summary += (summary.empty() ? "" : kBetween) + part;
    return summary;
}

std::u16string WithSignalsSummary(const std::u16string& footer, const TimeSignals& timeSignals, int nLanguage)
{
    const std::string summary = SignalsSummary(timeSignals, nLanguage);
    if (summary.empty()) return footer;
    // Three spaces part the footer from the summary; with no footer the summary stands alone, and
    // with no summary the footer comes back unchanged.
    return footer.empty() ? Utf8ToWide(summary) : footer + u"   " + Utf8ToWide(summary);
}
