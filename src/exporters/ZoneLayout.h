#pragma once

#include "model/ZevuraVegion.h"

#include <span>
#include <vector>

/** Which regions answer which keys and velocities in an export.

    As in PLAY MODE, a note sounds every region whose ranges hold it, and a round-robin group as one. Only
    the notes that no region holds are given to one region here, when the gaps are to be filled; the notes
    of a region are then cut into ranges. Any thread but the audio thread.
*/
namespace qelo
{
struct LayoutOptions
{
    bool fillGaps = false;      ///< A note that no region holds goes to the nearest region of the nearest layer.
    bool stayOnKeys = false;    ///< Filling leaves the keys alone, as a drum kit needs.
    bool firstTakeOnly = false; ///< Of each round-robin group.
};

struct PlacedZone
{
    int region = 0; ///< Into the regions that were laid out.
    int keyLow = 0, keyHigh = 0;
    int velocityLow = 1, velocityHigh = 1;
    int roundRobinPosition = 1, roundRobinLength = 1;
};

struct ZoneLayout
{
    /** In the order of their regions. Every region has at least its own ranges, which may overlap those of
        others; what fills a gap overlaps nothing. */
    std::vector<PlacedZone> zones;
    int droppedTakes = 0; ///< Left out by `firstTakeOnly`.

    /** A gap was filled from its own layer where PLAY MODE plays a nearer key of another. */
    bool fillsUnlikePlayMode = false;
};

/** The regions have valid ranges. */
ZoneLayout layOutZones (std::span<const ZevuraVegion> regions, const LayoutOptions& options);
} // namespace qelo
