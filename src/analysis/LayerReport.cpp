/*
 * Turns the fields of `analysis` into two plain-text reports, English and Czech, and stores them
 * back in `analysis.reportEn` and `analysis.reportCs`. `buildReport` measures nothing itself: the
 * flags and counts it reads decide which sentences appear. It works through a fixed order of
 * sections, from the kind of layering and the velocity bands to round robin, checks on other keys,
 * proof, decay and source precision. Sentences go in pairs through `Report::add`, which keeps both
 * languages in step, while the small helpers above it format keys, seconds and decibels.
 */
#include "analysis/LayerAnalyzer.h"
#include "core/Utf8.h"

// The layer analysis explains itself in both languages at once.
namespace qelo
{
namespace
{
// Names use sharps and an octave number, with middle C as octave 3: key 60 gives "C3" and key 61
// gives "C#3".
juce::String noteName (int key)
{
    return juce::MidiMessage::getMidiNoteName (key, true, true, 3);
}

// Keeps the order of the keys: 48 and 72 give "C2, C4". An empty list gives an empty string.
juce::String namesOf (const std::vector<int>& keys)
{
    juce::StringArray names;

    for (const auto key : keys)
        names.add (noteName (key));

    return names.joinIntoString (", ");
}

// Two decimals below 10 seconds and one from there on: 1.234 gives "1.23" and 12.34 gives "12.3".
// The choice is made before rounding, so 9.999 still gets two decimals and reads "10.00".
juce::String formatSecondsEn (double seconds)
{
    return juce::String (seconds, seconds < 10.0 ? 2 : 1);
}

// Keeps the decimal even when it is zero, so 2 reads "2.0".
juce::String oneDecimal (double value)
{
    return juce::String (value, 1);
}

juce::String generalNumber (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

// Czech needs three forms: one for 1, one for 2 to 4, and one for 5 and more, which also serves 0.
// The leading space belongs to the word, so the caller appends it straight to the number.
juce::String czechLayerWord (int count)
{
    if (count == 1)
        return u8" vrstva";

    return count >= 2 && count <= 4 ? u8" vrstvy" : u8" vrstev";
}

/** Both texts, written side by side. */
struct Report
{
    juce::String en, cs;

    // Adds no separator and no line break, so the caller puts the "\n" into both texts. A sentence
    // passed for one language only would leave the two reports telling different things.
    void add (const juce::String& english, const juce::String& czech)
    {
        en << english;
        cs << czech;
    }
};

using S = juce::String;
} // namespace

// Takes the rounding from the English version and only swaps the decimal point for a comma, so
// both reports show the same figure: 1.234 gives "1,23".
juce::String formatSecondsCs (double seconds)
{
    return formatSecondsEn (seconds).replaceCharacter ('.', ',');
}

// Expects the fields of `analysis`, `rootKey` and `trimmedToEight` to be set before the call.
// Calling it again replaces both texts.
void LayerAnalyzer::buildReport()
{
    const auto& a = analysis;
    const auto root = noteName (rootKey);

    // Mode 3 means that the source changes on every strike. Without layers from the fine grid
    // there are no bands to list, so a fixed text replaces the whole report. With them, the full
    // report follows and mode 3 only changes some of its wording.
    if (a.roundRobinMode == 3 && ! a.layersFromFineGrid)
    {
        analysis.reportEn = "THE SOURCE CHANGES BY ITSELF\n\nThe same strike sounds different every time (synthesizer "
                            "randomness: free-running oscillators, LFOs, random tuning; or very many round robins). "
                            "Layers cannot be told by comparing strikes.\n\nRecommendation: 4 even layers, no round "
                            "robin.\n";
        analysis.reportCs = S (u8"ZDROJ SE POKAŽDÉ MĚNÍ\n\nStejný úder na stejnou klávesu zní pokaždé jinak (náhodnost "
                               u8"syntezátoru: volně běžící oscilátory, LFO, náhodné ladění; nebo velmi mnoho round "
                               u8"robin). Vrstvy se proto nedají určit porovnáním úderů.\n\nDoporučení: 4 rovnoměrné "
                               u8"vrstvy, bez round robin.\n");
        return;
    }

    // The texts grow in a local object and reach `analysis` together at the end.
    Report report;
    const auto layerCount = S (a.layers.size());
    report.add ("ANALYSIS RESULT (key " + root + ")\n\n", S (u8"VÝSLEDEK ANALÝZY (klávesa ") + root + ")\n\n");

    // The order of these branches matters. A fine-grid result is described as such even if
    // `continuous` is also set, and the single-layer sentence is reached only when neither flag
    // holds.
    if (a.layersFromFineGrid)
    {
        // Only the reason given for the missing fixed layers differs here; the count that follows
        // is shared by both cases.
        if (a.roundRobinMode == 3)
            report.add ("The source sounds a little different on every strike (synthesizer, modelling); it has no "
                        "fixed layers.\n",
                        u8"Zdroj zní při každém úderu trochu jinak (syntezátor, modelování), pevné vrstvy nemá.\n");
        else
            report.add ("The sound changes smoothly with velocity or varies by itself; it has no fixed sample "
                        "layers.\n",
                        u8"Zvuk se se silou úhozu mění plynule nebo se mění sám, pevné vrstvy samplů nemá.\n");

        // The sentence sends the reader to the PROOF section. That section is printed only when
        // `fineGridUsed` is set and `layerCountProof` has rows, so both have to accompany
        // `layersFromFineGrid`.
        report.add ("Velocity layers: " + layerCount
                        + " (count proven by measuring the colour of the sound, see "
                          "PROOF below)\n",
                    S (u8"Vrstvy velocity: ") + layerCount
                        + S (u8" (počet prokázaný měřením barvy zvuku, viz DŮKAZ níže)\n"));
    }
    else if (a.continuous)
        report.add ("The sound changes smoothly with velocity (filter or crossfade); it has no fixed layers.\n"
                    "Proposed: 5 even layers so the capture follows the change closely.\n",
                    u8"Zvuk se se silou úhozu mění plynule (filtr nebo prolínání), pevné vrstvy nemá.\n"
                    u8"Navrhuji 5 rovnoměrných vrstev, aby nahrávka změnu věrně sledovala.\n");
    else if (a.layers.size() == 1)
        report.add ("Velocity layers: 1 (velocity changes only the level; the sound stays the same)\n",
                    u8"Vrstvy velocity: 1 (velocity mění jen hlasitost, zvuk je pořád stejný)\n");
    else
        report.add ("Velocity layers: " + layerCount + (a.exactBoundaries ? " (boundaries exact to 1 velocity)" : "")
                        + "\n",
                    "Vrstvy velocity: " + layerCount
                        + (a.exactBoundaries ? S (u8" (hranice přesně na 1 velocity)") : S()) + "\n");

    for (int i = 0; i < a.layers.size(); ++i)
    {
        const auto& band = a.layers.getReference (i);
        // A capture velocity below 1 means that none was chosen, and the middle of the band stands
        // in, rounded down: a band of 33 to 64 gives 97 / 2 = 48. A chosen one is capped at 127,
        // the highest MIDI velocity.
        const auto velocity =
            band.captureVelocity < 1 ? (band.low + band.high) / 2 : std::min (band.captureVelocity, 127);
        // This part has no words, so both languages share it. The index starts at 0 but the label
        // at 1: the second band reads "  V2: 33-64".
        const auto span = "  V" + S (i + 1) + ": " + S (band.low) + "-" + S (band.high);
        report.add (span + "   record at " + S (velocity) + "\n",
                    span + S (u8"   nahrát úderem ") + S (velocity) + "\n");
    }

    for (const auto& [low, high] : a.blendRanges)
        report.add ("  Layers blend between " + S (low) + " and " + S (high) + " (boundary set in the middle)\n",
                    S (u8"  Prolínání vrstev mezi ") + S (low) + " a " + S (high)
                        + S (u8" (hranice dána doprostřed)\n"));

    // Adds a sentence and removes nothing: the list above has already printed whatever `layers`
    // holds.
    if (trimmedToEight)
        report.add ("  The instrument has more than 8 layers; the widest are kept.\n",
                    u8"  Nástroj má víc než 8 vrstev; ponechány nejširší.\n");

    // The heading has no line break, because the answer continues on the same line. Each branch
    // below therefore has to end it with its own "\n".
    report.add ("\nRound robin: ", "\nRound robin: ");
    const auto takesCount = S (a.roundRobinCount);

    // Mode 1 is a cycle and mode 2 a random choice. Mode 3 gets this far only with fine-grid
    // layers, because the early return above takes the other case. `sourceVaries` counts only when
    // none of these modes applies, so a source with real round robin is not also called unsteady.
    if (a.roundRobinMode == 1)
        report.add ("yes, " + takesCount + " takes alternate in a cycle\n",
                    S (u8"ano, ") + takesCount + S (u8" záběry se střídají dokola\n"));
    else if (a.roundRobinMode == 2)
        report.add ("yes, about " + takesCount + " takes chosen at random\n",
                    S (u8"ano, asi ") + takesCount + S (u8" záběry, vybírané náhodně\n"));
    else if (a.roundRobinMode == 3)
        report.add ("none to record: the source changes on every strike by itself.\n",
                    u8"žádný k nahrání: zdroj se sám mění při každém úderu.\n");
    else if (a.sourceVaries)
        report.add ("no. The sound varies slightly by itself from strike to strike (modelling, analog character).\n"
                    "  One take is recorded. For a livelier sound the plan can record 2 to 4 alternating takes.\n",
                    u8"ne. Zvuk se ale úder od úderu mírně mění sám (modelování, analogový charakter).\n"
                    u8"  Nahraje se 1 záběr. Pro živější zvuk lze v plánu zapnout 2 až 4 záběry, které se budou "
                    u8"střídat.\n");
    else
        report.add ("no (every strike sounds the same)\n", u8"ne (každý úder zní stejně)\n");

    // Only these two modes have a number of takes to record. With a count of 3, the text says that
    // every note and layer is recorded 3 times.
    if (a.roundRobinMode == 1 || a.roundRobinMode == 2)
        report.add ("  Solution: every note and layer is recorded " + takesCount
                        + " times and QELO ZERORAV alternates them when playing. SFZ export keeps the alternation; "
                          "SF2, Yamaha and Korg get the first take.\n",
                    S (u8"  Řešení: každá nota a vrstva se nahraje ") + takesCount
                        + S (u8"x a QELO ZERORAV je při hraní střídá. Export SFZ střídání zachová; SF2, Yamaha a "
                             u8"Korg dostanou první záběr.\n"));

    // An empty list means that no other key was compared. The report then says nothing, so that a
    // check that did not happen is not read as a confirmation.
    if (! a.confirmKeysChecked.empty())
    {
        // A match names all checked keys, a mismatch only the ones that differ.
        if (a.boundariesConfirmed)
            report.add ("\nConfirmed on keys " + namesOf (a.confirmKeysChecked) + ": the boundaries match.\n",
                        S (u8"\nOvěřeno i na klávesách ") + namesOf (a.confirmKeysChecked) + S (u8": hranice sedí.\n"));
        else
            report.add ("\nCAUTION: on keys " + namesOf (a.confirmKeysDiffering)
                            + " the boundaries differ (layers vary across the keyboard). The plan uses the middle "
                              "key's boundaries.\n",
                        S (u8"\nPOZOR: na klávesách ") + namesOf (a.confirmKeysDiffering)
                            + S (u8" jsou hranice jinde (nástroj má po klávesnici různé vrstvy). Plán použije "
                                 u8"hranice ze středu.\n"));
    }

    // Without rows the heading would stand above an empty table, so both conditions are needed.
    if (a.fineGridUsed && ! a.layerCountProof.empty())
    {
        report.add ("\nPROOF OF THE LAYER COUNT (colour of the sound, key " + root + ")\n",
                    S (u8"\nDŮKAZ POČTU VRSTEV (barva zvuku, klávesa ") + root + ")\n");

        // The figure is printed with one decimal, so a variation of 0.04 would read "0.0 dB".
        // Values up to 0.05 are therefore reported as matching strikes.
        if (a.ownVariationDb > 0.05)
            report.add ("  Two identical strikes differ by up to " + oneDecimal (a.ownVariationDb)
                            + " dB (the instrument's own variation).\n",
                        S (u8"  Dva úplně stejné údery se liší až o ") + oneDecimal (a.ownVariationDb)
                            + S (u8" dB (přirozené kolísání nástroje).\n"));
        else
            report.add ("  Identical strikes match; a difference up to 1 dB counts as inaudible.\n",
                        u8"  Stejné údery jsou shodné; za neslyšitelný beru rozdíl do 1 dB.\n");

        report.add ("  Every measured velocity (1, 5, 9 ... 127) is compared with the sample of its layer (level "
                    "matched).\n  Enough = no difference larger than "
                        + oneDecimal (a.toleranceDb) + " dB.\n",
                    S (u8"  Každá změřená velocity (1, 5, 9 ... 127) se porovná se samplem své vrstvy (hlasitost "
                       u8"vyrovnána).\n  Stačí = žádný rozdíl větší než ")
                        + oneDecimal (a.toleranceDb) + " dB.\n");

        // Prints every row in its stored order and does not stop at the first count that is
        // enough, so the reader sees how the difference changes with the number of layers.
        for (const auto& row : a.layerCountProof)
        {
            // The limit itself still passes: a difference of 1.5 against a tolerance of 1.5 is
            // enough. The comparison uses the full values, before they are rounded for display.
            const auto enough = a.toleranceDb >= row.largestDifferenceDb;
            const auto difference = oneDecimal (row.largestDifferenceDb);
            report.add ("    " + S (row.layerCount) + (row.layerCount == 1 ? " layer " : " layers")
                            + ": largest difference " + difference + " dB  " + (enough ? "ENOUGH" : "not enough")
                            + "\n",
                        "    " + S (row.layerCount) + czechLayerWord (row.layerCount) + S (u8": největší rozdíl ")
                            + difference + " dB  " + (enough ? S (u8"STAČÍ") : S (u8"nestačí")) + "\n");
        }

        // Speaks only of layers found by their boundaries. Layers taken from the fine grid were
        // already introduced above as proven by this measurement.
        if (a.toleranceReached && ! a.layersFromFineGrid)
            report.add ("  The layers found (exact boundaries) pass this test.\n",
                        u8"  Nalezené vrstvy (přesné hranice) tento test splňují.\n");

        if (! a.toleranceReached)
            report.add ("  Even 8 layers (the plan's maximum) do not reach the instrument's own variation; 8 are "
                        "used.\n",
                        u8"  Ani 8 vrstev (víc plán neumí) nedosáhne kolísání nástroje; použito 8.\n");
    }

    // The two times below mark "did not fade" differently, so their conditions are not
    // interchangeable.
    if (a.tailMeasured)
    {
        report.add ("\nDECAY (key " + root + ", velocity 127)\n",
                    S (u8"\nDOZNÍVÁNÍ (klávesa ") + root + S (u8", úder 127)\n"));

        // Zero is a valid result here, a sound that stops at once. Only a negative value means
        // that no end was measured.
        if (a.releaseSeconds >= 0.0)
            report.add ("  After the key is released (short 0.15 s press) the sound fades to silence (-60 dB) in "
                            + formatSecondsEn (a.releaseSeconds) + " s.\n",
                        S (u8"  Po puštění klávesy (krátký stisk 0,15 s) zvuk dozní do ticha (-60 dB) za ")
                            + formatSecondsCs (a.releaseSeconds) + " s.\n");
        else
            report.add ("  After the key is released the sound rings longer than 8 s (it did not fade during the "
                        "measurement).\n",
                        u8"  Po puštění klávesy zvuk zní déle než 8 s (během měření nedozněl).\n");

        // For the held key zero also means that the note did not fade, unlike the release time
        // above.
        if (a.heldDecaySeconds > 0.0)
            report.add (
                "  With the key held the note fades out by itself in " + formatSecondsEn (a.heldDecaySeconds) + " s.\n",
                S (u8"  Při držení klávesy tón sám dozní za ") + formatSecondsCs (a.heldDecaySeconds) + " s.\n");
        else
            report.add ("  With the key held the note still sounds after 8 s (it does not fade out while held).\n",
                        u8"  Při držení klávesy tón zní ještě po 8 s (nedozní sám, dokud klávesu držíte).\n");

        // The same value goes through both formatters: 2.5 reads "2.50" in English and "2,50" in
        // Czech.
        report.add ("  Recommended capture tail (TAIL): " + formatSecondsEn (a.tailSeconds)
                        + " s (set by Apply to plan).\n",
                    S (u8"  Doporučený dozvuk (TAIL) pro nahrávání: ") + formatSecondsCs (a.tailSeconds)
                        + S (u8" s (nastaví se tlačítkem Použít do plánu).\n"));
    }

    // Anything below -120 dB is described in words as identical, without the figure. Exactly -120
    // still takes the other branch and prints as "-120 dB".
    if (a.repeatResidualDb < -120.0)
        report.add ("\nSource precision: a repeated strike is bit-identical (software instrument, the measurement is "
                    "exact)\n",
                    u8"\nPřesnost zdroje: opakovaný úder je bit po bitu stejný (softwarový nástroj, měření je "
                    u8"přesné)\n");
    else
        report.add ("\nSource precision: " + generalNumber (a.repeatResidualDb)
                        + " dB (difference of repeated strikes; below -60 dB = exact, above -40 dB = the source "
                          "varies or is noisy)\n",
                    S (u8"\nPřesnost zdroje: ") + generalNumber (a.repeatResidualDb)
                        + S (u8" dB (rozdíl opakovaných úderů; pod -60 dB = přesné, nad -40 dB = zdroj se mění "
                             u8"nebo šumí)\n"));

    report.add ("Strikes: " + S (a.strikes) + "\n", S (u8"Úderů celkem: ") + S (a.strikes) + "\n");
    analysis.reportEn = report.en;
    analysis.reportCs = report.cs;
}
} // namespace qelo
