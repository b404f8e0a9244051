#include "project/CaptureController.h"
#include "project/ProjectFile.h"
#include "support/Studio.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;

struct Material : testing::Test, test::HostedStudio
{
    juce::File wav (const juce::String& path, int frames = 1000)
    {
        return test::writeTestWav (scratch / path, test::noise (1, frames));
    }

    /** Opens a project whose WAVs, of 1000 frames each, have gone. */
    void openWithMissing (const juce::StringArray& paths)
    {
        ProjectContent content;

        for (const auto& path : paths)
            content.regions.add ({ .wav = scratch / ("gone/samples/" + path),
                                   .frameCount = 1000,
                                   .originalWav = scratch / ("gone/Originals/" + path) });

        ASSERT_TRUE (writeProjectFile (scratch / "project/a.qsproj", content).wasOk());
        ASSERT_TRUE (controller.loadProject (scratch / "project/a.qsproj", message));
    }

    test::ScratchFolder scratch;
    CaptureController controller { host };
    juce::String message;
};
} // namespace

TEST_F (Material, RelinkingGoesByNameLengthAndTheOldFolderName)
{
    openWithMissing ({ juce::String (u8"žluť.wav"), "twice.wav", "short.wav", "junk.wav", "absent.wav" });

    const auto otherCase = wav (u8"moved/deep/ŽLUŤ.WAV");
    wav ("moved/a/twice.wav");
    const auto inOldFolder = wav ("moved/SAMPLES/twice.wav");
    const auto original = wav ("moved/Originals/twice.wav", 1500);
    wav ("moved/short.wav", 999);
    (scratch / "moved/junk.wav").replaceWithText ("no audio");
    scratch.root().createSymbolicLink (scratch / "moved/loop", true);

    const std::atomic<bool> stopped { true };
    EXPECT_EQ (controller.relinkMissingSamples (scratch / "moved", &stopped).stillMissing, 5);
    EXPECT_EQ (controller.relinkMissingSamples (scratch / "no such folder").stillMissing, 5);
    EXPECT_FALSE (controller.hasUnsavedChanges());

    const auto result = controller.relinkMissingSamples (scratch / "moved");
    EXPECT_EQ (std::tie (result.relinked, result.lengthMismatch, result.stillMissing), std::tuple (2, 1, 2));
    EXPECT_EQ (controller.getSnapshot().message, "Relinked 2 missing sample(s).");

    ASSERT_TRUE (controller.saveProject (message) && controller.loadProject (controller.getProjectFile(), message));
    const auto regions = controller.getRegions();
    ASSERT_EQ (regions.size(), 2);
    EXPECT_EQ (regions[0].wav, otherCase);
    EXPECT_EQ (regions[1].wav, inOldFolder);
    EXPECT_EQ (regions[1].originalWav, original);
    EXPECT_EQ (controller.getMissingRegionCount(), 3);
}

TEST_F (Material, TheFirstImportSetsTheLayersAndKeepsTheImportersWarning)
{
    const auto file = wav ("a.wav");
    message = "Ignored: cutoff";

    ASSERT_TRUE (controller.importInstrument ({ ZevuraVegion { .wav = file, .velocityLow = 71 },
                                                ZevuraVegion { .wav = file, .velocityHigh = 70 },
                                                ZevuraVegion { .wav = scratch / "absent.wav", .velocityLow = 9 } },
                                              scratch / "imports", message));

    EXPECT_EQ (message, "Instrument imported: 2 playable zones.\n\nIgnored: cutoff");
    EXPECT_EQ (controller.getProjectFolder(), scratch / "imports");

    for (const auto& region : controller.getRegions())
        EXPECT_TRUE (region.imported && region.id.isNotEmpty() && region.originalWav == file);

    ASSERT_TRUE (controller.importWavFiles ({ wav ("Piano_C3.wav").getFullPathName() }, scratch / "unused", message))
        << message;
    EXPECT_EQ (controller.getRegions().getLast().wav, scratch / "imports/imported/Piano_C3.wav");
    EXPECT_THAT (test::toVector (controller.getCapturePlan().velocityBands),
                 ElementsAre (VelocityBand { 1, 70 }, VelocityBand { 71, 127 }));

    EXPECT_TRUE (controller.undo (message) && controller.undo (message));
    EXPECT_TRUE (controller.getRegions().isEmpty() && controller.getCapturePlan() == CapturePlan());
}

TEST_F (Material, AnImportWithNothingUsableChangesNothing)
{
    controller.replaceRegions ({ ZevuraVegion { .wav = wav ("a.wav") } });
    controller.undo (message);

    EXPECT_FALSE (
        controller.importInstrument ({ ZevuraVegion { .wav = scratch / "absent.wav" } }, scratch / "imports", message));
    EXPECT_EQ (message, "No playable instrument samples were found.");
    EXPECT_FALSE (controller.importInstrument ({ ZevuraVegion { .wav = scratch / "a.wav" } }, scratch / "a.wav/imports",
                                               message));
    EXPECT_EQ (message, "Could not create the instrument import folder.");
    EXPECT_FALSE (
        controller.importWavFiles ({ (scratch / "absent.wav").getFullPathName() }, scratch / "imports", message));

    EXPECT_EQ (std::pair (controller.getUndoCount(), controller.getRedoCount()), std::pair (0, 1));
    EXPECT_EQ (controller.getProjectFolder(), juce::File());
}
} // namespace qelo
