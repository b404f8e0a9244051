#include "workstation/frame/HeaderBar.h"

#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Logo.h"
#include "look/Theme.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/MenuBar.h"

namespace qelo
{
namespace
{
constexpr int titleStripHeight = 24;
constexpr int titleButtonWidth = 46;
constexpr int titleButtonsWidth = 3 * titleButtonWidth;
constexpr int toolbarTop = 54;
constexpr int toolbarButtonHeight = 55;
constexpr int narrowButton = 58;
constexpr int wideButton = 72;
constexpr int firstButtonX = 6;
constexpr int buttonGap = 2;
constexpr int groupGap = 13;
constexpr int bandTop = 50;

const juce::Colour titleStrip { 0xff18191b };
const juce::Colour closeHover { 0xffc42b1c };
const juce::Colour bandTopColour { 0xff303236 };
const juce::Colour bandBottomColour { 0xff26282b };
const juce::Colour bandEdge { 0xff101113 };
const juce::Colour separatorDark { 0xff18191b };
const juce::Colour separatorLight { 0xff3b3d42 };
const juce::Colour recordLit { 0xff4a1f1f };
const juce::Colour modeLit { 0xff1d3550 };
const juce::Colour hovered { 0xff3a3d42 };
const juce::Colour hoveredOutline { 0xff4a4d54 };
const juce::Colour litOutline { 0xff4aa3ff };
const juce::Colour plainIcon { 0xffc9ccd2 };

enum Action
{
    newAction,
    openAction,
    saveAction,
    importAction,
    wizardAction,
    recordAction,
    pauseAction,
    stopAction,
    skipAction,
    retakeAction,
    autoLoopAction,
    trimAction,
    normalizeAction,
    layersAction,
    playModeAction,
    mixAction,
    exportAction
};

constexpr int trimTool = 2;
constexpr int normalizeTool = 4;
constexpr int inspectTool = 0;

juce::Font labelFont()
{
    return makeFont (FontFamily::text, 13.0f);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

const std::array<juce::Rectangle<int>, toolbarItemCount>& buttonRectangles()
{
    static const auto rectangles = []
    {
        std::array<juce::Rectangle<int>, toolbarItemCount> result;
        auto x = firstButtonX;

        for (const auto& item : toolbarItems())
        {
            if (item.groupStart && item.action > 0)
                x += groupGap;

            const auto w = item.wide ? wideButton : narrowButton;
            result[(size_t) item.action] = { x, toolbarTop, w, toolbarButtonHeight };
            x += w + buttonGap;
        }

        return result;
    }();

    return rectangles;
}

/** The last file name of a path written on either system. */
juce::String fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

juce::Colour pressedShade (juce::Colour colour)
{
    const auto shade = [] (juce::uint8 value) { return (juce::uint8) (value * 0.8333333); };
    return juce::Colour (shade (colour.getRed()), shade (colour.getGreen()), shade (colour.getBlue()),
                         colour.getAlpha());
}

void paintTitleStrip (juce::Graphics& g, juce::Rectangle<int> header, const HeaderPicture& picture)
{
    g.setColour (titleStrip);
    g.fillRect (header.getX(), header.getY(), header.getWidth(), titleStripHeight);
    g.drawImage (appIconImage(), juce::Rectangle<float> (8.0f, 4.0f, 16.0f, 16.0f), juce::RectanglePlacement::centred);

    const auto titleFont = makeFont (FontFamily::text, 14.0f, juce::Font::bold);
    g.setColour (theme::text);
    g.setFont (titleFont);
    g.drawText ("QELO ZERORAV", juce::Rectangle<int> (30, 0, 110, titleStripHeight), juce::Justification::centredLeft,
                true);

    const auto name = picture.projectFile.isEmpty()
                          ? pickLanguageText (picture.language, u8"Nový projekt", "New project")
                          : fileNameOf (picture.projectFile);
    const auto x = roundHalfEven (textWidth (titleFont, "QELO ZERORAV")) + 36;
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.5f));
    g.drawFittedText (juce::String (u8"— ") + name, { x, 0, picture.width - x - 158, titleStripHeight },
                      juce::Justification::centredLeft, 1, 0.9f);

    for (int i = 0; i < 3; ++i)
    {
        const auto r = titleButtonBounds (picture.width, i);

        if (picture.hoverItem == headerCode::minimise + i)
        {
            g.setColour (i == 2 ? closeHover : theme::raised);
            g.fillRect (r);
        }

        const auto cx = (float) r.getX() + 23.0f;
        g.setColour (theme::text.withAlpha ((juce::uint8) 217));

        if (i == 0)
            g.drawLine (cx - 5.0f, 12.0f, cx + 5.0f, 12.0f, 1.0f);
        else if (i == 1)
            g.drawRect (juce::Rectangle<float> (cx - 5.0f, 7.0f, 10.0f, 10.0f), 1.0f);
        else
        {
            g.drawLine (cx - 5.0f, 7.0f, cx + 5.0f, 17.0f, 1.1f);
            g.drawLine (cx + 5.0f, 7.0f, cx - 5.0f, 17.0f, 1.1f);
        }
    }
}

void paintToolbarItem (juce::Graphics& g, const ToolbarItem& item, const HeaderPicture& picture)
{
    const auto i = item.action;
    const auto r = toolbarButtonBounds (i);
    const auto [x, w] = std::pair (r.getX(), r.getWidth());

    if (! g.clipRegionIntersects (r.withLeft (x - 7)))
        return;

    if (item.groupStart && i > 0)
    {
        g.setColour (separatorDark);
        g.fillRect (x - 7, 56, 1, 51);
        g.setColour (separatorLight);
        g.fillRect (x - 6, 56, 1, 51);
    }

    const auto enabled = picture.enabled[(size_t) i];
    const auto lit = picture.lit[(size_t) i];
    const auto isHovered = enabled && picture.hoverItem == headerCode::firstToolbarItem + i;
    const auto pressed = isHovered && picture.pressedItem == headerCode::firstToolbarItem + i;
    const auto record = i == recordAction;

    if (lit || isHovered)
    {
        auto fill = lit ? (record ? recordLit : modeLit) : hovered;

        if (pressed)
            fill = pressedShade (fill);

        g.setColour (fill);
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (lit ? (record ? theme::error : litOutline) : hoveredOutline);
        g.drawRoundedRectangle ({ (float) x + 0.5f, 54.5f, (float) std::max (0, w - 1), 54.0f }, 3.0f, 1.0f);
    }

    auto iconColour = record ? theme::error : (lit ? litOutline : plainIcon);

    if (! enabled)
        iconColour = theme::textDim.withAlpha ((juce::uint8) 107);

    const auto label = toolbarLabel (i, picture.language, picture.paused);
    const auto font = labelFont();
    const auto twoLines = label.containsChar (' ') && textWidth (font, label) > (float) (w - 4);
    const auto iconTop = toolbarTop + (twoLines ? 3 : 7);

    drawIcon (g, static_cast<Icon> (item.iconId), juce::Rectangle<int> (x + w / 2 - 11, iconTop, 22, 22).toFloat(),
              iconColour);

    g.setColour (enabled ? theme::text : theme::textDim.withAlpha ((juce::uint8) 140));
    g.setFont (font);
    g.drawFittedText (label, { x + 1, iconTop + 24, w - 2, twoLines ? 28 : 15 }, juce::Justification::centredTop,
                      twoLines ? 2 : 1, 0.85f);
}
} // namespace

const std::vector<ToolbarItem>& toolbarItems()
{
    static const std::vector<ToolbarItem> items {
        { newAction, 27, u8"Nový", u8"New", true, false },
        { openAction, 50, u8"Otevřít", u8"Open", false, false },
        { saveAction, 10, u8"Uložit", u8"Save", false, false },
        { importAction, 19, u8"Import", u8"Import", false, false },
        { wizardAction, 26, u8"Průvodce", u8"Wizard", true, true },
        { recordAction, 14, u8"Nahrát", u8"Record", true, false },
        { pauseAction, 16, u8"Pauza", u8"Pause", false, false },
        { stopAction, 15, u8"Stop", u8"Stop", false, false },
        { skipAction, 17, u8"Přeskočit", u8"Skip", false, false },
        { retakeAction, 18, u8"Znovu", u8"Retake", false, false },
        { autoLoopAction, 21, u8"Auto smyčka", u8"Auto loop", true, false },
        { trimAction, 22, u8"Trim", u8"Trim", false, false },
        { normalizeAction, 40, u8"Normalizace", u8"Normalize", false, false },
        { layersAction, 23, u8"Vrstvy", u8"Layers", false, false },
        { playModeAction, 2, u8"Play mode", u8"Play mode", true, true },
        { mixAction, 39, u8"Mix", u8"Mix", false, false },
        { exportAction, 20, u8"Export", u8"Export", false, false },
    };

    return items;
}

int toolbarWidth()
{
    return buttonRectangles().back().getRight();
}

juce::Rectangle<int> toolbarButtonBounds (int index)
{
    if (index < 0 || index >= toolbarItemCount)
        return {};

    return buttonRectangles()[(size_t) index];
}

juce::Rectangle<int> titleButtonBounds (int width, int index)
{
    return { width - titleButtonsWidth + titleButtonWidth * index, 0, titleButtonWidth, titleStripHeight };
}

int headerHitTest (juce::Point<int> point, int width, Language language)
{
    if (point.y >= headerBandHeight || point.y < 0)
        return headerCode::none;

    if (point.y < titleStripHeight)
    {
        for (int i = 0; i < 3; ++i)
            if (titleButtonBounds (width, i).contains (point))
                return headerCode::minimise + i;

        return headerCode::none;
    }

    if (const auto title = menuBarHitTest (language, point); title >= 0)
        return title;

    for (int i = 0; i < toolbarItemCount; ++i)
        if (toolbarButtonBounds (i).contains (point))
            return headerCode::firstToolbarItem + i;

    return headerCode::none;
}

bool toolbarActionEnabled (int action, const ToolbarState& state, const Commands& commands)
{
    if (state.removingWavs || action < 0 || action >= toolbarItemCount)
        return false;

    const auto on = [&commands] (CommandId id) { return commands.isEnabled (id); };
    const auto selectionValid = (unsigned) state.selectedRegion < (unsigned) state.regionCount;

    switch (action)
    {
        case newAction: return on (CommandId::newProject);
        case openAction: return on (CommandId::openProject);
        case saveAction: return on (CommandId::saveProject);
        case importAction: return on (CommandId::importFiles);
        case wizardAction: return state.canStart && ! state.captureSourceHardware;
        case recordAction:
            return ! state.captureRunning
                   && on (state.captureSourceHardware ? CommandId::startHardwareCapture : CommandId::startCapture);
        case pauseAction: return on (CommandId::pause);
        case stopAction: return state.captureRunning;
        case skipAction: return on (CommandId::skip);
        case retakeAction: return state.canStart && on (CommandId::retakeProblems);
        case autoLoopAction: return on (CommandId::autoLoop) || on (CommandId::autoLoopAll);
        case trimAction: return state.canStart && selectionValid;
        case normalizeAction: return state.canStart && state.regionCount > 0;
        case layersAction: return ! state.captureRunning;
        case playModeAction: return state.playModeActive || on (CommandId::playMode);
        case mixAction: return state.canStart;
        case exportAction: return ! state.captureRunning;
        default: return false;
    }
}

bool toolbarActionLit (int action, const ToolbarState& state)
{
    const auto inWorkspaceWith = [&state] (int tool)
    { return state.view == View::workspace && state.waveTool == tool; };

    switch (action)
    {
        case recordAction: return state.captureRunning;
        case pauseAction: return state.paused;
        case trimAction: return inWorkspaceWith (trimTool);
        case normalizeAction: return inWorkspaceWith (normalizeTool);
        case layersAction: return state.view == View::velocityLayers;
        case playModeAction: return state.playModeActive;
        case mixAction: return state.view == View::layerMix;
        case exportAction: return state.view == View::exportPage;
        default: return false;
    }
}

std::optional<CommandId> toolbarCommand (int action, const ToolbarState& state)
{
    switch (action)
    {
        case newAction: return CommandId::newProject;
        case openAction: return CommandId::openProject;
        case saveAction: return CommandId::saveProject;
        case importAction: return CommandId::importFiles;
        case wizardAction: return CommandId::captureWizard;
        case recordAction:
            return state.captureSourceHardware ? CommandId::startHardwareCapture : CommandId::startCapture;
        case pauseAction: return CommandId::pause;
        case stopAction: return state.hardwareCapture ? CommandId::stopHardwareCapture : CommandId::stop;
        case skipAction: return CommandId::skip;
        case playModeAction: return CommandId::playMode;
        default: return std::nullopt;
    }
}

juce::String toolbarLabel (int action, Language language, bool paused)
{
    if (action < 0 || action >= toolbarItemCount)
        return {};

    if (action == pauseAction && paused)
        return pickLanguageText (language, u8"Pokračovat", "Resume");

    const auto& item = toolbarItems()[(size_t) action];
    return pickLanguageText (language, item.czechLabel, item.englishLabel);
}

void paintHeader (juce::Graphics& g, juce::Rectangle<int> header, const HeaderPicture& picture)
{
    // The meters and the status rows repaint many times a second; what lies outside them is not drawn again.
    if (g.clipRegionIntersects (header.withHeight (titleStripHeight)))
        paintTitleStrip (g, header, picture);

    if (g.clipRegionIntersects ({ header.getX(), titleStripHeight, header.getWidth(), bandTop - titleStripHeight }))
        paintMenuBar (g, picture.width, picture.language, picture.hoverItem, picture.openMenuIndex);

    g.setGradientFill (
        { bandTopColour, 0.0f, (float) bandTop, bandBottomColour, 0.0f, (float) headerBandHeight, false });
    g.fillRect (0, bandTop, picture.width, headerBandHeight - bandTop);
    g.setColour (bandEdge);
    g.fillRect (0, headerBandHeight - 1, picture.width, 1);

    for (const auto& item : toolbarItems())
        paintToolbarItem (g, item, picture);
}

HeaderBar::HeaderBar (Engines& engineSet, const WorkstationState& workstationState,
                      const OperationState& operationState, Commands& commandTable)
    : engines (engineSet), state (workstationState), operations (operationState), commands (commandTable)
{
}

ToolbarState HeaderBar::toolbarState() const
{
    const auto regions = engines.controller.shareRegions();

    ToolbarState toolbar;
    toolbar.removingWavs = operations.removingWavs;
    toolbar.canStart = operations.canStartOperation (engines);
    toolbar.captureRunning = operations.captureRunning;
    toolbar.captureSourceHardware = state.captureSourceHardware;
    toolbar.playModeActive = engines.host.isPlayModeActive();
    toolbar.paused = engines.controller.isPaused();
    toolbar.hardwareCapture = engines.controller.hardwareMode;
    toolbar.regionCount = regions != nullptr ? regions->size() : 0;
    toolbar.selectedRegion = state.selectedRegion;
    toolbar.waveTool = hooks.waveTool ? hooks.waveTool() : inspectTool;
    toolbar.view = state.view;
    return toolbar;
}

bool HeaderBar::hookReady (int action, const ToolbarState& toolbar) const
{
    const auto page = [this] (View view) { return hooks.hasPage && hooks.hasPage (view); };

    // An item whose own rule lets it click a command that nothing does yet would lose the click.
    if (const auto command = toolbarCommand (action, toolbar); command.has_value() && ! commands.hasAction (*command))
        return false;

    switch (action)
    {
        case retakeAction: return static_cast<bool> (hooks.retakeProblemSamples);
        case autoLoopAction: return static_cast<bool> (hooks.autoLoopMenu);
        case trimAction: return static_cast<bool> (hooks.setWaveTool);
        case normalizeAction: return static_cast<bool> (hooks.normalizeSamples);
        case layersAction: return static_cast<bool> (hooks.layersMenu);
        case mixAction: return page (View::layerMix);
        case exportAction: return page (View::exportPage);
        default: return true;
    }
}

bool HeaderBar::isToolbarActionEnabled (int action) const
{
    const auto toolbar = toolbarState();
    return hookReady (action, toolbar) && toolbarActionEnabled (action, toolbar, commands);
}

void HeaderBar::runToolbarAction (int action)
{
    const auto toolbar = toolbarState();

    if (! hookReady (action, toolbar) || ! toolbarActionEnabled (action, toolbar, commands))
        return;

    const auto button = toolbarButtonBounds (action);
    const auto call = [] (const auto& hook, auto&&... arguments)
    {
        if (hook)
            hook (std::forward<decltype (arguments)> (arguments)...);
    };
    const auto toggleView = [&] (View page) { call (hooks.setView, toolbar.view == page ? View::workspace : page); };

    switch (action)
    {
        case recordAction:
            if (toolbar.view != View::workspace)
                call (hooks.setView, View::workspace);
            break;
        case retakeAction: call (hooks.retakeProblemSamples); break;
        case autoLoopAction: call (hooks.autoLoopMenu, button); break;
        case trimAction:
            if (toolbar.view != View::workspace)
                call (hooks.setView, View::workspace);
            call (hooks.setWaveTool, toolbar.waveTool == trimTool ? inspectTool : trimTool);
            break;
        case normalizeAction: call (hooks.normalizeSamples); break;
        case layersAction: call (hooks.layersMenu, button); break;
        case mixAction: toggleView (View::layerMix); break;
        case exportAction: toggleView (View::exportPage); break;
        default: break;
    }

    // The item's own rule has let it through: Stop, Wizard and Play mode may run while their button is off.
    if (const auto command = toolbarCommand (action, toolbar))
        commands.invoke (*command);

    call (hooks.repaintHeader);
}

HeaderPicture HeaderBar::picture (int width, int openMenuIndex) const
{
    const auto toolbar = toolbarState();

    HeaderPicture result;
    result.width = width;
    result.language = state.language;
    result.projectFile = engines.controller.getProjectFile().getFullPathName();
    result.hoverItem = headerHoverItem;
    result.pressedItem = headerPressedItem;
    result.openMenuIndex = openMenuIndex;
    result.paused = toolbar.paused;

    for (int i = 0; i < toolbarItemCount; ++i)
    {
        result.enabled[(size_t) i] = hookReady (i, toolbar) && toolbarActionEnabled (i, toolbar, commands);
        result.lit[(size_t) i] = toolbarActionLit (i, toolbar);
    }

    return result;
}

bool HeaderBar::setHoverItem (int code)
{
    if (code == headerHoverItem)
        return false;

    headerHoverItem = code;
    return true;
}

void HeaderBar::pressToolbarItem (int code)
{
    if (code >= headerCode::firstToolbarItem && code < headerCode::firstToolbarItem + toolbarItemCount)
        headerPressedItem = code;
}

bool HeaderBar::releaseToolbarItem (int codeUnderRelease)
{
    const auto pressed = std::exchange (headerPressedItem, headerCode::none);

    if (pressed < headerCode::firstToolbarItem || pressed != codeUnderRelease)
        return false;

    runToolbarAction (pressed - headerCode::firstToolbarItem);
    return true;
}
} // namespace qelo
