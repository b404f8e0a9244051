#pragma once

#include "workstation/PlayedNotes.h"
#include "workstation/capture/MapGeometry.h"
#include "workstation/capture/MapThumbnails.h"

namespace qelo
{
/** What the recording map's painters show besides the model. A plain value that points at the shared
    regions, which it never copies. */
struct MapPaintState
{
    const juce::Array<ZevuraVegion>* regions = nullptr;
    Language language = Language::english;
    int selectedRegion = -1;
    bool listView = false;
    int listScroll = 0;
    float pulsePhase = 0.5f; ///< 0..1, for the recording cell.
    std::vector<PlayedNote> playedNotes;
    double nowMs = 0.0;   ///< On the clock that stamps the played notes.
    int buttonsRight = 0; ///< The right edge of the last of the map's buttons.

    /** A region's thumbnail, or none yet. Empty: no thumbnails. */
    std::function<std::shared_ptr<const MapThumb> (const ZevuraVegion&)> thumbFor;

    const ZevuraVegion* regionAt (int index) const;
};

/** The panel under its dock header: the header strip, the grid with the zones or the list, and the "Keys" strip. */
void paintRecordingMapBody (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                            const MapPaintState& state);

/** The header strip: tabs, state legend, loudness legend, take counter, progress bar and remaining time. */
void paintRecordingMapHeader (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                              const MapPaintState& state);

/** The cells over the keyboard, with their waveforms, the loudness curves, the selection and the notes played. */
void paintRecordingMapZones (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                             const MapPaintState& state);

/** The table of taken cells from `state.listScroll` on, which the caller has clamped. */
void paintRecordingMapList (juce::Graphics& g, juce::Rectangle<int> grid, const RecordingMapModel& model,
                            const MapPaintState& state);

/** The "Keys" strip over the keyboard, with the selected region's keys tinted. */
void paintKeysStrip (juce::Graphics& g, const MapGeometry& geometry, juce::Rectangle<int> area, bool framed,
                     const ZevuraVegion* selected, Language language);

/** The texts of one row of the list view, column by column. */
std::array<juce::String, 7> mapListRowTexts (int position, const RecordingMapCell& cell, const ZevuraVegion* region,
                                             Language language);

/** "left " and the minutes and seconds that the remaining takes need. */
juce::String remainingTimeText (int remainingTakes, double secondsPerTake, Language language);

/** The colour of a capture state wherever it is shown. */
juce::Colour mapStateColour (int state);
} // namespace qelo
