#pragma once

#include "samples/import/ImportResult.h"

namespace qelo
{
/** Makes a zone of every region of an SFZ file. The zones point at the samples where they lie, and nothing
    is written. What a zone cannot hold either stops the import or is named in a warning at the end of
    the message. Any thread but the audio thread. */
ImportResult importSfzInstrument (const juce::File& sfzFile);
} // namespace qelo
