#pragma once

#include "model/ZevuraVegion.h"

#include <map>

namespace qelo
{
/** The value of a property that is a whole JSON number. -1 for anything else, and for a missing one.
    A number beyond the range of an int is brought to its nearer end. */
int jsonIntProperty (const juce::var& object, const char* name);

/** A MAPOVANI.json, which gives the exact zone of every WAV in its folder. The program only reads these.
    One thread at a time, but not the audio thread. */
class MappingFile
{
public:
    /** The mapping file of a folder, in any letter case. An empty juce::File when it has none. */
    static juce::File findIn (const juce::File& folder);

    juce::Result load (const juce::File& file);

    /** Gives the region the keys, velocities, offsets and loop of the one zone that names its `sourceName`.
        On failure the region is left alone. */
    juce::Result applyTo (ZevuraVegion& region);

    /** True once a zone was applied that states its loop mode only as its maker's own number. */
    bool metRawLoopMode() const { return hasMetRawLoopMode; }

private:
    juce::String describe (const juce::var& zone) const;

    std::multimap<juce::String, juce::var> zonesByName; ///< The names are in capitals.
    juce::var groupProperties, groupName;
    size_t describedBytes = 0;
    bool hasMetRawLoopMode = false;
};
} // namespace qelo
