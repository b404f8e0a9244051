#include "workstation/QeloZevuravComponent.h"

#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/CommandTexts.h"
#include "workstation/capture/RecordingMapModel.h"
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
constexpr double playModeHintIntervalMs = 4000.0;
constexpr float meterActivity = 0.00001f;
const juce::Colour backgroundColour { 0xff1b1c1e };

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

/** The wheel's steps: turning up scrolls up, and a tiny turn still moves one row. */
int wheelSteps (const juce::MouseWheelDetails& wheel)
{
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;

    if (delta == 0.0f)
        return 0;

    const auto steps = static_cast<int> (std::nearbyint (6.0 * std::abs (delta)));
    return delta > 0.0f ? -std::max (1, steps) : std::max (1, steps);
}

juce::String meterCaption (const juce::String& side, const juce::String& source, float level)
{
    return side + "   " + source + "   " + levelToDbText (level);
}
} // namespace

void invokeOnce (std::function<void()> function)
{
    if (function)
        std::exchange (function, nullptr)();
}

juce::String levelToDbText (float gain)
{
    if (gain <= 0.000001f)
        return "-inf dB";

    return juce::String (std::max (-100.0f, 20.0f * std::log10 (gain)), 1) + " dB";
}

QeloZevuravComponent::QeloZevuravComponent (AudioHostSeams seams, std::unique_ptr<Prompts> userPrompts)
    : prompts (orDesktop (std::move (userPrompts))),
      engines (std::move (seams)),
      texts (state),
      context { engines, state, operations, settings, texts, commands, *prompts, signals },
      projectActions (context),
      headerBar (engines, state, operations, commands),
      menuBar (state, *prompts),
      statusStrip (engines, state, operations),
      footer (engines, state, operations),
      projectTree (context),
      menuCommands (context, menuBar, headerBar, *this),
      keyboard (engines.host.getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard)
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

    commands.isBlocked = [this] { return operations.removingWavs; };
    commands.afterCommand = [this]
    {
        refreshControlState();
        repaint();
    };
    connectCommands();
    setupMenus();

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

    treeSearchEditor.setMultiLine (false);
    treeSearchEditor.setColour (juce::TextEditor::backgroundColourId, theme::windowBackground);
    treeSearchEditor.setColour (juce::TextEditor::textColourId, theme::text);
    treeSearchEditor.setColour (juce::TextEditor::highlightColourId, theme::amber.withAlpha (0.4f));
    treeSearchEditor.setColour (juce::TextEditor::highlightedTextColourId, theme::text);
    treeSearchEditor.setColour (juce::TextEditor::outlineColourId, theme::border);
    treeSearchEditor.setColour (juce::TextEditor::focusedOutlineColourId, theme::accentBright);
    treeSearchEditor.setFont (uiFont (readableFontHeight (12.0f), juce::Font::plain));
    treeSearchEditor.onTextChange = [this] { repaint(); };
    treeSearchEditor.onReturnKey = [this]
    {
        if (treeSearchEditor.getText().trim().isEmpty())
            return;

        const auto rows = filterTreeRows (engines.controller.getRegions(), treeSearchEditor.getText());

        if (rows.isEmpty())
            return;

        state.selectedRegion = std::max (0, rows.getFirst());
        signals.selectionChanged.emit();
        repaint();
    };
    treeSearchEditor.onEscapeKey = [this]
    {
        treeSearchEditor.clear();
        treeSearchEditor.giveAwayKeyboardFocus();
        grabKeyboardFocus();
        repaint();
    };
    addChildComponent (treeSearchEditor);
    projectTree.hooks.searchFieldText = [this] { return treeSearchEditor.getText(); };
    projectTree.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    projectTree.hooks.toScreen = [this] (juce::Rectangle<int> area) { return localAreaToGlobal (area); };
    projectTree.hooks.repaint = [this] { repaint(); };
    headerBar.hooks.setView = [this] (View view) { setView (static_cast<int> (view)); };
    headerBar.hooks.repaintHeader = [this] { repaint (getFrameLayout (getWidth(), getHeight()).header); };

    keyboard.setAvailableRange (keyboardWindow.lowKey, keyboardWindow.highKey);
    keyboard.setKeyWidth (24.0f);
    keyboard.setMidiChannel (1);
    keyboard.setOctaveForMiddleC (3);
    addAndMakeVisible (keyboard);

    leftMeter.setText ("L   -inf dB");
    rightMeter.setText ("R   -inf dB");
    addChildComponent (leftMeter);
    addChildComponent (rightMeter);
    addChildComponent (state.statusPill);
    scope.setBufferSize (512);
    scope.setSamplesPerBlock (64);
    scope.setColours (theme::windowBackground, theme::accent);
    engines.host.setScopeVisualiser (&scope);
    addChildComponent (scope);

    if (engines.host.getStatus().audioReady)
        state.setStatus ("AUDIO + MIDI READY", theme::success);
    else
        state.setStatus ("AUDIO SETUP NEEDED", theme::warning);

    state.view = View::workspace;
    state.view = static_cast<View> (startPageFrom (std::getenv ("QELO_START_PAGE"), static_cast<int> (state.view)));
    applyLanguage();
    refreshControlState();

    engines.host.getKeyboardState().addListener (this);
    startTimer (timerIntervalMs);

    // Crash protection: a session whose copy the next start finds if this one dies.
    const auto started = engines.recovery.startSession ([this] (const juce::File& target)
                                                        { return engines.controller.writeRecoveryCopy (target); });

    if (started.failed())
        juce::Logger::writeToLog ("[capture] crash protection could not start: " + started.getErrorMessage());
}

QeloZevuravComponent::~QeloZevuravComponent()
{
    stopTimer();
    engines.host.getKeyboardState().removeListener (this);
    engines.host.setScopeVisualiser (nullptr);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

//==============================================================================
void QeloZevuravComponent::requestClose (std::function<void()> close)
{
    if (! operations.canStartOperation (engines))
    {
        prompts->inform ("QELO ZERORAV", state.pick (u8"Nejprve dokonči nebo zastav probíhající operaci.",
                                                     "Finish or stop the current operation first."));
        return;
    }

    projectActions.confirmUnsavedWork (
        [this, close = std::move (close)] (bool proceed)
        {
            // Only a quit that is certain ends the session, so that its copy survives everything else.
            if (! proceed || ! operations.canStartOperation (engines))
                return;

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

    if (state.view != old && (state.view == View::workspace || state.view == View::zoneEditor))
        signals.selectionChanged.emit();

    if (state.view == View::hardware && engines.host.isPlayModeActive())
    {
        engines.host.setPlayMode (false);
        commands.setCaption (playMode, "PLAY MODE");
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
    facts.relinkRunning = operations.relinkRunning.load();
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
    facts.hardwareMode = controller.hardwareMode;
    facts.hardwarePlan = controller.isHardwarePlan();

    for (int slot = 0; slot < 2; ++slot)
    {
        facts.slotHoldsEffect[(size_t) slot] = engines.host.hasSampleEffect (slot);
        facts.slotEffectActive[(size_t) slot] =
            facts.slotHoldsEffect[(size_t) slot] && ! engines.host.isSampleEffectBypassed (slot);
    }

    facts.hardwareMidiOut = engines.host.hasHardwareMidiOut();
    facts.captureOrder = state.captureOrder;
    facts.view = state.view;
    facts.language = state.language;
    return facts;
}

void QeloZevuravComponent::refreshControlState()
{
    applyCommandStates (commands, controlFacts());
    layoutWorkstation();
}

void QeloZevuravComponent::applyLanguage()
{
    applyCommandTexts (commands, { state.language, engines.host.isPlayModeActive(),
                                   engines.controller.isRunning() && engines.controller.isPaused(), false, false });
    treeSearchEditor.setTextToShowWhenEmpty (texts.uiText ("SEARCH"), theme::textDim);
    languageCombo.setSelectedId (static_cast<int> (state.language) + 1, juce::dontSendNotification);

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

    // The keyboard spans the 88 keys of a piano, as wide as its strip allows.
    const auto strip = dock.keyboardStrip;

    if (keyboard.getRangeStart() != 21 || keyboard.getRangeEnd() != 108)
        keyboard.setAvailableRange (21, 108);

    const auto keyWidth = (float) std::max (0, strip.getWidth() - 65) / 52.0f;

    if (std::abs (keyboard.getKeyWidth() - keyWidth) > 1.0e-7f && keyWidth > 0.0f)
        keyboard.setKeyWidth (keyWidth);

    place (keyboard, { strip.getX() + 64, strip.getY() + 7, std::max (0, strip.getWidth() - 65),
                       std::max (0, strip.getHeight() - 8) });

    const auto project = dock[DockPanel::project];

    if (state.dock.treeSearchVisible && state.dock.isVisible (0) && ! state.dock.isCollapsed (0) && ! project.isEmpty())
        place (treeSearchEditor, { project.getX() + 5, project.getY() + 26, project.getWidth() - 10, 22 });

    for (auto* child : getChildren())
        if (child->isVisible() != placed.contains (child))
            child->setVisible (placed.contains (child));
}

void QeloZevuravComponent::resized()
{
    commands.button (project).setBounds ({});
    languageCombo.setBounds ({});
    projectTree.setPanelBounds (computeDockLayout()[DockPanel::project]);
    layoutWorkstation();
}

//==============================================================================
HardwareSourceFacts QeloZevuravComponent::hardwareSourceFacts() const
{
    return {};
}

void QeloZevuravComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto frame = getFrameLayout (getWidth(), getHeight());

    if (g.clipRegionIntersects (frame.header))
    {
        paintHeader (g, frame.header, headerBar.picture (getWidth(), menuBar.openMenuIndex));
        const auto picture = statusStrip.picture (getWidth(), hardwareSourceFacts());
        paintSourceCard (g, picture);
        paintEngineStatus (g, picture);
    }

    if (g.clipRegionIntersects (frame.footer))
        paintFooter (g, frame.footer, footer.picture (libraryEstimate));

    paintDockPanels (g);

    if (fileDragActive)
        paintFileDropHint (g, frame.centreColumn, state.language);
}

void QeloZevuravComponent::paintDockPanels (juce::Graphics& g)
{
    const auto dock = computeDockLayout();

    for (int panel = 0; panel < dockPanelCount; ++panel)
    {
        const auto area = dock.panels[(size_t) panel];

        if (area.isEmpty() || ! g.clipRegionIntersects (area))
            continue;

        const auto& info = dockPanelInfo (panel);
        paintDockHeader (g, area, dockPanelTitle (panel, state.language), info.iconId, info.headerButtons, panel,
                         state.dock);

        if (panel == indexOf (DockPanel::project) && ! state.dock.isCollapsed (panel))
            projectTree.paintProjectTree (g, area);
    }

    if (state.view == View::workspace)
        return;

    const auto page = getFrameLayout (getWidth(), getHeight()).centreContent;

    if (g.clipRegionIntersects (page))
        paintDockHeader (g, page, getViewTitle (state.view, state.language, state.captureSourceHardware), 0,
                         { static_cast<int> (DockHeaderButton::close) }, -1, state.dock);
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
}

void QeloZevuravComponent::mouseExit (const juce::MouseEvent&)
{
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

    if (point.y >= headerBandHeight)
    {
        if (const auto language = footerLanguageAt (frame.footer, point))
            return setLanguageFromFooter (*language);

        handleDockMouseDown (event);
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

    windowDragActive = false;
}

void QeloZevuravComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! handleDockMouseWheel (event, wheel))
        juce::Component::mouseWheelMove (event, wheel);
}

void QeloZevuravComponent::setLanguageFromFooter (Language language)
{
    languageCombo.setSelectedId (static_cast<int> (language) + 1, juce::sendNotificationAsync);
}

bool QeloZevuravComponent::dockHeaderClicked (const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    const auto dock = computeDockLayout();
    auto& dockState = state.dock;

    for (int panel = 0; panel < dockPanelCount; ++panel)
    {
        const auto area = dock.panels[(size_t) panel];

        if (area.isEmpty() || ! area.withHeight (22).contains (point))
            continue;

        const auto& buttons = dockPanelInfo (panel).headerButtons;
        auto focusSearch = false;

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            if (! dockHeaderButtonBounds (area, (int) i).contains (point))
                continue;

            switch (static_cast<DockHeaderButton> (buttons[i]))
            {
                case DockHeaderButton::collapse:
                    dockState.dockCollapsed[(size_t) panel] = ! dockState.dockCollapsed[(size_t) panel];
                    break;
                case DockHeaderButton::close:
                    dockState.dockVisible[(size_t) panel] = false;
                    if (dockState.maximisedDock == panel)
                        dockState.maximisedDock = -1;
                    break;
                case DockHeaderButton::maximise:
                    dockState.maximisedDock = dockState.maximisedDock == panel ? -1 : panel;
                    break;
                case DockHeaderButton::search:
                    if (dockState.treeSearchVisible)
                        treeSearchEditor.clear();
                    dockState.treeSearchVisible = ! dockState.treeSearchVisible;
                    focusSearch = dockState.treeSearchVisible;
                    break;
            }

            resized();
            repaint();

            if (focusSearch)
                treeSearchEditor.grabKeyboardFocus();

            return true;
        }

        if (event.getNumberOfClicks() > 1)
        {
            if (panel == indexOf (DockPanel::waveEditor) || panel == indexOf (DockPanel::recordingMap))
                dockState.maximisedDock = dockState.maximisedDock == panel ? -1 : panel;
            else
                dockState.dockCollapsed[(size_t) panel] = ! dockState.dockCollapsed[(size_t) panel];

            resized();
            repaint();
        }

        return true;
    }

    return false;
}

void QeloZevuravComponent::handleDockMouseDown (const juce::MouseEvent& event)
{
    if (dockHeaderClicked (event))
        return;

    const auto point = event.getPosition();
    const auto page = getFrameLayout (getWidth(), getHeight()).centreContent;

    if (state.view != View::workspace
        && juce::Rectangle<int> (page.getRight() - 24, page.getY() + 2, 18, 18).contains (point))
        return setView (static_cast<int> (View::workspace));

    if (computeDockLayout()[DockPanel::project].contains (point))
        projectTree.treeMouseDown (event);
}

bool QeloZevuravComponent::handleDockMouseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto project = computeDockLayout()[DockPanel::project];

    if (! project.contains (event.getPosition()))
        return false;

    projectTree.treeScroll += wheelSteps (wheel);
    projectTree.clampTreeScroll();
    repaint (project);
    return true;
}

void QeloZevuravComponent::showTreeSearch()
{
    state.dock.treeSearchVisible = true;
    state.dock.dockVisible[0] = true;
    state.dock.dockCollapsed[0] = false;
    resized();
    repaint();
    treeSearchEditor.grabKeyboardFocus();
    treeSearchEditor.selectAll();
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
    const auto isLetter = [&] (juce::juce_wchar wanted) { return code == wanted || letter == wanted; };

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
        showTreeSearch();
        return true;
    }

    if (alt && ! ctrl && ! shift && code >= '1' && code <= '6')
    {
        static constexpr std::array views { View::workspace,  View::velocityLayers, View::zoneEditor,
                                            View::exportPage, View::library,        View::hardware };
        setView (static_cast<int> (views[(size_t) (code - '1')]));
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
    const auto importable =
        std::ranges::any_of (files,
                             [] (const juce::String& path)
                             {
                                 const juce::File file (path);
                                 return file.isDirectory() || file.hasFileExtension ("wav;wave;sfz;sf2;ppf");
                             });

    if (fileDragActive != importable)
    {
        fileDragActive = importable;
        repaint();
    }

    return importable;
}

void QeloZevuravComponent::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    repaint();
}

void QeloZevuravComponent::filesDropped (const juce::StringArray&, int, int)
{
    fileDragActive = false;
    repaint();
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
    return tooltipAt (query);
}

//==============================================================================
void QeloZevuravComponent::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    // Any thread: the work happens on the message thread, if the workstation still lives.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer (this), note, velocity]
        {
            if (safe != nullptr)
                safe->registerPlayedNote (note, velocity);
        });
}

void QeloZevuravComponent::registerPlayedNote (int note, float velocity)
{
    recentNotes.add (note, velocity, nowMs());
    repaint (computeDockLayout()[DockPanel::recordingMap]);

    if (engines.host.isPlayModeActive() || operations.captureRunning
        || nowMs() - lastPlayModeHintMs < playModeHintIntervalMs)
        return;

    const auto status = engines.host.getStatus();

    if (! status.audioReady || status.instrumentLoaded || status.loading || engines.controller.getRegions().isEmpty()
        || ! commands.isEnabled (playMode))
        return;

    lastPlayModeHintMs = nowMs();
    state.setStatus (state.pick (u8"PLAY MODE SE ZAPÍNÁ – ZAHRAJ NOTU ZNOVU", "PLAY MODE STARTING - PLAY AGAIN"),
                     theme::accent);
    commands.invoke (playMode);
}

void QeloZevuravComponent::moveKeyboard (int octaves)
{
    const auto moved = keyboardWindow.shifted (octaves);

    if (! moved.has_value())
        return;

    keyboardWindow = *moved;
    keyboard.setAvailableRange (keyboardWindow.lowKey, keyboardWindow.highKey);
    resized();
    repaint();
}

//==============================================================================
void QeloZevuravComponent::updateMeters()
{
    const auto levels = engines.host.getPlayer().getOutputMeter();
    const auto source = engines.host.isPlayModeActive()             ? juce::String ("QELO PLAYER")
                        : engines.host.getStatus().instrumentLoaded ? juce::String ("VST3")
                                                                    : juce::String ("NO SOURCE");
    const auto left = std::sqrt (levels.meanSquare[0]), right = std::sqrt (levels.meanSquare[1]);

    leftMeter.level = juce::jlimit (0.0f, 1.0f, left);
    rightMeter.level = juce::jlimit (0.0f, 1.0f, right);
    leftMeter.setText (meterCaption ("L", source, left));
    rightMeter.setText (meterCaption ("R", source, right));
    leftMeter.repaint();
    rightMeter.repaint();

    const auto active = left > meterActivity || right > meterActivity;

    if (active || metersWereActive || state.captureSourceHardware)
        repaint (
            meterRepaintArea (getWidth(), getSourceCardLayout (getWidth(), engines.host.getStatus().instrumentLoaded)));

    metersWereActive = active;
}

void QeloZevuravComponent::timerCallback()
{
    const auto now = nowMs();

    if (recentNotes.forgetOld (now))
        repaint (computeDockLayout()[DockPanel::recordingMap]);

    ++timerTicks;

    if (timerTicks % ticksPerRefresh == 0)
    {
        engines.host.checkAudioOutput();
        footer.refreshFacts();
        projectTree.exportFileCount();

        const auto regions = engines.controller.getRegions();
        const auto plan = engines.controller.getCapturePlan();
        const auto map = buildRecordingMap (plan, regions, {}, {}, state.language);
        libraryEstimate =
            libraryEstimateMegabytes (plan.noteLengthSeconds, plan.tailSeconds, map.remainingTakes,
                                      engines.host.getStatus().zevuraVate, updateProjectStats (regions).totalBytes);
        refreshControlState();
        repaint (getFrameLayout (getWidth(), getHeight()).footer);
    }

    const auto status = engines.host.getStatus();

    if (status.loading)
        state.setStatus (status.message, theme::accent);

    updateMeters();

    if (const auto running = engines.controller.isRunning(); running != operations.captureRunning)
    {
        operations.captureRunning = running;
        refreshControlState();
        repaint();
    }

    if (timerTicks % 6 == 0)
        repaint (statusRowsRepaintArea (getWidth()));
}

//==============================================================================
void QeloZevuravComponent::connectCommands()
{
    commands.setAction (saveProject, [this] { projectActions.saveProject(); });
    commands.setAction (saveAs, [this] { projectActions.saveProjectAs(); });
    commands.setAction (octaveDown, [this] { moveKeyboard (-1); });
    commands.setAction (octaveUp, [this] { moveKeyboard (1); });
    commands.setAction (hardwarePage, [this] { setView (static_cast<int> (View::hardware)); });
    commands.setAction (showLibrary, [this] { setView (static_cast<int> (View::library)); });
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
    hooks.showTreeSearch = [this] { showTreeSearch(); };
    hooks.selectLanguage = [this] (Language language)
    { languageCombo.setSelectedId (static_cast<int> (language) + 1, juce::sendNotificationSync); };
    hooks.hasPage = [] (View view)
    { return view == View::workspace || view == View::velocityLayers || view == View::exportPage; };

    headerBar.hooks.autoLoopMenu = [this] (juce::Rectangle<int> area) { menuCommands.showAutoLoopMenu (area); };
    headerBar.hooks.layersMenu = [this] (juce::Rectangle<int> area) { menuCommands.showLayersMenu (area); };
}
} // namespace qelo
