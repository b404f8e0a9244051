#pragma once

#include "exporters/ExportPlan.h"

namespace qelo
{
/** Copies or renders one sample as a new WAV, which gets its name only after it has read back the same.
    A failed write is reported as one of `package`, since the user never sees the staged names.
    Asks `control` only whether it is cancelled. Several threads may write at once. */
ExportFailure writeSfzSample (const ExportSample& sample, const juce::File& wav, const juce::File& package,
                              const ExportControl& control);
} // namespace qelo
