/*
 * Exercises the stored workstation settings by way of real files: values are planted with a plain
 * juce::PropertiesFile, read through WorkstationSettings, and checked again either in the raw file
 * or by a newly built object. Two helpers do the planting and the raw reading with the same file
 * options as the class, so both sides see one format. Tests that use the default file or the user
 * folders first set up scratch user folders, and the others pass a file in a scratch folder.
 * Reading the hardware form also runs a one-time migration that writes to the file, so the order
 * of reads and stores matters in several tests.
 */
#include "support/Test.h"

#include "core/Files.h"
#include "workstation/WorkstationSettings.h"

namespace qelo::test
{
namespace
{
/** Writes values under their keys as an earlier run of the program would have left them. */
void writeStored (const juce::File& file, std::initializer_list<std::pair<const char*, juce::var>> values)
{
    // PropertiesFile loads what the file already holds, so keys that are not in the list keep
    // their old values. Tests that write twice to one file build on this.
    juce::PropertiesFile stored (file, WorkstationSettings::fileOptions());

    for (const auto& [name, value] : values)
        stored.setValue (name, value);

    // A failed ASSERT leaves only this helper, not the calling test, and it compiles only because
    // the helper returns void.
    ASSERT_TRUE (stored.save());
}

juce::String storedValue (const juce::File& file, const char* name)
{
    // A new PropertiesFile reads from disk, so a value that a live settings object has not saved
    // yet does not show. The fallback text tells an absent key from an empty value.
    return juce::PropertiesFile (file, WorkstationSettings::fileOptions()).getValue (name, "<missing>");
}

TEST (WorkstationSettings, AFirstStartReadsTheDefaultsAndStoresTheLanguageAndTheMigration)
{
    // Must come before the first path is asked for, and must live to the end of the test, since
    // the default file is looked up from the user folders.
    ScratchUserFolders home;
    const auto file = WorkstationSettings::defaultFile();
    EXPECT_EQ (file, applicationDataFolder().getChildFile ("QeloZevurav.settings"));

    {
        WorkstationSettings settings;
        EXPECT_EQ (settings.getFile(), file);
        EXPECT_EQ (settings.uiLanguage(), Language::czech);
        EXPECT_FALSE (settings.captureSourceHardware());
        EXPECT_TRUE (settings.fastRender());
        EXPECT_TRUE (settings.showStartScreen());
        EXPECT_TRUE (settings.exportFillsWholeKeyboard());
        EXPECT_EQ (settings.sampleFormat().target, 1);
        EXPECT_EQ (settings.sampleFormat().bits, 24);
        EXPECT_EQ (settings.sampleFormat().rate, 0);
        EXPECT_EQ (settings.hardwareInput().deviceName, "");
        // -1 means that no input is chosen; 0 would be a real channel.
        EXPECT_EQ (settings.hardwareInput().firstPhysicalChannel, -1);
        EXPECT_TRUE (settings.libraryFavorites().isEmpty());
        EXPECT_TRUE (settings.libraryRecent().isEmpty());

        const auto form = settings.readHardwareCapture();
        EXPECT_EQ (form.startNote, 36);
        EXPECT_EQ (form.endNote, 84);
        EXPECT_EQ (form.interval, 3);
        EXPECT_DOUBLE_EQ (form.noteLengthSeconds, 1.6);
        EXPECT_DOUBLE_EQ (form.tailSeconds, 0.85);
        EXPECT_EQ (form.velocityLayers, 4);
        EXPECT_EQ (toVector (form.velocityBands), toVector (makeEvenVelocityBands (4)));
        EXPECT_EQ (form.midiChannel, 1);
        EXPECT_FALSE (form.autoNormalize || form.autoTrim || form.autoLoop);
        EXPECT_EQ (form.instrumentName, "HardwareInstrument");

        // Stores the very value that was just read. Czech is the default here, yet the key must
        // still end up in the file, as the raw "1" below shows.
        EXPECT_TRUE (settings.setUiLanguage (settings.uiLanguage()).wasOk());
    }

    EXPECT_TRUE (file.loadFileAsString().contains ("<PROPERTIES>")) << "kept as XML";
    EXPECT_EQ (storedValue (file, "uiLanguage"), "1");
    EXPECT_EQ (storedValue (file, "hwFaithfulCaptureVersion"), "1");
    EXPECT_EQ (storedValue (file, "hwAutoNormalize"), "0");
    EXPECT_EQ (storedValue (file, "hwAutoTrim"), "0");
}

TEST (WorkstationSettings, OnlyAStoredOneIsCzech)
{
    const ScratchFolder scratch;
    const auto file = scratch / "QeloZevurav.settings";

    // 2 and -1 are there to show that the value is compared with 1 and not treated as a flag,
    // where every non-zero number would count as true.
    for (const auto& [stored, expected] : { std::pair { "1", Language::czech },
                                            { "0", Language::english },
                                            { "2", Language::english },
                                            { "-1", Language::english } })
    {
        writeStored (file, { { "uiLanguage", stored } });
        EXPECT_EQ (WorkstationSettings (file).uiLanguage(), expected) << stored;
    }
}

TEST (WorkstationSettings, HardwareValuesOutsideTheirRangesAreClamped)
{
    const ScratchFolder scratch;
    const auto file = scratch / "QeloZevurav.settings";

    // Mostly values below the lower limit, with the end note and the layer count above the upper
    // one. The empty name has no range and falls back to the default name.
    writeStored (file, { { "hwStartNote", -5 },
                         { "hwEndNote", 200 },
                         { "hwInterval", 0 },
                         { "hwNoteLength", 0.05 },
                         { "hwTailLength", -1.0 },
                         { "hwVelocityLayers", 12 },
                         { "hwMidiChannel", 0 },
                         { "hwInstrumentName", "" } });
    auto form = WorkstationSettings (file).readHardwareCapture();
    EXPECT_EQ (form.startNote, 0);
    EXPECT_EQ (form.endNote, 127);
    EXPECT_EQ (form.interval, 1);
    EXPECT_DOUBLE_EQ (form.noteLengthSeconds, 0.1);
    EXPECT_DOUBLE_EQ (form.tailSeconds, 0.0);
    EXPECT_EQ (form.velocityLayers, 8);
    // The number of bands follows the clamped layer count, so the stored 12 gives 8 bands, not 12.
    EXPECT_EQ (form.velocityBands.size(), 8);
    EXPECT_EQ (form.midiChannel, 1);
    EXPECT_EQ (form.instrumentName, "HardwareInstrument");

    // The other end of the ranges. Keys left out here, such as hwStartNote, still hold the values
    // of the first write.
    writeStored (file, { { "hwInterval", 40 },
                         { "hwNoteLength", 99.0 },
                         { "hwTailLength", "nan" },
                         { "hwVelocityLayers", 0 },
                         { "hwMidiChannel", 17 } });
    form = WorkstationSettings (file).readHardwareCapture();
    EXPECT_EQ (form.interval, 12);
    EXPECT_DOUBLE_EQ (form.noteLengthSeconds, 12.0);
    // Text that is not a finite number gives the default of 0.85, not one of the limits. Clamping
    // alone would not do, because every ordered comparison with NaN is false.
    EXPECT_DOUBLE_EQ (form.tailSeconds, 0.85);
    EXPECT_EQ (form.velocityLayers, 1);
    EXPECT_EQ (form.midiChannel, 16);
}

TEST (WorkstationSettings, OldHardwareSettingsLoseTheirAutomaticProcessingOnce)
{
    const ScratchFolder scratch;
    const auto file = scratch / "QeloZevurav.settings";
    // No hwFaithfulCaptureVersion is written, and its absence is what marks the settings as old.
    writeStored (file, { { "hwAutoNormalize", true }, { "hwAutoTrim", true }, { "hwAutoLoop", true } });

    {
        WorkstationSettings settings (file);
        const auto form = settings.readHardwareCapture();
        EXPECT_FALSE (form.autoNormalize);
        EXPECT_FALSE (form.autoTrim);
        // The migration clears normalizing and trimming only; a stored loop choice survives it.
        EXPECT_TRUE (form.autoLoop);
    }

    EXPECT_EQ (storedValue (file, "hwAutoNormalize"), "0");
    EXPECT_EQ (storedValue (file, "hwAutoTrim"), "0");
    EXPECT_EQ (storedValue (file, "hwAutoLoop"), "1");
    EXPECT_EQ (storedValue (file, "hwFaithfulCaptureVersion"), "1");

    // From then on the user's choice stands.
    writeStored (file, { { "hwAutoNormalize", true }, { "hwAutoTrim", true } });
    // The version key written by the first read is still in the file, because writeStored merges
    // into it. The migration is therefore skipped and both switches stay on.
    const auto form = WorkstationSettings (file).readHardwareCapture();
    EXPECT_TRUE (form.autoNormalize);
    EXPECT_TRUE (form.autoTrim);
}

TEST (WorkstationSettings, WhatIsStoredIsReadBack)
{
    const ScratchFolder scratch;
    const auto file = scratch / "QeloZevurav.settings";

    HardwareCaptureSettings form;
    form.startNote = 24;
    form.endNote = 96;
    form.interval = 2;
    form.noteLengthSeconds = 2.5;
    form.tailSeconds = 1.25;
    form.velocityLayers = 3;
    // The three numbers are first velocity, last velocity and strike. The middle band has strike
    // 0, which must come back as 0 and not as a computed velocity.
    form.velocityBands = { VelocityBand { 1, 20, 10 }, VelocityBand { 21, 90, 0 }, VelocityBand { 91, 127, 120 } };
    form.midiChannel = 10;
    form.autoNormalize = true;
    form.autoLoop = true;
    // The blanks at both ends are deliberate: the name reads back as "Tyros 5", with only the
    // inner blank kept.
    form.instrumentName = "  Tyros 5 ";

    {
        WorkstationSettings settings (file);
        settings.readHardwareCapture(); // the migration, which must not undo what follows
        EXPECT_TRUE (settings.setUiLanguage (Language::english).wasOk());
        EXPECT_TRUE (settings.setCaptureSourceHardware (true).wasOk());
        settings.setFastRender (false);
        EXPECT_TRUE (settings.storeHardwareCapture (form).wasOk());
        EXPECT_TRUE (settings.storeHardwareInput ("Studio Card", 2, 0).wasOk());
        EXPECT_TRUE (settings.setShowStartScreen (false).wasOk());
        EXPECT_TRUE (settings.storeSampleFormat ({ 3, 16, 44100 }).wasOk());
        EXPECT_TRUE (settings.setExportFillsWholeKeyboard (false).wasOk());
    }

    // Each band is written as first-last@strike and joined with semicolons. A strike of 0 is
    // written out too, as in 21-90@0.
    EXPECT_EQ (storedValue (file, "hwVelocityBands"), "1-20@10;21-90@0;91-127@120");
    // The last argument of storeHardwareInput has its own key, apart from the physical channel 2
    // that is read back below.
    EXPECT_EQ (storedValue (file, "hwInputPair"), "0");

    // A second object on the same file, so the values below come from disk and not from the memory
    // of the one that stored them.
    WorkstationSettings settings (file);
    EXPECT_EQ (settings.uiLanguage(), Language::english);
    EXPECT_TRUE (settings.captureSourceHardware());
    EXPECT_FALSE (settings.fastRender());
    EXPECT_EQ (settings.hardwareInput().deviceName, "Studio Card");
    EXPECT_EQ (settings.hardwareInput().firstPhysicalChannel, 2);
    EXPECT_FALSE (settings.showStartScreen());
    EXPECT_EQ (settings.sampleFormat().target, 3);
    EXPECT_EQ (settings.sampleFormat().bits, 16);
    EXPECT_EQ (settings.sampleFormat().rate, 44100);
    EXPECT_FALSE (settings.exportFillsWholeKeyboard());

    const auto read = settings.readHardwareCapture();
    EXPECT_EQ (read.startNote, 24);
    EXPECT_EQ (read.endNote, 96);
    EXPECT_EQ (read.interval, 2);
    EXPECT_DOUBLE_EQ (read.noteLengthSeconds, 2.5);
    EXPECT_DOUBLE_EQ (read.tailSeconds, 1.25);
    EXPECT_EQ (toVector (read.velocityBands), toVector (form.velocityBands));
    EXPECT_EQ (read.midiChannel, 10);
    EXPECT_TRUE (read.autoNormalize);
    EXPECT_FALSE (read.autoTrim);
    EXPECT_TRUE (read.autoLoop);
    EXPECT_EQ (read.instrumentName, "Tyros 5");

    // Choosing no input pair is saved later, with the rest.
    settings.clearHardwareInput();
    EXPECT_TRUE (settings.save().wasOk());
    // Read by another object while settings is still alive, so it is save() and not the destructor
    // that put the value on disk.
    EXPECT_EQ (WorkstationSettings (file).hardwareInput().firstPhysicalChannel, -1);
}

TEST (WorkstationSettings, StoredBandsAreUsedOnlyWhenEveryLayerIsWellFormed)
{
    // The repair case further down works like this: "1-50x@7" reads as 1 to 50 with strike 7.
    // "40-99" must start right after 50, so it becomes 51 to 99, with strike 0 for the missing
    // one. "0-3@200" becomes 100 to 127, since the last band always ends at 127, and its strike is
    // limited to 127.
    const auto even4 = toVector (makeEvenVelocityBands (4));

    struct Refusal
    {
        const char* text;
        int layers;
    };

    // One bad item discards the whole list in favour of even bands. In turn: no text at all, three
    // bands for four layers, an item without a dash, an item without a first number, and a closing
    // semicolon that adds an empty fifth item.
    for (const auto& refused :
         { Refusal { "", 4 }, Refusal { "1-40@0;41-80@0;81-127@0", 4 }, Refusal { "1-30;31-60;61 90;91-127", 4 },
           Refusal { "1-30;-60;61-90;91-127", 4 }, Refusal { "1-30;31-60;61-90;91-127;", 4 } })
        EXPECT_EQ (toVector (WorkstationSettings::parseVelocityBands (refused.text, refused.layers)), even4)
            << refused.text;

    // Numbers are read as far as they go, a missing strike is the middle of the band, and the bands are
    // made to cover 1..127 without gaps.
    EXPECT_EQ (toVector (WorkstationSettings::parseVelocityBands ("1-50x@7;40-99;0-3@200", 3)),
               (std::vector<VelocityBand> { { 1, 50, 7 }, { 51, 99, 0 }, { 100, 127, 127 } }));

    // These bands already cover 1 to 127 without gaps, so the parser has nothing to repair and the
    // round trip must be exact.
    const juce::Array<VelocityBand> bands { VelocityBand { 1, 31, 0 }, VelocityBand { 32, 63, 40 },
                                            VelocityBand { 64, 127, 100 } };
    EXPECT_EQ (toVector (WorkstationSettings::parseVelocityBands (WorkstationSettings::formatVelocityBands (bands), 3)),
               toVector (bands));
}

TEST (WorkstationSettings, RememberedFoldersFallBackWhenGone)
{
    ScratchUserFolders home;
    const auto documents = userFolder (platform::UserFolder::documents);
    WorkstationSettings settings;

    // Nothing has been remembered yet, so these are the fallbacks, and they differ by kind: the
    // documents folder, a folder inside it, or the default VST3 folder.
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), documents);
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::project), documents);
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::newProject), documents.getChildFile ("QELO Projects"));
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::effect), WorkstationSettings::defaultVst3Folder());

    // The semicolon separates items in the library lists, but a remembered folder is a single path
    // and must not be split at it.
    const auto folder = documents.getChildFile ("Takes;old");
    const auto file = folder.getChildFile ("take.wav");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("x"));

    // Given a file, the settings remember the folder that holds it, here "Takes;old" for take.wav.
    EXPECT_TRUE (settings.rememberFolder (RememberedFolder::import, file).wasOk());
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), folder);
    EXPECT_EQ (WorkstationSettings().getRememberedFolder (RememberedFolder::import), folder) << "saved at once";

    // A path whose folder does not exist changes nothing.
    EXPECT_TRUE (settings.rememberFolder (RememberedFolder::import, documents.getChildFile ("gone/x.wav")).wasOk());
    // The call above reports success although it stored nothing, so an OK result does not prove
    // that the folder changed.
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), folder);

    // Whether the folder exists is checked again on reading, so a folder deleted after it was
    // remembered gives the fallback.
    ASSERT_TRUE (folder.deleteRecursively());
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), documents);
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::nki), documents);
}

TEST (WorkstationSettings, APluginBundleIsRememberedByTheFolderThatHoldsIt)
{
    ScratchUserFolders home;
    const auto plugins = userFolder (platform::UserFolder::documents).getChildFile ("Plug-ins");
    const auto bundle = plugins.getChildFile ("Organ.vst3");
    // Creating the inner folder makes Organ.vst3 itself a directory. A plain test for a directory
    // would therefore remember the bundle instead of Plug-ins, its parent.
    ASSERT_TRUE (bundle.getChildFile ("Contents").createDirectory());
    WorkstationSettings settings;

    for (const auto which : { RememberedFolder::vst3, RememberedFolder::effect })
    {
        EXPECT_TRUE (settings.rememberFolder (which, bundle).wasOk());
        EXPECT_EQ (settings.getRememberedFolder (which), plugins);
    }

    // An import may pick a folder of samples, which is remembered as it is.
    EXPECT_TRUE (settings.rememberFolder (RememberedFolder::import, plugins).wasOk());
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), plugins);
}

TEST (WorkstationSettings, TheDefaultVst3FolderIsTheFirstStandardOneThatExists)
{
    ScratchUserFolders home;
    const auto standard = toFile (platform::defaultVst3Folders().front());

    // Which folder this is depends on the machine, so the test asks only that it exists.
    const auto fallback = WorkstationSettings::defaultVst3Folder();
    EXPECT_TRUE (fallback.isDirectory());

    // Once the first standard folder exists it must win on the next call, so the answer may not be
    // kept from the call before.
    ASSERT_TRUE (standard.createDirectory());
    EXPECT_EQ (WorkstationSettings::defaultVst3Folder(), standard);
}

TEST (WorkstationSettings, LibraryFoldersKeepASemicolonInTheirNames)
{
    const ScratchFolder scratch;
    const auto file = scratch / "QeloZevurav.settings";

    // Lists of earlier runs: empty and blank items are dropped, the rest stays as it was.
    writeStored (file, { { "libraryFavorites", "/music/a;; ;/music/b ;" } });
    // Dropping blank items does not mean trimming the others: "/music/b " keeps its trailing
    // blank.
    EXPECT_EQ (WorkstationSettings (file).libraryFavorites(), (juce::StringArray { "/music/a", "/music/b " }));

    {
        WorkstationSettings settings (file);
        EXPECT_TRUE (settings.storeLibraryFavorites ({ "/music/a", "/music/b" }).wasOk());
        // Paths without a semicolon are still stored in the plain joined form that the list above
        // was read from.
        EXPECT_EQ (storedValue (file, "libraryFavorites"), "/music/a;/music/b");

        // Joining with semicolons would turn "/music/a;b" into two folders. The backslashes and
        // brackets check that whatever form is stored leaves such characters alone. Only the
        // values read back are pinned, not the stored text.
        EXPECT_TRUE (settings.storeLibraryFavorites ({ "/music/a;b", "C:\\Samples\\[x]" }).wasOk());
        EXPECT_EQ (settings.libraryFavorites(), (juce::StringArray { "/music/a;b", "C:\\Samples\\[x]" }));

        juce::StringArray recent;
        for (int i = 0; i < 10; ++i)
            recent.add ("/recent/" + juce::String (i));

        EXPECT_TRUE (settings.storeLibraryRecent (recent).wasOk());
    }

    WorkstationSettings settings (file);
    EXPECT_EQ (settings.libraryFavorites(), (juce::StringArray { "/music/a;b", "C:\\Samples\\[x]" }));
    // Ten folders were stored, so this holds only while maxRecentLibraryFolders is at most ten.
    // The list is cut at its end, which keeps "/recent/0" first.
    EXPECT_EQ (settings.libraryRecent().size(), WorkstationSettings::maxRecentLibraryFolders);
    EXPECT_EQ (settings.libraryRecent()[0], "/recent/0");
}

TEST (WorkstationSettings, ADamagedFileReadsAsEmptyAndAFailedSaveIsReported)
{
    const ScratchFolder scratch;
    const auto damaged = scratch / "QeloZevurav.settings";
    // The XML breaks off inside a tag and cannot be parsed, although it names a key that the
    // settings know.
    ASSERT_TRUE (damaged.replaceWithText ("<PROPERTIES><VALUE name=\"uiLanguage\" val"));

    {
        WorkstationSettings settings (damaged);
        EXPECT_EQ (settings.uiLanguage(), Language::czech);
        EXPECT_EQ (settings.readHardwareCapture().interval, 3);
        // Saving must replace the damaged text with a whole file, which the new object after this
        // block then reads.
        EXPECT_TRUE (settings.setUiLanguage (Language::english).wasOk());
    }

    EXPECT_EQ (WorkstationSettings (damaged).uiLanguage(), Language::english);

    // A file cannot be made inside a file.
    const auto blocked = (scratch / "not a folder").getChildFile ("QeloZevurav.settings");
    // A plain file takes the place of the parent folder, so creating the settings file fails
    // whatever the user's rights are.
    ASSERT_TRUE (blocked.getParentDirectory().replaceWithText ("x"));

    WorkstationSettings settings (blocked);
    const auto result = settings.setExportFillsWholeKeyboard (false);
    EXPECT_TRUE (result.failed());
    // The message must contain the full path of the file that could not be written.
    EXPECT_THAT (result.getErrorMessage().toStdString(), testing::HasSubstr (blocked.getFullPathName().toStdString()));
    EXPECT_FALSE (settings.exportFillsWholeKeyboard()) << "the choice holds for this run";
    // The failed store leaves the change pending, so a later save() tries again and reports the
    // failure instead of finding nothing to do.
    EXPECT_TRUE (settings.save().failed());
}
} // namespace
} // namespace qelo::test
