/*
 * Turns fader moves, mutes, solos and auditions into regions with changed gains, lets the sample
 * player hear them at once and saves the lasting changes through the controller. A fader move runs
 * through setLayerLevel and applyLayerLevel, then pushMixToPlayer for the ear and, once final,
 * commitLayerMix for the project. Mute and solo live in flags that pushMixToPlayer lays over the
 * gains, so they stay out of the project. While mixDragActive is set, refreshes are held back so
 * that they cannot move a fader in the hand. Auditions fill a queue that repeated calls of
 * stepLayerAudition play out one note at a time.
 */
#include "workstation/editing/LayerMixPage.h"

#include "look/Theme.h"
#include "model/NoteNames.h"
#include "workstation/ControlRefresh.h"

#include <limits>

namespace qelo
{
namespace
{
// noteOn and noteOff must use the same channel, or the release misses the note and it keeps
// sounding.
constexpr int auditionChannel = 1;
// As the next due time it lies beyond any clock reading, so stepLayerAudition keeps waiting until
// onLayerAuditionPlayMode sets the time back to 0.
constexpr double waitingForPlayMode = std::numeric_limits<double>::max();
constexpr std::array tailSeconds { 0, 1, 3, 5, 10, 30 };

// Sets the "on" colour as well, so a button with its own "on" colour, such as M, must set it after
// this call.
void styleButton (juce::TextButton& button, const juce::String& text, bool primary)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, primary ? theme::accent : theme::widget);
    button.setColour (juce::TextButton::buttonOnColourId, primary ? theme::accent : theme::amber);

    if (primary)
    {
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    }
}
} // namespace

LayerMixPage::LayerMixPage (WorkstationContext& shared, PlayModeControl& playMode, SamplePreview& preview)
    : context (shared), playModeControl (playMode), samplePreview (preview)
{
    setupMixControls();

    // The action solos the velocity range of the selected region, not the column picked on this
    // page. The index is checked against the current regions at the time of the call, since the
    // selection may be -1 or point past a list that has become shorter.
    context.commands.setAction (CommandId::soloLayer,
                                [this]
                                {
                                    const auto regions = context.engines.controller.shareRegions();
                                    const auto selected = context.state.selectedRegion;

                                    if (regions == nullptr || selected < 0 || selected >= regions->size())
                                        return;

                                    const auto& region = regions->getReference (selected);
                                    toggleVelocityLayerSolo (region.velocityLow, region.velocityHigh);
                                    requestRepaint();
                                });
}

LayerMixPage::~LayerMixPage()
{
    // The action captures `this`, so it has to be cleared before the page goes away; a later
    // command would otherwise call into a destroyed object.
    context.commands.setAction (CommandId::soloLayer, {});
}

// Lists the controls of all eight possible layers, whatever the map holds, so the set stays the
// same when layers come and go. The pointers refer to members of the page: the caller must neither
// delete them nor keep them longer than the page.
std::vector<juce::Component*> LayerMixPage::controls()
{
    std::vector<juce::Component*> all;

    for (int i = 0; i < maximumMixLayers; ++i)
        for (juce::Component* control : std::initializer_list<juce::Component*> {
                 &layerSliders[(size_t) i], &layerMuteButtons[(size_t) i], &layerSoloButtons[(size_t) i],
                 &layerNormaliseButtons[(size_t) i] })
            all.push_back (control);

    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &masterLevelSlider, &autoBalanceButton, &resetLevelsButton, &playLayersButton, &playSelectedLayerButton,
             &layerNoteCombo, &applyEffectButton, &fxTailCombo })
        all.push_back (control);

    for (size_t slot = 0; slot < 2; ++slot)
        for (juce::Component* control : std::initializer_list<juce::Component*> {
                 &fxLoadButtons[slot], &fxEditorButtons[slot], &fxBypassButtons[slot] })
            all.push_back (control);

    return all;
}

//==============================================================================
void LayerMixPage::setupFader (juce::Slider& slider, int layer)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (faderMinimumDb, faderMaximumDb, 0.1);
    slider.setValue (0.0, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 0.0);
    // A press alone leaves the value where it was instead of jumping to the mouse. setLayerLevel
    // relies on this to recognise a press that changed nothing.
    slider.setSliderSnapsToMousePosition (false);
    slider.setTextValueSuffix (" dB");
    slider.onDragStart = [this, &slider]
    {
        // The start value is taken only when no drag is under way, in step with the snapshot that
        // beginLayerLevelDrag takes under the same condition.
        if (! mixDragActive)
            dragStartValue = slider.getValue();

        beginLayerLevelDrag();
    };
    // Inside a drag each change is only heard, and onDragEnd saves once. A change that arrives
    // without a drag has no end to wait for, so it is saved straight away.
    slider.onValueChange = [this, layer] { setLayerLevel (layer, ! mixDragActive); };
    slider.onDragEnd = [this, layer] { setLayerLevel (layer, true); };
}

void LayerMixPage::setupMixControls()
{
    for (int i = 0; i < maximumMixLayers; ++i)
    {
        setupFader (layerSliders[(size_t) i], i);

        auto& mute = layerMuteButtons[(size_t) i];
        styleButton (mute, "M", false);
        mute.setColour (juce::TextButton::buttonOnColourId, theme::error);
        mute.onClick = [this, i] { toggleLayerMuteSolo (i, 0); };

        auto& solo = layerSoloButtons[(size_t) i];
        styleButton (solo, "S", false);
        solo.setColour (juce::TextButton::buttonOnColourId, theme::amber);
        solo.onClick = [this, i] { toggleLayerMuteSolo (i, 1); };

        auto& normalise = layerNormaliseButtons[(size_t) i];
        styleButton (normalise, "N", false);
        normalise.onClick = [this, i]
        {
            // The layers are looked up at the click, because the map may have changed since the
            // button was set up; a button whose index has no layer any more does nothing.
            const auto layers = mixLayers();

            if (i < (int) layers.size() && hooks.startNormalizeBatch)
                hooks.startNormalizeBatch (2, layers[(size_t) i].first, layers[(size_t) i].second);
        };
    }

    setupFader (masterLevelSlider, masterLayer);

    styleButton (autoBalanceButton, "Auto balance", true);
    autoBalanceButton.onClick = [this] { autoBalanceLayers(); };
    styleButton (resetLevelsButton, "All to 0 dB", false);
    resetLevelsButton.onClick = [this] { resetLayerLevels(); };
    styleButton (playLayersButton, "Play V1 -> V4", true);
    playLayersButton.onClick = [this] { startLayerAudition (true); };
    styleButton (playSelectedLayerButton, "Selected layer", false);
    playSelectedLayerButton.onClick = [this] { startLayerAudition (false); };

    for (int slot = 0; slot < 2; ++slot)
    {
        styleButton (fxLoadButtons[(size_t) slot], "Load...", false);
        fxLoadButtons[(size_t) slot].onClick = [this, slot]
        {
            // The slot has to be chosen before the command is triggered, since CommandId::loadFx
            // itself carries no slot number.
            if (hooks.selectEffectSlot)
                hooks.selectEffectSlot (slot);

            context.signals.refreshWanted.request();
            context.signals.refreshWanted.flush();
            context.commands.trigger (CommandId::loadFx);
        };

        styleButton (fxEditorButtons[(size_t) slot], "Editor", false);
        fxEditorButtons[(size_t) slot].onClick = [this, slot]
        {
            if (! context.engines.host.hasSampleEffect (slot))
                return;

            if (hooks.selectEffectSlot)
                hooks.selectEffectSlot (slot);

            context.commands.invoke (CommandId::fxEditor);
        };

        styleButton (fxBypassButtons[(size_t) slot], "On / off", false);
        fxBypassButtons[(size_t) slot].onClick = [this, slot]
        {
            auto& host = context.engines.host;

            if (! host.hasSampleEffect (slot) || context.operations.captureRunning)
                return;

            // Flips the state that the host reports rather than one kept here, so the button
            // cannot drift from the effect. It does nothing for an empty slot or while a capture
            // runs.
            host.setSampleEffectBypassed (! host.isSampleEffectBypassed (slot), slot);
            context.signals.refreshWanted.request();
            requestRepaint();
        };
    }

    styleButton (applyEffectButton, "Apply effect to WAVs...", false);
    applyEffectButton.onClick = [this] { context.commands.trigger (CommandId::applyToWavs); };

    // Item ids are the seconds plus one, because a ComboBox reserves id 0 for "nothing selected":
    // 0 s has id 1 and 30 s has id 31.
    for (const auto seconds : tailSeconds)
        fxTailCombo.addItem (juce::String (seconds) + " s", seconds + 1);

    fxTailCombo.onChange = [this]
    {
        const auto id = fxTailCombo.getSelectedId();

        // Undoes the offset: id 6 gives 5 s. Id 1 and the empty selection, id 0, both give no
        // tail.
        if (hooks.setEffectTail)
            hooks.setEffectTail (id >= 2 ? id - 1 : 0.0);
    };
}

//==============================================================================
juce::Array<ZevuraVegion> LayerMixPage::projectRegions() const
{
    return context.engines.controller.getRegions();
}

bool LayerMixPage::hasRegions() const
{
    const auto regions = context.engines.controller.shareRegions();
    return regions != nullptr && ! regions->isEmpty();
}

MeasuredLevelLookup LayerMixPage::measuredLevels() const
{
    // The lookup captures `this`, so it must not be kept longer than the page.
    return [this] (const juce::String& path) { return samplePreview.measuredLevel (path); };
}

void LayerMixPage::requestRepaint() const
{
    if (hooks.repaint)
        hooks.repaint();
}

// Every index other than masterLayer is pulled into 0 .. 7, so a wrong layer yields an outer fader
// rather than an access outside the array.
juce::Slider& LayerMixPage::faderOf (int layer)
{
    return layer == masterLayer ? masterLevelSlider
                                : layerSliders[(size_t) juce::jlimit (0, maximumMixLayers - 1, layer)];
}

std::vector<VelocityLayer> LayerMixPage::mixLayers() const
{
    const auto regions = context.engines.controller.shareRegions();
    return regions != nullptr ? mixLayersOf (*regions) : std::vector<VelocityLayer> {};
}

// Freezes the regions as they are at the press. The snapshot serves twice: as the base that each
// drag step is worked out from, and as the "before" that the commit compares with the project. A
// second call during the same drag keeps the first snapshot.
void LayerMixPage::beginLayerLevelDrag()
{
    if (mixDragActive)
        return;

    mixDragActive = true;
    mixDragSnapshot = projectRegions();
}

// Works out the gains for the fader's present value, plays them and, when `final`, saves them. It
// reads the value from the slider itself, so the slider must already stand at its new position
// when this runs.
void LayerMixPage::setLayerLevel (int layer, bool final)
{
    if (context.operations.captureRunning)
        return;

    const auto dragged = mixDragActive;
    // Each drag step starts from the snapshot, not from the step before, so gains that hit a limit
    // regain their distance. With gains of -50 and +10 dB the average is -20; at -36 they become
    // -60 (limited from -66) and -6, and back at -20 they are -50 and +10 again.
    const auto base = dragged ? mixDragSnapshot : projectRegions();
    const auto value = faderOf (layer).getValue();

    // A press that ends where it began changes nothing, even where the fader could not show the layer's
    // own average: whatever was heard during the drag goes back.
    if (final && dragged && value == dragStartValue)
    {
        // Has to be cleared before refreshMixControls, which returns at once during a drag.
        mixDragActive = false;
        pushMixToPlayer (projectRegions());
        refreshMixControls();
        return requestRepaint();
    }

    const auto after = applyLayerLevel (base, layer, value);
    pushMixToPlayer (after);

    if (final)
        commitLayerMix (base, after, "Layer level");

    requestRepaint();
}

// Saves a finished mix change as one step from `before` to `after`. `before` must be the regions
// that `after` was computed from, since the controller is asked to replace them only if the
// project still holds them. Both lists must come without mute and solo, or the silenced gains
// would be stored.
void LayerMixPage::commitLayerMix (const juce::Array<ZevuraVegion>& before, const juce::Array<ZevuraVegion>& after,
                                   const juce::String& label)
{
    // Ends the drag on every path, including equal lists and a refusal; otherwise the refresh
    // below would be skipped and the faders would stay frozen.
    mixDragActive = false;
    auto& controller = context.engines.controller;

    if (before != after)
    {
        // If the project changed since `before` was taken, for instance during a long drag, the
        // newer state wins and the fader move is dropped with a warning.
        if (controller.replaceRegionsIfUnchanged (before, after, label))
        {
            context.state.setStatus ("LAYER LEVELS UPDATED", theme::success);
            context.signals.regionsChanged.emit();
        }
        else
        {
            context.state.setStatus ("MIX NOT SAVED - PROJECT CHANGED", theme::warning);
        }

        // Only the gains changed, which the player takes without a reload; after a refusal it goes back to
        // what the project holds.
        pushMixToPlayer (controller.getRegions());
    }

    // Brings the faders to what the project now holds, so after a refusal they jump back from the
    // position they were dragged to.
    refreshMixControls();
    context.signals.refreshWanted.request();
}

// The one place where mute and solo are laid over the gains. Callers pass the plain regions, and
// the silenced copy goes to the player alone. Outside play mode nothing is sent; the flags stay
// set and take effect with the next push.
void LayerMixPage::pushMixToPlayer (const juce::Array<ZevuraVegion>& regions)
{
    if (! context.engines.host.isPlayModeActive())
        return;

    context.engines.host.getSamplePlayer().updateRegionParameters (listeningRegions (regions, layerMute, layerSolo));
}

// `which` is 0 for mute; any other value means solo. The flag is the truth and the button only
// mirrors it, set without notification.
void LayerMixPage::toggleLayerMuteSolo (int layer, int which)
{
    if (layer < 0 || layer >= maximumMixLayers)
        return;

    auto& flags = which == 0 ? layerMute : layerSolo;
    auto& button = which == 0 ? layerMuteButtons[(size_t) layer] : layerSoloButtons[(size_t) layer];
    flags[(size_t) layer] = ! flags[(size_t) layer];
    button.setToggleState (flags[(size_t) layer], juce::dontSendNotification);

    auto& host = context.engines.host;

    // Mute and solo can only be heard through the player, so the first press starts play mode
    // where the command is enabled and the audio is ready. Otherwise the flag still flips and the
    // status line tells why nothing is heard.
    if (! host.isPlayModeActive())
    {
        if (context.commands.isEnabled (CommandId::playMode) && host.getStatus().audioReady)
            context.commands.invoke (CommandId::playMode);
        else
            context.state.setStatus ("MUTE / SOLO IS HEARD IN PLAY MODE", theme::warning);
    }

    // While the samples load, this reaches the zones of the load under way.
    pushMixToPlayer (projectRegions());
    requestRepaint();
}

void LayerMixPage::autoBalanceLayers()
{
    if (context.operations.captureRunning)
        return;

    // One copy serves as both the input of the balance and the "before" of the commit, so an edit
    // made in between is noticed rather than overwritten.
    const auto before = projectRegions();
    const auto balanced = autoBalancedRegions (before, measuredLevels());

    switch (balanced.outcome)
    {
        case BalanceResult::Outcome::tooFewLayers:
            return context.state.setStatus ("AUTO BALANCE NEEDS 3+ LAYERS", theme::warning);
        case BalanceResult::Outcome::notMeasured:
            context.state.setStatus ("LAYER ANALYSIS STILL RUNNING", theme::warning);
            // Asks for the missing measurements, so that a later press can find them; the balance
            // is not retried by itself.
            return samplePreview.requestPreviewPrefetch();
        case BalanceResult::Outcome::balanced: break;
    }

    // Heard first, then saved. If the save is refused, commitLayerMix sends the project's own
    // gains to the player and so takes this back.
    pushMixToPlayer (balanced.regions);
    commitLayerMix (before, balanced.regions, "Auto balance layers");
    requestRepaint();
}

void LayerMixPage::resetLayerLevels()
{
    if (context.operations.captureRunning)
        return;

    const auto before = projectRegions();
    // Goes back to the level compensation of each region, which need not be 0 dB: a region that
    // normalising gave +4 dB returns to +4.
    const auto after = resetLevelRegions (before);
    pushMixToPlayer (after);
    commitLayerMix (before, after, "Reset layer levels");
    requestRepaint();
}

//==============================================================================
void LayerMixPage::layoutLayerMix (juce::Rectangle<int> centre,
                                   const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    if (! hasRegions())
        return;

    const auto layerCount = (int) mixLayers().size();
    const auto layout = layerMixLayout (centre, layerCount);

    for (int i = 0; i < layerCount; ++i)
    {
        const auto& column = layout.columns[(size_t) i];
        place (layerSliders[(size_t) i], column.sliderArea);

        const auto buttons = layerButtonBounds (column.buttonRowArea);
        place (layerMuteButtons[(size_t) i], buttons[0]);
        place (layerSoloButtons[(size_t) i], buttons[1]);
        place (layerNormaliseButtons[(size_t) i], buttons[2]);
        // Copies the flags to the buttons, which also puts out the lamps after viewChanged has
        // cleared the flags.
        layerMuteButtons[(size_t) i].setToggleState (layerMute[(size_t) i], juce::dontSendNotification);
        layerSoloButtons[(size_t) i].setToggleState (layerSolo[(size_t) i], juce::dontSendNotification);
    }

    // The Total column comes last, after the layer columns, so it is found from the back whatever
    // the number of layers.
    place (masterLevelSlider, layout.columns.back().sliderArea);

    auto curveRow = layout.curveButtonRow;
    // Parts are cut from the left and shrink with the room that is left: a row 130 wide gives 120
    // to the first button, 6 to the gap and 4 to the second button. The order of the cuts is
    // therefore the order on screen.
    place (autoBalanceButton, curveRow.removeFromLeft (std::min (120, curveRow.getWidth())));
    curveRow.removeFromLeft (std::min (6, curveRow.getWidth()));
    place (resetLevelsButton, curveRow.removeFromLeft (std::min (110, curveRow.getWidth())));

    auto listening = layout.listeningPanel.reduced (10);
    listening.removeFromTop (std::min (18, listening.getHeight()));
    auto row = listening.removeFromTop (std::min (26, listening.getHeight()));
    row.removeFromLeft (std::min (40, row.getWidth()));
    place (layerNoteCombo, row.removeFromLeft (std::min (80, row.getWidth())));
    row.removeFromLeft (std::min (8, row.getWidth()));
    place (playLayersButton, row.removeFromLeft (std::min (150, row.getWidth())));
    row.removeFromLeft (std::min (6, row.getWidth()));
    place (playSelectedLayerButton, row.removeFromLeft (std::min (150, row.getWidth())));

    auto effects = layout.effectsPanel.reduced (10);
    effects.removeFromTop (std::min (18, effects.getHeight()));

    for (size_t slot = 0; slot < 2; ++slot)
    {
        auto slotRow = effects.removeFromTop (std::min (26, effects.getHeight()));
        effects.removeFromTop (std::min (4, effects.getHeight()));
        slotRow.removeFromLeft (std::min (190, slotRow.getWidth()));
        place (fxLoadButtons[slot], slotRow.removeFromLeft (std::min (80, slotRow.getWidth())));
        slotRow.removeFromLeft (std::min (4, slotRow.getWidth()));
        place (fxEditorButtons[slot], slotRow.removeFromLeft (std::min (70, slotRow.getWidth())));
        slotRow.removeFromLeft (std::min (4, slotRow.getWidth()));
        place (fxBypassButtons[slot], slotRow.removeFromLeft (std::min (80, slotRow.getWidth())));
    }

    auto applyRow = effects.removeFromTop (std::min (26, effects.getHeight()));
    place (applyEffectButton, applyRow.removeFromLeft (std::min (170, applyRow.getWidth())));
    applyRow.removeFromLeft (std::min (8, applyRow.getWidth()));
    place (fxTailCombo, applyRow.removeFromLeft (std::min (150, applyRow.getWidth())));
}

// Brings the faders, the tail box and the note box in line with the project. Values are set
// without notification; a notified fader would run setLayerLevel and save a change nobody made.
void LayerMixPage::refreshMixControls()
{
    if (mixDragActive)
        return;

    const auto regions = context.engines.controller.shareRegions();

    if (regions == nullptr)
        return;

    const auto layerCount = (int) mixLayersOf (*regions).size();

    for (int i = 0; i < layerCount; ++i)
        layerSliders[(size_t) i].setValue (faderPosition (*regions, i), juce::dontSendNotification);

    masterLevelSlider.setValue (faderPosition (*regions, masterLayer), juce::dontSendNotification);

    const auto tail = hooks.effectTail ? hooks.effectTail() : 0.0;
    fxTailCombo.setSelectedId (juce::roundToInt (tail) + 1, juce::dontSendNotification);

    const auto keys = mixNoteKeys (*regions);
    juce::StringArray joined;

    for (const auto key : keys)
        joined.add (juce::String (key));

    const auto list = joined.joinIntoString (",");

    // The note box is rebuilt only when the set of root keys differs, so frequent refreshes leave
    // it alone. The list is kept as text, for example "48,60,72".
    if (list == mixNoteList && layerNoteCombo.getNumItems() > 0)
        return;

    mixNoteList = list;
    // Must be read before clear, which drops the selection.
    const auto remembered = layerNoteCombo.getSelectedId();
    layerNoteCombo.clear (juce::dontSendNotification);

    for (const auto key : keys)
        layerNoteCombo.addItem (noteName (key), key + 1);

    const auto selected = context.state.selectedRegion;
    auto id = 0;

    // The player's earlier choice wins while its key still exists, then the root key of the
    // selected region, then the lowest key. Without keys the box stays unselected and
    // startLayerAudition does nothing.
    if (remembered > 0 && layerNoteCombo.indexOfItemId (remembered) >= 0)
        id = remembered;
    else if (selected >= 0 && selected < regions->size())
        id = regions->getReference (selected).rootKey + 1;
    else if (! keys.empty())
        id = keys.front() + 1;

    if (id > 0)
        layerNoteCombo.setSelectedId (id, juce::dontSendNotification);
}

void LayerMixPage::applyMixLanguage()
{
    const auto& state = context.state;
    // At least 1, so the caption of the play button reads "V1 → V1" and not "V1 → V0" while the
    // map is empty.
    const auto layerCount = std::max (1, (int) mixLayers().size());

    autoBalanceButton.setButtonText (state.pick (u8"Auto vyrovnat", "Auto balance"));
    autoBalanceButton.setTooltip (state.pick (
        u8"Vrstvy mezi nejtišší a nejhlasitější srovná do plynulého nárůstu hlasitosti (podle změřeného RMS).",
        "Places the layers between the softest and loudest on an even loudness rise (measured RMS)."));
    resetLevelsButton.setButtonText (state.pick (u8"Vše na 0 dB", "All to 0 dB"));
    playLayersButton.setButtonText (juce::String (u8"▶ ")
                                    + state.pick (u8"Přehrát V1 → V", juce::String (u8"Play V1 → V"))
                                    + juce::String (layerCount));
    playSelectedLayerButton.setButtonText (juce::String (u8"▶ ")
                                           + state.pick (u8"Jen vybraná vrstva", "Selected layer only"));
    applyEffectButton.setButtonText (state.pick (u8"Použít efekt na WAV...", "Apply effect to WAVs..."));
    fxTailCombo.setTooltip (state.pick (u8"Dozvuk navíc při aplikaci efektu", "Extra tail when applying the effect"));

    for (size_t i = 0; i < (size_t) maximumMixLayers; ++i)
    {
        layerMuteButtons[i].setTooltip (state.pick (u8"Ztlumit vrstvu (jen poslech)", "Mute layer (listening only)"));
        layerSoloButtons[i].setTooltip (state.pick (u8"Sólo vrstvy (jen poslech)", "Solo layer (listening only)"));
        layerNormaliseButtons[i].setTooltip (state.pick (u8"Normalizovat vrstvu...", "Normalize layer..."));
    }

    const auto& host = context.engines.host;

    for (int slot = 0; slot < 2; ++slot)
    {
        fxLoadButtons[(size_t) slot].setButtonText (state.pick (u8"Načíst...", "Load..."));
        fxEditorButtons[(size_t) slot].setButtonText ("Editor");
        const auto active = host.hasSampleEffect (slot) && ! host.isSampleEffectBypassed (slot);
        // The caption names what a click will do, not the present state: a sounding effect offers
        // "Bypass", while a bypassed one or an empty slot offers "Enable".
        fxBypassButtons[(size_t) slot].setButtonText (active ? state.pick (u8"Vypnout", "Bypass")
                                                             : state.pick (u8"Zapnout", "Enable"));
    }
}

// Brings captions, values and enabled states up to date; `idle` unlocks the controls that change
// levels or effects. During a drag it does nothing, so the fader being held is neither moved nor
// disabled.
void LayerMixPage::refreshMixPageState (bool idle)
{
    if (mixDragActive)
        return;

    refreshMixControls();
    applyMixLanguage();

    for (auto& slider : layerSliders)
        slider.setEnabled (idle);

    for (auto* control :
         std::initializer_list<juce::Component*> { &masterLevelSlider, &autoBalanceButton, &resetLevelsButton })
        control->setEnabled (idle);

    applyEffectButton.setEnabled (context.commands.isEnabled (CommandId::applyToWavs));

    const auto& host = context.engines.host;

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto hasEffect = host.hasSampleEffect (slot);
        fxLoadButtons[(size_t) slot].setEnabled (idle);
        fxEditorButtons[(size_t) slot].setEnabled (hasEffect);
        fxBypassButtons[(size_t) slot].setEnabled (idle && hasEffect);
    }

    // Lays mute and solo over the project's present gains again, so that regions changed since the
    // last push keep their silenced layers. With no flag set the player is left alone.
    if (std::ranges::any_of (layerMute, std::identity {}) || std::ranges::any_of (layerSolo, std::identity {}))
        pushMixToPlayer (projectRegions());

    samplePreview.requestPreviewPrefetch();
}

// Picks the layer that "Selected layer" auditions. The layout is computed afresh with the same
// function as layoutLayerMix, so `centre` must be the same area for the hits to match the columns.
// Only layer headers count; the Total column cannot be picked.
void LayerMixPage::layerMixMouseDown (const juce::MouseEvent& event, juce::Rectangle<int> centre)
{
    const auto layerCount = (int) mixLayers().size();

    if (layerCount == 0)
        return;

    const auto layout = layerMixLayout (centre, layerCount);

    for (int i = 0; i < layerCount; ++i)
        if (layout.columns[(size_t) i].headerArea.contains (event.getPosition()))
        {
            selectedMixLayer = i;
            return requestRepaint();
        }
}

void LayerMixPage::viewChanged (View previous, View current)
{
    if (previous == View::layerMix && current != View::layerMix)
    {
        // The flags must be cleared before the push below, which would otherwise silence the same
        // layers again.
        layerMute = {};
        layerSolo = {};
        stopLayerAudition();

        // Every layer sounds again.
        pushMixToPlayer (projectRegions());
    }

    if (current == View::layerMix && previous != View::layerMix)
    {
        refreshMixControls();
        applyMixLanguage();
        samplePreview.requestPreviewPrefetch();
    }
}

//==============================================================================
void LayerMixPage::startLayerAudition (bool allLayers)
{
    // An empty note box has id 0, which gives key -1 and ends here.
    const auto key = layerNoteCombo.getSelectedId() - 1;
    const auto regions = projectRegions();
    const auto layerCount = (int) mixLayersOf (regions).size();

    if (key < 0 || layerCount == 0)
        return;

    std::vector<int> queued;

    if (allLayers)
        for (int i = 0; i < layerCount; ++i)
            queued.push_back (i);
    else
        queued.push_back (selectedMixLayer);

    auditionQueue = layerAuditionNotes (regions, key, queued);
    auditionAllLayers = allLayers;
    auditionPosition = 0;
    // Any clock reading counts as later than 0, so the first note sounds at the next step.
    auditionNextMs = 0.0;

    if (auditionQueue.empty())
        return;

    if (context.engines.host.isPlayModeActive())
        return pushMixToPlayer (regions);

    // Has to be set before enter: should the answer come at once, setting it afterwards would
    // overwrite the 0 from the callback and the queue would wait for ever.
    auditionNextMs = waitingForPlayMode;
    playModeControl.enter (regions, guard.wrap ([this] (bool ok) { onLayerAuditionPlayMode (ok); }));
}

void LayerMixPage::onLayerAuditionPlayMode (bool ok)
{
    if (! ok)
    {
        auditionQueue.clear();
        context.state.setStatus ("PLAYER ERROR", theme::error);
        return requestRepaint();
    }

    playModeControl.showState (true);
    // The layers' mute and solo reach the player before the first note is released for playing.
    pushMixToPlayer (projectRegions());
    auditionNextMs = 0.0;
}

void LayerMixPage::releaseAuditionNote()
{
    // -1 means that no note of the audition is sounding, so a repeated release does nothing and
    // sends no stray noteOff.
    if (auditionSoundingNote < 0)
        return;

    context.engines.host.getKeyboardState().noteOff (auditionChannel, auditionSoundingNote, 0.0f);
    auditionSoundingNote = -1;
}

// Meant to be called again and again; a call before the due time returns at once, and a due call
// plays at most one note. Four queued notes take five due calls: the fifth only ends the last note
// and empties the queue.
void LayerMixPage::stepLayerAudition()
{
    const auto now = clock();

    if (auditionQueue.empty() || now < auditionNextMs)
        return;

    releaseAuditionNote();

    if (auditionPosition < (int) auditionQueue.size())
    {
        const auto [key, velocity] = auditionQueue[(size_t) auditionPosition];
        // When all layers play, the queue runs from layer 0 upwards and the position is the layer.
        // A single audition sits at position 0 whatever its layer, so the selected index is taken
        // instead.
        auditionMarker = auditionAllLayers ? auditionPosition : selectedMixLayer;
        ++auditionPosition;
        // The keyboard state expects a velocity of 0 to 1: 64 becomes about 0.504 and 127 becomes
        // 1.
        context.engines.host.getKeyboardState().noteOn (auditionChannel, key, (float) velocity / 127.0f);
        auditionSoundingNote = key;
        auditionNextMs = now + auditionStepMs;
    }
    else
    {
        auditionQueue.clear();
    }

    requestRepaint();
}

void LayerMixPage::stopLayerAudition()
{
    // Clearing the queue is enough to stop further notes; position and due time are set anew by
    // the next start. The sounding note needs its own release, as stepLayerAudition returns early
    // on an empty queue.
    auditionQueue.clear();
    releaseAuditionNote();
}

// Solos by limiting the velocities the player responds to, apart from the gain-based solo of the
// mixer columns: neither the flags nor viewChanged touch it. Calling it with the range already
// soloed opens the player to 0 .. 127 again, while another range replaces the present one
// directly.
void LayerMixPage::toggleVelocityLayerSolo (int velocityLow, int velocityHigh)
{
    auto& player = context.engines.host.getSamplePlayer();
    auto& commands = context.commands;

    if (std::pair (velocityLow, velocityHigh) == soloVelocityRange)
    {
        player.soloVelocityLow = 0;
        player.soloVelocityHigh = 127;
        soloVelocityRange = { -1, -1 };
        commands.setOn (CommandId::soloLayer, false);
        commands.setCaption (CommandId::soloLayer, "SOLO LAYER");
        return context.state.setStatus ("VELOCITY LAYER SOLO OFF", theme::textDim);
    }

    // The upper end never falls below the lower one: a pair of 90 and 70 becomes 90 .. 90.
    player.soloVelocityHigh = juce::jlimit (1, 127, std::max (velocityLow, velocityHigh));
    player.soloVelocityLow = juce::jlimit (1, 127, velocityLow);
    // Keeps the pair as given, not the limited one. A layer from 0 to 40 plays as 1 .. 40, yet the
    // next call with 0 and 40 still matches and switches the solo off.
    soloVelocityRange = { velocityLow, velocityHigh };
    commands.setOn (CommandId::soloLayer, true);
    commands.setCaption (CommandId::soloLayer, soloLayerCaption (soloVelocityRange));
    context.state.setStatus ("VELOCITY LAYER SOLO", theme::amber);
}

void LayerMixPage::releaseLayerSolo()
{
    // Passing the stored range back always meets the "off" branch. The check keeps the call from
    // doing anything, even changing the status line, when no solo is on.
    if (soloVelocityRange.first >= 0 || soloVelocityRange.second >= 0)
        toggleVelocityLayerSolo (soloVelocityRange.first, soloVelocityRange.second);
}
} // namespace qelo
