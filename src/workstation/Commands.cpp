#include "workstation/Commands.h"

#include "look/QeloLookAndFeel.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
using enum CommandId;

// clang-format off
constexpr std::array<CommandLook, static_cast<size_t> (CommandId::count)> looks { {
    { autoMapping, u8"Auto mapping" },
    { verifyLayers, u8"Verify layers" },
    { retakeProblems, u8"Retake problems" },
    { deleteWavs, u8"DELETE WAVS", 15 },
    { project, u8"PROJECT", 1, false, false, u8"New / Open / Save / Save As" },
    { loadVst3, u8"LOAD VST3", 9 },
    { openEditor, u8"OPEN EDITOR", 3 },
    { audioMidi, u8"AUDIO / MIDI", 8 },
    { newProject, u8"NEW PROJECT", 26 },
    { openProject, u8"OPEN PROJECT", 1 },
    { saveProject, u8"SAVE PROJECT", 10, true, false, u8"Save project (Ctrl+S)" },
    { saveAs, u8"SAVE AS", 10, false, false, u8"Save project as (Ctrl+Shift+S)" },
    { importFiles, u8"IMPORT WAV / SFZ / SF2 / PPF", 19, false, false,
      u8"Import WAV, SFZ, SoundFont SF2, or an unprotected Yamaha PPF. PPF is split into its separate mapped sounds." },
    { resumeRecovery, u8"RESUME RECOVERY", 7, true, false,
      u8"Pokračuje pouze chybějícími záběry. Nejprve musí být připravené audio a znovu načtený VST3 nástroj." },
    { loadFx, u8"LOAD FX 1", 9, false, false,
      u8"Load a stereo VST3 effect into the selected FX1/FX2 slot. Slots run in order." },
    { fxEditor, u8"EDITOR 1" },
    { fxOn, u8"FX1 ON" },
    { applyToWavs, u8"APPLY TO WAVS", 0, true, false,
      u8"Create processed copies of all mapped WAVs for export. Originals are preserved." },
    { fxOptions, u8"...", 0, false, false, u8"Choose FX1 or FX2, remove the selected effect, or set the render tail." },
    { showLibrary, u8"SHOW LIBRARY", 1 },

    { selectNki, u8"SELECT NKI / NKM", 1, false, false,
      u8"Choose a Kontakt instrument as the source for a rendered multisample conversion workflow." },
    { openCapturePlan, u8"OPEN CAPTURE PLAN", 14, true },
    { exportMapAsSf2, u8"EXPORT CURRENT MAP AS SF2", 4, true },
    { undo, u8"UNDO", 11, false, false, u8"Undo sample edit (Ctrl+Z)" },
    { redo, u8"REDO", 12, false, false, u8"Redo sample edit (Ctrl+Y / Ctrl+Shift+Z)" },
    { playMode, u8"PLAY MODE", 2 },
    { preflight, u8"PRE-FLIGHT", 7 },
    { captureWizard, u8"CAPTURE WIZARD", 26, true, false,
      u8"Provede kontrolou nástroje, rozsahu, vrstev a místa před nahráváním." },
    { hardwarePage, u8"YAMAHA / KORG HW", 2, false, false,
      u8"Nahrávání externích kláves přes MIDI OUT a stereo vstup zvukové karty." },
    { soloLayer, u8"SOLO LAYER", 2, false, true,
      u8"Play only the selected velocity layer from the virtual or external MIDI keyboard" },
    { normalizeLayer, u8"NORMALIZE LAYER", 3, false, false,
      u8"Normalize every sample in the selected velocity layer to the Raro Div peak target" },
    { octaveDown, u8"Octave -" },
    { octaveUp, u8"+" },
    { startCapture, u8"START CAPTURE", 14, true },
    { stop, u8"STOP", 15 },
    { pause, u8"PAUSE", 16 },
    { skip, u8"SKIP", 17 },
    { exportSfz, u8"EXPORT SFZ", 20 },
    { exportSf2Korg, u8"SF2 KORG", 4 },
    { exportUvn, u8"EXPORT UVN", 20 },

    { allLayersOrder, u8"VŠECHNY VRSTVY", 23, true, false,
      u8"Natočí všechny velocity vrstvy u každé noty: C2 V1, C2 V2, C2 V3…" },
    { byLayerOrder, u8"PO VRSTVÁCH", 23, false, false,
      u8"Nejdřív natočí všechny noty V1, potom všechny noty V2 a tak dále." },
    { selectedLayerOrder, u8"JEN VYBRANÁ", 23, false, false,
      u8"Natočí pouze vybranou velocity vrstvu; ideální pro pokračování další den." },
    { refreshDevices, u8"REFRESH DEVICES", 18 },
    { audioSettings, u8"AUDIO SETTINGS", 8 },
    { testNote, u8"TEST NOTE", 2 },
    { allNotesOff, u8"ALL NOTES OFF", 15 },
    { startHardwareCapture, u8"START HARDWARE CAPTURE", 14, true },
    { stopHardwareCapture, u8"STOP CAPTURE", 15 },
    { resumeHardware, u8"RESUME HARDWARE", 7, true },
    { autoNormalize, u8"AUTO NORMALIZE", 3, false, true },
    { autoTrim, u8"AUTO TRIM", 22, false, true },
    { autoLoopAfterCapture, u8"AUTO-LOOP AFTER CAPTURE", 21, false, true },
    { equalVelocityLayers, u8"EQUAL VELOCITY LAYERS", 23 },
    { previousSample, u8"PREV", 11, false, false, u8"Previous sample (Up arrow in Raro Div)" },
    { nextSample, u8"NEXT", 25, false, false, u8"Next sample (Down arrow in Raro Div)" },
    { playSample, u8"PLAY", 13, true },
    { loopSample, u8"LOOP x8", 21 },
    { checkAll, u8"CHECK ALL", 7, false, false,
      u8"Analyze every mapped sample for missing, unreadable, silent, clipped, or unusually quiet audio." },
    { retake, u8"RETAKE", 14, true, false,
      u8"Capture plan: queue every flagged take for a retake. Raro Div: remove the selected take from the map and "
      u8"resume only its planned note/velocity task." },
    { autoLoop, u8"AUTO LOOP (AI)", 3, true },
    { applyLoop, u8"APPLY LOOP", 21, true },
    { autoLoopAll, u8"AUTO LOOP ALL", 3, false, false,
      u8"Najde a vytvoří nejlepší plynulou smyčku automaticky ve všech samplech." },
    { removeLoop, u8"REMOVE LOOP", 15 },
    { snapZero, u8"SNAP ZERO", 3, false, true },
    { autoStart, u8"AUTO START", 22, false, false, u8"Automaticky odstraní latenci před attackem vybraného WAV." },
    { allAutoStart, u8"ALL AUTO START", 22, false, false,
      u8"Automaticky odstraní latenci před attackem všech WAV v projektu." },
    { analyzeLoop, u8"ANALYZE LOOP", 24, false, false,
      u8"Recalculate seam quality for the current Loop In / Loop Out markers." },
    { autoCrossfade, u8"AUTO XFADE", 3, false, false,
      u8"Choose a practical crossfade length from the measured loop seam quality." },
    { copyLoopToAll, u8"COPY LOOP TO ALL", 21 },
    { trim, u8"OŘEZ", 22, false, false, u8"Ořízne začátek a konec samplu podle zelené a červené značky." },
    { gain, u8"GAIN", 3, false, false, u8"Změní hlasitost samplu podle hodnoty Gain." },
    { filter, u8"FILTER", 3, false, false, u8"Použije nastavený horní a dolní propustný filtr." },
    { reverse, u8"OBRÁTIT", 25, false, false,
      u8"Vytvoří obrácenou (přehrávanou pozpátku) kopii vybraného samplu. Původní WAV zůstane zachován; smyčka se zruší." },
    { removeDc, u8"ODSTRANIT DC", 3, false, false, u8"Odstraní stejnosměrnou složku (DC offset) ze samplu." },
    { normalize, u8"NORMALIZOVAT", 3, false, false, u8"Nastaví špičkovou hlasitost na hodnotu Norm Target." },
    { fade, u8"NÁBĚH / DOZNĚNÍ", 3, false, false, u8"Použije nastavený náběh Fade In a doznění Fade Out." },
    { timePitch, u8"POUŽÍT ČAS / LADĚNÍ", 24, true, false,
      u8"Použije změnu délky, půltónů a jemného ladění na vybraný sample." },

    { analyzeInstrument, u8"ANALYZE INSTRUMENT", 5 },
    { detectRange, u8"DETECT" },

    { adsrToLayer, u8"To the layer" },
    { adsrToAll, u8"To all zones" },
    { adsrDefault, u8"Default" },
    { adsrTryNote, u8"Try note", 0, true },
} };
// clang-format on

constexpr bool inOrder()
{
    for (size_t i = 0; i < looks.size(); ++i)
        if (static_cast<size_t> (looks[i].id) != i)
            return false;

    return true;
}

static_assert (inOrder(), "The looks must follow the order of the command ids.");

size_t indexOf (CommandId id)
{
    return static_cast<size_t> (id);
}

/** A text button whose look follows its command's: a painted icon, primary colours, no toggling. */
void style (juce::TextButton& button, const CommandLook& look)
{
    button.setButtonText (juce::String (look.caption));
    button.setComponentID (juce::String (look.icon));
    button.setClickingTogglesState (look.toggles);
    button.setColour (juce::TextButton::buttonColourId, look.primary ? theme::accent : theme::widget);
    button.setColour (juce::TextButton::buttonOnColourId, look.primary ? theme::accent : theme::amber);

    if (look.primary)
    {
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }

    if (*look.tooltip != 0)
        button.setTooltip (juce::String (look.tooltip));
}
} // namespace

const std::array<CommandLook, static_cast<size_t> (CommandId::count)>& commandLooks()
{
    return looks;
}

Commands::Commands()
{
    for (const auto& look : looks)
    {
        auto& button = entries[indexOf (look.id)].button;
        style (button, look);
        button.addListener (this);
    }

    auto& start = button (startCapture);
    start.setColour (juce::TextButton::buttonColourId, theme::success);
    start.getProperties().set (QeloLookAndFeel::primaryButtonProperty, true);

    for (const auto id : { exportSfz, exportSf2Korg, exportUvn })
    {
        button (id).setColour (juce::TextButton::buttonColourId, theme::widget);
        button (id).setColour (juce::TextButton::textColourOffId, theme::text);
    }

    setOn (snapZero, true);
}

Commands::~Commands()
{
    for (auto& entry : entries)
        entry.button.removeListener (this);
}

void Commands::setAction (CommandId id, Action action)
{
    entries[indexOf (id)].action = std::move (action);
}

void Commands::invoke (CommandId id)
{
    if (isBlocked && isBlocked())
        return;

    // A copy, since the action may replace itself.
    if (auto action = entries[indexOf (id)].action)
        action();

    if (afterCommand)
        afterCommand();
}

bool Commands::trigger (CommandId id)
{
    if (! isEnabled (id))
        return false;

    invoke (id);
    return true;
}

bool Commands::hasAction (CommandId id) const
{
    return static_cast<bool> (entries[indexOf (id)].action);
}

bool Commands::isEnabled (CommandId id) const
{
    return entries[indexOf (id)].button.isEnabled();
}

void Commands::setEnabled (CommandId id, bool enabled)
{
    auto& entry = entries[indexOf (id)];
    entry.button.setEnabled (enabled);

    if (enabled)
        entry.button.setToggleState (entry.on, juce::dontSendNotification);
}

juce::String Commands::getCaption (CommandId id) const
{
    return entries[indexOf (id)].button.getButtonText();
}

void Commands::setCaption (CommandId id, const juce::String& caption)
{
    entries[indexOf (id)].button.setButtonText (caption);
}

bool Commands::isOn (CommandId id) const
{
    return entries[indexOf (id)].on;
}

void Commands::setOn (CommandId id, bool on)
{
    auto& entry = entries[indexOf (id)];
    entry.on = on;
    entry.button.setToggleState (on, juce::dontSendNotification);
}

void Commands::setTooltip (CommandId id, const juce::String& tooltip)
{
    entries[indexOf (id)].button.setTooltip (tooltip);
}

juce::TextButton& Commands::button (CommandId id)
{
    return entries[indexOf (id)].button;
}

const juce::TextButton& Commands::button (CommandId id) const
{
    return entries[indexOf (id)].button;
}

std::optional<CommandId> Commands::find (const juce::Button* clicked) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (&entries[i].button == clicked)
            return static_cast<CommandId> (i);

    return std::nullopt;
}

void Commands::buttonClicked (juce::Button* clicked)
{
    if (const auto id = find (clicked))
    {
        // A button that toggles itself on a click has already changed its state.
        if (clicked->getClickingTogglesState())
            entries[indexOf (*id)].on = clicked->getToggleState();

        invoke (*id);
    }
}
} // namespace qelo
