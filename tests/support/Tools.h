#pragma once

#include "platform/Platform.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Outside programs as independent witnesses. One that is not installed throws, which fails the test:
    scripts/setup is where to add it. */
namespace qelo::test
{
/** Runs a program from the PATH and waits for it. Only its standard output is kept. */
platform::ProcessResult runTool (const juce::String& name, const juce::StringArray& arguments,
                                 const platform::ProcessOptions& options = {});

/** The standard output of a run that has to succeed; throws when it does not. */
std::string toolOutput (const juce::String& name, const juce::StringArray& arguments);

/** One fact about an audio file as sox sees it: "-r" rate, "-c" channels, "-b" bits, "-s" frames, "-e" encoding. */
juce::String soxInfo (const juce::File& file, const juce::String& option);

/** The samples of an audio file as sox decodes them, after these effects (such as "remix", "1"). */
juce::AudioBuffer<float> soxAudio (const juce::File& file, const juce::StringArray& effects = {});

/** A plucked string of `hz` that dies away over `seconds`, brought to a peak of `peakDb` dBFS, as sox
    makes it: a 24-bit stereo WAV at 48 kHz, like a soft piano take. Returns the file. */
juce::File soxPluck (const juce::File& file, double hz, double seconds, double peakDb);
} // namespace qelo::test
