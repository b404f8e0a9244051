#pragma once

#include "audio/Vst3Probe.h"

namespace qelo
{
/** What the catalog knows of one plug-in. A plain value for any thread. */
struct Vst3Entry
{
    juce::String path; ///< Of the file or bundle folder, as spelled on disk.
    juce::String name; ///< Like `vendor` and `instrument`, from the last probe that succeeded.
    juce::String vendor;
    bool probed = false; ///< A probe has finished for this size and time.
    bool failed = false;
    bool instrument = false;
    Vst3Probe::Status problem = Vst3Probe::described;
    juce::String error;
    juce::int64 size = 0;     ///< 0 for a bundle folder.
    juce::int64 modified = 0; ///< Milliseconds since 1970; 0 when unknown.

    /** Plug-ins are told apart by their path without regard to case. */
    static juce::String keyOf (const juce::File& plugin) { return plugin.getFullPathName().toLowerCase(); }
    juce::String key() const { return path.toLowerCase(); }

    juce::File file() const { return juce::File (path); }
    juce::String displayName() const { return name.isNotEmpty() ? name : file().getFileNameWithoutExtension(); }

    bool isUnusable() const { return probed && failed; }
    bool isInstrument() const { return probed && ! failed && instrument; }
    bool isEffect() const { return probed && ! failed && ! instrument; }
};
} // namespace qelo
