/*
 * Loads a pack into memory, turns its bytes into text, writes its 16-bit audio as WAV files and
 * tracks what an import has put on the disk. A WAV is written to a staged file in blocks, checked
 * there and only then committed under its final name. UnpackedFiles lists folders and files in the
 * order they were made, and its destructor deletes in reverse whatever is still listed.
 */
#include "samples/import/PackFiles.h"

#include "core/Files.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"

#include <bit>

namespace qelo
{
namespace
{
constexpr juce::int64 alwaysAllowedBytes = 32 * 1024 * 1024;
constexpr int blockFrames = 16384;

bool isUtf8 (const std::string& text)
{
    // JUCE checks the range of each sequence, but not that its later bytes are continuations.
    int awaited = 0;

    for (const char byte : text)
    {
        const int leadingOnes = std::countl_one ((juce::uint8) byte);

        // One leading one bit marks a continuation, which must come exactly while some are
        // awaited. C3 has two, so one byte is awaited, and A9 settles it; A9 on its own fails.
        if ((leadingOnes == 1) != (awaited > 0))
            return false;

        awaited = awaited > 0 ? awaited - 1 : std::max (0, leadingOnes - 1);
    }

    // A text cut off inside a sequence still awaits bytes here and so is not UTF-8.
    return awaited == 0 && juce::CharPointer_UTF8::isValidString (text.c_str(), std::numeric_limits<int>::max());
}

// Does no bounds check: `firstFrame` plus the size of `words` must stay within the channel.
void readWords (std::string_view channel, bool isBigEndian, int firstFrame, std::span<int> words)
{
    const auto* sample = channel.data() + (std::size_t) firstFrame * PackAudio::bytesPerSample;

    for (auto& word : words)
    {
        const juce::uint32 bits =
            isBigEndian ? juce::ByteOrder::bigEndianShort (sample) : juce::ByteOrder::littleEndianShort (sample);

        // The sample fills the upper half of the int and its sign goes with it: 0x8000 becomes the
        // lowest int, 0x0001 becomes 65536.
        word = (int) (bits << 16);
        sample += PackAudio::bytesPerSample;
    }
}

bool writeAudio (juce::OutputStream& out, const PcmFormat& format, const PackAudio& audio)
{
    WavWriter writer (out, format);
    std::vector<int> left, right;

    for (int done = 0; done < audio.frames();)
    {
        // The last block is shorter: 40000 frames go out as 16384, 16384 and 7232.
        const int count = std::min (blockFrames, audio.frames() - done);

        left.resize ((std::size_t) count);
        right.resize (audio.right.empty() ? 0 : left.size());
        readWords (audio.left, audio.isBigEndian, done, left);

        if (! right.empty())
            readWords (audio.right, audio.isBigEndian, done, right);

        const int* channels[] = { left.data(), right.data() };

        if (! writer.writeIntegers (channels, count))
            return false;

        done += count;
    }

    return writer.finish();
}
} // namespace

std::optional<juce::MemoryBlock> readPack (const juce::File& file, int leastBytes)
{
    // The size is asked first because a device or a pipe states none, and may never end.
    if (! file.existsAsFile() || file.getSize() < leastBytes)
        return {};

    try
    {
        // The size is checked again on the loaded bytes, since the file can change after the first
        // look.
        if (juce::MemoryBlock block; file.loadFileAsData (block) && block.getSize() >= (std::size_t) leastBytes)
            return block;
    }
    catch (const std::bad_alloc&)
    {
    }

    return {};
}

juce::String textFromBytes (std::string_view bytes)
{
    const std::string text (bytes.substr (0, bytes.find ('\0')));

    if (isUtf8 (text))
        return juce::String::fromUTF8 (text.c_str());

    juce::MemoryOutputStream latin1;

    // The cast keeps a byte such as E9 at 233, its Latin-1 code point, where char is signed.
    for (const char byte : text)
        latin1.appendUTF8Char ((juce::uint8) byte);

    return latin1.toUTF8();
}

juce::int64 largestUnpackedBytes (std::string_view pack, int copies)
{
    // A pack of 10 MiB with 128 copies may unpack to 32 + 1280 = 1312 MiB.
    return alwaysAllowedBytes + copies * (juce::int64) pack.size();
}

juce::Result writePcm16Wav (const juce::File& target, const PackAudio& audio)
{
    jassert (audio.right.empty() || audio.right.size() == audio.left.size());

    const PcmFormat format { audio.sampleRate, audio.channels(), 16 };
    StagedFile file (target);

    if (auto written = file.write ([&] (juce::OutputStream& out) { return writeAudio (out, format, audio); });
        written.failed())
        return written;

    if (! SampleProcessor::wavMatches (file.getFile(), format, audio.frames()))
        return juce::Result::fail ("Could not verify " + target.getFullPathName() + ".");

    return file.commitWithoutReplacing();
}

//==============================================================================
UnpackedFiles::~UnpackedFiles()
{
    // Contents come before their folder, and a folder that has gained someone else's file stays.
    for (auto file = made.rbegin(); file != made.rend(); ++file)
        file->deleteFile();
}

bool UnpackedFiles::createFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();
    std::error_code ignored;

    // A root is its own parent, which ends the recursion. create_directory also returns false for
    // a folder that has appeared since the check above, so nobody else's folder gets listed.
    if (folder == juce::File() || parent == folder || ! createFolder (parent)
        || ! std::filesystem::create_directory (toPath (folder), ignored))
        return false;

    made.push_back (folder);
    return true;
}

juce::Result UnpackedFiles::add (const juce::File& file, const juce::Result& written)
{
    // A failed write is not listed: its target may be a file that was there before, and the
    // destructor would delete it.
    if (written.wasOk())
        made.push_back (file);

    return written;
}
} // namespace qelo
