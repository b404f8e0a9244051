#include "workstation/ContextRig.h"

#include "support/MessageLoop.h"
#include "support/PackBuilders.h"

#include "core/Files.h"
#include "look/Theme.h"
#include "workstation/projects/ImportActions.h"

namespace qelo::test
{
namespace
{
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

juce::File operator/ (const juce::File& folder, const char* relativePath)
{
    return folder.getChildFile (relativePath);
}

juce::StringArray listOf (std::initializer_list<juce::String> items)
{
    juce::StringArray list;

    for (const auto& item : items)
        list.add (item);

    return list;
}

const juce::File realSoundFont = juce::File::createFileWithoutCheckingPath ("/usr/share/sounds/sf2/TimGM6mb.sf2");

juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithText (text))
        throw std::runtime_error ("could not write " + file.getFullPathName().toStdString());

    return file;
}

juce::File writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (bytes.data(), bytes.size()))
        throw std::runtime_error ("could not write " + file.getFullPathName().toStdString());

    return file;
}

juce::File writeNote (const juce::File& file)
{
    return writeTestWav (file, sine ({ .frequency = 220.0, .seconds = 0.1 }));
}

/** A pack of two voices; the first has two zones. */
std::string twoVoicePack()
{
    using namespace bytes;
    const auto samples = ppf::sample ("MONO", "left");
    return ppf::pack (ppf::block ("left", points (2000))
                      + ppf::voice ("Grand Pad", ppf::keybank (samples) + ppf::keybank (samples))
                      + ppf::voice ("Second", ppf::keybank (samples)));
}

/** The import actions in a workstation without windows: real engines and files, scripted prompts. */
class ImportActionsTest : public testing::Test, protected ContextRig
{
protected:
    ImportActionsTest()
    {
        imports.hooks.showPlanVelocityLayers = [this] (const CapturePlan& plan)
        { shownLayerCounts.push_back (plan.velocityLayers); };
        imports.hooks.layOut = [this] { ++layOuts; };
    }

    juce::String status() const { return state.statusPill.getText(); }

    /** Runs the message loop until PLAY MODE has reported on the import's load. */
    bool playerReported()
    {
        return pumpUntil ([this] { return ! status().contains ("LOADING"); });
    }

    const Prompts::Box& lastBox() const { return prompts.boxes.back(); }

    juce::File projectFolder() const { return engines.controller.getProjectFolder(); }

    ImportActions imports { context };

    std::vector<int> shownLayerCounts;
    int layOuts = 0;
};

TEST_F (ImportActionsTest, PathsAreSplitIntoPacksAndOneWaveImport)
{
    const auto set = scratch / "set";
    const auto a = writeNote (set / "a.WAV");
    const auto b = writeNote (set / "deep/b.Wave");
    writeNote (set / "c.aif");
    const auto sfz = writeText (scratch / "kit.sfz", "<region> sample=a.wav");
    const auto sf2 = writeText (scratch / "font.SF2", "bytes");
    const auto ppf = writeText (scratch / "pack.ppf", "bytes");
    const auto folderNamedLikeAnInstrument = scratch / "odd.sfz";
    ASSERT_TRUE (folderNamedLikeAnInstrument.createDirectory());
    const auto path = [] (const juce::File& file) { return file.getFullPathName(); };

    const auto routes = routeImportPaths ({ path (sf2), path (a), path (ppf), path (folderNamedLikeAnInstrument),
                                            path (sfz), "", path (scratch / "gone.sf2") });
    ASSERT_EQ (routes.packs.size(), 3u);
    EXPECT_EQ (std::tuple (routes.packs[0].kind, routes.packs[0].file), std::tuple (ImportKind::instrument, sf2));
    EXPECT_EQ (std::tuple (routes.packs[1].kind, routes.packs[1].file), std::tuple (ImportKind::ppf, ppf));
    EXPECT_EQ (std::tuple (routes.packs[2].kind, routes.packs[2].file), std::tuple (ImportKind::instrument, sfz));
    EXPECT_EQ (routes.wavePaths,
               listOf ({ path (a), path (folderNamedLikeAnInstrument), "", path (scratch / "gone.sf2") }));

    // Extensions in any case, nested folders, each path once where it first appears.
    EXPECT_EQ (collectWavePaths ({ path (set), path (a), path (scratch / "gone.wav"), path (set / "c.aif") }),
               listOf ({ path (a), path (b) }));
    EXPECT_EQ (collectWavePaths ({ path (b), path (set) }), listOf ({ path (b), path (a) }));
    EXPECT_TRUE (collectWavePaths ({ path (sfz), "", "relative.wav" }).isEmpty());

    struct Case
    {
        juce::StringArray paths;
        bool wanted;
    };

    for (const auto& [paths, wanted] :
         { Case { { path (set / "c.aif") }, false }, Case { { path (set / "c.aif"), path (set) }, true },
           Case { { path (ppf) }, true }, Case { { path (sf2) }, true }, Case { { path (a) }, true },
           Case { { "", "relative.wav" }, false } })
        EXPECT_EQ (wantsDroppedFiles (paths), wanted) << paths.joinIntoString (", ");
}

TEST_F (ImportActionsTest, WithoutAProjectFolderEachKindGetsItsOwn)
{
    const auto start = juce::Time (2024, 2, 5, 14, 15, 2);
    const auto documents = productDocumentsFolder();
    const auto project = scratch / "Project";

    EXPECT_EQ (importTargetFolder (ImportKind::waves, {}, start),
               documents.getChildFile ("Imports/Imported_20240305_141502"));
    EXPECT_EQ (importTargetFolder (ImportKind::instrument, {}, start),
               documents.getChildFile ("Imports/Instrument_20240305_141502"));
    EXPECT_EQ (importTargetFolder (ImportKind::ppf, {}, start, scratch / "Genos Pack.ppf"),
               documents.getChildFile ("PPF Imports/Genos Pack"));

    for (const auto kind : { ImportKind::waves, ImportKind::instrument, ImportKind::ppf })
        EXPECT_EQ (importTargetFolder (kind, project, start, scratch / "x.ppf"), project);

    // A pack's name comes from outside and must not climb out of its folder.
    for (const auto* name : { "...ppf", "..ppf", ".ppf" })
        EXPECT_EQ (importTargetFolder (ImportKind::ppf, {}, start, scratch / name).getParentDirectory(),
                   documents.getChildFile ("PPF Imports"))
            << name;
}

TEST_F (ImportActionsTest, ChosenWavesPlayAtOnceAndTheNextImportJoinsTheirFolder)
{
    const auto piano = scratch / "Piano";
    for (const auto* name : { "Piano_C3.wav", "Piano_E3.wav", "Piano_G3.wav" })
        writeNote (piano / name);

    state.view = View::exportPage;
    state.selectedRegion = 5;
    commands.invoke (CommandId::importFiles);
    ASSERT_EQ (prompts.choosers.size(), 1u);
    const auto request = prompts.choosers.back();
    EXPECT_EQ (request.kind, Prompts::FileRequest::Kind::filesOrFolders);
    EXPECT_EQ (request.title, "Import WAV, SFZ, SF2 or Yamaha PPF");
    EXPECT_EQ (request.start, userFolder (platform::UserFolder::documents));
    EXPECT_EQ (request.patterns, "*.wav;*.wave;*.sfz;*.sf2;*.ppf");

    prompts.choose ({ piano });
    const auto firstFolder = projectFolder();
    EXPECT_TRUE (firstFolder.isAChildOf (productDocumentsFolder().getChildFile ("Imports")));
    EXPECT_THAT (firstFolder.getFileName().toStdString(), StartsWith ("Imported_"));
    EXPECT_EQ (engines.controller.getRegions().size(), 3);
    EXPECT_EQ (std::tuple (state.view, state.selectedRegion, state.completedTakes, state.plannedTakes),
               std::tuple (View::workspace, 0, 3, 68));
    EXPECT_EQ (shownLayerCounts, std::vector { 1 });
    EXPECT_EQ (status(), "IMPORT READY | QELO PLAYER LOADING...");
    EXPECT_EQ (state.statusPill.getColour(), theme::accent);
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");
    EXPECT_TRUE (prompts.boxes.empty()) << "the summary waits for the player";
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::import), piano);

    ASSERT_TRUE (playerReported());
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | 3 zones");
    EXPECT_EQ (state.statusPill.getColour(), theme::error);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (lastBox().title, "Smart WAV Import");
    EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_THAT (lastBox().message.toStdString(), EndsWith ("\n\nQELO PLAYER loaded 3 playable zones."));
    EXPECT_THAT (lastBox().message.toStdString(), StartsWith (engines.controller.getSnapshot().message.toStdString()));

    // A drop of one more file lands in the same folder and selects it.
    imports.importDroppedFiles ({ writeNote (scratch / "More/Piano_C4.wav").getFullPathName() });
    EXPECT_EQ (projectFolder(), firstFolder);
    EXPECT_EQ (std::tuple (state.selectedRegion, state.completedTakes), std::tuple (3, 4));
    ASSERT_TRUE (playerReported());
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | 4 zones");

    // Cancelling the chooser, or choosing nothing that imports, is no error.
    const auto boxes = prompts.boxes.size();
    commands.invoke (CommandId::importFiles);
    prompts.choose ({});
    commands.invoke (CommandId::importFiles);
    prompts.choose ({ writeText (scratch / "notes.txt", "x") });
    EXPECT_EQ (prompts.boxes.size(), boxes);
    EXPECT_EQ (engines.controller.getRegions().size(), 4);
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | 4 zones");
}

TEST_F (ImportActionsTest, ASoundFontAndAnSfzImportByDropWithTheirWarnings)
{
    if (! realSoundFont.existsAsFile())
        GTEST_SKIP() << "no SoundFont on this machine";

    const auto kit = scratch / "Kit";
    writeNote (kit / "kick.wav");
    writeNote (kit / "snare.wav");
    const auto sfz = writeText (kit / "Kit.sfz", "<region> sample=kick.wav key=36\n"
                                                 "<region> sample=snare.wav key=38 cutoff=500\n");

    imports.importDroppedFiles ({ sfz.getFullPathName() });
    EXPECT_EQ (engines.controller.getRegions().size(), 2);
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_EQ (projectFolder().getParentDirectory(), productDocumentsFolder().getChildFile ("Imports"));
    EXPECT_THAT (projectFolder().getFileName().toStdString(), StartsWith ("Instrument_"));
    EXPECT_EQ (status(), "INSTRUMENT READY | QELO PLAYER LOADING...");
    ASSERT_TRUE (playerReported());
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | 2 zones");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (lastBox().title, "SFZ / SF2 import");
    EXPECT_THAT (lastBox().message.toStdString(), StartsWith ("Instrument imported: 2 playable zones."));
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("WARNING: source behaviour is not fully reproduced"));
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("cutoff"));

    // The SoundFont's samples are written into the project's folder, and selection starts at its first zone.
    imports.importDroppedFiles ({ realSoundFont.getFullPathName() });
    const auto regions = engines.controller.getRegions();
    ASSERT_GT (regions.size(), 2);
    EXPECT_EQ (state.selectedRegion, 2);
    EXPECT_TRUE (regions[2].wav.isAChildOf (projectFolder()));
    EXPECT_TRUE (regions[2].imported);
    ASSERT_TRUE (playerReported());
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | " + juce::String (regions.size()) + " zones");
    EXPECT_THAT (lastBox().message.toStdString(),
                 EndsWith ("QELO PLAYER loaded " + std::to_string (regions.size()) + " playable zones."));
}

TEST_F (ImportActionsTest, AnInstrumentWithNothingUsableChangesNothing)
{
    writeNote (scratch / "Keep/Piano_C3.wav");
    imports.importWaveFiles ({ (scratch / "Keep").getFullPathName() });
    ASSERT_TRUE (playerReported());
    const auto regionsBefore = engines.controller.getRegions();
    const auto folderBefore = projectFolder();
    state.view = View::exportPage;
    prompts.boxes.clear();

    struct Case
    {
        juce::File file;
        const char* status;
        const char* title;
        const char* message;
    };

    const auto missingSample = writeText (scratch / "Broken/Broken.sfz", "<region> sample=gone.wav\n");
    const auto noRegions = writeText (scratch / "Empty/Empty.sfz", "<group> volume=3\n");
    const auto badPack = writeBytes (scratch / "Bad.ppf", bytes::ppf::pack (bytes::ppf::voice ("Empty", {})));

    for (const auto& [file, expectedStatus, title, message] :
         { Case { missingSample, "INSTRUMENT IMPORT ERROR", "SFZ / SF2 import", "SFZ sample is missing or unreadable" },
           Case { noRegions, "INSTRUMENT IMPORT ERROR", "SFZ / SF2 import", "No readable WAV regions" },
           Case { badPack, "PPF IMPORT ERROR", "PPF import", "" } })
    {
        imports.importDroppedFiles ({ file.getFullPathName() });
        EXPECT_EQ (status(), expectedStatus) << file.getFileName();
        EXPECT_EQ (state.statusPill.getColour(), theme::error);
        ASSERT_FALSE (prompts.boxes.empty()) << file.getFileName();
        EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (lastBox().title, title);
        EXPECT_THAT (lastBox().message.toStdString(), HasSubstr (message));
        EXPECT_FALSE (lastBox().message.isEmpty());
        EXPECT_EQ (engines.controller.getRegions(), regionsBefore) << file.getFileName();
        EXPECT_EQ (projectFolder(), folderBefore);
        EXPECT_EQ (state.view, View::exportPage);
    }

    // The workstation's own words around the refusal speak the workstation's language.
    state.language = Language::czech;
    imports.importDroppedFiles ({ missingSample.getFullPathName() });
    EXPECT_EQ (status(), juce::String (u8"CHYBA IMPORTU NÁSTROJE"));
    ASSERT_FALSE (prompts.boxes.empty());
    EXPECT_EQ (lastBox().title, "Import SFZ / SF2");
    EXPECT_TRUE (lastBox().message.startsWith (juce::String (u8"Sample SFZ chybí nebo je nečitelný: gone.wav.")))
        << lastBox().message;
    state.language = Language::english;

    // A path that is no instrument at all is not even tried.
    const auto boxes = prompts.boxes.size();
    imports.importInstrumentFile (scratch / "Broken");
    imports.importInstrumentFile (writeText (scratch / "notes.txt", "x"));
    imports.importInstrumentFile ({});
    EXPECT_EQ (prompts.boxes.size(), boxes);
}

TEST_F (ImportActionsTest, ADroppedPackOpensItsFirstVoiceInTheZoneEditor)
{
    writeNote (scratch / "Keep/Piano_C3.wav");
    writeNote (scratch / "Keep/Piano_C4.wav");
    imports.importWaveFiles ({ (scratch / "Keep").getFullPathName() });
    ASSERT_TRUE (playerReported());
    const auto projectBefore = projectFolder();
    state.selectedRegion = 1;
    state.plannedTakes = 40;
    prompts.boxes.clear();

    const auto pack = writeBytes (scratch / "Genos Pack.ppf", twoVoicePack());
    ASSERT_TRUE (wantsDroppedFiles ({ pack.getFullPathName() }));
    imports.importDroppedFiles ({ pack.getFullPathName() });

    EXPECT_EQ (engines.controller.getRegions().size(), 4);
    EXPECT_EQ (std::tuple (state.view, state.selectedRegion, state.completedTakes, state.plannedTakes),
               std::tuple (View::zoneEditor, 1, 4, 40));
    EXPECT_EQ (state.sourceName, "Grand Pad");
    EXPECT_EQ (status(), "PPF READY | 2 zones | 2 sounds");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    EXPECT_TRUE ((projectBefore.getChildFile ("Grand Pad/PPF_Mapping.json")).existsAsFile())
        << "into the project's folder";
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (lastBox().title, "PPF imported");
    EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_THAT (lastBox().message.toStdString(), StartsWith ("Instrument imported: 2 playable zones.\n\nPPF split"));
    EXPECT_THAT (
        lastBox().message.toStdString(),
        EndsWith ("\n\nThe first sound is loaded into Mapping. Every detected sound has its own Samples folder "
                  "and PPF_Mapping.json with notes, velocity ranges and loop points."));
}

TEST_F (ImportActionsTest, AChosenPackWithoutAProjectGetsAFolderOfItsName)
{
    const auto pack = writeBytes (scratch / "Genos Pack.ppf", twoVoicePack());
    commands.invoke (CommandId::importFiles);
    prompts.choose ({ pack });

    EXPECT_EQ (projectFolder(), productDocumentsFolder().getChildFile ("PPF Imports/Genos Pack"));
    EXPECT_EQ (status(), "PPF READY | 2 zones | 2 sounds");
    EXPECT_FALSE (engines.host.isPlayModeActive()) << "a pack leaves PLAY MODE alone";
}

TEST_F (ImportActionsTest, EverySummaryOfABatchIsShownWhenThePlayerEnds)
{
    const auto kit = scratch / "Kit";
    writeNote (kit / "kick.wav");
    const auto sfz = writeText (kit / "Kit.sfz", "<region> sample=kick.wav key=36 cutoff=500\n");
    const auto one = writeNote (scratch / "Loose/Piano_C3.wav");
    const auto two = writeNote (scratch / "Loose/Piano_C4.wav");

    // The instrument goes first, then the two files as one import; the second load replaces the first.
    commands.invoke (CommandId::importFiles);
    prompts.choose ({ one, sfz, two });
    EXPECT_EQ (engines.controller.getRegions().size(), 3);
    EXPECT_EQ (engines.controller.getRegions()[0].wav, kit / "kick.wav");
    ASSERT_TRUE (playerReported());
    EXPECT_EQ (status(), "QELO PLAYER ACTIVE | 3 zones");

    ASSERT_EQ (prompts.boxes.size(), 2u);
    EXPECT_EQ (prompts.boxes[0].title, "SFZ / SF2 import");
    EXPECT_THAT (prompts.boxes[0].message.toStdString(), HasSubstr ("cutoff"));
    EXPECT_EQ (prompts.boxes[1].title, "Smart WAV Import");
}

TEST_F (ImportActionsTest, WithoutAPlayerTheSummaryStillShows)
{
    studio.card.setPluggedIn (false);
    ASSERT_TRUE (pumpUntil ([this] { return ! engines.host.getStatus().audioReady; }));

    const auto kit = scratch / "Kit";
    writeNote (kit / "kick.wav");
    imports.importInstrumentFile (writeText (kit / "Kit.sfz", "<region> sample=kick.wav cutoff=500\n"));

    EXPECT_EQ (engines.controller.getRegions().size(), 1) << "the import stays";
    EXPECT_EQ (status(), "INSTRUMENT READY | PLAYER ERROR");
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "PLAY MODE");
    ASSERT_EQ (prompts.boxes.size(), 1u) << "its warnings must not be lost";
    EXPECT_EQ (lastBox().title, "SFZ / SF2 import");
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("cutoff"));
    EXPECT_THAT (lastBox().message.toStdString(), testing::Not (HasSubstr ("QELO PLAYER loaded")));

    imports.importWaveFiles ({ writeNote (scratch / "Piano_C3.wav").getFullPathName() });
    EXPECT_EQ (status(), "IMPORT READY | PLAYER ERROR");
    EXPECT_EQ (prompts.boxes.size(), 2u);
}
} // namespace
} // namespace qelo::test
