#include "project/capture/TakeNames.h"

#include "core/Files.h"
#include "model/NoteNames.h"

namespace qelo
{
juce::String makeFileStem (const juce::String& name)
{
    const auto stem = name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
    return stem.isNotEmpty() ? stem : "QeloInstrument";
}

juce::String takeFileStem (const juce::String& instrumentName, const CaptureTake& take)
{
    auto stem = makeFileStem (instrumentName);
    stem << "_" << noteName (take.note) << "_v" << juce::String (take.captureVelocity).paddedLeft ('0', 3);

    if (take.repeatCount > 1)
        stem << "_take" << take.repeatIndex;

    return stem;
}

juce::File takeSubfolder (const juce::File& takesFolder, const juce::String& name)
{
    if (takesFolder == juce::File())
        return {};

    // Only the child is looked for in any letter case. A takes folder of another letter case beside this one,
    // where the file system tells them apart, is another project's.
    if (! takesFolder.isDirectory())
        return takesFolder.getChildFile (name);

    return ReferencedFileFinder (takesFolder).find (name);
}
} // namespace qelo
