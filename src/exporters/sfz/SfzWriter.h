#pragma once

#include "exporters/ExportPlan.h"

namespace qelo
{
/** Writes the plan's samples into a new folder beside `file`, verifies them, and only then replaces
    `file`. The samples of an earlier export are never touched. Adds to the plan's limitations.
    Any thread but the audio thread. */
ExportFailure writeSfzPackage (ExportPlan& plan, const juce::File& file, const ExportControl& control);
} // namespace qelo
