/*
 * Draws a row of velocity bands and lets the user drag the dividers between them and type a strike
 * for each. Free functions do the geometry and arithmetic, so hit testing, dragging and the drag
 * thumb share one mapping between x and velocity. A press picks the nearest divider, each drag
 * event replaces the bands by a reshaped copy, and the release reports the result once. Strikes
 * come in from the text boxes or the modal dialog, and both go through the same parser. The boxes
 * are made once for the largest layer count, then shown, hidden and filled as the bands change.
 */
#include "tools/VelocityRangeEditor.h"

#include "look/Fonts.h"
#include "look/LayerColours.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int legendLineHeight = 20; ///< A press above this opens the strike dialog.
constexpr int trackInset = 7;        ///< The track ends this far inside either edge.
constexpr int grabDistance = 14;     ///< How near a press must come to a divider to take it.
constexpr int strikeRowHeight = 29;
constexpr int strikeEditorHeight = 24;
constexpr int strikeDigits = 3;
const char* const strikeCharacters = "0123456789";

/** Halves to the even neighbour, as every position computed from a velocity. */
int roundHalfEven (double value)
{
    // Relies on the default rounding mode, in which ties go to the even integer: 2.5 gives 2 and
    // 3.5 gives 4.
    return static_cast<int> (std::nearbyint (value));
}

/** The interface font a size up, for the editor's smaller texts. */
juce::Font largeUiFont (float height, int styleFlags = juce::Font::plain)
{
    return makeFont (FontFamily::text, readableFontHeight (height * 1.25f), styleFlags);
}

int columnWidth (int width, int count)
{
    // The remainder stays unused at the right: 803 px for 4 bands gives columns of 200. A count of
    // 0 must not divide.
    return count > 1 ? width / count : width;
}

juce::String strikeLabel (int band, bool czech)
{
    return "V" + juce::String (band + 1) + (czech ? juce::String (u8" MIDI ÚHOZ") : juce::String (" MIDI STRIKE"));
}

juce::String strikeBoxName (int band)
{
    // Counts from 0, unlike the visible V1, V2 labels. The dialog's fields carry the same names,
    // and applyStrikeDialog finds them by these.
    return "v" + juce::String (band);
}
} // namespace

// Cuts the rows off a shrinking rectangle, so the order decides who gets the space in a low
// editor: strikes first, then legend, numbers and track, and the bands get what is left. At a
// height of 120 the strikes take y 91 to 120, the numbers 75 to 91, the track 65 to 75 and the
// bands 24 to 64.
VelocityEditorRows velocityEditorRows (int width, int height)
{
    VelocityEditorRows rows;
    juce::Rectangle<int> rest (0, 0, std::max (0, width), std::max (0, height));

    rows.strikes = rest.removeFromBottom (std::min (rest.getHeight(), strikeRowHeight));
    rows.legend = rest.removeFromTop (std::min (rest.getHeight(), 18));
    rest.removeFromTop (std::min (rest.getHeight(), 5));
    rows.numbers = rest.removeFromBottom (std::min (rest.getHeight(), 16));
    rows.track = rest.removeFromBottom (std::min (rest.getHeight(), 10));
    rows.bands = rest.reduced (0, std::min (1, rest.getHeight() / 2));
    return rows;
}

int velocityDividerX (const VelocityBand& band, int width)
{
    // At a width of 268 the track is 254 px long, so a band ending at 63 has its divider at 126 +
    // 7 = 133.
    return roundHalfEven (band.high / 127.0 * std::max (1, width - 2 * trackInset)) + trackInset;
}

int velocityAtDividerX (int x, int width)
{
    // Reverses velocityDividerX: at a width of 268, x 133 gives 126 / 254 * 127 = 63. The minimum
    // of 1 px prevents a division by zero.
    const auto velocity =
        roundHalfEven ((x - trackInset) / static_cast<double> (std::max (1, width - 2 * trackInset)) * highestVelocity);
    return std::clamp (velocity, 1, highestVelocity - 1);
}

juce::Array<VelocityBand> moveVelocityDivider (juce::Array<VelocityBand> bands, int index, int velocity)
{
    const int count = bands.size();

    if (index < 0 || index > count - 2)
        return bands;

    // Each band keeps at least two velocities on the far side of the dragged divider.
    const int lower = index == 0 ? 2 : bands[index - 1].high + 2;
    // With bands 1-31, 32-63, 64-95 and 96-127, divider 1 can go from 31 + 2 = 33 to 95 - 2 = 93.
    // A request for 20 ends at 33, and the third band then starts at 34.
    const int upper = index + 1 == count - 1 ? highestVelocity - 1 : bands[index + 1].high - 2;

    // std::clamp is undefined when its lower bound exceeds the upper one, so crowded neighbours
    // are turned away first.
    if (upper < lower)
        return bands;

    const int high = std::clamp (velocity, lower, upper);
    // Both sides of the divider are written together, so no gap or overlap can open between them.
    // Stored strikes are not touched.
    bands.getReference (index).high = high;
    bands.getReference (index + 1).low = high + 1;
    bands.getReference (count - 1).high = highestVelocity;
    return bands;
}

// The box starts where the label that paint draws for the band ends, so both must use the same max
// (column - 56, 45). At 800 px with 4 bands a column is 200 px, and band 2 gets x 144 + 400 = 544
// and a width of 48. Columns under 93 px narrow the box.
juce::Rectangle<int> strikeEditorBounds (int band, int count, int width, int height)
{
    const int column = columnWidth (width, std::max (1, count));
    return { std::max (column - 56, 45) + band * column, height - 25, std::min (column - 45, 48), strikeEditorHeight };
}

int parseStrike (const juce::String& text)
{
    return std::clamp (text.getIntValue(), 1, highestVelocity);
}

//==============================================================================
VelocityRangeEditor::VelocityRangeEditor()
{
    // All boxes must exist before setLayerCount runs below, because refreshing and placing them
    // index this array by band. They stay hidden until refreshStrikeEditors shows them.
    for (int i = 0; i < maxVelocityLayers; ++i)
    {
        auto* box = strikeEditors.add (std::make_unique<juce::TextEditor> (strikeBoxName (i)));
        box->setInputRestrictions (strikeDigits, strikeCharacters);
        box->setFont (makeFont (FontFamily::text, 15.25f, juce::Font::bold));
        box->setJustification (juce::Justification::centred);
        box->setTooltip ("MIDI recording strike (1-127), independent of playback range");
        box->onReturnKey = [this, i] { commitStrikeText (i); };
        box->onFocusLost = [this, i] { commitStrikeText (i); };
        addChildComponent (box);
    }

    // onChange is still empty here, so this first split is reported to nobody.
    setLayerCount (4);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);

    // A press on the bands would otherwise hand the focus to the first strike box, which then neither
    // follows its band while it is dragged nor stays the band's middle once the focus moves on.
    setMouseClickGrabsKeyboardFocus (false);
}

VelocityRangeEditor::~VelocityRangeEditor() = default;

void VelocityRangeEditor::setLayerCount (int count)
{
    count = std::clamp (count, 1, maxVelocityLayers);

    // Choosing the current count again must not discard ranges set by hand, so they are only
    // mended, and reported only if that altered them. Another count replaces them all.
    if (count == bands.size())
    {
        const auto mended = sanitizeVelocityBands (bands, count);
        const auto sameRanges =
            std::equal (mended.begin(), mended.end(), bands.begin(), bands.end(),
                        [] (const auto& a, const auto& b) { return a.low == b.low && a.high == b.high; });

        if (sameRanges)
            return refreshStrikeEditors();

        bands = mended;
    }
    else
    {
        bands = makeEvenVelocityBands (count);
    }

    // The divider being dragged may be gone now, so the drag is dropped and the coming mouse
    // release reports nothing.
    dragIndex = -1;
    refreshStrikeEditors();
    repaint();
    changed();
}

void VelocityRangeEditor::setBands (const juce::Array<VelocityBand>& given, int count)
{
    count = std::clamp (count, 1, maxVelocityLayers);
    bands = sanitizeVelocityBands (given, count);

    if (bands.size() != count)
        bands = makeEvenVelocityBands (count);

    dragIndex = -1;
    refreshStrikeEditors();
    repaint();
}

void VelocityRangeEditor::setCzech (bool shouldBeCzech)
{
    // Legend and strike labels are painted, so a repaint updates them. A dialog that is already
    // open keeps its language.
    if (std::exchange (czech, shouldBeCzech) != shouldBeCzech)
        repaint();
}

void VelocityRangeEditor::refreshStrikeEditors()
{
    for (int i = 0; i < strikeEditors.size(); ++i)
    {
        auto& box = *strikeEditors[i];
        const bool shown = i < bands.size();
        box.setVisible (shown);

        // A box being typed into keeps what it holds until it is committed.
        if (shown && ! box.hasKeyboardFocus (true))
            box.setText (juce::String (bands[i].playedVelocity()), false);
    }

    layoutStrikeEditors();
}

void VelocityRangeEditor::commitStrikeText (int band)
{
    // A box hidden by a smaller layer count can still report a loss of focus when its band is
    // gone.
    if (band < 0 || band >= bands.size())
        return;

    auto& box = *strikeEditors[band];
    const int strike = parseStrike (box.getText());
    // Shows the number that is really used: an empty box turns to 1, and 300 to 127. The false
    // suppresses a change notification.
    box.setText (juce::String (strike), false);

    // Typing the middle of a band keeps its strike at "the middle", which follows the band.
    if (strike == bands[band].playedVelocity())
        return;

    bands.getReference (band).captureVelocity = strike;
    repaint();
    changed();
}

int VelocityRangeEditor::dividerAt (int x) const
{
    // Starting at grabDistance with a strict comparison makes 13 px the farthest grab. Of two
    // equally near dividers the lower wins: with dividers at 100 and 120, x 110 takes the first. A
    // single band has no divider and yields -1.
    int nearest = -1, nearestDistance = grabDistance;

    for (int j = 0; j + 1 < bands.size(); ++j)
        if (const int distance = std::abs (x - velocityDividerX (bands[j], getWidth())); distance < nearestDistance)
        {
            nearest = j;
            nearestDistance = distance;
        }

    return nearest;
}

//==============================================================================
void VelocityRangeEditor::showStrikeDialog()
{
    const auto pick = [this] (const char8_t* czechText, const char* englishText)
    { return czech ? juce::String (czechText) : juce::String (englishText); };

    strikeDialog = std::make_unique<juce::AlertWindow> (
        pick (u8"Nahrávací velocity", "Recording velocity"),
        pick (u8"Nastav MIDI úhoz každé vrstvy (1-127). Rozsahy mapování zůstávají stejné.",
              "Set the MIDI strike for each layer (1-127). Mapping bands stay unchanged."),
        juce::MessageBoxIconType::NoIcon, this);

    for (int i = 0; i < bands.size(); ++i)
    {
        const auto name = strikeBoxName (i);
        strikeDialog->addTextEditor (name, juce::String (bands[i].playedVelocity()),
                                     "V" + juce::String (i + 1) + " MIDI velocity");
        strikeDialog->getTextEditor (name)->setInputRestrictions (strikeDigits, strikeCharacters);
    }

    strikeDialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    strikeDialog->addButton (pick (u8"Zrušit", "Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The answer arrives later through the message loop. The editor may be deleted by then, which
    // leaves this pointer null.
    juce::Component::SafePointer editor (this);
    strikeDialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                             [editor] (int result)
                                             {
                                                 if (editor != nullptr)
                                                     editor->applyStrikeDialog (result);
                                             }));
}

void VelocityRangeEditor::applyStrikeDialog (int result)
{
    // The dialog goes whatever the answer.
    const auto dialog = std::move (strikeDialog);

    // The band count may have grown since the dialog was built, and the name of the last band
    // shows it: a dialog for 4 layers has fields v0 to v3, so with 6 bands v5 is missing and the
    // whole answer is dropped.
    if (result != 1 || dialog == nullptr || dialog->getTextEditor (strikeBoxName (bands.size() - 1)) == nullptr)
        return;

    for (int i = 0; i < bands.size(); ++i)
        bands.getReference (i).captureVelocity = parseStrike (dialog->getTextEditorContents (strikeBoxName (i)));

    refreshStrikeEditors();
    repaint();
    changed();
}

//==============================================================================
void VelocityRangeEditor::resized()
{
    layoutStrikeEditors();
}

void VelocityRangeEditor::layoutStrikeEditors()
{
    for (int i = 0; i < bands.size(); ++i)
        strikeEditors[i]->setBounds (strikeEditorBounds (i, bands.size(), getWidth(), getHeight()));
}

void VelocityRangeEditor::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (event.y < legendLineHeight ? juce::MouseCursor::PointingHandCursor
                                               : juce::MouseCursor::LeftRightResizeCursor);
}

void VelocityRangeEditor::mouseDown (const juce::MouseEvent& event)
{
    if (event.y < legendLineHeight)
        return showStrikeDialog();

    dragIndex = dividerAt (event.x);
    bandsAtDragStart = bands;
    repaint();
}

void VelocityRangeEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (dragIndex < 0 || dragIndex > bands.size() - 2)
        return;

    // The picture follows the mouse; the owner hears of the drag once, when it ends.
    const auto moved = moveVelocityDivider (bands, dragIndex, velocityAtDividerX (event.x, getWidth()));

    // Neighbouring x positions can give the same velocity, and a divider at its limit stays put,
    // so such events need no repaint.
    if (moved != bands)
    {
        bands = moved;
        repaint();
    }
}

void VelocityRangeEditor::mouseUp (const juce::MouseEvent&)
{
    // Must be read before dragIndex is cleared. A divider brought back to where it started
    // compares equal and is not reported as an edit.
    const bool dragged = dragIndex >= 0 && bands != bandsAtDragStart;
    dragIndex = -1;
    // The boxes are left alone during the drag, so strikes that follow the middle of their band
    // are brought up to date here.
    refreshStrikeEditors();
    repaint();

    if (dragged)
        changed();
}

void VelocityRangeEditor::changed()
{
    if (onChange)
        onChange();
}

//==============================================================================
void VelocityRangeEditor::paint (juce::Graphics& g)
{
    const int width = getWidth(), count = bands.size();
    const int column = columnWidth (width, count);
    const auto rows = velocityEditorRows (width, getHeight());

    g.setColour (theme::text);
    g.setFont (largeUiFont (10.0f, juce::Font::bold));

    for (int i = 0; i < count; ++i)
        g.drawText (strikeLabel (i, czech), i * column, rows.strikes.getY(), std::max (column - 56, 45),
                    rows.strikes.getHeight(), juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (largeUiFont (10.5f));
    g.drawFittedText (czech ? juce::String (u8"Barevná pásma = rozsahy při hraní. MIDI úhoz = síla při nahrávání.")
                            : juce::String ("Coloured bands = playback ranges. MIDI strike = recording strength."),
                      rows.legend, juce::Justification::centredLeft, 1);

    const auto bandFont = makeFont (FontFamily::text, 16.25f, juce::Font::bold);

    for (int i = 0; i < count; ++i)
    {
        const auto& band = bands[i];
        const auto colour = velocityLayerColour (i, count);
        // Start and end use different scales so that the bands fill the width: velocity 1 starts
        // at 0 / 126 and 127 ends at 127 / 127. At 800 px the band 1-31 spans 0 to 195, and one
        // from 32 starts at 197. Narrow bands are still drawn 28 - 4 = 24 px wide.
        const int start = roundHalfEven ((band.low - 1) / 126.0 * width);
        const int end = roundHalfEven (band.high / 127.0 * width);
        const juce::Rectangle<float> box (static_cast<float> (start + 2), static_cast<float> (rows.bands.getY()),
                                          static_cast<float> (std::max (end - start, 28) - 4),
                                          static_cast<float> (rows.bands.getHeight()));

        g.setColour (colour.withAlpha (static_cast<juce::uint8> (87)));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (230)));
        g.drawRoundedRectangle (box, 3.0f, 1.0f);

        g.setColour (theme::text);
        g.setFont (bandFont);
        g.drawFittedText ("V" + juce::String (i + 1) + "    " + juce::String (band.low) + " - "
                              + juce::String (band.high),
                          box.toNearestInt().reduced (5, 1), juce::Justification::centred, 1);
    }

    const auto track = rows.track.toFloat();
    const juce::Rectangle<float> bar (static_cast<float> (trackInset), track.getY() + 3.0f,
                                      static_cast<float> (width - 2 * trackInset),
                                      std::max (0.0f, track.getHeight() - 6.0f));
    g.setGradientFill (juce::ColourGradient::horizontal (
        velocityLayerColour (0, count), 0.0f, velocityLayerColour (count - 1, count), static_cast<float> (width)));
    g.fillRoundedRectangle (bar, bar.getHeight() / 2.0f);

    const auto markerAt = [&] (int x) {
        return juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ (float) x, bar.getCentreY() });
    };
    const auto numbersFont = makeFont (FontFamily::fixed, 12.5f);

    for (int i = 0; i < count; ++i)
    {
        // A marker stands at the low end of its band, not on the divider: at a width of 268 a band
        // from 64 has its marker at 135, while the divider below it is at 133. The first is pinned
        // to the track's start, as velocity 1 would land at 9.
        const int x =
            i == 0 ? trackInset : roundHalfEven (bands[i].low / 127.0 * (width - 2 * trackInset)) + trackInset;
        const auto marker = markerAt (x);

        g.setColour (theme::widget);
        g.fillEllipse (marker);
        g.setColour (velocityLayerColour (i, count));
        g.drawEllipse (marker, 1.5f);
        g.setColour (theme::border);
        g.drawEllipse (marker, 1.2f);

        g.setColour (theme::textDim);
        g.setFont (numbersFont);
        // The first number starts at the edge, where its marker is, rather than off it.
        g.drawText (juce::String (bands[i].low), i == 0 ? 0 : x - 20, rows.numbers.getY(), 40, rows.numbers.getHeight(),
                    i == 0 ? juce::Justification::centredLeft : juce::Justification::centred);
    }

    // No band starts at the track's right end, so it gets its own marker. The number's right edge
    // meets it: width - 47 + 40 = width - 7.
    const auto end = markerAt (width - trackInset);
    g.setColour (theme::text);
    g.fillEllipse (end);
    g.setColour (theme::border);
    g.drawEllipse (end, 1.2f);
    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::fixed, readableFontHeight (10.5f)));
    g.drawText ("127", width - 47, rows.numbers.getY(), 40, rows.numbers.getHeight(),
                juce::Justification::centredRight);

    // Drawn last, so that the thumb lies over the markers, at the same x that dividerAt measures
    // from.
    if (dragIndex >= 0 && dragIndex < count)
    {
        const auto x = static_cast<float> (velocityDividerX (bands[dragIndex], width));
        g.setColour (theme::text.withAlpha (static_cast<juce::uint8> (230)));
        g.fillRoundedRectangle ({ x - 3.5f, track.getY() - 1.0f, 7.0f, track.getHeight() + 2.0f }, 3.5f);
    }
}
} // namespace qelo
