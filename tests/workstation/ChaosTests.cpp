// Drives the whole workstation with a seeded random sequence of what a user can do: commands (also while
// jobs run), answers to whatever asks, selections, views, undo and redo, and time. QELO_CHAOS_SEED picks the
// sequence and QELO_CHAOS_STEPS its length; a failure prints both with the steps that led to it, and
// QELO_CHAOS_PRINT=1 prints every step.
#include "workstation/ChaosRig.h"

#include "core/Files.h"
#include "platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace qelo::test
{
namespace
{
using Waiting = WaitingPrompts::Waiting;

unsigned environmentNumber (const char* name, unsigned fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr && *text != 0 ? (unsigned) std::strtoul (text, nullptr, 10) : fallback;
}

/** Aborts the process, with the steps so far, when one step or the whole run outlasts its time: a hang
    leaves nothing else to report. */
class Watchdog
{
public:
    Watchdog (double stepLimitSeconds, double runLimitSeconds)
        : stepLimit (stepLimitSeconds), runLimit (runLimitSeconds), thread ([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            const std::scoped_lock held (lock);
            finished = true;
        }

        woken.notify_all();
        thread.join();
    }

    void begin (const std::string& step)
    {
        const std::scoped_lock held (lock);
        history.push_back (step);

        if (history.size() > 40)
            history.pop_front();

        stepStart = now();
    }

    std::string recent() const
    {
        const std::scoped_lock held (lock);
        std::string text;

        for (const auto& step : history)
            text += "  " + step + "\n";

        return text;
    }

private:
    static double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void watch()
    {
        std::unique_lock held (lock);

        while (! woken.wait_for (held, std::chrono::milliseconds (500), [this] { return finished; }))
        {
            const auto time = now();

            if (time - stepStart > stepLimit || time - runStart > runLimit)
            {
                std::cerr << "The workstation hung. Last steps:\n";

                for (const auto& step : history)
                    std::cerr << "  " << step << "\n";

                std::abort();
            }
        }
    }

    const double stepLimit, runLimit;
    const double runStart = now();
    mutable std::mutex lock;
    std::condition_variable woken;
    std::deque<std::string> history;
    double stepStart = now();
    bool finished = false;
    std::thread thread;
};

const char* kindName (Waiting::Kind kind)
{
    switch (kind)
    {
        case Waiting::Kind::box: return "box";
        case Waiting::Kind::chooser: return "chooser";
        case Waiting::Kind::menu: return "menu";
    }

    return "?";
}

/** The regions as the project file keeps them: without what is measured again after opening. */
juce::Array<ZevuraVegion> asStored (juce::Array<ZevuraVegion> regions)
{
    for (auto& region : regions)
    {
        region.captureTrimStart = 0;
        region.captureSoundAtStart = false;
        region.measuredPeak = 0.0f;
    }

    return regions;
}

/** Which regions differ, and in which field of their tie, for a failure message. */
std::string differences (const juce::Array<ZevuraVegion>& actual, const juce::Array<ZevuraVegion>& expected)
{
    std::string text = std::to_string (actual.size()) + " regions, expected " + std::to_string (expected.size());

    for (int i = 0; i < std::min (actual.size(), expected.size()); ++i)
    {
        const auto a = actual[i].tie();
        const auto b = expected[i].tie();
        int field = 0;

        std::apply (
            [&] (const auto&... left)
            {
                std::apply (
                    [&] (const auto&... right)
                    {
                        ((left == right
                              ? void()
                              : void (text += "; region " + std::to_string (i) + " field " + std::to_string (field)),
                          ++field),
                         ...);
                    },
                    b);
            },
            a);
    }

    return text;
}

struct Chaos : testing::Test, ChaosRig
{
    Chaos()
    {
        recordProject();
        rememberSources();
    }

    ~Chaos() override
    {
        if (workstation != nullptr)
        {
            closeOpenWindows();
            answerEverything();
        }
    }

    //==============================================================================
    template <typename Number>
    Number below (Number count)
    {
        return std::uniform_int_distribution<Number> (0, count - 1) (random);
    }

    bool chance (double probability) { return std::bernoulli_distribution (probability) (random); }

    /** Everything that a chooser may offer: the files and folders of the scratch folder, the test
        plug-ins, and a new name for a file to be written. */
    juce::Array<juce::File> candidates (const Prompts::FileRequest& request)
    {
        juce::Array<juce::File> files;
        const auto wanted = juce::StringArray::fromTokens (request.patterns, ";,", "");
        const auto matches = [&wanted] (const juce::File& file)
        {
            for (const auto& pattern : wanted)
                if (pattern.trim() == "*" || file.getFileName().matchesWildcard (pattern.trim(), true))
                    return true;

            return wanted.isEmpty();
        };

        using Kind = Prompts::FileRequest::Kind;
        const auto folders =
            request.kind == Kind::folder || request.kind == Kind::fileOrFolder || request.kind == Kind::filesOrFolders;

        for (const auto& found : scratch.root().findChildFiles (juce::File::findFilesAndDirectories, true))
            if ((found.isDirectory() && folders) || (found.existsAsFile() && matches (found)))
                files.add (found);

        if (request.patterns.containsIgnoreCase ("vst3"))
            files.add (instrumentPlugin());

        return files;
    }

    juce::Array<juce::File> chooseFor (const Prompts::FileRequest& request)
    {
        using Kind = Prompts::FileRequest::Kind;

        if (chance (0.2))
            return {};

        if (request.kind == Kind::saveFile || request.kind == Kind::saveFileAskedByCaller)
        {
            auto extension =
                request.patterns.upToFirstOccurrenceOf (";", false, false).fromLastOccurrenceOf (".", true, false);
            return { (scratch / "written").getChildFile ("out_" + juce::String (++writtenNames) + extension.trim()) };
        }

        const auto pool = candidates (request);

        if (pool.isEmpty())
            return {};

        juce::Array<juce::File> chosen { pool[below (pool.size())] };

        if (request.kind == Kind::openFiles || request.kind == Kind::filesOrFolders)
            while (chance (0.4))
                chosen.addIfNotAlreadyThere (pool[below (pool.size())]);

        return chosen;
    }

    /** One answer to one waiting prompt, mostly the latest, as a modal one would be. */
    void answerOne()
    {
        const auto index = chance (0.7) ? prompts->waiting.size() - 1 : below (prompts->waiting.size());
        auto entry = prompts->take (index);

        switch (entry.kind)
        {
            case Waiting::Kind::box:
            {
                const auto button = below (std::max (1, entry.box.buttons.size()));
                step ("press " + juce::String (button) + " of \"" + entry.box.title + "\": " + entry.box.message);

                if (entry.answered)
                    entry.answered (button);

                break;
            }
            case Waiting::Kind::chooser:
            {
                const auto files = chooseFor (entry.request);
                juce::StringArray names;

                for (const auto& file : files)
                    names.add (file.getRelativePathFrom (scratch.root()));

                step ("choose [" + names.joinIntoString (", ") + "] for \"" + entry.request.title + "\"");

                if (entry.chosen)
                    entry.chosen (files);

                break;
            }
            case Waiting::Kind::menu:
            {
                const auto item =
                    entry.menuItems.empty() || chance (0.2) ? 0 : entry.menuItems[below (entry.menuItems.size())];
                step ("menu item " + juce::String (item));

                if (entry.answered)
                    entry.answered (item);

                break;
            }
        }
    }

    /** Cancels whatever still asks, last button or no files or no item, until nothing does. */
    void answerEverything()
    {
        for (int round = 0; round < 200 && ! prompts->waiting.empty(); ++round)
        {
            auto entry = prompts->take (prompts->waiting.size() - 1);
            step (juce::String ("dismiss ") + kindName (entry.kind));

            if (entry.kind == Waiting::Kind::box && entry.answered)
                entry.answered (std::max (0, entry.box.buttons.size() - 1));
            else if (entry.kind == Waiting::Kind::chooser && entry.chosen)
                entry.chosen ({});
            else if (entry.kind == Waiting::Kind::menu && entry.answered)
                entry.answered (0);

            deliverMessages();
        }
    }

    //==============================================================================
    void step (const juce::String& text)
    {
        const auto line = juce::String (stepNumber).paddedLeft ('0', 4).toStdString() + " " + text.toStdString();

        if (printSteps)
            std::cout << line << std::endl;

        if (watchdog != nullptr)
            watchdog->begin (line);
    }

    /** The commands that edit the map or its files or start a job: most others only show something, and
        without a weight of their own they would crowd these out. */
    static bool changesThings (CommandId id)
    {
        using enum CommandId;
        static const std::set all { checkAll,
                                    autoLoop,
                                    applyLoop,
                                    autoLoopAll,
                                    removeLoop,
                                    snapZero,
                                    autoStart,
                                    allAutoStart,
                                    analyzeLoop,
                                    autoCrossfade,
                                    copyLoopToAll,
                                    trim,
                                    gain,
                                    filter,
                                    reverse,
                                    removeDc,
                                    normalize,
                                    fade,
                                    timePitch,
                                    applyToWavs,
                                    normalizeLayer,
                                    deleteWavs,
                                    exportSfz,
                                    exportSf2Korg,
                                    exportUvn,
                                    exportMapAsSf2,
                                    startCapture,
                                    stop,
                                    pause,
                                    skip,
                                    retake,
                                    retakeProblems,
                                    resumeRecovery,
                                    importFiles,
                                    openProject,
                                    newProject,
                                    analyzeInstrument,
                                    detectRange,
                                    verifyLayers,
                                    autoMapping,
                                    previousSample,
                                    nextSample };
        return all.contains (id);
    }

    void triggerSomeCommand()
    {
        auto& commands = context().commands;
        const auto weighted = chance (0.6);
        std::vector<CommandId> enabled;

        for (int pass = weighted ? 0 : 1; pass < 2 && enabled.empty(); ++pass)
            for (int i = 0; i < static_cast<int> (CommandId::count); ++i)
                if (const auto id = static_cast<CommandId> (i);
                    commands.hasAction (id) && commands.isEnabled (id) && (pass == 1 || changesThings (id)))
                    enabled.push_back (id);

        if (enabled.empty())
            return;

        const auto id = enabled[below (enabled.size())];
        step ("command " + commands.getCaption (id) + " (" + juce::String (static_cast<int> (id)) + ")");
        commands.trigger (id);
    }

    void selectSomeRegion()
    {
        const auto count = controller().getRegions().size();
        const auto region = below (count + 2) - 1;
        step ("select " + juce::String (region) + " of " + juce::String (count));
        context().state.selectedRegion = region;
        context().signals.selectionChanged.emit();
    }

    void switchView()
    {
        static constexpr std::array views { View::library,    View::velocityLayers, View::workspace,
                                            View::zoneEditor, View::exportPage,     View::hardware,
                                            View::kontakt,    View::envelope,       View::layerMix };
        const auto view = views[below (views.size())];
        step ("view " + juce::String (static_cast<int> (view)));
        workstation->setView (static_cast<int> (view));
    }

    void closeSomeWindow()
    {
        const auto windows = openWindows();

        if (windows.empty())
            return;

        auto* window = windows[below (windows.size())];
        step ("close window \"" + window->getName() + "\"");
        closeWindow (*window);
    }

    /** The enabled controls that the user can see and reach: in an open window, or on the workstation. */
    std::vector<juce::Component*> reachableControls()
    {
        std::vector<juce::Component*> found;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible() || ! child->isEnabled())
                    continue;

                if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr
                    || dynamic_cast<juce::Slider*> (child) != nullptr)
                    found.push_back (child);
                else
                    visit (*child);
            }
        };

        const auto windows = openWindows();

        if (! windows.empty() && chance (0.8))
            visit (*windows[below (windows.size())]);
        else
            visit (*workstation);

        return found;
    }

    /** A click on a button, a pick in a choice or a new value on a slider, as the mouse would make it. */
    void touchSomeControl()
    {
        const auto controls = reachableControls();

        if (controls.empty())
            return;

        auto* control = controls[below (controls.size())];
        const auto where = control->getTopLevelComponent()->getName();

        if (auto* button = dynamic_cast<juce::Button*> (control))
        {
            step ("click \"" + button->getButtonText() + "\" in " + where);
            button->triggerClick();
        }
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (control); combo != nullptr && combo->getNumItems() > 0)
        {
            const auto index = below (combo->getNumItems());
            step ("choose \"" + combo->getItemText (index) + "\" in " + where);
            combo->setSelectedItemIndex (index, juce::sendNotificationAsync);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            const auto range = slider->getRange();
            const auto value =
                range.getStart() + std::uniform_real_distribution<double> (0.0, 1.0) (random) * range.getLength();
            step ("slide " + slider->getName() + " to " + juce::String (value) + " in " + where);
            slider->setValue (value, juce::sendNotificationAsync);
        }

        pumpFor (5);
    }

    void takeStep()
    {
        const auto asking = ! prompts->waiting.empty();
        const auto roll = below (100);

        if (asking && roll < 60)
            return answerOne();

        if (roll < 36)
            return triggerSomeCommand();

        if (roll < 44)
            return touchSomeControl();

        if (roll < 50)
            return selectSomeRegion();

        if (roll < 56)
            return switchView();

        if (roll < 64)
        {
            const auto id = chance (0.5) ? CommandId::undo : CommandId::redo;
            step (id == CommandId::undo ? "undo" : "redo");
            context().commands.trigger (id);
            return;
        }

        if (roll < 67)
            return closeSomeWindow();

        if (roll < 70)
        {
            step ("wait for the jobs");
            waitForJobs (20'000);
            return;
        }

        const auto milliseconds = 1 + below (40);
        step ("pump " + juce::String (milliseconds) + " ms");
        pumpFor (milliseconds);
    }

    //==============================================================================
    /** Whether a capture runs. */
    bool capturing() { return controller().isRunning() || context().operations.captureRunning; }

    /** Nothing plays the test card here, so only a capture that renders offline and is not paused goes on. A
        live or a paused one ends when it is stopped, and waiting for it would wait for ever. */
    bool captureGoesOn()
    {
        const auto plan = controller().getCapturePlan();
        return capturing() && ! controller().isPaused() && plan.fastRender && ! plan.hardwareCapture;
    }

    /** Until nothing runs in the background that the workstation's state shows and could end by itself, or the
        time is up. */
    bool waitForJobs (int timeoutMs)
    {
        const auto& operations = context().operations;
        const auto quiet = [this, &operations]
        {
            return ! captureGoesOn() && ! operations.auditRunning && ! operations.relinkRunning
                   && ! operations.removingWavs && ! operations.loadingEffect
                   && ! context().engines.host.getStatus().loading;
        };

        const auto done = pumpUntil (quiet, timeoutMs);
        pumpFor (100);
        return done && quiet();
    }

    //==============================================================================
    struct Source
    {
        juce::File file;
        juce::MemoryBlock bytes;
    };

    /** Every WAV that a region points to, and every file of the recorded session. */
    void rememberSources()
    {
        std::map<juce::String, juce::File> files;

        for (const auto& region : controller().getRegions())
            files[region.wav.getFullPathName()] = region.wav;

        for (const auto& file : (scratch / "Organ").findChildFiles (juce::File::findFiles, true, "*.wav"))
            files[file.getFullPathName()] = file;

        for (const auto& [path, file] : files)
            sources.push_back ({ file, readBytes (file) });

        ASSERT_GE (sources.size(), 8u);
    }

    juce::File trashFolder() const
    {
        return toFile (platform::userFolderPath (platform::UserFolder::home) / ".local" / "share" / "Trash" / "files");
    }

    /** Each source holds what it held at the start, or went whole to the trash when the user removed it. */
    void expectSourcesUnchanged()
    {
        for (const auto& source : sources)
        {
            if (source.file.existsAsFile())
            {
                EXPECT_TRUE (readBytes (source.file) == source.bytes) << source.file.getFullPathName() << " changed";
                continue;
            }

            auto trashed = false;

            for (const auto& file : trashFolder().findChildFiles (juce::File::findFiles, false))
                trashed = trashed
                          || (file.getFileName().startsWith (source.file.getFileNameWithoutExtension())
                              && readBytes (file) == source.bytes);

            EXPECT_TRUE (trashed) << source.file.getFullPathName() << " is gone, and not to the trash";
        }
    }

    /** The project, saved through the controller, opens in another controller with the same map and plan. */
    void expectSavesAndReopensEqual()
    {
        if (! waitForJobs (20'000) || capturing())
        {
            step ("stop what still runs");
            context().commands.trigger (CommandId::stop);
            ASSERT_TRUE (pumpUntil ([this] { return ! capturing(); }, 20'000) && waitForJobs (20'000))
                << "a job did not end";
        }

        const auto regions = controller().getRegions();
        const auto plan = controller().getCapturePlan();
        const auto target = (scratch / "saved").getChildFile ("check_" + juce::String (++checks) + ".qsproj");
        juce::String message;

        ASSERT_TRUE (controller().saveProject (target, message)) << message;
        ASSERT_EQ (controller().getRegions(), regions) << "the map changed while it was saved";

        ASSERT_TRUE (spare.loadProject (target, message)) << message;
        EXPECT_TRUE (asStored (spare.getRegions()) == asStored (regions))
            << differences (asStored (spare.getRegions()), asStored (regions));
        EXPECT_EQ (spare.getCapturePlan(), plan);
    }

    void check()
    {
        SCOPED_TRACE ("seed " + std::to_string (seed) + ", after step " + std::to_string (stepNumber)
                      + "; last steps:\n" + (watchdog != nullptr ? watchdog->recent() : std::string()));
        step ("check");
        expectSavesAndReopensEqual();
        expectSourcesUnchanged();
    }

    const unsigned seed = environmentNumber ("QELO_CHAOS_SEED", 20261229);
    const unsigned steps = environmentNumber ("QELO_CHAOS_STEPS", 300);
    const bool printSteps = environmentNumber ("QELO_CHAOS_PRINT", 0) != 0;
    std::mt19937 random { seed };
    std::vector<Source> sources;
    std::unique_ptr<Watchdog> watchdog;
    unsigned stepNumber = 0;
    int writtenNames = 0, checks = 0;

    Studio spareStudio;
    Vst3AudioHost spareHost { spareStudio.seams() };
    CaptureController spare { spareHost };
};

TEST_F (Chaos, RandomCommandsAnswersSelectionsAndUndoLoseNoSampleAndAlwaysSaveAndReopen)
{
    constexpr unsigned checkEvery = 25;
    // A step that hangs is reported with the steps before it, which needs the watchdog to bark before the
    // test's time limit ends it in silence, which for the thread sanitizer's build is 20 minutes.
    watchdog = std::make_unique<Watchdog> (std::min (120.0 * sanitizerSlowdown, 900.0),
                                           (120.0 + steps * 2.0) * sanitizerSlowdown);
    std::cout << "seed " << seed << ", " << steps << " steps" << std::endl;

    for (stepNumber = 1; stepNumber <= steps && ! HasFatalFailure(); ++stepNumber)
    {
        takeStep();

        if (stepNumber % checkEvery == 0)
            check();
    }

    step ("close everything");
    closeOpenWindows();
    answerEverything();
    closeOpenWindows();
    check();
    for (auto* window : openWindows())
        ADD_FAILURE() << "\"" << window->getName() << "\" stays open";

    step ("destroy the workstation");
    workstation.reset();
    watchdog.reset();
}
} // namespace
} // namespace qelo::test
