// Quitting while each kind of background job runs: the quit is refused with its reason, or the workstation
// closes, and either way it can then be destroyed at once without a crash, a leak or a changed sample.
#include "samples/WavReader.h"
#include "workstation/ChaosRig.h"
#include "workstation/capture/HardwareRig.h"

#include <iostream>

namespace qelo::test
{
namespace
{
using Waiting = WaitingPrompts::Waiting;

struct QuitRig : ChaosRig
{
    QuitRig()
    {
        recordProject();

        for (const auto& region : controller().getRegions())
            sources.emplace_back (region.wav, readBytes (region.wav));

        select (0);
    }

    void select (int region)
    {
        context().state.selectedRegion = region;
        context().signals.selectionChanged.emit();
        workstation->refreshControlState();
    }

    /** Runs an enabled command; a disabled one means the case does not start what it says. */
    void run (CommandId id)
    {
        workstation->refreshControlState();

        if (! context().commands.trigger (id))
            throw std::runtime_error ("Command " + std::to_string (static_cast<int> (id)) + " is disabled.");
    }

    /** The analyses strike the instrument, not the takes. */
    void leavePlayMode()
    {
        if (context().engines.host.isPlayModeActive())
            run (CommandId::playMode);
    }

    Waiting latest (Waiting::Kind kind)
    {
        for (auto i = prompts->waiting.size(); i-- > 0;)
            if (prompts->waiting[i].kind == kind)
                return prompts->take (i);

        throw std::runtime_error ("Nothing asks.");
    }

    void press (int button)
    {
        if (auto answered = latest (Waiting::Kind::box).answered)
            answered (button);
    }

    void choose (const juce::Array<juce::File>& files) { latest (Waiting::Kind::chooser).chosen (files); }

    void pickFirst()
    {
        auto menu = latest (Waiting::Kind::menu);
        menu.answered (menu.menuItems.at (0));
    }

    template <typename Child>
    Child& child()
    {
        for (auto* component : workstation->getChildren())
            if (auto* found = dynamic_cast<Child*> (component))
                return *found;

        throw std::runtime_error ("No such child.");
    }

    /** A project whose first take has moved away, opened: it offers to look for the missing sample. */
    void openWithAMissingTake()
    {
        const auto moved = scratch / "Moved";
        const auto take = controller().getRegions().getFirst().wav;
        juce::String message;

        if (! controller().saveProject (message) || ! moved.createDirectory()
            || ! take.moveFileTo (moved.getChildFile (take.getFileName())))
            throw std::runtime_error ("The take did not move.");

        sources.front().first = moved.getChildFile (take.getFileName());
        run (CommandId::openProject);
        choose ({ controller().getProjectFile() });
        deliverMessages();
    }

    std::vector<std::pair<juce::File, juce::MemoryBlock>> sources;
};

struct Job
{
    const char* name;
    std::function<void (QuitRig&)> start;
};

void PrintTo (const Job& job, std::ostream* out)
{
    *out << job.name;
}

const Job jobs[] = {
    { "capture",
      [] (QuitRig& rig)
      {
          rig.run (CommandId::startCapture);
          rig.press (0);
      } },
    { "wave edit", [] (QuitRig& rig) { rig.run (CommandId::reverse); } },
    { "find loop", [] (QuitRig& rig) { rig.run (CommandId::autoLoop); } },
    { "all auto loop",
      [] (QuitRig& rig)
      {
          rig.run (CommandId::autoLoopAll);

          if (! rig.prompts->waiting.empty())
              rig.press (0);
      } },
    { "all auto start", [] (QuitRig& rig) { rig.run (CommandId::allAutoStart); } },
    { "quality audit",
      [] (QuitRig& rig)
      {
          rig.run (CommandId::checkAll);

          if (! rig.prompts->waiting.empty())
              rig.press (0);
      } },
    { "effect render",
      [] (QuitRig& rig)
      {
          loadTestEffect (rig.context().engines.host, 0);
          rig.run (CommandId::applyToWavs);

          if (! rig.prompts->waiting.empty())
              rig.press (0);
      } },
    { "normalisation", [] (QuitRig& rig) { rig.run (CommandId::normalizeLayer); } },
    { "normalisation dialog", [] (QuitRig& rig) { rig.run (CommandId::normalize); } },
    { "library scan",
      [] (QuitRig& rig)
      {
          rig.workstation->setView (static_cast<int> (View::library));
          rig.child<LibraryBrowser>().openFolder (rig.scratch.root());
      } },
    { "relink",
      [] (QuitRig& rig)
      {
          rig.openWithAMissingTake();
          rig.press (0);
          rig.choose ({ rig.scratch / "Moved" });
      } },
    { "WAV removal",
      [] (QuitRig& rig)
      {
          rig.run (CommandId::deleteWavs);
          rig.pickFirst();
          rig.press (0);
      } },
    { "export",
      [] (QuitRig& rig)
      {
          rig.run (CommandId::exportSfz);
          rig.choose ({ rig.scratch / "Exported.sfz" });
      } },
    { "range detection",
      [] (QuitRig& rig)
      {
          rig.leavePlayMode();
          rig.run (CommandId::detectRange);
      } },
    { "instrument analysis",
      [] (QuitRig& rig)
      {
          rig.leavePlayMode();
          rig.run (CommandId::analyzeInstrument);
      } },
};

struct QuitDuringAJob : testing::TestWithParam<Job>
{
};

TEST_P (QuitDuringAJob, IsRefusedWithItsReasonOrClosesAndTheWorkstationEndsCleanly)
{
    QuitRig rig;
    GetParam().start (rig);
    const auto asked = rig.prompts->waiting.size();

    auto closed = false;
    rig.workstation->requestClose ([&closed] { closed = true; });
    std::cout << GetParam().name << ": "
              << (closed ? juce::String ("closes")
                         : "asks \"" + rig.prompts->waiting.back().box.message.upToFirstOccurrenceOf (".", true, false)
                               + "\"")
              << std::endl;

    if (! closed)
    {
        // A refusal says why; a question about unsaved work may come first.
        ASSERT_GT (rig.prompts->waiting.size(), asked) << "the quit was dropped without a word";
        auto reason = rig.latest (Waiting::Kind::box).box;
        EXPECT_TRUE (reason.message.isNotEmpty());

        if (reason.buttons.size() > 1)
        {
            // Unsaved work: DISCARD goes on to close, or to the refusal of the running job.
            rig.workstation->requestClose ([&closed] { closed = true; });
            rig.press (1);
        }
    }

    // Whether it closed or not, the program may end now: the window goes, and with it the workstation.
    ChaosRig::closeOpenWindows();
    rig.workstation.reset();
    pumpFor (200);

    for (const auto& [file, bytes] : rig.sources)
    {
        if (file.existsAsFile())
        {
            EXPECT_TRUE (readBytes (file) == bytes) << file.getFullPathName();
        }
    }
}

// The whole workstation keeps its hardware forms to itself, so this one runs on their rig: the quit itself
// refuses during any capture, as above, and this is what the end of the program does to one under way.
TEST (QuitDuringAHardwareCapture, EndsItCleanlyWithTheSavedTakesWhole)
{
    auto rig = std::make_unique<HardwareRig>();
    rig->cableTheSynth();
    rig->forms.hardwareForm.setValues (quickHardwareForm());
    rig->commands.invoke (CommandId::startHardwareCapture);
    rig->prompts.press (0);
    auto& controller = rig->engines.controller;

    // The first take is saved and the second under way.
    while (controller.isRunning() && controller.getSnapshot().completedTakes < 1 && rig->studio.card.pumpBlock())
        controller.stepCapture();

    for (int block = 0; block < 10 && rig->studio.card.pumpBlock(); ++block)
        controller.stepCapture();

    ASSERT_TRUE (controller.isRunning());
    const auto takes = controller.getProjectFolder().findChildFiles (juce::File::findFiles, true, "*.wav");
    ASSERT_FALSE (takes.isEmpty());

    for (const auto& take : takes)
    {
        const auto reader = SampleProcessor::openWavReader (take);
        ASSERT_NE (reader, nullptr) << take.getFullPathName();
        EXPECT_GT (reader->lengthInSamples, 0) << take.getFullPathName();
    }

    // The program ends here: the capture stops with the workstation, with nothing left behind.
    rig.reset();
    pumpFor (200);
}

INSTANTIATE_TEST_SUITE_P (
    EachKind, QuitDuringAJob, testing::ValuesIn (jobs),
    [] (const auto& parameter)
    {
        auto name = juce::String (parameter.param.name).replaceCharacter (' ', '_');
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_").toStdString();
    });
} // namespace
} // namespace qelo::test
