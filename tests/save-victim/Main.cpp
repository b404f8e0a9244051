// Saves a large project to the file that it is given, again and again, until it is killed.

#include "project/CaptureController.h"
#include "support/Studio.h"

int main (int argc, char** argv)
{
    using namespace qelo;

    // Large enough that a save takes a while, and a kill can come while the file is written.
    constexpr int regionCount = 8192;

    if (argc != 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceLifetime;
    test::HostedStudio studio;
    CaptureController controller (studio.host);
    const juce::File projectFile (juce::String::fromUTF8 (argv[1]));
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < regionCount; ++i)
        regions.add ({ .id = newRegionId(), .wav = projectFile.getSiblingFile ("take" + juce::String (i) + ".wav") });

    controller.replaceRegions (regions);

    for (juce::String message;;)
        if (! controller.saveProject (projectFile, message))
            return 3;
}
