#include "workstation/capture/TakesOverFullScale.h"

#include "look/Theme.h"
#include "model/NoteNames.h"
#include "project/capture/TakeCommit.h"
#include "workstation/frame/MenuCommands.h"

#include <set>

namespace qelo
{
juce::Array<TakeOverFullScale> takesOverFullScale (const juce::Array<TakeRecord>& records,
                                                   const juce::Array<ZevuraVegion>& regions)
{
    juce::Array<CaptureTake> refused;

    for (const auto& record : records)
        if (record.status == TakeStatus::failed && record.overFullScaleDb > 0.0f)
            refused.add (record.take);

    // A take recorded since, by a retake or another resume, is no longer a problem.
    std::set<TakeKey> missing;

    for (const auto& take : takesWithoutRegion (refused, regions))
        missing.insert (takeKeyOf (take));

    juce::Array<TakeOverFullScale> found;

    for (const auto& record : records)
        if (record.status == TakeStatus::failed && record.overFullScaleDb > 0.0f
            && missing.contains (takeKeyOf (record.take)))
            found.add ({ record.take, record.overFullScaleDb });

    return found;
}

juce::String overFullScaleReport (const juce::Array<TakeOverFullScale>& takes, Language language, bool hardware)
{
    if (takes.isEmpty())
        return {};

    const auto czech = language == Language::czech;
    const auto count = takes.size();
    const auto pick = [language] (const char8_t* cs, const char* en)
    { return pickLanguageText (language, juce::String (cs), en); };

    auto text = juce::String (count) + " "
                + (czech ? czechPlural<juce::String> (count,
                                                      juce::String (u8"záběr překročil plnou úroveň (0 dBFS) a "
                                                                    u8"nebyl uložen:"),
                                                      juce::String (u8"záběry překročily plnou úroveň (0 dBFS) a "
                                                                    u8"nebyly uloženy:"),
                                                      juce::String (u8"záběrů překročilo plnou úroveň (0 dBFS) a "
                                                                    u8"nebylo uloženo:"))
                         : juce::String ("take(s) went over full scale (0 dBFS) and were not saved:"));

    for (int i = 0; i < std::min (count, namedTakesOverFullScale); ++i)
    {
        const auto& [take, excessDb] = takes.getReference (i);
        auto excess = "+" + juce::String (std::max (excessDb, 0.1f), 1) + " dB";

        if (czech)
            excess = excess.replaceCharacter ('.', ',');

        text << "\n" << noteName (take.note) << " v" << take.captureVelocity << ": " << excess;
    }

    if (count > namedTakesOverFullScale)
        text << "\n" << pick (u8"… a další: ", "... and ") << (count - namedTakesOverFullScale) << pick (u8"", " more");

    // The capture has ended when this is shown, and the menu item is the control that resumes it.
    text << "\n\n"
         << (czech ? juce::String (u8"Snižte hlasitost nástroje v jeho editoru nebo v insert efektu a pak zvolte ")
                         + resumeCaptureMenuPath (language, hardware) + "."
                   : overFullScaleAdvice (resumeCaptureMenuPath (language, hardware)));
    return text;
}

juce::String overFullScaleStatus (int count, Language language)
{
    const auto czech =
        czechPlural<const char8_t*> (count, u8" ZÁBĚR NAD 0 dBFS", u8" ZÁBĚRY NAD 0 dBFS", u8" ZÁBĚRŮ NAD 0 dBFS");
    return juce::String (count) + pickLanguageText (language, juce::String (czech), " TAKE(S) OVER 0 dBFS");
}

Prompts::Box overFullScaleBox (const juce::String& title, const juce::Array<TakeOverFullScale>& takes,
                               int otherFailures, Language language, bool hardware)
{
    const auto pick = [language] (const char8_t* cs, const char* en)
    { return pickLanguageText (language, juce::String (cs), en); };

    auto message = overFullScaleReport (takes, language, hardware);

    if (otherFailures > 0)
        message << "\n\n"
                << pick (u8"Další nezdařené záběry: ", "Other failed takes: ") << otherFailures
                << pick (u8". Tatáž položka je zkusí znovu také.", ". The same item retries them too.");

    return {
        juce::MessageBoxIconType::WarningIcon, title, message, { pick (u8"OTEVŘÍT EDITOR", "OPEN EDITOR"), "OK" }
    };
}

bool reportTakesOverFullScale (const CaptureController& controller, WorkstationState& state, Prompts& prompts,
                               const juce::String& title, std::function<void (int)> answered)
{
    const auto records = controller.getTakeRecords();
    const auto overFullScale = takesOverFullScale (records, controller.getRegions());

    if (overFullScale.isEmpty())
        return false;

    const auto otherFailures =
        (int) std::ranges::count_if (records, [] (const auto& record)
                                     { return record.status == TakeStatus::failed && record.overFullScaleDb <= 0.0f; });
    state.setStatus (overFullScaleStatus (overFullScale.size(), state.language), theme::warning);
    prompts.showBox (overFullScaleBox (title, overFullScale, otherFailures, state.language,
                                       controller.getCapturePlan().hardwareCapture),
                     std::move (answered));
    return true;
}
} // namespace qelo
