#pragma once

#include "model/ZevuraVegion.h"

#include <span>
#include <vector>

/** Which region answers which keys and velocities in an export.

    PLAY MODE picks one region for every note, while other players sound every zone whose ranges hold it.
    So each note is given to one region here, and the notes of a region are then cut into ranges.
    Any thread but the audio thread.
*/
namespace qelo
{
struct LayoutOptions
{
    bool fillGaps = false;      ///< A note outside all ranges goes to the nearest region of the nearest layer.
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
    std::vector<PlacedZone> zones; ///< In the order of their regions. Only round-robin takes overlap.
    int coveredRegions = 0;        ///< Left out, because other regions get all their notes.
    int droppedTakes = 0;          ///< Left out by `firstTakeOnly`.

    /** A gap was filled from its own layer where PLAY MODE plays a nearer key of another. */
    bool fillsUnlikePlayMode = false;
};

/** The regions have valid ranges. */
ZoneLayout layOutZones (std::span<const ZevuraVegion> regions, const LayoutOptions& options);
} // namespace qelo
