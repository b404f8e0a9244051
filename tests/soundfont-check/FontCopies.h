#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** Cuts a SoundFont into one file per preset, so that each can go through the import and the export alone.
    Single-threaded. */
namespace qelo::check
{
struct FontPreset
{
    int index = 0, bank = 0, program = 0;
    juce::String name;

    bool isDrumKit() const { return bank == 128; }
};

/** The presets of a font that it reads but does not own, cut out one at a time: a copy holds all of the font's
    instruments and samples, so a large font makes large copies. */
class PresetCutter
{
public:
    /** Empty when the font is not one that this can cut. */
    static std::optional<PresetCutter> of (std::string_view font);

    /** In the font's order: those whose zones lie inside the font's tables. */
    const std::vector<FontPreset>& presets() const { return cuttable; }

    /** The indices of those whose zones do not. */
    const std::vector<int>& uncuttable() const { return broken; }

    /** The whole font with this preset alone in its preset tables. */
    std::string copyOf (const FontPreset& preset) const;

    struct Chunk
    {
        std::string id;
        std::string_view data;
    };

private:
    std::vector<Chunk> top, otherTables;
    std::string_view phdr, pbag, pmod, pgen;
    std::vector<FontPreset> cuttable;
    std::vector<int> broken;

    std::string presetTables (std::size_t preset) const;
    bool holdsPreset (std::size_t preset) const;
};

/** The font as the import reads it: every generator that the import passes over becomes a reserved one, which
    players ignore too, and every modulator of the file does nothing. Players' own default modulators stay. */
std::string withReadGeneratorsOnly (std::string font);
} // namespace qelo::check
