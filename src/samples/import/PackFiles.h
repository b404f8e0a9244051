#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/** Reading and unpacking a "pack": an instrument file that holds its own audio, as SF2 and PPF do.
    Any thread but the audio thread. */
namespace qelo
{
/** The whole file. Empty when it cannot be read, does not fit in memory or is shorter than `leastBytes`. */
std::optional<juce::MemoryBlock> readPack (const juce::File& file, int leastBytes);

inline std::string_view bytesOf (const juce::MemoryBlock& block)
{
    return { block.begin(), block.getSize() };
}

/** Any bytes as text, up to the first zero: UTF-8 when they are that, else Latin-1. */
juce::String textFromBytes (std::string_view bytes);

/** The 16-bit channels of one sound, where they lie in the pack. */
struct PackAudio
{
    std::string_view left, right; ///< `right` is empty for mono, and else as long as `left`.
    int sampleRate = 0;
    bool isBigEndian = false;

    static constexpr std::size_t bytesPerSample = 2;

    int channels() const { return right.empty() ? 1 : 2; }
    int frames() const { return (int) (left.size() / bytesPerSample); }
    juce::int64 bytes() const { return (juce::int64) left.size() + (juce::int64) right.size(); }
};

/** The most audio that a pack may unpack to. A pack can name the same audio any number of times, so without
    a bound a small one could fill the disk. `copies` is how often an honest pack might repeat all of it. */
juce::int64 largestUnpackedBytes (std::string_view pack, int copies);

/** Writes the samples unchanged as a 16-bit WAV and reads it back. Never replaces a file. */
juce::Result writePcm16Wav (const juce::File& target, const PackAudio& audio);

/** The files and folders that one import has made. Unless it is told to keep them, it removes them when it
    dies, and nothing that was there before. */
class UnpackedFiles
{
public:
    UnpackedFiles() = default;
    ~UnpackedFiles();

    /** With its parents. True as well when it is there already. */
    bool createFolder (const juce::File& folder);

    /** Takes charge of a file when the result of writing it is ok, and passes that result on. */
    juce::Result add (const juce::File& file, const juce::Result& written);

    void keep() { made.clear(); }

private:
    std::vector<juce::File> made;

    JUCE_DECLARE_NON_COPYABLE (UnpackedFiles)
};
} // namespace qelo
