#include "support/SoundFontCopies.h"

namespace qelo::test
{
namespace
{
constexpr int attenuationOp = 48;
constexpr int fluidsynthDeepestCentibels = 1440;
constexpr double fluidsynthShare = 0.4;
constexpr size_t generatorBytes = 4;

/** Calls `visit (id, offset, size)` for each chunk between `from` and `to`, and goes into every LIST. */
template <typename Visit>
void forEachChunk (const juce::MemoryBlock& bytes, size_t from, size_t to, const Visit& visit)
{
    for (auto at = from; at + 8 <= to;)
    {
        const auto* data = static_cast<const char*> (bytes.getData()) + at;
        const std::string id (data, 4);
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (data + 4);

        if (at + 8 + size > to)
            return;

        if (id == "LIST")
            forEachChunk (bytes, at + 12, at + 8 + size, visit);
        else
            visit (id, at + 8, size);

        at += 8 + size + (size & 1);
    }
}
} // namespace

juce::File copyWithAttenuationHeardInFull (const juce::File& font, const juce::File& copy)
{
    juce::MemoryBlock bytes;

    if (! font.loadFileAsData (bytes) || bytes.getSize() < 12)
        throw std::runtime_error ("Cannot read " + font.getFullPathName().toStdString());

    forEachChunk (bytes, 12, bytes.getSize(),
                  [&] (const std::string& id, size_t offset, size_t size)
                  {
                      if (id != "igen" && id != "pgen")
                          return;

                      for (auto record = offset; record + generatorBytes <= offset + size; record += generatorBytes)
                      {
                          auto* field = static_cast<char*> (bytes.getData()) + record;

                          if (juce::ByteOrder::littleEndianShort (field) != attenuationOp)
                              continue;

                          const auto stated = (juce::int16) juce::ByteOrder::littleEndianShort (field + 2);
                          const auto inFull = (juce::int16) std::min (juce::roundToInt (stated / fluidsynthShare),
                                                                      fluidsynthDeepestCentibels);
                          field[2] = (char) (inFull & 0xff);
                          field[3] = (char) ((inFull >> 8) & 0xff);
                      }
                  });

    if (! copy.replaceWithData (bytes.getData(), bytes.getSize()))
        throw std::runtime_error ("Cannot write " + copy.getFullPathName().toStdString());

    return copy;
}
} // namespace qelo::test
