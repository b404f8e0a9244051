#pragma once

#include "model/VelocityBands.h"
#include "samples/import/ImportResult.h"

namespace qelo
{
/** Copies WAV files into the project's "imported" folder and maps them by their names, a mapping file
    beside them, their pitch and their levels. `bands` are the project's sanitised velocity layers.
    Any thread but the audio thread. */
ImportResult importWavFilesAutoMapped (const juce::StringArray& files, const juce::File& projectFolder,
                                       const juce::Array<VelocityBand>& bands);
} // namespace qelo
