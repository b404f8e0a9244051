/*
 * Builds the strings shown before, during and after a range scan, and the captions of its buttons.
 * Each function gets the language as a flag and keeps no state, so a text can be rebuilt at any
 * time from the same arguments. The figures come from the scan's `Result`, and the numbers of WAV
 * files from lists made by `buildTakeList`. The plan is only read here.
 */
#include "analysis/RangeTexts.h"

#include "model/NoteNames.h"

namespace qelo::rangeTexts
{
namespace
{
// Both texts are built before one is chosen, so the arguments should stay cheap and free of side
// effects.
juce::String pick (bool czech, const juce::String& czechText, const juce::String& englishText)
{
    return czech ? czechText : englishText;
}

// An empty list gives an empty string, so the caller checks for keys before it writes the words
// around them.
juce::String keyNames (const std::vector<int>& keys)
{
    juce::StringArray names;

    for (const auto key : keys)
        names.add (noteName (key));

    return names.joinIntoString (", ");
}
} // namespace

juce::String introduction (bool czech)
{
    return czech ? juce::String (
               u8"ZJISTIT ROZSAH NÁSTROJE\n\nProgram zahraje jednotlivé klávesy (velocity 100) a poslouchá, od "
               u8"které do které noty nástroj zní. Hledá po 3 půltónech a oba konce pak dohledá přesně po jedné "
               u8"klávese. Trvá to obvykle 15 až 30 sekund.\n\nPři měření nehrajte. U VST3 se stav nástroje (např. "
               u8"přepínače artikulací na spodních klávesách) po měření vrátí. Rozsah se do plánu zapíše až "
               u8"tlačítkem Použít rozsah.")
                 : juce::String (
                     "DETECT INSTRUMENT RANGE\n\nThe program plays single keys (velocity 100) and listens to find the "
                     "lowest and highest key that sounds. It searches in 3-semitone steps, then finds both ends key by "
                     "key. Usually 15 to 30 seconds.\n\nDo not play during the measurement. For a VST3 the instrument "
                     "state (e.g. keyswitches on the low keys) is restored afterwards. The range is written to the "
                     "plan only with Apply range.");
}

// `keysTested` includes second strikes, so the count can rise while the key shown stays the same.
juce::String progress (bool czech, int testNote, const NoteRangeScan::Result& result)
{
    auto text = pick (czech, u8"Měření rozsahu...\n\nZkouším klávesu ", "Measuring the range...\n\nTesting key ")
                + noteName (testNote) + " (MIDI " + juce::String (testNote) + ")\n"
                + pick (czech, u8"Vyzkoušeno kláves: ", "Keys tested: ") + juce::String (result.keysTested) + "\n";

    // Until a key sounds, both ends are -1 and have no name to show. At the first sounding key
    // they are equal, and they move apart as the scan goes on.
    if (result.found)
        return text + pick (czech, u8"Zatím zní od ", "Sounding so far from ") + noteName (result.lowestNote)
               + pick (czech, " do ", " to ") + noteName (result.highestNote);

    return text + pick (czech, u8"Zatím žádný zvuk.", "No sound yet.");
}

// Inside this function `result` means the parameter, not the function itself.
juce::String result (bool czech, const NoteRangeScan::Result& result, const CapturePlan& plan)
{
    // Has to come first, because everything below reads the lowest and highest note, which are
    // valid only when a key was found.
    if (! result.found)
        return pick (czech, u8"NÁSTROJ NEZNÍ\n\nNa žádné klávese nebyl slyšet zvuk (",
                     "NO SOUND\n\nNo key produced sound (")
               + juce::String (result.keysTested)
               + pick (czech,
                       u8" vyzkoušených kláves).\n\nZkontrolujte, že je nástroj načtený, má vybraný zvuk a není "
                       u8"ztlumený; u hardwaru MIDI kabel, kanál a audio vstup. Plán se nezměnil.",
                       " keys tested).\n\nCheck that the instrument is loaded, has a sound selected and is not muted; "
                       "for hardware the MIDI cable, channel and audio input. The plan is unchanged.");

    const auto lowest = result.lowestNote, highest = result.highestNote;
    // Works on a copy in which only the two end keys change. The step and the layers stay those of
    // the plan, so the two file counts below differ only because of the range.
    auto ranged = plan;
    ranged.firstMidiNote = lowest;
    ranged.lastMidiNote = highest;

    // Both ends belong to the range, hence the + 1: keys 36 to 96 are 61 keys.
    auto text = pick (czech, u8"ROZSAH NÁSTROJE\n\nNástroj zní od ", "INSTRUMENT RANGE\n\nThe instrument sounds from ")
                + noteName (lowest) + pick (czech, " do ", " to ") + noteName (highest) + " (MIDI "
                + juce::String (lowest) + "-" + juce::String (highest) + ", " + juce::String (highest - lowest + 1)
                + pick (czech, u8" kláves).\n", " keys).\n");

    if (result.silentKeysInside)
        text += pick (czech, u8"Uvnitř rozsahu jsou tiché klávesy; tiché záběry program při nahrávání označí.\n",
                      "There are silent keys inside the range; silent takes are flagged during capture.\n");

    // Leaves the sentence out when there are no such keys, as it would name nothing.
    if (! result.alsoSoundingOutside.empty())
        text += pick (czech, u8"Mimo rozsah zní ještě: ", "Also sounds outside the range: ")
                + keyNames (result.alsoSoundingOutside)
                + pick (czech, u8" (nejspíš přepínače artikulací nebo efekty; do plánu se nepřidají).\n",
                        " (probably keyswitches or effect notes; not added to the plan).\n");

    // Both totals are the sizes of real take lists, not a separate formula, so they follow
    // whatever rules `buildTakeList` applies.
    return text + "\n" + pick (czech, u8"Plán nahrávání s tímto rozsahem: ", "Capture plan with this range: ")
           + juce::String (buildTakeList (ranged).size()) + pick (czech, " WAV (krok ", " WAVs (step ")
           + juce::String (plan.semitoneInterval) + pick (czech, u8" půltóny, ", " semitones, ")
           + juce::String (plan.velocityLayers) + pick (czech, " vrstvy)\n", " layers)\n")
           + pick (czech, u8"Dosavadní plán ", "Current plan ") + noteName (plan.firstMidiNote) + "-"
           + noteName (plan.lastMidiNote) + ": " + juce::String (buildTakeList (plan).size()) + " WAV\n\n"
           + pick (czech, u8"Vyzkoušeno kláves: ", "Keys tested: ") + juce::String (result.keysTested);
}

juce::String closeButton (bool czech)
{
    return pick (czech, u8"Zavřít", "Close");
}

// `introduction` quotes this caption in both languages, so a new wording has to be changed there
// too.
juce::String applyButton (bool czech)
{
    return pick (czech, u8"Použít rozsah", "Apply range");
}

juce::String detectButton (bool czech)
{
    return pick (czech, "Zjistit rozsah", "Detect range");
}
} // namespace qelo::rangeTexts
