#pragma once

#include "model/ZevuraVegion.h"

namespace qelo
{
/** One voice of a pack. */
struct PpfSound
{
    juce::String name;
    juce::String folder; ///< The full path of the folder with its "Samples" and its PPF_Mapping.json.
    juce::Array<ZevuraVegion> regions;
};

struct PpfImportResult
{
    bool ok = false;
    juce::String message; ///< For the user, in English: a summary, or the reason.
    juce::String firstSoundName;
    juce::Array<ZevuraVegion> regions; ///< Of the first voice.
    juce::Array<PpfSound> sounds;      ///< In file order; none unless `ok`.
};

/** Splits an unprotected Yamaha PPF pack into its voices: each gets a new folder in `outputFolder`, beside a
    copy of the pack. Only the audio and the mapping are taken over, and loop points are as the pack has them.

    No file is replaced, and a failure leaves nothing behind. Any thread but the audio thread.
*/
PpfImportResult importPpfFile (const juce::File& ppfFile, const juce::File& outputFolder);
} // namespace qelo
