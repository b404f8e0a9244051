#include "plugins/Vst3Problem.h"

#include "audio/Vst3Probe.h"

namespace qelo
{
namespace
{
juce::String reassurance (Language language)
{
    return pickLanguageText (language,
                             u8" Program je v pořádku – plugin běžel v odděleném procesu.\n\n"
                             u8"Zkuste: restartovat plugin nebo ovladač zvuku, případně vybrat jiný nástroj.",
                             " QELO ZERORAV is fine - the plug-in ran in a separate process.\n\n"
                             "Try restarting the plug-in or the audio driver, or choose another instrument.");
}
} // namespace

juce::String describeVst3Problem (const juce::String& error, Language language)
{
    const auto mentions = [&] (const char* fragment) { return error.containsIgnoreCase (fragment); };

    if (mentions ("timed out"))
        return pickLanguageText (language, u8"Plugin neodpověděl včas a byl bezpečně zastaven.",
                                 "The plug-in did not respond in time and was stopped safely.")
               + reassurance (language);

    if (mentions ("safety worker is missing"))
        return pickLanguageText (
            language,
            u8"Vedle programu chybí bezpečnostní modul QeloZevuravPluginWorker.exe. Přeinstalujte QELO ZERORAV.",
            "The safety module QeloZevuravPluginWorker.exe is missing next to the program. Reinstall QELO ZERORAV.");

    if (mentions ("not a usable") || mentions ("invalid plug-in description") || mentions ("could not start"))
        return pickLanguageText (language, u8"Plugin se při testu ukončil dřív, než byl připravený.",
                                 "The plug-in closed during the test before it was ready.")
               + reassurance (language);

    if (error == noInstrumentMessage)
        return pickLanguageText (
            language, u8"Tento VST3 obsahuje jen efekty. Načtěte ho do slotu FX, nebo vyberte nástroj.", error);

    return error.isNotEmpty() ? error : pickLanguageText (language, u8"Neznámá chyba.", "Unknown error.");
}
} // namespace qelo
