#pragma once

#include <juce_core/juce_core.h>

// juce::String is made from a u8"..." literal, but has no operators for joining with one.
namespace qelo
{
inline juce::String operator+ (const juce::String& text, const char8_t* literal)
{
    return text + juce::String (literal);
}

inline juce::String operator+ (const char8_t* literal, const juce::String& text)
{
    return juce::String (literal) + text;
}
} // namespace qelo
