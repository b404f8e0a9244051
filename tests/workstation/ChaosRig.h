#pragma once

#include "support/QuickPlans.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "look/Dialogs.h"
#include "workstation/QeloZevuravComponent.h"

#include <deque>
#include <random>

namespace qelo::test
{
/** Prompts that wait, in any number, for a random answer: a button, files from a pool or none, a menu
    item or a dismissal. Message thread only. */
class WaitingPrompts final : public Prompts
{
public:
    struct Waiting
    {
        enum class Kind
        {
            box,
            chooser,
            menu
        };

        Kind kind = Kind::box;
        Box box;
        FileRequest request;
        std::vector<int> menuItems; ///< The ids of the enabled items.
        std::function<void (int)> answered;
        std::function<void (const juce::Array<juce::File>&)> chosen;
    };

    void showBox (const Box& box, std::function<void (int)> answered) override
    {
        waiting.push_back ({ .kind = Waiting::Kind::box, .box = box, .answered = std::move (answered) });
    }

    void chooseFiles (const FileRequest& request, std::function<void (const juce::Array<juce::File>&)> chosen) override
    {
        waiting.push_back ({ .kind = Waiting::Kind::chooser, .request = request, .chosen = std::move (chosen) });
    }

    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> picked) override
    {
        Waiting entry { .kind = Waiting::Kind::menu, .answered = std::move (picked) };

        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            if (item.getItem().isEnabled && item.getItem().itemID != 0 && item.getItem().subMenu == nullptr)
                entry.menuItems.push_back (item.getItem().itemID);

        waiting.push_back (std::move (entry));
    }

    /** Takes one waiting prompt out, so that its answer may ask again. */
    Waiting take (size_t index)
    {
        auto entry = std::move (waiting[index]);
        waiting.erase (waiting.begin() + (std::ptrdiff_t) index);
        return entry;
    }

    std::deque<Waiting> waiting;
};

/** The whole workstation on the test sound card with the test organ loaded and a small recorded project
    of real WAVs open: three keys in two layers, and two imported sines. Message thread only. */
struct ChaosRig : Studio
{
    ChaosRig()
    {
        auto waiting = std::make_unique<WaitingPrompts>();
        prompts = waiting.get();
        workstation = std::make_unique<QeloZevuravComponent> (seams(), std::move (waiting));
        workstation->setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
        context().state.language = Language::english;
        workstation->applyLanguage();
    }

    WorkstationContext& context() { return workstation->getContext(); }
    CaptureController& controller() { return context().engines.controller; }

    static CapturePlan smallPlan() { return quickCapturePlan (60, 66, 3, 2); }

    /** Records the small plan, imports two sines, saves the project and opens it as the user would. */
    void recordProject()
    {
        loadTestInstrument (context().engines.host);
        context().state.sourceName = context().engines.host.getStatus().instrumentName;

        const auto folder = scratch / "Organ";
        controller().setCapturePlan (smallPlan());

        if (! controller().start (smallPlan(), folder, {}))
            throw std::runtime_error (controller().getSnapshot().message.toStdString());

        if (! pumpUntil ([this] { return ! controller().isRunning(); }, 120'000))
            throw std::runtime_error ("The capture did not end.");

        juce::StringArray sines;

        for (const auto key : { 48, 72 })
            sines.add (
                writeTestWav (scratch / ("Sine_" + juce::String (key) + ".wav"),
                              sine ({ .frequency = juce::MidiMessage::getMidiNoteInHertz (key), .seconds = 0.3 }))
                    .getFullPathName());

        juce::String message;

        if (! controller().importWavFiles (sines, folder, message))
            throw std::runtime_error (message.toStdString());

        const auto projectFile = folder.getChildFile ("Organ.qsproj");

        if (! controller().saveProject (projectFile, message))
            throw std::runtime_error (message.toStdString());

        controller().newProject();

        // The host gives the live device back after the render.
        pumpUntil (
            [this]
            {
                workstation->refreshControlState();
                return context().commands.isEnabled (CommandId::openProject);
            },
            10'000);

        context().commands.trigger (CommandId::openProject);

        if (prompts->waiting.size() != 1 || prompts->waiting.front().kind != WaitingPrompts::Waiting::Kind::chooser)
            throw std::runtime_error ("Opening a project did not ask for its file: "
                                      + std::to_string (prompts->waiting.size()) + " prompts, enabled "
                                      + std::to_string (context().commands.isEnabled (CommandId::openProject)));

        prompts->take (0).chosen ({ projectFile });
        deliverMessages();

        if (controller().getRegions().size() != 8)
            throw std::runtime_error ("The project did not open.");
    }

    /** The dialogs and windows that the workstation shows; the tooltip window is not one. */
    static std::vector<juce::DocumentWindow*> openWindows()
    {
        std::vector<juce::DocumentWindow*> windows;

        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                window != nullptr && window->isVisible())
                windows.push_back (window);

        return windows;
    }

    /** As the user closes it: a dialog ends, a window's close button is pressed. */
    static void closeWindow (juce::DocumentWindow& window)
    {
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (&window);
            dialog != nullptr && dialog->getContentComponent() != nullptr)
            closeEnclosingDialog (*dialog->getContentComponent());
        else
            window.closeButtonPressed();
    }

    static void closeOpenWindows()
    {
        for (int attempt = 0; attempt < 5 && ! openWindows().empty(); ++attempt)
        {
            for (auto* window : openWindows())
                closeWindow (*window);

            pumpFor (50);
        }
    }

    ScratchUserFolders userFolders;
    ScratchFolder scratch;
    WaitingPrompts* prompts = nullptr;
    std::unique_ptr<QeloZevuravComponent> workstation;
};
} // namespace qelo::test
