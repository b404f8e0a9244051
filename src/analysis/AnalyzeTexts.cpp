/*
 * Builds the texts shown before, during and after an analysis, each in Czech or English according
 * to a flag. The functions keep no state: progress and result texts are put together afresh from
 * the scan, analysis and plan passed in, with key names and times formatted by shared helpers. The
 * result text also previews the capture plan, using the same function that works out the applied
 * plan, so both follow one set of rules.
 */
#include "analysis/AnalyzeTexts.h"

#include "core/Utf8.h"

namespace qelo::analyzeTexts
{
namespace
{
using S = juce::String;

// Czech texts are u8 literals because juce::String takes plain char literals to be ASCII. Both
// arguments are required, so a text can't be added in one language only.
S pick (bool czech, const char8_t* cs, const char* en)
{
    return czech ? S (cs) : S (en);
}

S noteName (int key)
{
    // Sharps, with the octave number, counting middle C as octave 3: key 60 is C3 and key 61 is
    // C#3.
    return juce::MidiMessage::getMidiNoteName (key, true, true, 3);
}

S elapsedLine (bool czech, double elapsedMs)
{
    // Starts with a blank line, so it can follow text with or without a line break at its end.
    // 65000 ms gives "Time: 1:05" in English.
    return S ("\n\n") + pick (czech, u8"Čas: ", "Time: ") + minutesAndSeconds (elapsedMs);
}
} // namespace

S introduction (bool czech)
{
    // The two texts make the same points in the same order, figures included, so a change to the
    // procedure has to be made in both.
    if (czech)
        return S (u8"ANALYZOVAT NÁSTROJ\n\nProgram nástroj sám vyzkouší a zjistí:\n  1. rozsah: od které do které "
                  u8"klávesy hraje,\n  2. vrstvy velocity: kolik jich je a přesně na které velocity se přepínají (na "
                  u8"1 velocity),\n  3. round robin: jestli stejný úder pokaždé hraje jiný záznam.\n\nJak to funguje: "
                  u8"dva údery, které hrají stejný záznam, se po vyrovnání hlasitosti navzájem vyruší (rozdíl pod -60 "
                  u8"dB). Jiná vrstva nebo jiný round robin se nevyruší. Hranice vrstvy se pak dohledá půlením až na "
                  u8"sousední velocity (např. 60 | 61) a ověří na dalších dvou klávesách.\n\nS rychlým nahráváním "
                  u8"(offline) to u VST3 trvá jen několik sekund a nic neuslyšíte; živě nebo u hardwaru 1 až 3 minuty "
                  u8"(s round robin déle). Při měření nehrajte. U VST3 se stav nástroje po měření vrátí. Do plánu se "
                  u8"nic nezapíše, dokud nestisknete Použít do plánu.");

    return "ANALYZE INSTRUMENT\n\nThe program tests the instrument and finds:\n  1. the range: the lowest and highest "
           "key that plays,\n  2. the velocity layers: how many, and exactly at which velocity they switch (to 1 "
           "velocity),\n  3. round robin: whether the same strike plays a different recording each time.\n\nHow: two "
           "strikes that play the same recording cancel out once their levels are matched (residual below -60 dB). "
           "Another layer or round robin does not. Each layer boundary is then bisected down to neighbouring "
           "velocities (e.g. 60 | 61) and confirmed on two more keys.\n\nWith fast capture (offline) a VST3 takes "
           "only seconds and you hear nothing; live or with hardware 1 to 3 minutes (longer with round robin). Do "
           "not play during the measurement. A VST3's state is restored afterwards. Nothing is written to the plan "
           "until Apply to plan.";
}

S closeButton (bool czech)
{
    return pick (czech, u8"Zavřít", "Close");
}
S applyButton (bool czech)
{
    return pick (czech, u8"Použít do plánu", "Apply to plan");
}

S analyzeButton (bool czech, bool again)
{
    return again ? pick (czech, u8"Analyzovat znovu", "Analyze again") : pick (czech, u8"Analyzovat", "Analyze");
}

S setRangeToggle (bool czech)
{
    return pick (czech, u8"Nastavit i rozsah kláves", "Also set the key range");
}

S noSound (bool czech)
{
    return pick (czech,
                 u8"NÁSTROJ NEZNÍ\n\nNa žádné klávese nebyl slyšet zvuk.\n\nZkontrolujte, že je nástroj načtený, má "
                 u8"vybraný zvuk a není ztlumený; u hardwaru MIDI kabel, kanál a audio vstup. Plán se nezměnil.",
                 "NO SOUND\n\nNo key produced sound.\n\nCheck that the instrument is loaded, has a sound selected and "
                 "is not muted; for hardware the MIDI cable, channel and audio input. The plan is unchanged.");
}

S renderStopped (bool czech)
{
    // Begins with line breaks because it continues a text that is already showing.
    return pick (czech, u8"\n\nANALÝZA SE ZASTAVILA: offline vykreslování selhalo. Plán se nezměnil.",
                 "\n\nTHE ANALYSIS STOPPED: the offline render failed. The plan is unchanged.");
}

S minutesAndSeconds (double elapsedMs)
{
    // Whole seconds, cut and not rounded, with negative times shown as 0:00. 65900 ms becomes 65
    // and so "1:05".
    const auto seconds = std::max (0, (int) (elapsedMs / 1000.0));
    // Minutes are not carried into hours: 3600000 ms reads "60:00".
    return S (seconds / 60) + ":" + S (seconds % 60).paddedLeft ('0', 2);
}

S rangeProgress (bool czech, int note, const NoteRangeScan::Result& soFar, double elapsedMs)
{
    S text = pick (czech, u8"1/2  ROZSAH\n\nZkouším klávesu ", "1/2  RANGE\n\nTesting key ") + noteName (note) + "\n";

    // The lowest and highest notes are read only once something has been found; until then a
    // sentence stands in for them.
    if (soFar.found)
        text << pick (czech, u8"Zatím zní od ", "Sounding so far from ") << noteName (soFar.lowestNote)
             << pick (czech, u8" do ", " to ") << noteName (soFar.highestNote);
    else
        text << pick (czech, u8"Zatím žádný zvuk.", "No sound yet.");

    return text + elapsedLine (czech, elapsedMs);
}

S layerProgress (bool czech, const NoteRangeScan::Result& range, int key, int velocity, int done, int total,
                 double elapsedMs)
{
    // The total is an estimate, so the count can pass it. 45 of 60 gives 75, while 70 of 60 would
    // give 116 and is held at 99, so the text never claims completion. A total of 0 gives 0 and
    // avoids the division.
    const auto percent = juce::jlimit (0, 99, total > 0 ? done * 100 / total : 0);
    S text = pick (czech, u8"2/2  VRSTVY A ROUND ROBIN\n\n", "2/2  LAYERS AND ROUND ROBIN\n\n");
    text << pick (czech, u8"Rozsah: ", "Range: ") << noteName (range.lowestNote) << " - "
         << noteName (range.highestNote) << "\n";
    text << pick (czech, u8"Úder: klávesa ", "Strike: key ") << noteName (key) << ", velocity " << velocity << "\n";
    // The count itself is not capped, so it may read 70 of about 60 beside 99 %.
    text << pick (czech, u8"Hotovo úderů: ", "Strikes done: ") << done << pick (czech, u8" z asi ", " of about ")
         << total << " (" << percent << " %)";
    return text + elapsedLine (czech, elapsedMs);
}

CapturePlan planAfterApplying (const CapturePlan& plan, const NoteRangeScan::Result& range,
                               const LayerAnalysis& analysis, bool setKeyRange)
{
    // Works on a copy: the caller's plan stays as it is until the caller stores the returned one.
    auto changed = plan;

    // Both conditions matter: without a found range the notes in the result mean nothing, and
    // without the request the plan keeps its own keys.
    if (range.found && setKeyRange)
    {
        changed.firstMidiNote = range.lowestNote;
        changed.lastMidiNote = range.highestNote;
    }

    // Comes after the range, so the analysis is applied to a plan that already has its final keys.
    return applyAnalysisToPlan (changed, analysis);
}

S result (bool czech, const NoteRangeScan::Result& range, const LayerAnalysis& analysis, const CapturePlan& plan,
          double elapsedMs)
{
    // Prints the range without looking at range.found, so it expects a scan that found at least
    // one key.
    S text = pick (czech, u8"ROZSAH: ", "RANGE: ") + noteName (range.lowestNote) + " - " + noteName (range.highestNote)
             + " (MIDI " + S (range.lowestNote) + "-" + S (range.highestNote) + ")\n";

    if (! range.alsoSoundingOutside.empty())
    {
        juce::StringArray names;

        for (const auto key : range.alsoSoundingOutside)
            names.add (noteName (key));

        text << pick (czech, u8"Mimo rozsah zní ještě ", "Also sounds outside the range: ")
             << names.joinIntoString (", ")
             << pick (czech, u8" (přepínače nebo efekty, do plánu se nepřidají)\n",
                      " (keyswitches or effects, not added)\n");
    }

    // The analysis carries its report in both languages, so it is chosen here and not translated.
    text << "\n" << (czech ? analysis.reportCs : analysis.reportEn);

    // An analysis that is not valid still shows its report and duration, but no plan is previewed
    // from it.
    if (analysis.valid)
    {
        // Passes true for the key range, so the WAV count and keys below are those of a plan that
        // takes over the found range.
        const auto after = planAfterApplying (plan, range, analysis, true);
        // The bracket opened in this statement is closed only after the optional round-robin part,
        // so anything added to the list belongs before that.
        text << "\n"
             << pick (czech, u8"Plán nahrávání po použití: ", "Capture plan after applying: ")
             << buildTakeList (after).size() << " WAV (" << noteName (after.firstMidiNote) << "-"
             << noteName (after.lastMidiNote) << pick (czech, u8", krok ", ", step ") << after.semitoneInterval << ", "
             << after.velocityLayers << pick (czech, u8" vrstvy", " layers");

        // A single take per strike means no round robin, so it is left out of the list.
        if (after.roundRobinTakes > 1)
            text << ", " << after.roundRobinTakes << pick (czech, u8" round robin záběry", " round-robin takes");

        text << ")\n";
    }

    return text + pick (czech, u8"Analýza trvala ", "The analysis took ") + minutesAndSeconds (elapsedMs) + ".";
}
} // namespace qelo::analyzeTexts
