#pragma once

#include <juce_core/juce_core.h>

// Lets GoogleTest show JUCE's values as text in a failed expectation.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* out)
{
    *out << '"' << text << '"';
}

inline void PrintTo (const File& file, std::ostream* out)
{
    PrintTo (file.getFullPathName(), out);
}
} // namespace juce
