#pragma once

#include "exporters/ExportPlan.h"

namespace qelo
{
/** Writes the plan as one SoundFont 2.01 file for the Korg or the Yamaha target, validates it, and only
    then replaces `file`. Adds to the plan's limitations. Any thread but the audio thread. */
ExportFailure writeSoundFont (ExportPlan& plan, sizeopt::Target target, const juce::File& file,
                              const ExportControl& control);
} // namespace qelo
