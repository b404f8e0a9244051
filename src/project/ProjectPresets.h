#pragma once

#include "project/InstrumentPreset.h"

namespace qelo
{
juce::File presetsFile();

/** The built-in instrument presets and those that the user saved. Message thread only. */
class ProjectPresets
{
public:
    /** Reads the file once. One that is missing or foreign gives no user presets. */
    explicit ProjectPresets (juce::File file);

    static juce::Array<InstrumentPreset> builtInPresets();

    /** The built-in presets, then the user's. */
    juce::Array<InstrumentPreset> getAllPresets() const;

    /** Adds the preset, or replaces the one with its id, and saves. False when it has no name, and when
        the file cannot be written: it is then kept for this run. */
    [[nodiscard]] bool saveUserPreset (InstrumentPreset preset);

    /** After a failure the old file is as it was. */
    [[nodiscard]] bool save() const;

    /** Whoever changes these calls save(). */
    juce::Array<InstrumentPreset> userPresets;

private:
    void load();

    const juce::File storeFile;
};
} // namespace qelo
