#pragma once

#include "exporters/ExportRequest.h"
#include "samples/Pcm.h"
#include "samples/PlaybackLevels.h"

/** The step that every target shares: working out what is to be written, without writing anything.
    Any thread but the audio thread. */
namespace qelo
{
/** One stretch of audio that an export holds. Zones that would hold the same audio share one. */
struct ExportSample
{
    juce::File source;
    PcmFormat sourceFormat;
    juce::Range<int> span;       ///< The frames of `source` that are used.
    juce::Range<int> sourceLoop; ///< Inside `span`, in frames of `source`. Empty for none.
    bool isPingPong = false;
    int fadeOutFrames = 0; ///< Over the end of `span`, where a release or an imported sample was cut short.

    PcmFormat format; ///< What is written: one or two channels. For SoundFonts always 16-bit integers.
    int frames = 0;   ///< What is written.

    /** Written frames per source frame. It strays a little from the ratio of the two rates where that
        makes a loop a whole number of frames; the zones' `tuneCents` make up for it. */
    double ratio = 1.0;

    /** SFZ only: no rule changes this WAV, so it is copied byte for byte. `span` is all of it, and
        only its zones know their offsets and loops. */
    bool isVerbatim = false;

    bool operator== (const ExportSample&) const = default;
};

struct ExportZone
{
    /** A copy with sound ranges that describes the written sample: its rate, channels and length, with
        offsets, loop and note-off in its frames. The offsets are 0 unless the sample is verbatim.
        `hasLoop` is set only when the loop really plays. `gainDb` is the zone's whole gain. */
    ZevuraVegion region;

    int sample = 0; ///< Into ExportPlan::samples.

    /** Its turn, from 1, among the round-robin takes of its key and layer. 1 of 1 without any. */
    int roundRobinPosition = 1;
    int roundRobinLength = 1;

    /** How long the note takes to fall by 80 dB after its key is released: the envelope's release, or
        without an envelope what comes closest to PLAY MODE, which plays a take's recorded release. */
    double releaseSeconds = 0.0;

    /** The left and right gain that PLAY MODE gives the source at this zone's pan. */
    std::array<float, 2> panGains { 1.0f, 1.0f };
};

struct ExportPlan
{
    juce::String name; ///< Never empty.
    std::vector<ExportSample> samples;

    /** In the map's order; for SoundFonts without the later round-robin takes. Where regions overlap, each
        keeps its ranges, as in PLAY MODE every one of them sounds; a region that filled gaps beside them may
        have become several zones. */
    std::vector<ExportZone> zones;

    VelocityCurve velocityCurve;         ///< As PLAY MODE measures it.
    std::vector<ExportText> limitations; ///< Those that applied. A writer adds its own.
};

/** Applies the offsets, the size rules and the filling of the keyboard to a copy of the regions.
    Fails when there are none, and when a sample cannot be read. Reports no progress. */
ExportFailure prepareExport (const ExportRequest& request, const ExportControl& control, ExportPlan& plan);
} // namespace qelo
