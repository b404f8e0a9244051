#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

/** Cuts a SoundFont into one file per preset, so that each can go through the import and the export alone.
    Single-threaded. */
namespace qelo::check
{
struct PresetCopy
{
    int index = 0, bank = 0, program = 0;
    juce::String name;
    std::string bytes; ///< The whole font with this preset alone in its preset tables.

    bool isDrumKit() const { return bank == 128; }
};

/** Every preset of the font, each with the font's instruments and samples as they are. Empty when the font
    is not one that this can cut. */
std::optional<std::vector<PresetCopy>> presetCopies (const std::string& font);

/** The font as the import reads it: every generator that the import passes over becomes a reserved one, which
    players ignore too, and every modulator of the file does nothing. Players' own default modulators stay. */
std::string withReadGeneratorsOnly (std::string font);
} // namespace qelo::check
