#include "audio/MidiBlockWriter.h"

namespace qelo
{
MidiBlockWriter::MidiBlockWriter()
{
    single.ensureSize ((size_t) (eventHeaderBytes + longestMessageBytes));
}

bool MidiBlockWriter::append (juce::MidiBuffer& block, const juce::uint8* bytes, int size, int frame)
{
    if (size <= 0 || size > longestMessageBytes)
        return false;

    // In an empty list the walk ends at once, and a list is its events one after another: this one goes
    // where the walk would have ended in `block`, at its end.
    single.clear();
    single.addEvent (bytes, size, frame);
    block.data.addArray (single.data.begin(), single.data.size());
    return true;
}
} // namespace qelo
