#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** WAV files put together byte by byte, for what no writer would produce. */
namespace qelo::test::bytes
{
inline std::string number (juce::uint64 value, int width)
{
    std::string text;

    for (int i = 0; i < width; ++i)
        text += (char) (value >> (8 * i));

    return text;
}

inline std::string chunk (const std::string& id, const std::string& content,
                          std::optional<juce::uint32> statedSize = {})
{
    return id + number (statedSize.value_or ((juce::uint32) content.size()), 4) + content
           + std::string (content.size() % 2, '\0');
}

inline std::string format (int tag, int channels, juce::uint32 rate, int bits)
{
    const auto frameBytes = (juce::uint64) channels * (juce::uint64) bits / 8;

    return chunk ("fmt ", number ((juce::uint64) tag, 2) + number ((juce::uint64) channels, 2) + number (rate, 4)
                              + number (rate * frameBytes, 4) + number (frameBytes, 2)
                              + number ((juce::uint64) bits, 2));
}

inline std::string wave (const std::string& chunks)
{
    return chunk ("RIFF", "WAVE" + chunks);
}

inline std::string rf64 (const std::string& formatChunk, const std::string& samples, juce::uint64 statedSize)
{
    const auto sizes = chunk ("ds64", number (statedSize + 72, 8) + number (statedSize, 8) + std::string (12, '\0'));
    return chunk ("RF64", "WAVE" + sizes + formatChunk + chunk ("data", samples, 0xffffffff), 0xffffffff);
}

inline juce::File save (const juce::File& file, const std::string& content)
{
    file.deleteFile();
    juce::FileOutputStream (file).write (content.data(), content.size());
    return file;
}
} // namespace qelo::test::bytes
