#pragma once

#include "exporters/ExportRequest.h"
#include "exporters/SizeEstimate.h"
#include "samples/Pcm.h"
#include "samples/PlaybackLevels.h"

/** What an export has to know of one region's file before it can plan. It reads only the stretches that
    it measures. Any thread but the audio thread. */
namespace qelo
{
struct SourceSurvey
{
    /** As PLAY MODE understands it: with valid ranges, the file's own rate, channels and length, offsets
        inside the file, and `hasLoop` only for a loop that plays. */
    ZevuraVegion region;

    PcmFormat format;
    bool isPcmWav = false;

    juce::Range<int> span;    ///< Every frame that can sound. A loop may begin before the start offset.
    sizeopt::SampleInfo info; ///< Of `span`. `fakeStereo` is measured only when a rule asks.

    std::optional<TakeLevel> takeLevel; ///< For a region that shapes the velocity curve.

    /** How long the release that PLAY MODE jumps to takes to fall by 80 dB. Empty where it plays none. */
    std::optional<double> recordedReleaseSeconds;

    bool isOneSided = false; ///< PLAY MODE plays the file's only live channel on both sides.
};

/** Fails for a region that PLAY MODE could not play either. */
ExportFailure surveySource (const ZevuraVegion& region, sizeopt::Settings rules, SourceSurvey& survey);
} // namespace qelo
