/*
 * Works out the caption and, for some commands, the tooltip of the application's commands for one
 * language and interface state, then hands them to the command set. Two constant tables hold the
 * texts that depend on the language alone: one names keys of the text table, the other carries
 * both languages itself. Captions that also depend on the state, or are joined from several words,
 * are added in code after the tables. Building the list is kept apart from applying it, so the
 * texts can be had without touching any command.
 */
#include "workstation/CommandTexts.h"

#include "workstation/UiTexts.h"

namespace qelo
{
namespace
{
using enum CommandId;

/** A command whose texts are keys of the text table. A null tooltip key leaves the tooltip alone. */
struct KeyedTexts
{
    // The strings are keys and not display text. They are looked up each time commandTexts runs,
    // so one entry serves whichever language is asked for.
    CommandId id;
    const char* caption;
    const char* tooltip = nullptr;
};

/** A command whose texts are given in both languages here. A null tooltip leaves the tooltip alone. */
struct LiteralTexts
{
    CommandId id;
    // The u8 literals keep accented letters in UTF-8 whatever narrow character set the compiler
    // uses.
    const char8_t* czech;
    const char8_t* english;
    // An entry gives both tooltips or neither, since only the Czech one is tested for null before
    // one of the two is read.
    const char8_t* czechTooltip = nullptr;
    const char8_t* englishTooltip = nullptr;
};

// clang-format off
constexpr KeyedTexts keyed[] {
    { refreshDevices, "HW_REFRESH" },
    { audioSettings, "HW_AUDIO_SETTINGS" },
    { testNote, "HW_TEST_NOTE", "HW_TEST_NOTE_HELP" },
    { allNotesOff, "HW_PANIC" },
    { stopHardwareCapture, "HW_STOP_CAPTURE" },
    { startHardwareCapture, "HW_START_CAPTURE" },
    { resumeHardware, "HW_RESUME", "HW_RESUME_HELP" },
    { autoNormalize, "HW_NORMALIZE", "HW_NORMALIZE_HELP" },
    { autoTrim, "HW_TRIM", "HW_TRIM_HELP" },
    { autoLoopAfterCapture, "HW_AUTO_LOOP", "HW_LOOP_HELP" },
    { saveAs, "SAVE AS" },
    { startCapture, "START CAPTURE" },
    { skip, "SKIP" },
    { captureWizard, "CAPTURE_WIZARD" },
};

constexpr LiteralTexts literal[] {
    { equalVelocityLayers, u8"ANALYZOVAT NÁSTROJ", u8"ANALYZE INSTRUMENT" },
    { stop, u8"STOP", u8"STOP" },
    { analyzeInstrument, u8"ANALYZOVAT NÁSTROJ", u8"ANALYZE INSTRUMENT",
      u8"Zjistí rozsah, vrstvy velocity s přesnými hranicemi a round robin a nastaví je do plánu nahrávání.",
      u8"Finds the range, the velocity layers with exact boundaries and round robin, and sets them in the capture "
      u8"plan." },
    { detectRange, u8"ZJISTIT", u8"DETECT",
      u8"Zahraje klávesy nástroje a zjistí, od které do které noty zní. Výsledek nastaví do rozsahu nahrávání.",
      u8"Plays the instrument's keys and finds the lowest and highest sounding note, then sets the capture range." },
    { allLayersOrder, u8"VŠECHNY VRSTVY", u8"ALL LAYERS",
      u8"Natočí všechny velocity vrstvy u každé noty.", u8"Capture every velocity layer for each note." },
    { byLayerOrder, u8"PO VRSTVÁCH", u8"BY LAYER",
      u8"Nejdřív natočí všechny noty V1, potom V2…", u8"Capture all notes in V1, then V2, and so on." },
    { selectedLayerOrder, u8"JEN VYBRANÁ", u8"SELECTED LAYER",
      u8"Natočí pouze vybranou velocity vrstvu.", u8"Capture only the selected velocity layer." },

    { autoLoop, u8"NAJÍT SMYČKU", u8"FIND LOOP" },
    { autoLoopAll, u8"ALL AUTO LOOP", u8"ALL AUTO LOOP" },
    { applyLoop, u8"Použít", u8"Apply" },
    { removeLoop, u8"ZRUŠIT SMYČKU", u8"REMOVE LOOP" },
    { analyzeLoop, u8"Analyzovat", u8"Analyze" },
    { autoCrossfade, u8"Auto X-fade", u8"Auto X-fade" },
    { copyLoopToAll, u8"KOPÍROVAT VŠEM", u8"COPY TO ALL" },
    { autoStart, u8"Auto start", u8"Auto start" },
    { allAutoStart, u8"Auto start vše", u8"Auto start all" },
    { snapZero, u8"NULOVÝ PRŮCHOD", u8"SNAP ZERO" },
    { checkAll, u8"KONTROLA WAV", u8"CHECK WAVS" },
    { retake, u8"NAHRÁT ZNOVU", u8"RETAKE" },
    { gain, u8"Použít gain", u8"Apply gain" },
    { filter, u8"Použít filtr", u8"Apply filter" },
    { reverse, u8"OBRÁTIT", u8"REVERSE" },
    { removeDc, u8"Odstranit DC", u8"Remove DC" },
    { normalize, u8"Normalizovat…", u8"Normalize…" },
    { fade, u8"Použít", u8"Apply" },
    { timePitch, u8"Použít", u8"Apply" },
    { selectNki, u8"VYBRAT NKI / NKM", u8"SELECT NKI / NKM" },
    { openCapturePlan, u8"OTEVŘÍT PLÁN NAHRÁVÁNÍ", u8"OPEN CAPTURE PLAN" },
    { exportMapAsSf2, u8"EXPORTOVAT MAPU JAKO SF2", u8"EXPORT CURRENT MAP AS SF2" },
    { octaveDown, u8"Oktáva -", u8"Octave -" },
    { autoMapping, u8"Auto mapování", u8"Auto mapping",
      u8"Rozprostře rozsahy kláves mezi nahrané noty (bez mezer mezi zónami).",
      u8"Spreads key ranges between the recorded notes (no gaps between zones)." },
    { verifyLayers, u8"Ověřit vrstvy", u8"Verify layers",
      u8"Změří skutečnou hlasitost úhozů, ověří hranice velocity vrstev a po použití návrhu rovnou provede i Auto "
      u8"mapování.",
      u8"Measures the real strike levels, verifies the velocity layer boundaries and, once applied, runs Auto mapping "
      u8"too." },
    { retakeProblems, u8"Znovu problémy", u8"Retake problems",
      u8"Zkontroluje všechny samply a přeskočené, tiché nebo přebuzené záběry zařadí k novému nahrání.",
      u8"Checks every sample and queues skipped, silent or clipped takes for a retake." },
    { exportSf2Korg, u8"EXPORTOVAT SF2…", u8"EXPORT SF2…" },
    { exportSfz, u8"EXPORTOVAT SFZ…", u8"EXPORT SFZ…" },
    { exportUvn, u8"EXPORTOVAT UVN…", u8"EXPORT UVN…" },
    { loadFx, u8"NAČÍST FX", u8"LOAD FX" },
    { fxOptions, u8"FX1 / FX2", u8"FX1 / FX2" },
};
// clang-format on
} // namespace

// Each id occurs once across the two tables and the lines after them, so no entry competes with
// another. A new command goes into a table when its text depends on the language alone, and below
// the loops when it depends on the state.
std::vector<CommandText> commandTexts (const CommandTextState& state)
{
    const auto language = state.language;
    const auto text = [language] (const char* key) { return UiTexts::uiText (language, key); };
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return juce::String (language == Language::czech ? czech : english); };

    std::vector<CommandText> texts;

    for (const auto& entry : keyed)
    {
        // Empty means "leave the tooltip alone", which differs from an empty string:
        // applyCommandTexts would pass that on as the new tooltip.
        std::optional<juce::String> tooltip;

        if (entry.tooltip != nullptr)
            tooltip = text (entry.tooltip);

        texts.push_back ({ entry.id, text (entry.caption), tooltip });
    }

    for (const auto& entry : literal)
    {
        std::optional<juce::String> tooltip;

        if (entry.czechTooltip != nullptr)
            tooltip = pick (entry.czechTooltip, entry.englishTooltip);

        // Both literals are valid UTF-8 from the table; pick gives the Czech one for
        // Language::czech and the English one for any other value.
        texts.push_back ({ entry.id, pick (entry.czech, entry.english), tooltip });
    }

    const auto project = text ("PROJECT");
    // The enumerator needs its full name here, because the local variable project hides the one
    // that "using enum" brings in.
    texts.push_back ({ CommandId::project, project + "  v", {} });
    // The verb and the noun are separate keys joined in this order in every language, so a change
    // to the noun's text shows in all four project captions.
    texts.push_back ({ newProject, text ("NEW") + " " + project, {} });
    texts.push_back ({ openProject, text ("OPEN") + " " + project, {} });
    texts.push_back ({ saveProject, text ("SAVE") + " " + project, {} });

    // The same button leaves PLAY MODE again, and resumes a paused capture.
    texts.push_back ({ playMode, state.playModeActive ? juce::String ("VST3 MODE") : text ("PLAY MODE"), {} });
    texts.push_back ({ pause, text (state.capturePaused ? "RESUME" : "PAUSE"), {} });
    // The caption names the view that a press leads to, not the one on screen: while the library
    // is visible it offers the process view.
    texts.push_back ({ showLibrary, text (state.libraryVisible ? "SHOW_PROCESS" : "SHOW_LIBRARY"), {} });
    // With a trim range active the caption offers to apply it; without one it is the plain name of
    // the tool.
    texts.push_back (
        { trim, state.trimRangeActive ? pick (u8"Použít ořez", u8"Apply trim") : pick (u8"Ořez", u8"Trim"), {} });

    return texts;
}

// Nothing here watches the state, so the caller has to run this again after the language or a flag
// in it changes. Each run sets every caption in the list anew, whether or not it differs.
void applyCommandTexts (Commands& commands, const CommandTextState& state)
{
    for (const auto& text : commandTexts (state))
    {
        commands.setCaption (text.id, text.caption);

        // Commands without a tooltip in the list are skipped, so one that was set elsewhere is not
        // overwritten from here.
        if (text.tooltip)
            commands.setTooltip (text.id, *text.tooltip);
    }
}
} // namespace qelo
