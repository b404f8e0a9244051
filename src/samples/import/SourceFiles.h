#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Opening the files that an import is pointed at. Any thread but the audio thread. */
namespace qelo
{
/** False also for a device or a pipe, whose reading might never end. */
bool isOrdinaryFile (const juce::File& file);

/** Null unless this is an ordinary audio file with a sample rate and at least one frame. */
std::unique_ptr<juce::AudioFormatReader> openSourceAudio (const juce::File& file);

/** An imported region with a new id that plays `wav`, whose format and length are the reader's. */
ZevuraVegion regionOfSourceAudio (const juce::File& wav, const juce::AudioFormatReader& reader);
} // namespace qelo
