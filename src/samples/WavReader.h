#pragma once

#include "samples/Pcm.h"
#include "samples/WavChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

/** Opening sample files. Any thread but the audio thread.

    WAV files are not left to juce::WavAudioFormat, which allocates whatever a chunk header claims,
    never returns from reading very wide frames, and reads a truncated file as if it went on in silence.
*/
namespace qelo::SampleProcessor
{
/** A reader for a RIFF or RF64 WAV. Null unless the file holds every frame that its header states, in an
    encoding that can be read, so `lengthInSamples` is safe to allocate. A read that the file cannot
    satisfy later on fails. `metadataValues` stays empty: see readWavMetadata(). */
std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file);

/** openWavReader() for a WAV, and JUCE's reader for its other basic formats, told apart by content. */
std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file);

/** For saying what is wrong with a file: a reader that states whatever the header does, true or not.
    Null when the header names no PCM audio with a rate and at least one channel. */
std::unique_ptr<juce::AudioFormatReader> openWavAsDeclared (const juce::File& file);

/** True when the reader of a WAV can deliver the last of the frames that it states. */
bool canReadToEnd (juce::AudioFormatReader& reader);

/** True when the file plainly is a WAV whose write was cut off: a RIFF or RF64 header of PCM audio that states
    no frames, as the writer's placeholder does, or more than the file holds. Any other file is not judged, an
    empty one, a header that cannot be read and a file of another kind or encoding among them. */
bool isCutOffWav (const juce::File& file);

PcmFormat formatOf (const juce::AudioFormatReader& reader);

/** The check of a file just written: true when it is a whole WAV of exactly this format and length. */
bool wavMatches (const juce::File& file, const PcmFormat& format, juce::int64 frames);

/** The loops, markers and tags of a WAV, for a WavWriter whose file keeps every frame in its place. */
WavMetadata readWavMetadata (const juce::File& file);
} // namespace qelo::SampleProcessor
