#include "support/SoundFontCopies.h"

#include <juce_core/juce_core.h>

namespace qelo::test
{
namespace
{
constexpr int attenuationOp = 48;
constexpr double fluidsynthReading = 0.4;
constexpr std::size_t generatorBytes = 4;

/** Calls `visit (id, offset, size)` for each chunk between `from` and `to`, and goes into every LIST. */
template <typename Visit>
void forEachChunk (const std::string& bytes, std::size_t from, std::size_t to, const Visit& visit)
{
    for (auto at = from; at + 8 <= to;)
    {
        const auto id = bytes.substr (at, 4);
        const auto size = (std::size_t) juce::ByteOrder::littleEndianInt (bytes.data() + at + 4);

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

std::string withAttenuationAtFullValue (std::string font)
{
    if (font.size() < 12)
        return font;

    forEachChunk (font, 12, font.size(),
                  [&] (const std::string& id, std::size_t offset, std::size_t size)
                  {
                      if (id != "igen" && id != "pgen")
                          return;

                      for (auto record = offset; record + generatorBytes <= offset + size; record += generatorBytes)
                      {
                          if (juce::ByteOrder::littleEndianShort (font.data() + record) != attenuationOp)
                              continue;

                          const auto stated =
                              (juce::int16) juce::ByteOrder::littleEndianShort (font.data() + record + 2);
                          const auto full = (juce::uint16) (juce::int16) std::clamp (
                              juce::roundToInt (stated / fluidsynthReading), -32768, 32767);
                          font[record + 2] = (char) (full & 0xff);
                          font[record + 3] = (char) (full >> 8);
                      }
                  });

    return font;
}
} // namespace qelo::test
