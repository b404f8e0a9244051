/*
 * Runs the form on which a new project is set up: preset tiles, sound source, velocity layers and
 * the details of the preset. The working copy of the chosen preset is the state that everything
 * shares: selectPreset fills it, the controls write into it, the paint methods draw from it and
 * fillRequest copies it out. Writes into the controls are bracketed by a flag, so that they are
 * not taken for edits by the user. Tiles, captions and the instrument card are painted rather than
 * being components, so painting, clicks and control bounds all start from the same computed
 * layout. Saving and deleting go through the owner's preset store, after which the list of tiles
 * is rebuilt before a preset is selected.
 */
#include "start/StartForm.h"

#include "core/LetterCase.h"
#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Language.h"
#include "look/LayerColours.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "start/KeyLayerPreview.h"
#include "start/StartText.h"

namespace qelo
{
namespace
{
using start::pick;

// Shared by the two source buttons; JUCE switches off the siblings in a group when one of them
// goes on.
constexpr int sourceRadioGroup = 8801;
constexpr int midiChannels = 16;
constexpr int layersWithoutLayout = 4; ///< What a plan makes of a velocity id that names no layout.

/** What the look-and-feel writes a toggle's caption in. */
juce::Font toggleFont()
{
    return uiFont (14.5f);
}

void styleFormButton (juce::TextButton& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, theme::widget);
    button.setColour (juce::TextButton::textColourOffId, theme::text);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void styleSourceButton (juce::TextButton& button, const juce::String& text, int connectedEdges)
{
    styleFormButton (button, text);
    button.setColour (juce::TextButton::buttonOnColourId, theme::accent);
    // Together with the radio group this lets a click switch a source on, but not switch off the
    // one already on.
    button.setClickingTogglesState (true);
    button.setRadioGroupId (sourceRadioGroup, juce::dontSendNotification);
    button.setConnectedEdges (connectedEdges);
}

void fillDeviceBox (juce::ComboBox& box, const juce::StringArray& names, const juce::String& chooseText,
                    const juce::String& noneText)
{
    // The id is the position in the list plus one, and a skipped empty name still uses up its
    // number. For "A", "", "C" the ids are 1 and 3, so that fillRequest gets back index 2 for "C".
    // Numbering the shown items instead would pick the wrong device.
    for (int index = 0; index < names.size(); ++index)
        if (names[index].isNotEmpty())
            box.addItem (names[index], index + 1);

    box.setTextWhenNothingSelected (names.isEmpty() ? noneText : chooseText);
    box.setTextWhenNoChoicesAvailable (noneText);
}

/** The leading digits; none reads as 0. */
int integerField (const juce::TextEditor& editor)
{
    return editor.getText().trim().getIntValue();
}

int layerCountOf (const InstrumentPreset& preset)
{
    // The pill on a tile needs a number even for an unknown velocity id, hence the fallback
    // instead of 0.
    const auto* layout = findVelocityLayout (preset.velocity);
    return layout != nullptr ? layout->bands.size() : layersWithoutLayout;
}

juce::String layerPillText (int layers, bool czech)
{
    const auto count = juce::String (layers);

    if (! czech)
        return count + (layers == 1 ? " layer" : " layers");

    // Czech has three plural forms, as in 1 vrstva, 3 vrstvy and 5 vrstev, where English gets by
    // with two.
    return count + juce::String (czechPlural (layers, u8" vrstva", u8" vrstvy", u8" vrstev"));
}

juce::String tileDetail (const InstrumentPreset& preset, bool czech)
{
    const auto range = noteName (preset.first) + u8" – " + noteName (preset.last) + u8" · ";

    // A preset that lists single keys is described by their number, as the step says nothing about
    // such a list.
    if (preset.keys.isEmpty())
        return range + pick (czech, "krok ", "step ") + juce::String (preset.step);

    return range + juce::String (preset.keys.size()) + pick (czech, u8" kláves bicích", " drum keys");
}

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Font font,
                 juce::Colour colour, float squeeze,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    g.setFont (font);
    // One line at most. The squeeze is the narrowest horizontal scale allowed before the text is
    // cut with an ellipsis; 1.0 forbids narrowing altogether.
    g.drawFittedText (text, area, justification, 1, squeeze);
}

void fillBody (juce::Graphics& g, juce::Rectangle<int> body)
{
    g.setColour (theme::panel);
    g.fillRoundedRectangle (body.toFloat(), 9.0f);
    g.setColour (theme::border);
    // Half a pixel inwards, so that the one pixel wide line falls on whole pixels and stays inside
    // the body.
    g.drawRoundedRectangle (body.toFloat().reduced (0.5f), 9.0f, 1.0f);
}
} // namespace

double parseDecimalField (const juce::String& text, double previous)
{
    // Both decimal signs are taken whatever the language: "1,5" and "1.5" give 1.5. An empty field
    // keeps the previous value, so that clearing it before typing a new number does not set the
    // length to 0. Limits are left to the caller.
    const auto trimmed = text.trim().replaceCharacter (',', '.');
    return trimmed.isEmpty() ? previous : trimmed.getDoubleValue();
}

juce::String secondsFieldText (double seconds, bool czech)
{
    auto text = juce::String (seconds, 2);

    // Zeros go first and then a bare point: "2.50" becomes "2.5", and "2.00" becomes "2." and then
    // "2". Without a point the text is left alone, since trimming would turn "10" into "1".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return czech ? text.replaceCharacter ('.', ',') : text;
}

//==============================================================================
StartScreen::Form::Form (StartScreen& screen) : owner (screen)
{
    const auto czech = owner.czech;
    presets = owner.presets.getAllPresets();
    // An empty list still leaves a default preset to edit, so the controls have something to show.
    preset = presets.isEmpty() ? InstrumentPreset {} : presets.getFirst();
    selectedId = preset.id;

    styleSourceButton (vst3SourceButton, pick (czech, u8"VST3 nástroj", "VST3 instrument"),
                       juce::Button::ConnectedOnRight);
    styleSourceButton (hardwareSourceButton,
                       pick (czech, "Hardware (MIDI + audio vstup)", "Hardware (MIDI + audio input)"),
                       juce::Button::ConnectedOnLeft);
    // Set without a notification, and before the handlers below are attached, so that building the
    // form does not run setHardwareSource.
    vst3SourceButton.setToggleState (true, juce::dontSendNotification);
    vst3SourceButton.onClick = [this] { setHardwareSource (false); };
    hardwareSourceButton.onClick = [this] { setHardwareSource (true); };

    styleFormButton (chooseInstrumentButton, pick (czech, u8"Vybrat z nainstalovaných…", u8"Choose from installed…"));
    chooseInstrumentButton.onClick = [this]
    {
        // A hook may be left unset, and calling an empty std::function throws; the other hooks are
        // checked for the same reason.
        if (owner.hooks.chooseInstrument)
            owner.hooks.chooseInstrument();
    };

    // The names are read while the form is built, and the indexes in the request refer to these
    // lists in this order.
    if (owner.hooks.midiOutputNames)
        midiOutputNames = owner.hooks.midiOutputNames();

    if (owner.hooks.audioInputNames)
        audioInputNames = owner.hooks.audioInputNames();

    fillDeviceBox (midiOutputBox, midiOutputNames, pick (czech, u8"Vyberte MIDI výstup…", "Choose MIDI output..."),
                   pick (czech, u8"Žádný MIDI výstup", "No MIDI output"));
    fillDeviceBox (audioInputBox, audioInputNames, pick (czech, u8"Vyberte audio vstup…", "Choose audio input..."),
                   pick (czech, u8"Žádný audio vstup", "No audio input"));

    // Here the item id is the channel number itself, 1 to 16, with no offset as in the device
    // boxes.
    for (int channel = 1; channel <= midiChannels; ++channel)
        midiChannelBox.addItem ("CH " + juce::String (channel), channel);

    midiChannelBox.setSelectedId (1, juce::dontSendNotification);

    for (auto* box : { &midiOutputBox, &audioInputBox, &midiChannelBox })
    {
        box->onChange = [this] { owner.repaint(); };
        // Added hidden; updateSourceControls shows the three boxes once hardware is the source.
        addChildComponent (*box);
    }

    for (int index = 0; index < velocityLayouts().size(); ++index)
    {
        const auto& layout = velocityLayouts().getReference (index);
        // Item ids are layout positions plus one. The handler below and loadPresetIntoForm both
        // count on this, so the three must change together.
        velocityLayoutBox.addItem (pick (czech, layout.labelCs, layout.labelEn), index + 1);
    }

    velocityLayoutBox.onChange = [this]
    {
        if (updating)
            return;

        // With nothing selected the id is 0 and the index -1, which the range check rejects,
        // leaving the preset's layout as it was.
        if (const auto index = velocityLayoutBox.getSelectedId() - 1;
            juce::isPositiveAndBelow (index, velocityLayouts().size()))
            preset.velocity = velocityLayouts().getReference (index).id;

        repaintAll();
    };

    for (auto* field : { &firstKeyEditor, &lastKeyEditor, &stepEditor, &noteLengthEditor, &tailEditor })
    {
        styleTextField (*field, 13.5f);
        field->onTextChange = [this]
        {
            // Each keystroke goes into the preset at once, except while loadPresetIntoForm is
            // writing the fields: with some of them still showing the old preset, an edit taken
            // then would mix the two.
            if (! updating)
                applyDetailEdits();
        };
    }

    // The restrictions keep out signs and letters but not large numbers: "999" can be typed, and
    // applyDetailEdits brings it into range.
    firstKeyEditor.setInputRestrictions (3, "0123456789");
    lastKeyEditor.setInputRestrictions (3, "0123456789");
    stepEditor.setInputRestrictions (2, "0123456789");
    noteLengthEditor.setInputRestrictions (5, "0123456789.,");
    tailEditor.setInputRestrictions (5, "0123456789.,");

    bindPresetToggle (trimToggle, pick (czech, u8"Automatický ořez začátku", "Automatic start trim"),
                      &InstrumentPreset::trim);
    bindPresetToggle (normalizeToggle, pick (czech, "Normalizace", "Normalize"), &InstrumentPreset::normalize);
    bindPresetToggle (loopToggle,
                      pick (czech, u8"Automatické smyčky (trvalé tóny)", "Automatic loops (sustained tones)"),
                      &InstrumentPreset::loop);

    styleFormButton (savePresetButton, pick (czech, u8"Uložit jako moji předvolbu…", "Save as my preset..."));
    savePresetButton.onClick = [this] { askPresetName(); };
    styleFormButton (deletePresetButton, pick (czech, u8"Smazat předvolbu", "Delete preset"));
    deletePresetButton.onClick = [this] { deleteSelectedPreset(); };
    addChildComponent (deletePresetButton);

    // The list type is spelled out because the controls are of different classes, from which a
    // braced list could not deduce a common pointer type.
    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &vst3SourceButton, &hardwareSourceButton, &chooseInstrumentButton, &velocityLayoutBox, &firstKeyEditor,
             &lastKeyEditor, &stepEditor, &noteLengthEditor, &tailEditor, &trimToggle, &normalizeToggle, &loopToggle,
             &savePresetButton })
        addAndMakeVisible (control);

    // Comes last, as it selects an item in the velocity box, which must be filled by then, and
    // lays out controls that must already carry their captions.
    loadPresetIntoForm();
}

StartScreen::Form::~Form() = default;

void StartScreen::Form::bindPresetToggle (juce::ToggleButton& toggle, const juce::String& text,
                                          bool InstrumentPreset::*flag)
{
    toggle.setButtonText (text);
    toggle.setColour (juce::ToggleButton::textColourId, theme::text);
    toggle.setColour (juce::ToggleButton::tickColourId, theme::accent);
    // The flag is a pointer to member and is applied to the preset at the time of the click, so
    // one binding serves whichever preset is loaded later. The handler is held by the toggle it
    // refers to and cannot outlive it.
    toggle.onClick = [this, &toggle, flag]
    {
        preset.*flag = toggle.getToggleState();
        repaintAll();
    };
}

startlayout::FormLayout StartScreen::Form::computeLayout (int width) const
{
    // Depends on the number of presets as well as the width, so a layout must not be kept across a
    // change of the list.
    return startlayout::computeFormLayout (width, presets.size());
}

NewProjectRequest& StartScreen::Form::fillRequest (NewProjectRequest& out) const
{
    // Clears what the caller's object held before, so no field of an earlier request survives. The
    // same object is returned, which allows the call to be used inside an expression.
    out = {};
    out.preset = preset;
    out.hardwareCapture = useHardware;
    // Undoes the plus one of fillDeviceBox. A box with no selection has id 0 and gives -1, so -1
    // stands for no device chosen, here and for the input. Both are filled in whichever source is
    // active; hardwareCapture tells which one that is.
    out.midiOutputIndex = midiOutputBox.getSelectedId() - 1;
    out.inputPairIndex = audioInputBox.getSelectedId() - 1;
    // An empty channel box has id 0, which would be no MIDI channel, so it counts as channel 1.
    out.midiChannel = midiChannelBox.getSelectedId() < 2 ? 1 : midiChannelBox.getSelectedId();
    return out;
}

void StartScreen::Form::setHardwareSource (bool hardware)
{
    // The flag goes first, because updateSourceControls reads it. The buttons need no update here,
    // as the radio group has already switched them by the time a click arrives.
    useHardware = hardware;
    updateSourceControls();
    owner.presetChanged (preset);
}

void StartScreen::Form::selectPreset (const juce::String& id)
{
    const auto* found = std::ranges::find (presets, id, &InstrumentPreset::id);

    // An unknown id, including the empty one that deleteSelectedPreset passes for an empty list,
    // leaves the current preset and the form untouched.
    if (found == presets.end())
        return;

    // A copy, so edits in the form do not reach the entry in the list. Choosing the same tile
    // again therefore drops unsaved edits and brings back the listed values.
    preset = *found;
    selectedId = id;
    owner.presetChanged (preset);
    loadPresetIntoForm();
}

void StartScreen::Form::loadPresetIntoForm()
{
    // Stays set until every field holds the new preset. The handlers for text and velocity return
    // early meanwhile, in addition to the writes themselves sending no notification.
    updating = true;
    firstKeyEditor.setText (juce::String (preset.first), juce::dontSendNotification);
    lastKeyEditor.setText (juce::String (preset.last), juce::dontSendNotification);
    stepEditor.setText (juce::String (preset.step), juce::dontSendNotification);
    noteLengthEditor.setText (secondsFieldText (preset.noteLength, owner.czech), juce::dontSendNotification);
    tailEditor.setText (secondsFieldText (preset.tail, owner.czech), juce::dontSendNotification);
    trimToggle.setToggleState (preset.trim, juce::dontSendNotification);
    normalizeToggle.setToggleState (preset.normalize, juce::dontSendNotification);
    loopToggle.setToggleState (preset.loop, juce::dontSendNotification);

    if (const auto* layout = findVelocityLayout (preset.velocity))
        velocityLayoutBox.setSelectedId ((int) (layout - velocityLayouts().begin()) + 1, juce::dontSendNotification);

    // Must come before resized, which asks whether this button is visible when it places the
    // controls.
    deletePresetButton.setVisible (! preset.builtIn);
    updating = false;
    updateSourceControls();
    resized();
}

void StartScreen::Form::applyDetailEdits()
{
    const auto first = std::clamp (integerField (firstKeyEditor), 0, highestMidiNote);
    // The last key is never below the first. While someone types "72" over the old value and the
    // field reads "7", a first key of 60 gives max (60, 7) = 60. The field itself is not
    // rewritten, so typing can go on.
    const auto last = std::max (first, std::clamp (integerField (lastKeyEditor), 0, highestMidiNote));
    // An empty field reads as 0 and becomes step 1, so the step is at least one semitone; 12 is an
    // octave.
    const auto step = std::clamp (integerField (stepEditor), 1, 12);

    // A changed range is a plain range: the keys of a drum kit no longer apply.
    if (first != preset.first || last != preset.last || step != preset.step)
        preset.keys.clear();

    preset.first = first;
    preset.last = last;
    preset.step = step;
    // An emptied field passes the old length through the clamp, while "0,05" is raised to 0.1. The
    // tail, unlike the note, may be 0.
    preset.noteLength = std::clamp (parseDecimalField (noteLengthEditor.getText(), preset.noteLength), 0.1, 60.0);
    preset.tail = std::clamp (parseDecimalField (tailEditor.getText(), preset.tail), 0.0, 30.0);
    repaintAll();
}

void StartScreen::Form::updateSourceControls()
{
    // The two sources share one area: the button and the painted card belong to the VST3 source,
    // the three boxes to hardware.
    chooseInstrumentButton.setVisible (! useHardware);

    for (auto* box : { &midiOutputBox, &audioInputBox, &midiChannelBox })
        box->setVisible (useHardware);

    repaintAll();
}

void StartScreen::Form::repaintAll()
{
    owner.repaint();
    repaint();
}

//==============================================================================
void StartScreen::Form::askPresetName()
{
    const auto czech = owner.czech;
    auto* dialog =
        new juce::AlertWindow (pick (czech, u8"Uložit předvolbu", "Save preset"),
                               pick (czech, u8"Název vaší předvolby (uloží aktuální nastavení kláves, vrstev a délek):",
                                     "Name of your preset (saves the current keys, layers and lengths):"),
                               juce::MessageBoxIconType::NoIcon, &owner);
    // A built-in preset starts with an empty name, as its copy becomes a new preset. A preset of
    // the user's own suggests its present name, and confirming it saves under the same id.
    dialog->addTextEditor ("name", preset.builtIn ? juce::String() : pick (czech, preset.nameCs, preset.nameEn), {});
    dialog->addButton (pick (czech, u8"Uložit", "Save"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton (pick (czech, u8"Zrušit", "Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The dialog does not block, so the callback runs later, when the form or the window may
    // already be gone. Safe pointers turn null in that case, where plain ones would dangle.
    const juce::Component::SafePointer<juce::AlertWindow> shown (dialog);
    const juce::Component::SafePointer<Form> form (this);
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [form, shown] (int result)
                                 {
                                     // JUCE deletes the window after its callbacks have run, which
                                     // is why the text can still be read here. A vanished window
                                     // gives an empty name, which onPresetNameEntered ignores.
                                     const auto* editor = shown != nullptr ? shown->getTextEditor ("name") : nullptr;

                                     if (form != nullptr)
                                         form->onPresetNameEntered (result, editor != nullptr ? editor->getText() : "");
                                 }),
                             true);
}

void StartScreen::Form::onPresetNameEntered (int result, const juce::String& enteredName)
{
    const auto name = enteredName.trim();

    // 1 is the value of the Save button; Cancel and Escape give 0. A name of nothing but spaces is
    // empty after the trim and saves nothing either.
    if (result != 1 || name.isEmpty())
        return;

    auto copy = preset;
    // The copy of a built-in preset must not carry its id, or the two could not be told apart by
    // id; an own preset keeps its id.
    copy.id = preset.builtIn ? juce::String() : preset.id;
    // One name is entered, so it is used for both languages and the tile keeps it when the
    // language changes.
    copy.nameEn = name;
    copy.nameCs = name;

    // The store keeps a preset that it could not write for this run, so it is offered either way.
    const auto saved = owner.presets.saveUserPreset (copy);
    // The list has to be rebuilt first, because selectPreset looks ids up in it and ignores a new
    // one that it does not find.
    refreshPresets();

    for (const auto& userPreset : owner.presets.userPresets)
        if (userPreset.nameCs == name)
            selectPreset (userPreset.id);

    if (! saved)
        owner.prompts.warn (pick (owner.czech, u8"Uložit předvolbu", "Save preset"),
                            pick (owner.czech,
                                  u8"Předvolby se nepodařilo uložit na disk. Změna platí jen do zavření "
                                  u8"programu.",
                                  "Your presets could not be saved to disk. The change holds only until the program "
                                  "closes."));
}

void StartScreen::Form::deleteSelectedPreset()
{
    auto& stored = owner.presets.userPresets;
    bool saved = true;

    // Walks from the last entry down and stops at the first match. When no stored preset has the
    // selected id, nothing is written, and saved stays true, so no warning appears.
    for (int index = stored.size(); --index >= 0;)
        if (stored.getReference (index).id == selectedId)
        {
            stored.remove (index);
            saved = owner.presets.save();
            break;
        }

    // Rebuild, then select: the first preset takes the place of the deleted one, so the form does
    // not go on editing a preset that is no longer listed.
    refreshPresets();
    selectPreset (presets.isEmpty() ? juce::String() : presets.getFirst().id);

    if (! saved)
        owner.prompts.warn (pick (owner.czech, u8"Smazat předvolbu", "Delete preset"),
                            pick (owner.czech,
                                  u8"Předvolby se nepodařilo uložit na disk. Změna platí jen do zavření "
                                  u8"programu.",
                                  "Your presets could not be saved to disk. The change holds only until the program "
                                  "closes."));
}

void StartScreen::Form::refreshPresets()
{
    // Built-in presets come before the user's own, and this order is also the order of the tiles.
    // The preset being edited and selectedId are left for the caller to update.
    presets = ProjectPresets::builtInPresets();
    presets.addArray (owner.presets.userPresets);
    resized();
    repaint();
    // The number of tiles may have changed, so the page around the form has to be laid out again
    // too.
    owner.layoutPage();
}

//==============================================================================
void StartScreen::Form::resized()
{
    const auto layout = computeLayout (getWidth());
    // The toggles are placed by the width of their captions, which differs between the languages.
    // It must be measured in the font in which they are drawn, or captions would be cut or spaced
    // unevenly.
    const auto captionWidth = [] (const juce::ToggleButton& toggle)
    { return juce::roundToInt (juce::GlyphArrangement::getStringWidth (toggleFont(), toggle.getButtonText())); };
    const auto controls = startlayout::computeFormControls (
        layout, deletePresetButton.isVisible(),
        { captionWidth (trimToggle), captionWidth (normalizeToggle), captionWidth (loopToggle) });

    vst3SourceButton.setBounds (controls.vst3Button);
    hardwareSourceButton.setBounds (controls.hardwareButton);
    chooseInstrumentButton.setBounds (controls.chooseInstrumentButton);
    midiOutputBox.setBounds (controls.midiOutputBox);
    audioInputBox.setBounds (controls.audioInputBox);
    midiChannelBox.setBounds (controls.midiChannelBox);
    velocityLayoutBox.setBounds (controls.velocityLayoutBox);
    firstKeyEditor.setBounds (controls.firstKey);
    lastKeyEditor.setBounds (controls.lastKey);
    stepEditor.setBounds (controls.step);
    noteLengthEditor.setBounds (controls.noteLength);
    tailEditor.setBounds (controls.tail);
    savePresetButton.setBounds (controls.savePresetButton);
    deletePresetButton.setBounds (controls.deletePresetButton);
    trimToggle.setBounds (controls.trimToggle);
    normalizeToggle.setBounds (controls.normalizeToggle);
    loopToggle.setBounds (controls.loopToggle);
}

void StartScreen::Form::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    const auto layout = computeLayout (getWidth());

    // Tiles are not components and get no clicks of their own, so the point is tested against the
    // same rectangles that paint uses.
    for (int index = 0; index < presets.size(); ++index)
        if (layout.tile (index).contains (at))
        {
            selectPreset (presets.getReference (index).id);
            return;
        }

    // The card is painted while VST3 is the source; with hardware chosen its place holds other
    // controls, and a click there must not open the instrument list.
    if (! useHardware && startlayout::computeFormControls (layout, false).instrumentCard.contains (at)
        && owner.hooks.chooseInstrument)
        owner.hooks.chooseInstrument();
}

void StartScreen::Form::paint (juce::Graphics& g)
{
    const auto czech = owner.czech;
    const auto layout = computeLayout (getWidth());

    const std::pair<juce::Rectangle<int>, juce::String> headings[] = {
        { layout.heading1, pick (czech, u8"1 · Předvolba nástroje", u8"1 · Instrument preset") },
        { layout.heading2, pick (czech, u8"2 · Zdroj zvuku", u8"2 · Sound source") },
        { layout.heading3, pick (czech, u8"3 · Dynamika (velocity)", u8"3 · Dynamics (velocity)") },
        { layout.heading4, pick (czech, u8"4 · Podrobnosti předvolby", u8"4 · Preset details") },
    };

    for (const auto& [area, text] : headings)
        drawSectionHeading (g, area, text);

    for (int index = 0; index < presets.size(); ++index)
        paintTile (g, presets.getReference (index), layout.tile (index));

    // The bodies are filled before their contents, which they would otherwise cover. The controls
    // are child components, and JUCE draws those after this method, on top.
    for (const auto& body : { layout.sourceBody, layout.dynamicsBody, layout.detailsBody })
        fillBody (g, body);

    paintSource (g, layout);
    paintDynamics (g, layout);
    paintDetailLabels (g);
}

void StartScreen::Form::drawSectionHeading (juce::Graphics& g, juce::Rectangle<int> area,
                                            const juce::String& text) const
{
    drawFitted (g, inCapitals (text), area, uiFont (10.5f, juce::Font::bold), theme::textDim, 1.0f);
}

void StartScreen::Form::paintTile (juce::Graphics& g, const InstrumentPreset& tilePreset,
                                   juce::Rectangle<int> area) const
{
    const auto czech = owner.czech;
    const auto selected = tilePreset.id == selectedId;
    const auto bounds = area.toFloat();

    g.setColour (juce::Colour (selected ? 0xff2b3a50 : 0xff26272b));
    g.fillRoundedRectangle (bounds, 9.0f);
    g.setColour (selected ? theme::accent : theme::border);
    g.drawRoundedRectangle (bounds.withSizeKeepingCentre (bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f), 9.0f,
                            selected ? 1.8f : 1.0f);

    const auto x = area.getX() + 12;
    const auto w = std::max (0, area.getWidth() - 24);
    auto rest = area.getHeight() - 10;
    auto y = area.getY() + 10;
    // Hands out rows from the top and shrinks them once the height runs out, down to 0 but never
    // below. In a tile 50 high, 40 remain after the margin: the icon takes 26, the name gets 14 of
    // its 18 and the detail row 0.
    const auto take = [&] (int wanted)
    {
        const auto height = std::max (0, std::min (wanted, rest));
        const juce::Rectangle<int> row { x, y, w, height };
        y += height;
        rest -= height;
        return row;
    };

    const auto iconRow = take (std::min (26, area.getHeight() - 20));
    const auto nameRow = take (18);
    const auto detailRow = take (16);
    // Leaves a gap before the pills. In a tile 96 high the rows end at 10 + 26 + 18 + 16 + 4 = 74,
    // and a pill of 16 reaches down to 90.
    take (4);

    drawFitted (g, tilePreset.icon, iconRow, makeFont (FontFamily::emoji, 20.0f), theme::text, 1.0f);
    drawFitted (g, pick (czech, tilePreset.nameCs, tilePreset.nameEn), nameRow, uiFont (13.0f, juce::Font::bold),
                theme::text, 0.85f);
    drawFitted (g, tileDetail (tilePreset, czech), detailRow, uiFont (11.0f), theme::textDim, 0.8f);

    const auto layers = layerPillText (layerCountOf (tilePreset), czech);
    const juce::Rectangle<float> layerPill { (float) x, (float) y, pillTextWidth (layers) + 14.0f, 16.0f };
    paintPill (g, layerPill, layers, theme::accentDeep, theme::accent);

    if (tilePreset.loop)
    {
        const auto loops = pick (czech, u8"smyčky", "loops");
        // Starts 4 pixels after the layer pill, whose width follows its text, so the two do not
        // overlap in either language.
        paintPill (g, { layerPill.getRight() + 4.0f, (float) y, pillTextWidth (loops) + 14.0f, 16.0f }, loops,
                   theme::border, theme::textDim);
    }

    if (! tilePreset.builtIn)
        drawFitted (g, u8"★",
                    { area.getX(), area.getY() + 6, area.getWidth() - 8, std::min (18, area.getHeight() - 6) },
                    uiFont (13.0f), theme::amber, 1.0f, juce::Justification::centredRight);
}

void StartScreen::Form::paintSource (juce::Graphics& g, const startlayout::FormLayout& layout) const
{
    const auto czech = owner.czech;
    const auto& source = layout.sourceBody;

    if (useHardware)
    {
        const auto controls = startlayout::computeFormControls (layout, false);
        const auto y = source.getY() + 56;
        // The captions take their x from the computed boxes and so stay above them when the layout
        // changes; their height in the body is fixed.
        const std::tuple<int, int, juce::String> labels[] = {
            { controls.midiOutputBox.getX(), 200, pick (czech, u8"MIDI výstup", "MIDI output") },
            { controls.audioInputBox.getX(), 180, pick (czech, "Audio vstup", "Audio input") },
            { controls.midiChannelBox.getX(), 90, pick (czech, u8"MIDI kanál", "MIDI channel") },
        };

        for (const auto& [x, width, text] : labels)
            drawFitted (g, text, { x, y, width, 16 }, uiFont (11.0f), theme::textDim, 1.0f);

        return;
    }

    const auto card = startlayout::computeFormControls (layout, false).instrumentCard;
    // A missing hook and an empty name both count as no instrument, which decides the colour of
    // the dot and both lines of text below.
    const auto instrument = owner.hooks.currentInstrumentName ? owner.hooks.currentInstrumentName() : juce::String();
    const auto hasInstrument = instrument.isNotEmpty();

    g.setColour (theme::widget);
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 6.0f, 1.0f);
    g.setColour (hasInstrument ? theme::success : theme::amber);
    g.fillEllipse ((float) card.getX() + 11.0f, (float) card.getY() + 12.5f, 9.0f, 9.0f);

    drawFitted (g, hasInstrument ? instrument : pick (czech, u8"Zatím žádný nástroj", "No instrument yet"),
                { card.getX() + 30, card.getY() + 2, 274, 16 }, uiFont (13.0f, juce::Font::bold), theme::text, 0.85f);
    drawFitted (g,
                hasInstrument ? pick (czech, u8"VST3 nástroj · připraven", u8"VST3 instrument · ready")
                              : pick (czech, u8"vyberte ho tlačítkem vpravo", "choose it with the button on the right"),
                { card.getX() + 30, card.getY() + 18, 274, 16 }, uiFont (10.5f), theme::textDim, 0.8f,
                juce::Justification::topLeft);
    drawFitted (g, u8"▾", { card.getX() + 306, card.getY(), 24, 34 }, uiFont (13.0f), theme::textDim, 1.0f,
                juce::Justification::centred);
}

void StartScreen::Form::paintDynamics (juce::Graphics& g, const startlayout::FormLayout& layout) const
{
    const auto* velocityLayout = findVelocityLayout (preset.velocity);

    // An unknown velocity id or a layout without bands leaves the bar unpainted.
    if (velocityLayout == nullptr || velocityLayout->bands.isEmpty())
        return;

    const auto bar = startlayout::computeFormControls (layout, false).layerBar;
    const auto& bands = velocityLayout->bands;
    auto x = (float) bar.getX();

    for (int index = 0; index < bands.size(); ++index)
    {
        const auto& band = bands.getReference (index);
        // Each band gets its share of the 127 velocities from 1 to 127, both ends included. On a
        // bar 508 wide, 1 to 64 takes 64 * 508 / 127 = 256 and 65 to 127 takes 252, which fill it
        // together. The position advances by width alone, so bands must be in order and without
        // gaps to match the velocities they name.
        const auto width = (float) (band.high - band.low + 1) * (float) bar.getWidth() / 127.0f;
        const juce::Rectangle<float> area { x, (float) bar.getY(), width, (float) bar.getHeight() };
        const auto colour = velocityLayerColour (index, bands.size());
        x += width;

        g.setColour (colour);
        g.fillRect (area);

        // Perceived brightness, in which green weighs most and blue least. The weights add up to
        // 1, so the result lies between 0 and 1. Pure green gives about 0.83 and gets dark text;
        // pure blue gives about 0.26 and gets light text.
        const auto brightness = std::sqrt (0.241f * colour.getFloatRed() * colour.getFloatRed()
                                           + 0.691f * colour.getFloatGreen() * colour.getFloatGreen()
                                           + 0.068f * colour.getFloatBlue() * colour.getFloatBlue());
        const auto label =
            "V" + juce::String (index + 1) + u8" · " + juce::String (band.low) + u8"–" + juce::String (band.high);
        drawFitted (g, label, area.toNearestInt(), makeFont (FontFamily::text, 13.0f, juce::Font::bold),
                    juce::Colour (brightness > 0.55f ? 0xff0b1d33 : 0xffeef4fb), 0.7f, juce::Justification::centred);
    }
}

void StartScreen::Form::paintDetailLabels (juce::Graphics& g) const
{
    const auto czech = owner.czech;
    const std::pair<const juce::TextEditor*, juce::String> labels[] = {
        { &firstKeyEditor, pick (czech, u8"Od klávesy (MIDI)", "From key (MIDI)") },
        { &lastKeyEditor, pick (czech, u8"Do klávesy (MIDI)", "To key (MIDI)") },
        { &stepEditor, pick (czech, u8"Krok (půltóny)", "Step (semitones)") },
        { &noteLengthEditor, pick (czech, u8"Délka noty (s)", "Note length (s)") },
        { &tailEditor, pick (czech, u8"Doznění (s)", "Release tail (s)") },
    };

    for (const auto& [field, text] : labels)
    {
        // Read from the placed fields, so the captions follow whatever resized has set. They sit
        // 17 above and are 16 high, leaving one pixel free, and may run 40 past the field, since
        // the words are often wider than the numbers.
        const auto bounds = field->getBounds();
        drawFitted (g, text, { bounds.getX(), bounds.getY() - 17, bounds.getWidth() + 40, 16 },
                    makeFont (FontFamily::text, 12.5f), theme::textDim, 1.0f);
    }
}
} // namespace qelo
