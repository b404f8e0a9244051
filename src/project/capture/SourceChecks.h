#pragma once

#include <juce_core/juce_core.h>

/** Whether the audio engine can record a source: the hosted instrument or, with `hardware`, whatever is
    on the MIDI output and the inputs. Message thread only. */
namespace qelo
{
class Vst3AudioHost;

/** Both channels of the player's chosen input pair are switched on. */
bool hasEnabledInputPair (Vst3AudioHost& host);

/** Each is empty when it can, and otherwise tells the user what is missing. */
juce::String whyCannotStart (Vst3AudioHost& host, bool hardware);
juce::String whyCannotResume (Vst3AudioHost& host, bool hardware);
} // namespace qelo
