#pragma once

#include "look/Language.h"
#include "plugins/Vst3Entry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The part of a plug-in's path that names it: what follows the last separator, up to the last dot after
    it. Both separators count, since a path may have been written on either system. Any thread. */
juce::String pluginFileStem (const juce::String& path);

//==============================================================================
// The menus of the sound source and the effect slots, as data. Any thread.

struct SourceMenuItem
{
    enum class Kind
    {
        item,
        separator,
        header,
        submenu
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    std::vector<SourceMenuItem> children; ///< Of a submenu.

    static SourceMenuItem separator() { return { Kind::separator }; }
    static SourceMenuItem header (const juce::String& title) { return { Kind::header, 0, title }; }

    bool operator== (const SourceMenuItem&) const = default;
};

using SourceMenu = std::vector<SourceMenuItem>;

juce::PopupMenu makeSourceMenu (const SourceMenu& items);
void appendSourceMenu (juce::PopupMenu& menu, const SourceMenu& items);

/** What both source menus show. */
struct SourceMenuFacts
{
    bool captureRunning = false;
    bool hardwareSource = false;
    bool instrumentLoaded = false;
    bool loading = false;           ///< An instrument is being loaded.
    bool loadVst3Enabled = false;   ///< The LOAD VST3 command.
    bool openEditorEnabled = false; ///< The OPEN EDITOR command.
    juce::Array<Vst3Entry> recent;  ///< Newest first.
    juce::String sourcePluginPath;
    juce::String sourceClassId; ///< Of the loaded instrument, when its file holds several classes.
};

namespace sourceMenuIds
{
// Both source kinds, from the project tree and the hardware source card.
inline constexpr int vst3Source = 1, hardwareSource = 2, loadInstrument = 3, openEditor = 4, hardwareName = 5,
                     hardwareConnection = 6;

// The VST3 source card.
inline constexpr int allInstruments = 1, browse = 2, editor = 3, firstRecent = 100;
inline constexpr int maxRecent = 6;
} // namespace sourceMenuIds

SourceMenu treeSourceMenuItems (const SourceMenuFacts& facts, Language language);

/** At most six of the recent plug-ins are listed. */
SourceMenu vst3SourceMenuItems (const SourceMenuFacts& facts, Language language);

/** The question of which class to load from a file that holds several of the kind: one item for each of
    `candidates`, by name as the picker sorts them, whose id is the candidate's index + 1. `fxSlot` is the
    slot that an effect goes into; for instruments, -1. */
SourceMenu classChoiceMenuItems (const juce::Array<juce::PluginDescription>& candidates, const juce::String& fileName,
                                 int fxSlot, Language language);

//==============================================================================
/** The render tails that may be chosen for baking the effects into the WAVs, in seconds. */
inline constexpr std::array<double, 6> extraTailChoices { 0.0, 1.0, 3.0, 5.0, 10.0, 30.0 };

/** What the effect-slot menus show. */
struct EffectSlotFacts
{
    std::array<bool, 2> hasEffect {};
    std::array<juce::String, 2> effectNames;
    int selectedFxSlot = 0;
    bool selectedSlotActive = false; ///< The selected slot holds an effect that is not bypassed.
    double extraTailSeconds = 0.0;
};

namespace fxOptionIds
{
inline constexpr int firstSlot = 1;     ///< Slot 1, then slot 2.
inline constexpr int removeEffect = 10; ///< Of the selected slot.
inline constexpr int firstTail = 20;    ///< Then one per entry of `extraTailChoices`.
} // namespace fxOptionIds

/** The FX options menu of the "..." button. */
SourceMenu fxOptionsMenuItems (const EffectSlotFacts& facts, Language language);

/** What the effect-slot items of the menu bar show besides the slots. */
struct MixMenuFacts
{
    EffectSlotFacts slots;
    bool canStartOperation = false;
    bool loadFxEnabled = false, fxEditorEnabled = false, fxOnEnabled = false, applyToWavsEnabled = false;
};

namespace mixMenuIds
{
inline constexpr int firstSlot = 1, loadEffect = 3, openEditor = 4, bypass = 5, removeEffect = 6, applyToWavs = 7,
                     firstTail = 20;
} // namespace mixMenuIds

/** The "Effects (Mix)" submenu of the menu bar, with ids of its own. */
SourceMenu mixMenuItems (const MixMenuFacts& facts, Language language);

/** What the FX options menu's item does. */
struct FxOptionsChoice
{
    std::optional<int> slot;
    bool removeEffect = false;
    std::optional<double> extraTailSeconds;
};

FxOptionsChoice readFxOptionsResult (int itemId);

//==============================================================================
/** The captions that the source and effect commands take from the state. */
struct SourceCommandFacts
{
    Language language = Language::english;
    bool idle = false; ///< No operation runs.
    bool instrumentLoaded = false;
    bool loading = false;
    bool kontaktPage = false; ///< The Kontakt guide is the centre page.
    int selectedFxSlot = 0;
    bool selectedSlotHasEffect = false;
    bool selectedSlotActive = false;
};

struct SourceCommandStates
{
    bool loadVst3 = false, openEditor = false, audioMidi = false, audioSettings = false, loadFx = false,
         fxEditor = false, fxOn = false, fxOptions = false;
    juce::String loadVst3Caption, loadFxCaption, fxEditorCaption, fxOnCaption, fxOptionsCaption;

    bool operator== (const SourceCommandStates&) const = default;
};

SourceCommandStates sourceCommandStates (const SourceCommandFacts& facts);
} // namespace qelo
