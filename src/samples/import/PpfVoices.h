#pragma once

#include "model/ZevuraVegion.h"
#include "samples/import/PackFiles.h"

/** Reading the voices of a PPF pack in memory. An XPFH container holds blocks of big-endian audio, each under an
    identifier, and one XML document for each voice, whose key banks name those blocks.
    Nothing here touches the disk. Any thread but the audio thread. */
namespace qelo
{
/** A voice that has at least one zone. It points into the pack's bytes. */
struct PpfVoice
{
    struct Wave
    {
        juce::String label; ///< The start of its left block's identifier: any text at all.
        PackAudio audio;
    };

    struct Zone
    {
        ZevuraVegion region; ///< Still without its file.
        std::size_t wave = 0;
    };

    juce::String name;
    int index = 0; ///< Among the pack's documents, with or without zones.
    std::vector<Wave> waves;
    std::vector<Zone> zones;
};

/** Finds at least one voice, or fails with a message for the user. */
juce::Result readPpfVoices (std::string_view pack, std::vector<PpfVoice>& voices);

/** A note such as "C3" (60), "f#-1" or "Bb2", clamped to 0..127; -1 for anything else, a number included. */
int parsePpfNote (const juce::String& text);

/** The name without the characters that file names may not hold, or "Voice N" when that leaves nothing. */
juce::String ppfVoiceName (const juce::String& name, int index);
} // namespace qelo
