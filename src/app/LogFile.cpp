/*
 * Picks the folder the log can be written in, then hands the caller the logger that writes there.
 */
#include "app/LogFile.h"

#include "core/Files.h"
#include "core/Product.h"

namespace qelo
{
namespace
{
// Applies only as the logger is created: a larger file is cut down to its newest part then.
constexpr juce::int64 keptLogBytes = 1024 * 1024;

juce::File logFileIn (const juce::File& folder)
{
    return folder.getChildFile ("Logs").getChildFile ("QeloZevurav.log");
}

bool canAppendTo (const juce::File& file)
{
    // Opening creates a missing file and leaves its text alone; the temporary stream closes before
    // the logger opens the file.
    return file.getParentDirectory().createDirectory() && juce::FileOutputStream (file).openedOk();
}
} // namespace

std::unique_ptr<juce::FileLogger> openLog (const juce::File& preferredFolder)
{
    auto file = logFileIn (preferredFolder);

    if (! canAppendTo (file))
        file = logFileIn (productDocumentsFolder());

    const auto welcome = juce::String (productName) + " " + productVersion + " starting";
    return std::make_unique<juce::FileLogger> (file, welcome, keptLogBytes);
}
} // namespace qelo
