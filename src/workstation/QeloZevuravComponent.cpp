#include "workstation/QeloZevuravComponent.h"

#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "tools/SizeOptimizerDialog.h"
#include "workstation/CommandTexts.h"
#include "workstation/capture/CaptureFormText.h"
#include "workstation/capture/RecordingMapModel.h"
#include "workstation/frame/CentrePages.h"
#include "workstation/frame/DockPanels.h"
#include "workstation/frame/Tooltips.h"

#include <cmath>
#include <cstdlib>

namespace qelo
{
namespace
{
using enum CommandId;

constexpr int timerIntervalMs = 33;
constexpr int ticksPerRefresh = 30;
const juce::Colour backgroundColour { 0xff1b1c1e };
constexpr int exportPageIcon = 20;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

std::unique_ptr<Prompts> orDesktop (std::unique_ptr<Prompts> prompts)
{
    return prompts != nullptr ? std::move (prompts) : std::make_unique<DesktopPrompts>();
}

bool hasTextFocus()
{
    for (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr;
         focused = focused->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
            return true;

    return false;
}

} // namespace

void invokeOnce (std::function<void()> function)
{
    if (function)
        std::exchange (function, nullptr)();
}

QeloZevuravComponent::QeloZevuravComponent (AudioHostSeams seams, std::unique_ptr<Prompts> userPrompts)
    : prompts (orDesktop (std::move (userPrompts))),
      engines (std::move (seams)),
      texts (state),
      context { engines, state, operations, settings, texts, commands, *prompts, signals },
      playModeControl (engines.host, commands, state),
      captureForms (context, playModeControl),
      hardwareRouting (context, captureForms),
      hardwareCapture (context, hardwareRouting),
      captureSession (context, captureForms, playModeControl),
      preflight (context, captureForms),
      resumeCapture (context, playModeControl),
      captureWizard (context, captureForms, preflight, resumeCapture),
      samplePreview (context, playModeControl),
      samplePanels (context, samplePreview),
      sampleAudition (context, playModeControl),
      zoneEditor (context, samplePreview, playModeControl),
      adsrPage (context),
      layerMixPage (context, playModeControl, samplePreview),
      sampleJobs (context, samplePreview, playModeControl),
      qualityAudit (context, samplePreview, playModeControl, resumeCapture),
      effectSlots (context, playModeControl),
      wavRemoval (context, playModeControl),
      normaliseBatch (context, playModeControl),
      waveEditor (context, samplePreview, playModeControl, normaliseBatch),
      projectActions (context),
      headerBar (engines, state, operations, commands),
      menuBar (state, *prompts),
      statusStrip (engines, state, operations),
      footer (engines, state, operations),
      projectTree (context),
      exportPage (context,
                  { .fillsWholeKeyboard = [this] { return settings.exportFillsWholeKeyboard(); },
                    .confirmApplySampleEffect = [this] (std::function<void()> then)
                    { effectSlots.confirmApplySampleEffect (std::move (then)); },
                    .makeSizeOptimizer = [] (const juce::Array<ZevuraVegion>& regions, bool czech,
                                             ExportPage::OnExport onExport) -> std::unique_ptr<juce::Component>
                    { return std::make_unique<SizeOptimizerDialog> (regions, czech, std::move (onExport)); } }),
      sourceSelector (context, *this),
      menuCommands (context, menuBar, headerBar, *this),
      recordingMap (context),
      autoMap (context),
      analysisActions (context, captureForms, hardwareRouting, autoMap),
      importActions (context),
      relinkActions (context),
      startFlow (context, projectActions, importActions, sourceSelector, captureForms, *this),
      nkiPage (context),
      keyboardStrip (context),
      dockInput (state, operations, projectTree, waveEditor, adsrPage, layerMixPage, recordingMap, zoneEditor)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setLookAndFeel (&lookAndFeel);

    if (dynamic_cast<QeloLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) == nullptr)
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    state.statusPill.onChange = [this] { repaint (getFrameLayout (getWidth(), getHeight()).footer); };
    state.language = settings.uiLanguage();
    state.captureSourceHardware = settings.captureSourceHardware();

    for (const auto& look : commandLooks())
        addChildComponent (commands.button (look.id));

    for (auto* control : captureForms.controls())
        addChildComponent (control);

    for (auto* control : hardwareRouting.controls())
        addChildComponent (control);

    for (auto* control : waveEditor.components())
        addChildComponent (control);

    commands.isBlocked = [this] { return operations.removingWavs; };
    commands.afterCommand = [this]
    {
        refreshControlState();
        repaint();
    };
    connectCommands();
    setupMenus();
    setUpLanguageCombo();
    addChildComponent (projectTree.treeSearchEditor);
    setUpLibrary();
    connectCollaborators();
    registerPainters();
    setUpKeyboardStrip();

    if (engines.host.getStatus().audioReady)
        state.setStatus ("AUDIO + MIDI READY", theme::success);
    else
        state.setStatus ("AUDIO SETUP NEEDED", theme::warning);

    captureForms.carryCaptureFormValues (true);
    captureForms.syncAutoProcessToggles();
    captureForms.refreshSourceForm();
    captureForms.applyFormValueFormats();
    captureForms.applyCapturePlanControls();

    state.view = View::workspace;
    state.view = static_cast<View> (startPageFrom (std::getenv ("QELO_START_PAGE"), static_cast<int> (state.view)));
    applyLanguage();
    refreshControlState();

    startTimer (timerIntervalMs);

    // Crash protection: a session whose copy the next start finds if this one dies.
    const auto started = engines.recovery.startSession ([this] (const juce::File& target)
                                                        { return engines.controller.takeRecoveryCopy (target); });

    if (started.failed())
        juce::Logger::writeToLog ("[capture] crash protection could not start: " + started.getErrorMessage());

    startFlow.startCrashProtection();
}

void QeloZevuravComponent::setUpLanguageCombo()
{
    languageCombo.setName (QeloLookAndFeel::languageComboName);
    languageCombo.setTooltip ("Jazyk programu / Application language");
    languageCombo.addItem ("English", 1);
    languageCombo.addItem (juce::String (u8"Čeština"), 2);
    languageCombo.setSelectedId (static_cast<int> (state.language) + 1, juce::dontSendNotification);
    languageCombo.onChange = [this]
    {
        const auto chosen = static_cast<Language> (juce::jlimit (0, 1, languageCombo.getSelectedId() - 1));

        if (chosen == state.language)
            return;

        state.language = chosen;
        applyLanguage();
        resized();
        repaint();
    };
    addChildComponent (languageCombo);
}

void QeloZevuravComponent::setUpLibrary()
{
    libraryBrowser.onImportFiles = [this] (juce::StringArray files)
    {
        if (! files.isEmpty())
            importActions.importWaveFiles (files);
    };
    libraryBrowser.favouriteFolders = { [this] { return settings.libraryFavorites(); },
                                        [this] (const juce::StringArray& folders)
                                        { return settings.storeLibraryFavorites (folders); } };
    libraryBrowser.recentFolders = { [this] { return settings.libraryRecent(); },
                                     [this] (const juce::StringArray& folders)
                                     { return settings.storeLibraryRecent (folders); } };
    libraryBrowser.rebuildRoots();
    addChildComponent (libraryBrowser);
}

void QeloZevuravComponent::connectCollaborators()
{
    nkiPage.hooks.repaint = [this] { repaint(); };
    projectTree.hooks.giveFocusBack = [this] { grabKeyboardFocus(); };
    projectTree.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    projectTree.hooks.toScreen = [this] (juce::Rectangle<int> area) { return localAreaToGlobal (area); };
    projectTree.hooks.repaint = [this] { repaint(); };
    projectTree.hooks.layOut = [this]
    {
        resized();
        repaint();
    };
    projectTree.hooks.showTreeSourceMenu = [this] (juce::Rectangle<int> row)
    { sourceSelector.showTreeSourceMenu (row); };
    projectActions.hooks.layOut = [this]
    {
        resized();
        repaint();
    };
    projectActions.hooks.toScreen = [this] (juce::Rectangle<int> area) { return localAreaToGlobal (area); };
    projectActions.hooks.clearTreeSearch = [this] { projectTree.treeSearchEditor.clear(); };
    sourceSelector.hooks.setCaptureSourceHardware = [this] (bool hardware)
    { captureForms.setCaptureSourceHardware (hardware); };
    projectActions.hooks.applyPlanToControls = [this] (const CapturePlan& plan, bool withAutoOptions)
    { captureForms.applyPlanToControls (plan, withAutoOptions); };
    projectActions.hooks.applyCapturePlanControls = [this] { captureForms.applyCapturePlanControls(); };
    projectActions.hooks.refreshSourceForm = [this] { captureForms.refreshSourceForm(); };
    recordingMap.hooks.keyAxis = [this] { return mapKeyAxisOf (keyboardStrip.keyboard); };
    recordingMap.hooks.recentNotes = [this] { return keyboardStrip.recentNotes.get(); };
    recordingMap.hooks.showSampleMenu = [this] (int region, juce::Rectangle<int> area)
    { projectTree.showSampleMenu (region, area); };
    recordingMap.hooks.repaintArea = [this] (juce::Rectangle<int> area) { repaint (area); };
    recordingMap.hooks.repaint = [this] { repaint(); };
    autoMap.hooks.questionOwner = [this]() -> juce::Component* { return this; };
    autoMap.hooks.reloadPlayMode = [this] { playModeControl.reload (engines.controller.getRegions()); };
    autoMap.hooks.repaint = [this] { repaint(); };
    importActions.hooks.layOut = projectActions.hooks.layOut;
    resumeCapture.hooks.layOut = projectActions.hooks.layOut;
    resumeCapture.hooks.isHardwareInputPairReady = [this] { return hardwareRouting.isHardwareInputPairReady(); };
    hardwareCapture.layOut = projectActions.hooks.layOut;
    hardwareCapture.questionOwner = [this]() -> juce::Component* { return this; };
    captureWizard.hooks.questionOwner = [this]() -> juce::Component* { return this; };
    captureWizard.hooks.chooseVst3Source = [this] { sourceSelector.chooseVst3Source(); };
    relinkActions.hooks.layOut = projectActions.hooks.layOut;
    relinkActions.hooks.recordMissingTakes = [this] { qualityAudit.recaptureMissingTakes(); };
    importActions.hooks.showPlanVelocityLayers = [this] (const CapturePlan& plan)
    { captureForms.applyPlanToControls (plan, false); };
    projectActions.hooks.offerRelinkMissingSamples = [this] { relinkActions.offerRelinkMissingSamples(); };
    projectActions.hooks.chooseRelinkFolder = [this] { relinkActions.chooseRelinkFolder(); };
    samplePreview.hooks.repaint = [this] { repaint(); };
    samplePreview.hooks.selectionShown = [this] (const SelectionShown& shown)
    {
        zoneEditor.showZoneSliders (shown.region);
        waveEditor.selectionShown (shown);
        adsrPage.loadAdsrControls();
    };
    samplePreview.hooks.loopInspected = [this] (const LoopSeamReport& report) { waveEditor.loopInspected (report); };
    waveEditor.hooks.panelBounds = [this]
    { return state.view == View::workspace ? computeDockLayout()[DockPanel::waveEditor] : juce::Rectangle<int>(); };
    waveEditor.hooks.panelCollapsed = [this] { return state.dock.isCollapsed (indexOf (DockPanel::waveEditor)); };
    waveEditor.hooks.refreshControlState = [this] { refreshControlState(); };
    waveEditor.hooks.repaintArea = [this] (juce::Rectangle<int> area) { repaint (area); };
    waveEditor.hooks.repaint = [this] { repaint(); };
    waveEditor.hooks.toScreen = [this] (juce::Rectangle<int> area) { return localAreaToGlobal (area); };
    waveEditor.hooks.auditionSounding = [this] { return sampleAudition.auditionNote >= 0; };
    waveEditor.hooks.canRetakeSelectedSample = [this] { return projectTree.canRetakeSelectedSample(); };
    zoneEditor.hooks.repaint = [this] { repaint(); };
    adsrPage.hooks.frameLayout = [this] { return getFrameLayout (getWidth(), getHeight()); };
    adsrPage.hooks.repaintArea = [this] (juce::Rectangle<int> area) { repaint (area); };
    layerMixPage.hooks.selectEffectSlot = [this] (int slot) { sourceSelector.selectedFxSlot = slot; };
    layerMixPage.hooks.effectTail = [this] { return sourceSelector.extraTailSeconds; };
    layerMixPage.hooks.setEffectTail = [this] (double seconds) { sourceSelector.extraTailSeconds = seconds; };
    layerMixPage.hooks.startNormalizeBatch = [this] (int mode, int low, int high)
    { normaliseBatch.startNormalizeBatch (mode, low, high); };
    layerMixPage.hooks.repaint = [this] { repaint(); };
    wavRemoval.hooks.releaseLayerSolo = [this] { layerMixPage.releaseLayerSolo(); };
    menuCommands.hooks.soloedLayer = [this] { return layerMixPage.soloVelocityRange; };
    menuCommands.hooks.toggleVelocityLayerSolo = [this] (int low, int high)
    { layerMixPage.toggleVelocityLayerSolo (low, high); };
    projectTree.hooks.soloedLayer = menuCommands.hooks.soloedLayer;
    projectTree.hooks.toggleVelocityLayerSolo = menuCommands.hooks.toggleVelocityLayerSolo;
    sampleJobs.hooks.controls = [this] { return waveEditor.controls(); };
    sampleJobs.hooks.setWaveTool = [this] (int tool) { waveEditor.waveTool = juce::jlimit (0, 6, tool); };
    sampleJobs.hooks.armTrimMarkers = [this] (int in, int out) { waveEditor.armTrimMarkers (in, out); };
    sampleJobs.hooks.trimRangeApplied = [this] { waveEditor.trimRangeApplied(); };
    sampleJobs.hooks.showBadge = [this] (const juce::String& text) { waveEditor.showBadge (text); };
    sampleJobs.hooks.refreshControls = [this] { refreshControlState(); };
    qualityAudit.hooks.refreshControlState = [this] { refreshControlState(); };
    qualityAudit.hooks.repaint = [this] { repaint(); };
    analysisActions.hooks.dialogParent = [this]() -> juce::Component* { return this; };
    analysisActions.hooks.layOut = projectActions.hooks.layOut;
    sourceSelector.hooks.hardwareInstrumentName = [this] { return hardwareRouting.hwInstrumentNameEditor.getText(); };
    sourceSelector.hooks.setHardwareInstrumentName = [this] (const juce::String& name)
    { hardwareRouting.hwInstrumentNameEditor.setText (name, juce::sendNotification); };
    projectTree.hooks.hardwareInstrumentName = sourceSelector.hooks.hardwareInstrumentName;
    menuCommands.hooks.startRangeDetection = [this] { analysisActions.startRangeDetection(); };
    menuCommands.hooks.startInstrumentAnalysis = [this] { analysisActions.startInstrumentAnalysis(); };
    menuCommands.hooks.startVelocityAnalysis = [this] { analysisActions.startVelocityAnalysis(); };
    projectTree.hooks.startVelocityAnalysis = menuCommands.hooks.startVelocityAnalysis;
    headerBar.hooks.retakeProblemSamples = [this] { qualityAudit.recaptureProblemSamples(); };
    menuCommands.hooks.recaptureSelectedSample = [this] { qualityAudit.recaptureSelectedSample(); };
    waveEditor.hooks.recaptureSelectedSample = menuCommands.hooks.recaptureSelectedSample;
    projectTree.hooks.recaptureSelectedSample = menuCommands.hooks.recaptureSelectedSample;
    projectTree.hooks.problemSamples = [this] { return qualityAudit.problemSamples(); };
    recordingMap.hooks.problemSamples = projectTree.hooks.problemSamples;
    normaliseBatch.hooks.runProjectQualityAudit = [this] { qualityAudit.runProjectQualityAudit(); };
    sampleJobs.hooks.repaint = [this] { repaint(); };
    sampleJobs.hooks.questionOwner = [this]() -> juce::Component* { return this; };
    captureSession.autoLoopAll = [this] { sampleJobs.autoLoopAll(); };
    hardwareCapture.autoLoopAll = [this] { sampleJobs.autoLoopAll(); };
    resumeCapture.hooks.autoLoopAll = [this] { sampleJobs.autoLoopAll(); };

    for (auto* control : zoneEditor.controls())
        addChildComponent (control);

    for (auto* control : adsrPage.controls())
        addChildComponent (control);

    for (auto* control : layerMixPage.controls())
        addChildComponent (control);
    sampleAudition.repaint = [this] { repaint(); };
    effectSlots.hooks.refreshSelectedRegion = [this] { samplePreview.refreshSelectedRegion(); };
    wavRemoval.hooks.refreshSelectedRegion = [this] { samplePreview.refreshSelectedRegion(); };
    signals.selectionChanged.connect ([this] { samplePreview.refreshSelectedRegion(); });
    normaliseBatch.hooks.dialogParent = [this]() -> juce::Component* { return this; };
    normaliseBatch.hooks.waveLabBaseFolder = [this] { return waveLabBaseFolder (context); };
    normaliseBatch.hooks.refreshSelectedRegion = [this] { samplePreview.refreshSelectedRegion(); };
    normaliseBatch.hooks.repaint = [this] { repaint(); };
    headerBar.hooks.normalizeSamples = [this] { normaliseBatch.startNormalizeBatch (0, -1, -1); };
    projectTree.hooks.startNormalizeBatch = [this] (int mode, int low, int high)
    { normaliseBatch.startNormalizeBatch (mode, low, high); };
    effectSlots.hooks.questionOwner = [this]() -> juce::Component* { return this; };
    effectSlots.hooks.effectTail = [this] { return sourceSelector.extraTailSeconds; };
    effectSlots.hooks.mayContinue = [this]
    { return isEnabled() && juce::Component::getCurrentlyModalComponent() == nullptr; };
    effectSlots.hooks.repaint = [this] { repaint(); };
    wavRemoval.hooks.questionOwner = [this]() -> juce::Component* { return this; };
    wavRemoval.hooks.updateProjectStats = [this]
    {
        footerFiguresSource.reset();
        refreshFooterFigures();
    };
    wavRemoval.hooks.layOut = projectActions.hooks.layOut;
    projectActions.hooks.showRemoveWavsMenu = [this] { wavRemoval.showRemoveWavsMenu(); };
    sourceSelector.hooks.instrumentLoadFinished = [this] { startFlow.instrumentChanged(); };
    startFlow.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    startFlow.hooks.layOut = projectActions.hooks.layOut;
    startFlow.hooks.showHardwareInstrumentName = [this] (const juce::String& name)
    { hardwareRouting.hwInstrumentNameEditor.setText (name, juce::dontSendNotification); };
    startFlow.hooks.chooseHardwareDevices = [this] (const HardwareDeviceChoice& choice)
    {
        hardwareRouting.chooseDevices (choice.midiOutputIdentifier, choice.inputDeviceName, choice.inputFirstChannel,
                                       choice.midiChannel);
    };
    startFlow.hooks.makeHardwareCapturePlan = [this] (const CapturePlan&)
    { return hardwareRouting.makeHardwareCapturePlan(); };
    sourceSelector.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    sourceSelector.hooks.repaint = [this] { repaint(); };
    sourceSelector.hooks.rememberedFolder = [this] (const juce::String& key)
    {
        return settings.getRememberedFolder (key == "lastEffectFolder" ? RememberedFolder::effect
                                                                       : RememberedFolder::vst3);
    };
    sourceSelector.hooks.rememberFolder = [this] (const juce::String& key, const juce::File& chosen)
    {
        const auto stored = settings.rememberFolder (
            key == "lastEffectFolder" ? RememberedFolder::effect : RememberedFolder::vst3, chosen);

        if (stored.failed())
            juce::Logger::writeToLog ("[plugin] the folder could not be remembered: " + stored.getErrorMessage());
    };
    signals.refreshWanted.connect (
        [this]
        {
            refreshControlState();
            repaint();
        });
    signals.regionsChanged.connect (
        [this]
        {
            samplePreview.refreshSelectedRegion();
            repaint();
        });
    signals.captureProgressed.connect ([this] { captureProgressShown = false; });
    headerBar.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    dockInput.hooks.dockLayout = [this] { return computeDockLayout(); };
    dockInput.hooks.centreContent = [this] { return getFrameLayout (getWidth(), getHeight()).centreContent; };
    dockInput.hooks.setView = headerBar.hooks.setView;
    dockInput.hooks.layOut = projectActions.hooks.layOut;
    dockInput.hooks.repaintArea = [this] (juce::Rectangle<int> area) { repaint (area); };
    dockInput.hooks.treeSearchToggled = [this] (bool shown) { projectTree.treeSearchToggled (shown); };
    headerBar.hooks.repaintHeader = [this] { repaint (getFrameLayout (getWidth(), getHeight()).header); };
}

void QeloZevuravComponent::registerPainters()
{
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::project)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area) { projectTree.paintProjectTree (g, area); };
    dockPainter.pages[(size_t) View::velocityLayers] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { paintVelocityLayersPage (g, area, state); };
    dockPainter.pages[(size_t) View::exportPage] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        DockPainter::paintPageFrame (g, area, state, exportPageIcon);
        exportPage.paintExportPanel (g, area, getFrameLayout (getWidth(), getHeight()).centreContent);
    };
    dockPainter.pages[(size_t) View::zoneEditor] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { zoneEditor.paintZoneEditorPanel (g, area); };
    dockPainter.pages[(size_t) View::envelope] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { adsrPage.paintAdsrPage (g, area); };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::adsrEnvelope)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area) { adsrPage.paintAdsrDockPanel (g, area); };
    dockPainter.pages[(size_t) View::layerMix] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { layerMixPage.paintLayerMixPanel (g, area); };
    dockPainter.pages[(size_t) View::kontakt] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { nkiPage.paintNkiStudioPanel (g, area); };
    dockPainter.pages[(size_t) View::hardware] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { paintHardwarePage (g, area, state, hardwareRouting.hardwarePageFacts()); };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::captureSettings)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        paintCaptureSettings (g, area,
                              { state.language, state.dock.isCollapsed (indexOf (DockPanel::captureSettings)),
                                state.captureSourceHardware, state.view == View::velocityLayers });
    };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::recordingMap)] =
        [this] (juce::Graphics& g, juce::Rectangle<int>) { recordingMap.paintRecordingMap (g); };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::midiMonitor)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        paintMidiMonitorPanel (g, area, engines.host, state.isCzech(),
                               state.dock.isCollapsed (indexOf (DockPanel::midiMonitor)));
    };
    dockPainter.keysStrip = [this] (juce::Graphics& g, juce::Rectangle<int> strip)
    { recordingMap.paintKeysPanel (g, strip, true); };
    dockPainter.waveEditorTitle = [this]
    {
        const auto title = dockPanelTitle (indexOf (DockPanel::waveEditor), state.language);
        const auto regions = engines.controller.shareRegions();

        if (regions == nullptr || ! juce::isPositiveAndBelow (state.selectedRegion, regions->size()))
            return title;

        const auto path = regions->getReference (state.selectedRegion).wav.getFullPathName();
        return title + u8" — "
               + path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::waveEditor)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area) { waveEditor.paintWaveEditorPanel (g, area); };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::properties)] =
        [this] (juce::Graphics& g, juce::Rectangle<int> area) { samplePanels.paintPropertiesPanel (g, area); };
    dockPainter.panelBodies[(size_t) indexOf (DockPanel::tuner)] = [this] (juce::Graphics& g, juce::Rectangle<int> area)
    { samplePanels.paintTunerPanel (g, area); };
}

void QeloZevuravComponent::setUpKeyboardStrip()
{
    keyboardStrip.hooks.layOut = [this]
    {
        resized();
        repaint();
    };
    keyboardStrip.hooks.repaint = [this] { repaint(); };
    keyboardStrip.hooks.repaintRecordingMap = [this] { repaint (computeDockLayout()[DockPanel::recordingMap]); };
    keyboardStrip.hooks.repaintMeters = [this]
    {
        repaint (
            meterRepaintArea (getWidth(), getSourceCardLayout (getWidth(), engines.host.getStatus().instrumentLoaded)));
    };
    keyboardStrip.hooks.dragActive = [this]
    {
        return waveEditor.draggedLoopMarker != 0 || waveEditor.draggedTrimMarker != 0 || adsrPage.adsrDragging
               || layerMixPage.mixDragActive || zoneEditor.zoneDragActive;
    };

    for (auto* control : keyboardStrip.controls())
        addChildComponent (control);

    keyboardStrip.keyboard.setVisible (true);
    addChildComponent (state.statusPill);
}

QeloZevuravComponent::~QeloZevuravComponent()
{
    stopTimer();
    midiMonitorWindow.reset();

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

//==============================================================================
void QeloZevuravComponent::requestClose (std::function<void()> close)
{
    const auto busy = [this] { return ! operations.canStartOperation (engines) || exportPage.isExporting(); };
    const auto sayWhy = [this]
    {
        prompts->inform ("QELO ZERORAV", state.pick (u8"Nejprve dokonči nebo zastav probíhající operaci.",
                                                     "Finish or stop the current operation first."));
    };

    if (busy())
        return sayWhy();

    projectActions.confirmUnsavedWork (
        [busy, sayWhy, this, close = std::move (close)] (bool proceed)
        {
            if (! proceed)
                return;

            // Something started while the question was open: the quit waits for it, and says so.
            if (busy())
                return sayWhy();

            // Only a quit that is certain ends the session, so that its copy survives everything else.

            engines.recovery.endSession();
            invokeOnce (close);
        });
}

void QeloZevuravComponent::setView (int requested)
{
    const auto resolved = resolveViewRequest (requested, state.view, operations.captureRunning);

    if (! resolved.has_value())
        return;

    const auto old = state.view;
    state.view = *resolved;
    layerMixPage.viewChanged (old, state.view);

    if (state.view == View::envelope)
        adsrPage.loadAdsrControls();

    if (state.view != old && (state.view == View::workspace || state.view == View::zoneEditor))
        signals.selectionChanged.emit();

    if (state.view == View::hardware)
    {
        playModeControl.leave();
        hardwareRouting.refreshHardwareDevices();
    }

    refreshControlState();
    resized();
    repaint();
}

//==============================================================================
ControlFacts QeloZevuravComponent::controlFacts() const
{
    const auto status = engines.host.getStatus();
    const auto& controller = engines.controller;
    const auto regions = controller.shareRegions();

    ControlFacts facts;
    facts.captureRunning = operations.captureRunning;
    facts.capturePaused = controller.isRunning() && controller.isPaused();
    facts.analysisOpen = operations.analysisOpen;
    facts.loadingEffect = operations.loadingEffect;
    facts.removingWavs = operations.removingWavs;
    facts.auditRunning = operations.auditRunning.load();
    facts.audioReady = status.audioReady;
    facts.instrumentLoaded = status.instrumentLoaded;
    facts.instrumentLoading = status.loading;
    facts.playModeActive = engines.host.isPlayModeActive();
    facts.regionCount = regions != nullptr ? regions->size() : 0;
    facts.selectedRegion = state.selectedRegion;

    if (facts.hasSelection())
    {
        const auto& region = regions->getReference (state.selectedRegion);
        facts.selectedHasLoop = region.hasLoop;
        facts.canRetakeSelected = controller.canRetake (state.selectedRegion);
    }

    facts.undoCount = controller.getUndoCount();
    facts.redoCount = controller.getRedoCount();
    facts.resumableCapture = controller.hasResumableCapture();
    facts.missingTakes = controller.getMissingTakeCount();
    facts.hardwareMode = controller.hardwareMode;
    facts.hardwarePlan = controller.isHardwarePlan();

    for (int slot = 0; slot < 2; ++slot)
        facts.slotEffectActive[(size_t) slot] =
            engines.host.hasSampleEffect (slot) && ! engines.host.isSampleEffectBypassed (slot);

    facts.hardwareMidiOut = engines.host.hasHardwareMidiOut();
    facts.hardwareInputPairReady = hardwareRouting.isHardwareInputPairReady();
    facts.exporting = exportPage.isExporting();
    facts.view = state.view;
    facts.language = state.language;
    facts.soloVelocityRange = layerMixPage.soloVelocityRange;
    waveEditor.describe (facts);
    return facts;
}

void QeloZevuravComponent::refreshControlState()
{
    const auto facts = controlFacts();
    applyCommandStates (commands, facts);
    waveEditor.refreshEnabledStates (facts);
    sourceSelector.refreshSourceCommands();
    captureForms.refreshEnabledStates (facts.idle());
    hardwareRouting.refreshControlState (facts.idle());
    zoneEditor.refreshEnabledStates (facts);
    playModeControl.followPlan (engines.controller.getCapturePlan());

    if (state.view == View::layerMix)
        layerMixPage.refreshMixPageState (facts.idle());

    layoutWorkstation();
}

void QeloZevuravComponent::applyLanguage()
{
    applyCommandTexts (commands,
                       { state.language, engines.host.isPlayModeActive(),
                         engines.controller.isRunning() && engines.controller.isPaused(), libraryVisible, false });
    hardwareRouting.applyLanguage();
    adsrPage.applyAdsrLanguage();
    layerMixPage.applyMixLanguage();
    projectTree.treeSearchEditor.setTextToShowWhenEmpty (texts.uiText ("SEARCH"), theme::textDim);
    captureForms.sourceCombo.setTooltip (state.pick (
        u8"Kam posílat noty při nahrávání: do načteného VST3 nástroje, nebo kabelem MIDI OUT do externího "
        u8"nástroje.",
        u8"Where the capture sends its notes: the loaded VST3 instrument or an external instrument via MIDI "
        u8"OUT."));
    captureForms.vst3Form.velocityEditor.setTitle (texts.uiText ("VELOCITY_EDITOR_TITLE"));
    captureForms.hardwareForm.velocityEditor.setTitle (
        state.pick (u8"VELOCITY VRSTVY  |  táhni hranice pro změnu síly úhozu",
                    u8"VELOCITY LAYERS  |  drag dividers to edit strike strength"));

    for (auto* editor : { &captureForms.vst3Form.velocityEditor, &captureForms.hardwareForm.velocityEditor })
        editor->setCzech (state.isCzech());

    captureForms.applyFormValueFormats();
    captureForms.updateCapturePlanSummary (engines.controller.getCapturePlan());
    languageCombo.setSelectedId (static_cast<int> (state.language) + 1, juce::dontSendNotification);

    // The forms' value texts, layer names, toggles and plan summary are set once, not painted.
    captureForms.updateCapturePlanSummary (engines.controller.getCapturePlan());
    captureForms.applyFormValueFormats();
    captureForms.refreshSourceForm();

    if (const auto saved = settings.setUiLanguage (state.language); saved.failed())
        juce::Logger::writeToLog ("[audio] the language could not be stored: " + saved.getErrorMessage());

    refreshControlState();
}

//==============================================================================
DockLayout QeloZevuravComponent::computeDockLayout() const
{
    return qelo::computeDockLayout (getFrameLayout (getWidth(), getHeight()), state.view, state.dock);
}

void QeloZevuravComponent::layoutWorkstation()
{
    std::set<juce::Component*> placed;
    const auto place = [&placed] (juce::Component& child, juce::Rectangle<int> bounds)
    {
        child.setBounds (bounds);
        placed.insert (&child);
    };

    const auto dock = computeDockLayout();

    keyboardStrip.placeKeyboard (dock.keyboardStrip, place);

    if (const auto panel = dock[DockPanel::captureSettings];
        ! panel.isEmpty() && state.dock.isVisible (indexOf (DockPanel::captureSettings))
        && ! state.dock.isCollapsed (indexOf (DockPanel::captureSettings)))
    {
        hardwareRouting.placeCaptureSettingsRows (panel, place);
        captureForms.placeCaptureSettings (panel, place);
    }

    if (state.view == View::velocityLayers)
        captureForms.placeVelocityLayersPage (getFrameLayout (getWidth(), getHeight()).centreContent, place);

    if (state.view == View::hardware)
        hardwareRouting.placeHardwarePage (getFrameLayout (getWidth(), getHeight()).centreContent, place);

    if (state.view == View::zoneEditor)
        zoneEditor.placeZoneEditorPage (getFrameLayout (getWidth(), getHeight()).centreContent, place);

    if (state.view == View::envelope)
        adsrPage.placeAdsrControls (getFrameLayout (getWidth(), getHeight()).centreContent, place);

    if (state.view == View::layerMix)
        layerMixPage.layoutLayerMix (getFrameLayout (getWidth(), getHeight()).centreContent, place);

    if (state.view == View::kontakt)
    {
        const auto regions = engines.controller.shareRegions();
        nkiPage.layoutNkiPage (getFrameLayout (getWidth(), getHeight()).centreContent,
                               regions != nullptr && ! regions->isEmpty(), place);
    }

    if (state.view == View::library)
    {
        const auto page = getFrameLayout (getWidth(), getHeight()).centreContent;
        libraryBrowser.setLanguage (static_cast<int> (state.language));
        libraryBrowser.setProjectFolder (engines.controller.getProjectFolder());
        place (libraryBrowser, { page.getX() + 7, page.getY() + 28, page.getWidth() - 14, page.getHeight() - 35 });
    }

    if (state.view == View::workspace && ! dock[DockPanel::recordingMap].isEmpty()
        && ! state.dock.isCollapsed (indexOf (DockPanel::recordingMap)))
    {
        const auto bounds = recordingMap.recordingMapButtonBounds();
        const auto buttons = recordingMap.buttonCommands();

        for (size_t i = 0; i < std::min (bounds.size(), buttons.size()); ++i)
            place (commands.button (buttons[i]), bounds[i]);
    }

    if (state.view == View::workspace && ! dock[DockPanel::waveEditor].isEmpty()
        && ! state.dock.isCollapsed (indexOf (DockPanel::waveEditor)))
        waveEditor.placeInspector (place);

    const auto project = dock[DockPanel::project];

    if (state.dock.treeSearchVisible && state.dock.isVisible (0) && ! state.dock.isCollapsed (0) && ! project.isEmpty())
        place (projectTree.treeSearchEditor, { project.getX() + 5, project.getY() + 26, project.getWidth() - 10, 22 });

    const auto shared = engines.controller.shareRegions();
    const auto hasRegions = shared != nullptr && ! shared->isEmpty();

    if (state.view == View::exportPage && hasRegions)
        for (int card = 0; card < 3; ++card)
            place (commands.button (packCardCommand (card)),
                   packCardButtonBounds (
                       getPackCardBounds (getFrameLayout (getWidth(), getHeight()).centreContent, card)));

    for (auto* child : getChildren())
        if (child->isVisible() != placed.contains (child))
            child->setVisible (placed.contains (child));
}

void QeloZevuravComponent::resized()
{
    commands.button (project).setBounds ({});
    languageCombo.setBounds ({});
    const auto dock = computeDockLayout();
    projectTree.setPanelBounds (dock[DockPanel::project]);
    recordingMap.setPanelBounds (dock[DockPanel::recordingMap], dock.keyboardStrip,
                                 state.dock.isCollapsed (indexOf (DockPanel::recordingMap)));
    layoutWorkstation();
}

//==============================================================================
HardwareSourceFacts QeloZevuravComponent::hardwareSourceFacts() const
{
    return hardwareRouting.hardwareSourceFacts();
}

void QeloZevuravComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto frame = getFrameLayout (getWidth(), getHeight());

    if (g.clipRegionIntersects (frame.header))
    {
        paintHeader (g, frame.header, headerBar.picture (getWidth(), menuBar.openMenuIndex));
        paintEngineStatus (g, statusStrip.picture (getWidth(), hardwareSourceFacts()));
    }

    if (g.clipRegionIntersects (frame.footer))
        paintFooter (g, frame.footer, footer.picture (libraryEstimate));

    dockPainter.paintDockPanels (g, frame, computeDockLayout(), state);

    if (fileDragActive)
        paintFileDropHint (g, frame.centreColumn, state.language);
}

//==============================================================================
juce::DocumentWindow* QeloZevuravComponent::window() const
{
    return findParentComponentOfClass<juce::DocumentWindow>();
}

void QeloZevuravComponent::mouseMove (const juce::MouseEvent& event)
{
    lastMousePosition = event.getPosition();
    const auto code = headerHitTest (lastMousePosition, getWidth(), state.language);

    if (headerBar.setHoverItem (code))
        repaint (getFrameLayout (getWidth(), getHeight()).header);

    if (statusStrip.updateHover (lastMousePosition, getWidth()))
        repaint (sourceCardRepaintArea (getWidth()));

    if (state.view == View::workspace)
        waveEditor.mouseMove (lastMousePosition);
}

void QeloZevuravComponent::mouseExit (const juce::MouseEvent&)
{
    waveEditor.mouseExit();

    const auto hovered = headerBar.headerHoverItem != headerCode::none || statusStrip.sourceCardHover
                         || statusStrip.sourceCardEditorHover;

    if (! hovered)
        return;

    headerBar.setHoverItem (headerCode::none);
    statusStrip.sourceCardHover = statusStrip.sourceCardEditorHover = false;
    repaint();
}

void QeloZevuravComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    lastMousePosition = point;
    const auto code = headerHitTest (point, getWidth(), state.language);

    if (code >= headerCode::minimise)
    {
        if (auto* top = window())
        {
            if (code == headerCode::minimise)
                top->setMinimised (true);
            else if (code == headerCode::maximise)
                top->setFullScreen (! top->isFullScreen());
            else if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
        }

        return;
    }

    if (code >= headerCode::firstToolbarItem)
    {
        headerBar.pressToolbarItem (code);
        repaint (getFrameLayout (getWidth(), getHeight()).header);
        return;
    }

    if (code >= 0)
        return menuBar.showTopMenu (code, *this);

    const auto frame = getFrameLayout (getWidth(), getHeight());

    if (point.y < headerBandHeight)
    {
        const auto card = getSourceCardLayout (getWidth(), engines.host.getStatus().instrumentLoaded);

        if (card.card.contains (point))
            return sourceSelector.sourceCardClicked (card.card, card.editorButton.contains (point));

        if (juce::Rectangle<int> (getWidth() - 206, 58, 198, 48).contains (point))
            return qelo::showMidiMonitorWindow (midiMonitorWindow, engines.host, state.isCzech(), *this);
    }

    if (point.y >= headerBandHeight)
    {
        if (const auto language = footerLanguageAt (frame.footer, point))
            return setLanguageFromFooter (*language);

        dockInput.dockAreaMouseDown (event);
        return;
    }

    if (point.y < 50)
    {
        auto* top = window();

        if (top == nullptr)
            return;

        if (event.getNumberOfClicks() == 2)
            return top->setFullScreen (! top->isFullScreen());

        windowDragActive = true;
        windowDragStartMouse = event.getScreenPosition();
        windowDragStartBounds = top->getBounds();
    }
}

void QeloZevuravComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (zoneEditor.zoneDragActive)
        return zoneEditor.zoneEditorMouseDrag (event.getPosition());

    if (state.view == View::envelope && adsrPage.adsrMouseDrag (event.position))
        return;

    if (state.view == View::workspace && waveEditor.mouseDrag (event.getPosition()))
        return;

    if (windowDragActive)
    {
        if (auto* top = window())
            top->setTopLeftPosition (windowDragStartBounds.getPosition()
                                     + (event.getScreenPosition() - windowDragStartMouse));
    }
}

void QeloZevuravComponent::mouseUp (const juce::MouseEvent& event)
{
    if (headerBar.headerPressedItem >= headerCode::firstToolbarItem)
    {
        headerBar.releaseToolbarItem (headerHitTest (event.getPosition(), getWidth(), state.language));
        repaint (getFrameLayout (getWidth(), getHeight()).header);
        return;
    }

    waveEditor.mouseUp();
    windowDragActive = false;
    zoneEditor.zoneEditorMouseUp();
    adsrPage.adsrMouseUp();
}

void QeloZevuravComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! dockInput.dockAreaMouseWheel (event, wheel))
        juce::Component::mouseWheelMove (event, wheel);
}

void QeloZevuravComponent::setLanguageFromFooter (Language language)
{
    languageCombo.setSelectedId (static_cast<int> (language) + 1, juce::sendNotificationAsync);
}

//==============================================================================
bool QeloZevuravComponent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto ctrl = modifiers.isCommandDown() || modifiers.isCtrlDown();
    const auto shift = modifiers.isShiftDown();
    const auto alt = modifiers.isAltDown();
    const auto plain = ! ctrl && ! shift && ! alt;
    const auto textFocus = hasTextFocus();
    const auto code = key.getKeyCode();
    const auto letter = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
    // On Linux a letter held with Ctrl arrives as its lower-case key code and a control character.
    const auto isLetter = [&] (juce::juce_wchar wanted)
    { return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == wanted || letter == wanted; };

    if (code == juce::KeyPress::escapeKey && plain && operations.captureRunning)
        return commands.trigger (stop);

    if (ctrl && ! alt && isLetter ('S'))
        return commands.trigger (shift ? saveAs : saveProject);

    if (textFocus)
        return false;

    if (ctrl && ! alt && ! shift && isLetter ('Z'))
        return commands.trigger (undo);

    if (ctrl && ! alt && ((shift && isLetter ('Z')) || isLetter ('Y')))
        return commands.trigger (redo);

    if (ctrl && ! alt && ! shift && isLetter ('F'))
    {
        projectTree.showTreeSearch();
        return true;
    }

    if (alt && ! ctrl && ! shift && code >= '1' && code <= '6')
    {
        static constexpr std::array views { View::workspace,  View::velocityLayers, View::zoneEditor,
                                            View::exportPage, View::library,        View::hardware };
        const auto view = views[(size_t) (code - '1')];

        // As in the menus: a page that is not built yet does not open.
        if (! menuCommands.hooks.hasPage (view))
            return false;

        setView (static_cast<int> (view));
        return true;
    }

    if (! plain || operations.captureRunning)
        return false;

    if (code == juce::KeyPress::spaceKey)
        return commands.trigger (playSample);

    if (state.view == View::workspace && code == juce::KeyPress::upKey)
        return commands.trigger (previousSample);

    if (state.view == View::workspace && code == juce::KeyPress::downKey)
        return commands.trigger (nextSample);

    return false;
}

//==============================================================================
bool QeloZevuravComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    fileDragActive = wantsDroppedFiles (files);
    repaint();
    return fileDragActive;
}

void QeloZevuravComponent::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    repaint();
}

void QeloZevuravComponent::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragActive = false;
    repaint();
    importActions.importDroppedFiles (files);
}

juce::String QeloZevuravComponent::getTooltip()
{
    TooltipQuery query;
    query.point = getMouseXYRelative();
    query.width = getWidth();
    query.language = state.language;
    query.view = state.view;
    query.captureSourceHardware = state.captureSourceHardware;
    query.instrumentLoaded = engines.host.getStatus().instrumentLoaded;
    query.dock = computeDockLayout();
    query.waveToolTooltip = [this] (int button) { return waveEditor.waveToolTooltip (button); };
    return tooltipAt (query);
}

//==============================================================================
void QeloZevuravComponent::timerCallback()
{
    const auto now = nowMs();

    keyboardStrip.timerTick (now);
    ++timerTicks;

    if (timerTicks % ticksPerRefresh == 0)
    {
        engines.host.checkAudioOutput();
        footer.refreshFacts();
        projectTree.exportFileCount();
        refreshFooterFigures();
        refreshControlState();
        repaint (getFrameLayout (getWidth(), getHeight()).footer);
    }

    const auto status = engines.host.getStatus();

    // A loading instrument is being probed in its own process; the host tells it in English.
    if (status.loading)
        state.setStatus (state.pick (u8"Bezpečně prověřuji VST3...", status.message), theme::accent);

    if (engines.host.isPlayModeActive() && ! engines.host.getPlayer().deviceGivesStereo())
        state.setStatus ("PLAY MODE ERROR: audio driver is not providing both L + R outputs", theme::warning);

    // A fast capture renders between the timer's turns, and every picture costs it the time of a render: it
    // is shown ten times a second instead of thirty.
    const auto fastCapture = operations.captureRunning && ! engines.controller.hardwareMode
                             && engines.controller.getCapturePlan().fastRender;
    const auto animate = ! fastCapture || timerTicks % 3 == 0;

    if (animate)
        keyboardStrip.updateMeters();

    if (animate && ! std::exchange (captureProgressShown, true))
    {
        const auto dock = computeDockLayout();
        repaint (dock[DockPanel::project]);
        repaint (getFrameLayout (getWidth(), getHeight()).footer);
    }

    if (const auto running = engines.controller.isRunning(); running != operations.captureRunning)
    {
        operations.captureRunning = running;
        refreshControlState();
        repaint();
    }

    // Halfway between two refreshes, so that the status rows and the footer are never painted as one area
    // that spans the whole window; only when a row reads differently, since an idle program's rows stay put.
    if (timerTicks % 6 == 3 && statusStrip.updateRows (statusStrip.picture (getWidth(), hardwareSourceFacts())))
        repaint (statusRowsRepaintArea (getWidth()));

    recordingMap.pulsePhase = RecordingMapPanel::pulsePhaseAt (now);
    sampleAudition.releaseDueAudition();
    layerMixPage.stepLayerAudition();
    waveEditor.timerTick();

    if (midiLogMoved (engines.host, seenMidiLogCount))
        repaint (computeDockLayout()[DockPanel::midiMonitor]);

    if (animate && state.view == View::workspace && operations.captureRunning)
        repaint (computeDockLayout()[DockPanel::recordingMap]);
}

/** Every region's file is asked for its size, so this waits for a change of the project or of the device's
    rate: samples are never rewritten in place, and a large project would otherwise cost the idle program a
    tenth of a core. */
void QeloZevuravComponent::refreshFooterFigures()
{
    // The revision is read first: a change in between is caught on the next turn.
    const FooterFiguresSource source { engines.controller.getRevision(), engines.host.getStatus().zevuraVate };

    if (footerFiguresSource == source)
        return;

    const auto regions = engines.controller.getRegions();
    const auto plan = engines.controller.getCapturePlan();
    const auto map = buildRecordingMap (plan, regions, {}, {}, state.language);
    projectStats = updateProjectStats (regions);
    libraryEstimate = libraryEstimateMegabytes (plan.noteLengthSeconds, plan.tailSeconds, map.remainingTakes,
                                                source.zevuraVate, projectStats.totalBytes);
    footerFiguresSource = source;
}

//==============================================================================
void QeloZevuravComponent::connectCommands()
{
    commands.setAction (octaveDown, [this] { keyboardStrip.moveKeyboard (-1); });
    commands.setAction (octaveUp, [this] { keyboardStrip.moveKeyboard (1); });
    commands.setAction (hardwarePage, [this] { setView (static_cast<int> (View::hardware)); });
    commands.setAction (showLibrary,
                        [this]
                        {
                            libraryVisible = ! libraryVisible;
                            applyLanguage();
                            resized();
                            repaint();
                        });
    commands.setAction (openCapturePlan,
                        [this]
                        {
                            const auto status = engines.host.getStatus();

                            if (! status.instrumentLoaded || ! status.instrumentName.containsIgnoreCase ("kontakt"))
                                return prompts->warn (
                                    "Kontakt is not the render source",
                                    "Load Kontakt VST3 with LOAD KONTAKT VST3, open its editor, and load "
                                    "the selected NKI inside Kontakt first. Then return here and open "
                                    "the capture plan.");

                            captureForms.setCaptureSourceHardware (false);
                            setView (static_cast<int> (View::workspace));
                        });
}

void QeloZevuravComponent::setupMenus()
{
    auto& hooks = menuCommands.hooks;
    hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    hooks.layout = [this]
    {
        resized();
        repaint();
    };
    hooks.repaint = [this] { repaint(); };
    hooks.showTreeSearch = [this] { projectTree.showTreeSearch(); };
    hooks.selectLanguage = [this] (Language language)
    { languageCombo.setSelectedId (static_cast<int> (language) + 1, juce::sendNotificationSync); };
    hooks.hasPage = [] (View view)
    {
        return view == View::workspace || view == View::velocityLayers || view == View::exportPage
               || view == View::library || view == View::kontakt || view == View::hardware || view == View::zoneEditor
               || view == View::envelope || view == View::layerMix;
    };
    headerBar.hooks.hasPage = hooks.hasPage;

    hooks.setCaptureSourceHardware = [this] (bool hardware) { captureForms.setCaptureSourceHardware (hardware); };
    hooks.chooseVst3Source = [this] { sourceSelector.chooseVst3Source(); };
    hooks.addMixMenuItems = [this] (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId)
    { sourceSelector.addMixMenuItems (menu, actions, nextId); };
    hooks.canRetakeSelectedSample = [this] { return projectTree.canRetakeSelectedSample(); };
    hooks.waveTool = [this] { return waveEditor.waveTool; };
    hooks.setWaveTool = [this] (int tool) { waveEditor.setWaveTool (tool); };
    headerBar.hooks.waveTool = hooks.waveTool;
    headerBar.hooks.setWaveTool = hooks.setWaveTool;
    hooks.mapListView = [this] { return recordingMap.mapListView; };
    hooks.setMapListView = [this] (bool list)
    {
        recordingMap.mapListView = list;
        repaint();
    };
    hooks.autoMapZones = [this] { autoMap.autoMapZones(); };
    hooks.chooseRelinkFolder = [this] { relinkActions.chooseRelinkFolder(); };
    hooks.openStartScreen = [this] { startFlow.openStartScreen(); };
    hooks.showRemoveWavsMenu = [this] { wavRemoval.showRemoveWavsMenu(); };
    hooks.openSizeOptimizer = [this] { exportPage.openSizeOptimizer(); };
    hooks.showMidiMonitorWindow = [this]
    { qelo::showMidiMonitorWindow (midiMonitorWindow, engines.host, state.isCzech(), *this); };
    hooks.midiMonitorShown = [this] { return isMidiMonitorShown (midiMonitorWindow); };

    headerBar.hooks.autoLoopMenu = [this] (juce::Rectangle<int> area) { menuCommands.showAutoLoopMenu (area); };
    headerBar.hooks.layersMenu = [this] (juce::Rectangle<int> area) { menuCommands.showLayersMenu (area); };
}
} // namespace qelo
