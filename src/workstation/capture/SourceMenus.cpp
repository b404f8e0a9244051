/*
 * Builds the source and effect menus as plain lists of items, and the states and captions of the
 * matching buttons, from facts that the caller has gathered. Nothing here asks an engine or
 * changes a project, so the same facts and language give the same result. A separate step turns
 * the lists into JUCE menus. A choice comes back as an item id, formed as a base plus an index, so
 * whoever reads the result must use the same base and the same list order.
 */
#include "workstation/capture/SourceMenus.h"

#include <numeric>

namespace qelo
{
namespace
{
using Item = SourceMenuItem;

// Rounded to whole seconds for display, so choices less than a second apart could read the same.
juce::String tailText (double seconds)
{
    return juce::String (juce::roundToInt (seconds)) + " s";
}

// The slot indexes the arrays directly and must be a valid one. Whether it is empty is decided by
// hasEffect, not by an empty name.
juce::String slotName (const EffectSlotFacts& facts, int slot, const juce::String& emptyText)
{
    const auto& name = facts.effectNames[(size_t) slot];
    return facts.hasEffect[(size_t) slot] ? name : emptyText;
}
} // namespace

// Takes either kind of slash on any platform and cuts at the last dot of the file name alone, so
// dots in folder names do not matter. "C:\VST3\Piano.v2.vst3" starts its name at 8, has its last
// dot at 8 within the name, and gives "Piano.v2".
juce::String pluginFileStem (const juce::String& path)
{
    // Without a slash both searches give -1, so the name starts at 0.
    const auto start = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1;
    const auto name = path.substring (start);
    const auto dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

juce::PopupMenu makeSourceMenu (const SourceMenu& items)
{
    juce::PopupMenu menu;
    appendSourceMenu (menu, items);
    return menu;
}

// Adds to whatever the menu already holds. Submenus are built through makeSourceMenu, which calls
// back here, so the lists may nest to any depth.
void appendSourceMenu (juce::PopupMenu& menu, const SourceMenu& items)
{
    for (const auto& item : items)
    {
        // A new kind needs its own case here, or its items would be left out of the menu without a
        // sign.
        switch (item.kind)
        {
            case Item::Kind::separator: menu.addSeparator(); break;
            case Item::Kind::header: menu.addSectionHeader (item.text); break;
            case Item::Kind::submenu: menu.addSubMenu (item.text, makeSourceMenu (item.children), item.enabled); break;
            case Item::Kind::item: menu.addItem (item.id, item.text, item.enabled, item.ticked); break;
        }
    }
}

SourceMenu treeSourceMenuItems (const SourceMenuFacts& facts, Language language)
{
    using namespace sourceMenuIds;
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };
    // A running capture locks the choice of source, the loading of an instrument and the hardware
    // settings, since the capture depends on them.
    const auto free = ! facts.captureRunning;

    // The two source items take opposite ticks from one flag, so exactly one is ticked. The editor
    // item does not look at the capture itself; it follows its command's state and needs a loaded
    // instrument.
    return {
        { Item::Kind::item, vst3Source, pick (u8"Zdroj: VST3 nástroj", u8"Source: VST3 instrument"), free,
          ! facts.hardwareSource },
        { Item::Kind::item, hardwareSource,
          pick (u8"Zdroj: hardware (MIDI výstup + audio vstup)", u8"Source: hardware (MIDI out + audio input)"), free,
          facts.hardwareSource },
        Item::separator(),
        { Item::Kind::item, loadInstrument, pick (u8"Načíst VST3 nástroj…", u8"Load VST3 instrument…"),
          free && facts.loadVst3Enabled },
        { Item::Kind::item, openEditor, pick (u8"Otevřít editor nástroje", u8"Open instrument editor"),
          facts.openEditorEnabled && facts.instrumentLoaded },
        Item::separator(),
        { Item::Kind::item, hardwareName, pick (u8"Název hardwarového nástroje…", u8"Hardware instrument name…"),
          free },
        { Item::Kind::item, hardwareConnection, pick (u8"Zapojení hardwaru…", u8"Hardware connection…"), free },
    };
}

SourceMenu vst3SourceMenuItems (const SourceMenuFacts& facts, Language language)
{
    using namespace sourceMenuIds;
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };
    SourceMenu items;

    // The heading and its separator appear only together with entries, so an empty history leaves
    // no bare heading.
    if (! facts.recent.isEmpty())
    {
        items.push_back (Item::header (pick (u8"Naposledy použité", u8"Recently used")));

        // The id is firstRecent plus the position in facts.recent, so firstRecent + 2 means the
        // third entry. The list must not be reordered between showing the menu and reading its
        // result.
        for (int i = 0; i < std::min (facts.recent.size(), maxRecent); ++i)
        {
            const auto& entry = facts.recent.getReference (i);
            const auto name = entry.name.isNotEmpty() ? entry.name : pluginFileStem (entry.path);

            // The path as the user last asked for it, letter for letter, and of a file that holds several
            // instruments only the one that is loaded.
            const auto sameClass =
                entry.classId.isEmpty() || facts.sourceClassId.isEmpty() || entry.classId == facts.sourceClassId;
            // When either class id is missing, the path alone decides. When both are known they
            // must match: with instrument A of a file loaded, the entry for instrument B of the
            // same file stays unticked.
            const auto current = facts.instrumentLoaded && entry.path == facts.sourcePluginPath && sameClass;
            items.push_back ({ Item::Kind::item, firstRecent + i, name, ! facts.loading, current });
        }

        items.push_back (Item::separator());
    }

    items.push_back ({ Item::Kind::item, allInstruments,
                       pick (u8"Všechny nainstalované nástroje…", u8"All installed instruments…"), ! facts.loading });
    items.push_back ({ Item::Kind::item, browse, pick (u8"Procházet soubor .vst3…", u8"Browse for a .vst3 file…"),
                       ! facts.loading });
    items.push_back (Item::separator());
    items.push_back ({ Item::Kind::item, editor, pick (u8"Otevřít editor nástroje", u8"Open instrument editor"),
                       facts.instrumentLoaded });
    return items;
}

// Asks which class of a plug-in file to load. A negative fxSlot asks for an instrument; 0 and up
// ask for an effect and are shown counted from 1.
SourceMenu classChoiceMenuItems (const juce::Array<juce::PluginDescription>& candidates, const juce::String& fileName,
                                 int fxSlot, Language language)
{
    const auto question = fxSlot < 0
                              ? pickLanguageText (language, u8"vyberte nástroj", "choose an instrument")
                              : pickLanguageText (language, u8"vyberte efekt pro FX ", "choose an effect for FX ")
                                    + juce::String (fxSlot + 1);

    // Positions are sorted instead of the candidates, so that each id still leads back to the
    // caller's array.
    std::vector<int> order ((size_t) candidates.size());
    std::iota (order.begin(), order.end(), 0);
    // Natural order puts "Piano 2" before "Piano 10"; equal names keep the order in which they
    // came.
    std::ranges::stable_sort (order, [&] (int a, int b)
                              { return candidates[a].name.compareNatural (candidates[b].name) < 0; });

    SourceMenu items { Item::header (pluginFileStem (fileName) + ": " + question) };

    // The id is the original position plus 1, because JUCE returns 0 for a dismissed menu.
    // Candidates Zeta and Alpha are listed as Alpha with id 2 and Zeta with id 1.
    for (const auto index : order)
        items.push_back ({ Item::Kind::item, index + 1, candidates[index].name });

    return items;
}

SourceMenu fxOptionsMenuItems (const EffectSlotFacts& facts, Language language)
{
    using namespace fxOptionIds;
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };
    const auto empty = pick (u8"Prázdný", u8"Empty");
    // Also used as an array index below, so it must name a real slot, 0 or 1.
    const auto selected = facts.selectedFxSlot;
    SourceMenu items;

    for (int slot = 0; slot < 2; ++slot)
        items.push_back ({ Item::Kind::item, firstSlot + slot,
                           "FX slot " + juce::String (slot + 1) + ": " + slotName (facts, slot, empty), true,
                           selected == slot });

    items.push_back (Item::separator());
    items.push_back ({ Item::Kind::item, removeEffect,
                       pick (u8"Odebrat FX ", u8"Remove FX ") + juce::String (selected + 1),
                       facts.hasEffect[(size_t) selected] });
    items.push_back (Item::separator());

    // The tick compares doubles exactly, which works for a value taken from extraTailChoices, as
    // readFxOptionsResult does. Any other value leaves all the choices unticked.
    for (size_t i = 0; i < extraTailChoices.size(); ++i)
        items.push_back ({ Item::Kind::item, firstTail + (int) i,
                           pick (u8"Prodloužení dozvuku: ", u8"Extra tail: ") + tailText (extraTailChoices[i]), true,
                           facts.extraTailSeconds == extraTailChoices[i] });

    return items;
}

// The reverse of fxOptionsMenuItems: at most one field of the choice is filled. An id that fits
// none of the ranges leaves the choice as it was constructed.
FxOptionsChoice readFxOptionsResult (int itemId)
{
    using namespace fxOptionIds;
    FxOptionsChoice choice;

    if (itemId == firstSlot || itemId == firstSlot + 1)
        choice.slot = itemId - firstSlot;
    else if (itemId == removeEffect)
        choice.removeEffect = true;
    else if (juce::isPositiveAndBelow (itemId - firstTail, (int) extraTailChoices.size()))
        choice.extraTailSeconds = extraTailChoices[(size_t) (itemId - firstTail)];

    return choice;
}

// Shares the slot facts with the FX options menu but numbers its items from mixMenuIds, so its
// results cannot be read with readFxOptionsResult.
SourceMenu mixMenuItems (const MixMenuFacts& facts, Language language)
{
    using namespace mixMenuIds;
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };
    const auto& slots = facts.slots;
    const auto selected = slots.selectedFxSlot;
    const auto empty = pick (u8"prázdný", u8"empty");
    SourceMenu items;

    // Unlike in the FX options menu, the slots can be picked only while an operation may start.
    for (int slot = 0; slot < 2; ++slot)
        items.push_back ({ Item::Kind::item, firstSlot + slot,
                           "FX " + juce::String (slot + 1) + ": " + slotName (slots, slot, empty),
                           facts.canStartOperation, selected == slot });

    items.push_back (Item::separator());
    items.push_back ({ Item::Kind::item, loadEffect,
                       pick (u8"Načíst efekt do FX ", u8"Load effect into FX ") + juce::String (selected + 1) + "...",
                       facts.loadFxEnabled });
    items.push_back ({ Item::Kind::item, openEditor, pick (u8"Otevřít editor efektu", u8"Open effect editor"),
                       facts.fxEditorEnabled });
    // One id serves both captions: the item switches the effect over, and the text names what the
    // press will do.
    items.push_back ({ Item::Kind::item, bypass,
                       slots.selectedSlotActive ? pick (u8"Vypnout efekt (bypass)", u8"Bypass effect")
                                                : pick (u8"Zapnout efekt", u8"Enable effect"),
                       facts.fxOnEnabled });
    items.push_back ({ Item::Kind::item, removeEffect, pick (u8"Odebrat efekt", u8"Remove effect"),
                       facts.canStartOperation && slots.hasEffect[(size_t) selected] });
    items.push_back (Item::separator());
    items.push_back ({ Item::Kind::item, applyToWavs,
                       pick (u8"Použít efekt na WAV soubory...", u8"Apply effect to WAV files..."),
                       facts.applyToWavsEnabled });

    // The submenu's own id of 0 is not passed on to JUCE; its children report theirs.
    Item tails { Item::Kind::submenu, 0, pick (u8"Prodloužení dozvuku při aplikaci", u8"Extra tail when applying") };

    for (size_t i = 0; i < extraTailChoices.size(); ++i)
        tails.children.push_back ({ Item::Kind::item, firstTail + (int) i, tailText (extraTailChoices[i]), true,
                                    slots.extraTailSeconds == extraTailChoices[i] });

    items.push_back (std::move (tails));
    return items;
}

// Derives the enabled states from idle, narrowed by what each command needs, and builds the
// captions for the selected slot.
SourceCommandStates sourceCommandStates (const SourceCommandFacts& facts)
{
    const auto pick = [language = facts.language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };
    // Slots count from 0 in the facts and from 1 on the buttons.
    const auto slotNumber = juce::String (facts.selectedFxSlot + 1);
    const auto idle = facts.idle;
    SourceCommandStates states;

    states.loadVst3 = states.audioMidi = states.audioSettings = states.loadFx = states.fxOptions = idle;
    states.openEditor = idle && facts.instrumentLoaded;
    states.fxEditor = states.fxOn = idle && facts.selectedSlotHasEffect;

    // Loading is tested first, so its caption wins whichever page is showing.
    if (facts.loading)
        states.loadVst3Caption = pick (u8"NAČÍTÁNÍ...", u8"LOADING...");
    else if (facts.kontaktPage)
        states.loadVst3Caption = pick (u8"NAČÍST KONTAKT VST3", u8"LOAD KONTAKT VST3");
    else
        states.loadVst3Caption = pick (u8"NAČÍST VST3", u8"LOAD VST3");

    states.loadFxCaption = pick (u8"NAČÍST FX ", u8"LOAD FX ") + slotNumber;
    states.fxEditorCaption = "EDITOR " + slotNumber;
    // For slot index 1 with the effect inactive this reads "FX2 OFF".
    states.fxOnCaption = "FX" + slotNumber + (facts.selectedSlotActive ? " ON" : " OFF");
    states.fxOptionsCaption = "FX1/2";
    return states;
}
} // namespace qelo
