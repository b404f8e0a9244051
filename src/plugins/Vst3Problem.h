#pragma once

#include "look/Language.h"

namespace qelo
{
/** Rewords the message of a failed probe or load for the user. One that it does not know passes through.
    Any thread. */
juce::String describeVst3Problem (const juce::String& error, Language language);
} // namespace qelo
