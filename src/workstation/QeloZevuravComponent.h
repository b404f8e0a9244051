#pragma once

#include "look/QeloLookAndFeel.h"
#include "start/LibraryBrowser.h"
#include "tools/MidiMonitorWindow.h"
#include "workstation/ControlRefresh.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationContext.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/AnalysisActions.h"
#include "workstation/capture/AutoMap.h"
#include "workstation/capture/CaptureForms.h"
#include "workstation/capture/CaptureSession.h"
#include "workstation/capture/CaptureWizard.h"
#include "workstation/capture/HardwareCapture.h"
#include "workstation/capture/HardwareRouting.h"
#include "workstation/capture/NkiPage.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/capture/Preflight.h"
#include "workstation/capture/RecordingMapPanel.h"
#include "workstation/capture/ResumeCapture.h"
#include "workstation/capture/SourceSelector.h"
#include "workstation/editing/AdsrPage.h"
#include "workstation/editing/EffectSlots.h"
#include "workstation/editing/LayerMixPage.h"
#include "workstation/editing/NormaliseBatch.h"
#include "workstation/editing/QualityAudit.h"
#include "workstation/editing/SampleAudition.h"
#include "workstation/editing/SampleJobs.h"
#include "workstation/editing/SamplePanels.h"
#include "workstation/editing/SamplePreview.h"
#include "workstation/editing/WavRemoval.h"
#include "workstation/editing/WaveEditor.h"
#include "workstation/editing/ZoneEditor.h"
#include "workstation/frame/DockInput.h"
#include "workstation/frame/DockPainter.h"
#include "workstation/frame/Footer.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/KeyboardStrip.h"
#include "workstation/frame/MenuBar.h"
#include "workstation/frame/MenuCommands.h"
#include "workstation/frame/ProjectTree.h"
#include "workstation/frame/StatusStrip.h"
#include "workstation/projects/ExportPage.h"
#include "workstation/projects/ImportActions.h"
#include "workstation/projects/ProjectActions.h"
#include "workstation/projects/RelinkActions.h"
#include "workstation/projects/StartFlow.h"

namespace qelo
{
/** Calls the function that it holds, if any, and lets it go. */
void invokeOnce (std::function<void()> function);

/** The whole workstation: the main window's content, laid out for one fixed size that the window scales.
    It owns the engines, the shared state and the panels, and fans the framework's calls out to them.
    Message thread only. */
class QeloZevuravComponent final : public juce::Component,
                                   public juce::FileDragAndDropTarget,
                                   public juce::TooltipClient,
                                   private juce::Timer
{
public:
    static constexpr int designWidth = 1672;
    static constexpr int designHeight = 941;

    /** Tests pass a device, MIDI outputs and scripted prompts; the program passes nothing. */
    explicit QeloZevuravComponent (AudioHostSeams seams = {}, std::unique_ptr<Prompts> prompts = {});
    ~QeloZevuravComponent() override;

    /** Calls `close` when the workstation may go: nothing runs, and unsaved work has been saved or
        given up. Otherwise it says why, and `close` is dropped. */
    void requestClose (std::function<void()> close);

    /** Shows a centre page. Nothing changes while a capture runs. */
    void setView (int requested);

    /** Recomputes which controls are enabled and what the state-following captions read, then lays out. */
    void refreshControlState();

    /** Re-texts everything for `state.language` and stores it. */
    void applyLanguage();

    /** Places the children for the current view and dock state, and hides every child it does not place. */
    void layoutWorkstation();

    WorkstationContext& getContext() { return context; }

    /** The toolbar, whose items decide their enabled states partly by their own rules. */
    const HeaderBar& getHeaderBar() const { return headerBar; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::String getTooltip() override;

private:
    void timerCallback() override;

    void setLanguageFromFooter (Language language);
    // The steps of construction, in the order in which they run.
    void setUpLanguageCombo();
    void setUpLibrary();
    void connectCollaborators();
    void registerPainters();
    void setUpKeyboardStrip();

    void connectCommands();
    void setupMenus();
    ControlFacts controlFacts() const;
    DockLayout computeDockLayout() const;
    HardwareSourceFacts hardwareSourceFacts() const;
    juce::DocumentWindow* window() const;

    // The look first, so that it outlives every child.
    QeloLookAndFeel lookAndFeel;
    std::unique_ptr<Prompts> prompts;

    // Then the engines, so that every job and collaborator below stops before the controller and the host.
    Engines engines;
    WorkstationState state;
    OperationState operations;
    WorkstationSettings settings;
    UiTexts texts;
    Commands commands;
    Signals signals;
    WorkstationContext context;

    // Then the collaborators.
    PlayModeControl playModeControl;
    CaptureForms captureForms;
    HardwareRouting hardwareRouting;
    HardwareCapture hardwareCapture;
    CaptureSession captureSession;
    Preflight preflight;
    ResumeCapture resumeCapture;
    CaptureWizard captureWizard;
    SamplePreview samplePreview;
    SamplePanels samplePanels;
    SampleAudition sampleAudition;
    ZoneEditor zoneEditor;
    AdsrPage adsrPage;
    LayerMixPage layerMixPage;
    SampleJobs sampleJobs;
    QualityAudit qualityAudit;
    EffectSlots effectSlots;
    WavRemoval wavRemoval;
    NormaliseBatch normaliseBatch;
    WaveEditor waveEditor;
    ProjectActions projectActions;
    HeaderBar headerBar;
    MenuBar menuBar;
    StatusStrip statusStrip;
    Footer footer;
    ProjectTree projectTree;
    ExportPage exportPage;
    SourceSelector sourceSelector;
    MenuCommands menuCommands;
    RecordingMapPanel recordingMap;
    AutoMap autoMap;
    AnalysisActions analysisActions;
    ImportActions importActions;
    RelinkActions relinkActions;
    StartFlow startFlow;
    NkiPage nkiPage;
    DockPainter dockPainter;
    KeyboardStrip keyboardStrip;
    DockInput dockInput;

    int libraryEstimate = 0;   ///< MB, as the footer shows it.
    ProjectStats projectStats; ///< Refreshed about once a second; painting never asks the disk.

    /** What the footer's figures were worked out from: they are worked out again only when it changes. */
    struct FooterFiguresSource
    {
        std::uint64_t revision = 0;
        double zevuraVate = 0.0;

        bool operator== (const FooterFiguresSource&) const = default;
    };

    std::optional<FooterFiguresSource> footerFiguresSource;
    void refreshFooterFigures();
    int timerTicks = 0;
    bool captureProgressShown = true; ///< The takes that a running capture saved are painted.
    bool windowDragActive = false;
    bool fileDragActive = false;
    juce::Point<int> windowDragStartMouse;
    juce::Rectangle<int> windowDragStartBounds;
    juce::Point<int> lastMousePosition;

    juce::TooltipWindow tooltipWindow { nullptr, 650 };
    juce::ComboBox languageCombo;
    LibraryBrowser libraryBrowser;
    std::unique_ptr<MidiMonitorWindow> midiMonitorWindow; ///< Holds the host, so it goes first.
    int seenMidiLogCount = 0;
    bool libraryVisible = false;
};
} // namespace qelo
