#pragma once

#include "audio/sampler/SampleStore.h"
#include "samples/PlaybackLevels.h"

namespace qelo::sampler
{
/** One region that is ready to play. */
struct Zone
{
    ZevuraVegion region; ///< With its ranges and envelope made valid, and the file's own `channels`.
    std::shared_ptr<const Sample> sample;
    bool repairedOneSided = false; ///< The file's lone channel plays on both sides.

    int frameCount() const { return sample->audio.getNumSamples(); }
    double fileZevuraVate() const { return sample->zevuraVate; }

    /** One past the last frame that plays. */
    int end() const;

    /** What plays on the left and on the right, which may be the same frames. */
    std::array<const float*, 2> sides() const;
};

/** Which zones a note may use. */
struct ZoneFilter
{
    int soloVelocityLow = 0; ///< 0 is no solo.
    int soloVelocityHigh = 127;
    bool strictKeyRange = false;
};

/** Everything that a load produces. It is built in the background and then belongs to the player.
    Its member functions neither allocate nor lock. */
struct ZoneMap
{
    std::vector<Zone> zones;
    VelocityCurve velocityCurve;
    std::vector<int> roundRobinGroupOfZone;         ///< -1 for a zone that has no alternatives.
    std::vector<std::vector<int>> roundRobinGroups; ///< Zone indices by ascending `repeatIndex`.
    std::vector<int> roundRobinNext;
    std::vector<int> roundRobinFirstZone; ///< Of each group, the one that stands first in the map.

    /** Calls `sound` with each zone that the note sounds, in zone order: every zone that the filter lets
        through and whose key and velocity ranges hold the note, or else the nearest one. A round-robin group
        comes once, as its first zone: `takeTurn` says which of its takes plays. */
    template <typename Sound>
    void forEachZoneOfNote (int note, int velocity, const ZoneFilter& filter, Sound&& sound) const
    {
        bool isHeld = false;

        for (int index = 0; index < std::ssize (zones); ++index)
        {
            if (holds (index, note, velocity, filter) && leadsItsGroup (index))
            {
                isHeld = true;
                sound (index);
            }
        }

        if (const int nearest = isHeld ? -1 : selectZone (note, velocity, filter); nearest >= 0)
            sound (nearest);
    }

    /** The zone nearest to the note: by key range, then by velocity range, then by root. -1 for none. */
    int selectZone (int note, int velocity, const ZoneFilter& filter) const;

    /** The zone whose turn it is in this zone's round-robin group, which moves on. */
    int takeTurn (int zone);

private:
    bool holds (int zone, int note, int velocity, const ZoneFilter& filter) const;
    bool leadsItsGroup (int zone) const;
};

/** Decodes the regions in order, leaving out those that cannot be played or do not fit into memory.
    The map is empty once `stop` is set. Never throws. */
ZoneMap loadZoneMap (const juce::Array<ZevuraVegion>& regions, SampleStore& store, const StopFlag& stop);
} // namespace qelo::sampler
