/*
 * Works out which notes a capture covers and paints them as a map of keys and layers above a piano
 * strip, along with the text field and pill styling used beside it. The strip, the tinted range
 * and the cells share one key width and one left edge, which is what keeps a cell above its key.
 */
#include "start/KeyLayerPreview.h"

#include "look/Fonts.h"
#include "look/LayerColours.h"
#include "look/Theme.h"
#include "model/NoteNames.h"

namespace qelo
{
namespace
{
constexpr int lowestPianoKey = 21;
constexpr int highestPianoKey = 108;
constexpr int pianoKeys = highestPianoKey - lowestPianoKey + 1;
constexpr float whiteKeyHeight = 30.0f;
constexpr float blackKeyHeight = 17.4f;
constexpr float pillFontHeight = 10.5f;

void paintFrame (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (theme::field);
    g.fillRoundedRectangle (area.toFloat(), 7.0f);
    g.setColour (theme::outline);
    // The half pixel puts the one-pixel stroke on pixel centres, and the size less one keeps it
    // inside the area.
    g.drawRoundedRectangle ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f,
                            (float) std::max (area.getWidth() - 1, 0), (float) std::max (area.getHeight() - 1, 0), 7.0f,
                            1.0f);
}
} // namespace

juce::Array<int> captureKeyList (int firstNote, int lastNote, int step)
{
    // A step of 0 would never end the loop below, and a negative one would walk away from
    // `lastNote`.
    const auto stride = step < 2 ? 1 : step;
    juce::Array<int> keys;

    for (int note = firstNote; note <= lastNote; note += stride)
        keys.add (note);

    // From 36 to 48 in steps of 5 the loop gives 36, 41 and 46, and 48 is added here. From 36 to
    // 46 the last note is already there and is not doubled.
    if (keys.isEmpty() || keys.getLast() != lastNote)
        keys.add (lastNote);

    return keys;
}

void paintKeyLayerPreview (juce::Graphics& g, juce::Rectangle<int> area, const juce::Array<int>& keys, int firstNote,
                           int lastNote, int layers, int step, int recordedCells)
{
    paintFrame (g, area);

    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    // Seven pixels stay free on either side: an area 454 wide gives 440 / 88 = 5 pixels a key.
    // Black and white keys are equally wide, so a note's place is a plain multiplication.
    const auto keyWidth = (float) std::max (0, area.getWidth() - 14) / (float) pianoKeys;
    const auto left = x + 7.0f;
    const auto keyTop = y - 24.0f + (float) std::max (0, area.getHeight() - 12);

    for (int note = lowestPianoKey; note <= highestPianoKey; ++note)
    {
        const auto black = isBlackKey (note);
        g.setColour (juce::Colour (black ? 0xff1c1d20 : 0xffc9ccd2));
        g.fillRect (left + (float) (note - lowestPianoKey) * keyWidth, keyTop, keyWidth - 0.6f,
                    black ? blackKeyHeight : whiteKeyHeight);
    }

    if (keys.isEmpty())
        return;

    g.setColour (theme::accent.withAlpha ((juce::uint8) 41));
    g.fillRect (left + (float) (firstNote - lowestPianoKey) * keyWidth, y + 6.0f,
                (float) (lastNote - firstNote + 1) * keyWidth, keyTop - (y + 6.0f));

    const auto layerCount = std::max (1, layers);
    // For an area 150 high the keys start 114 down, so 8 layers get 102 / 8 - 1 = 11.75 pixels
    // each. Two layers would get 50 and are held at 12.
    const auto cellHeight = std::clamp ((keyTop - y - 12.0f) / (float) layerCount - 1.0f, 3.0f, 12.0f);
    const auto cellWidth = std::max (2.0f, (float) std::min (step, 3) * keyWidth - 1.0f);
    int cell = 0;

    // `cell` runs through the layers of one key before the next key, the order `recordedCells`
    // counts in. With 4 layers, cell 5 is the second layer of the second key.
    for (const auto key : keys)
        for (int layer = 0; layer < layerCount; ++layer, ++cell)
        {
            g.setColour (isRecordedCell (cell, recordedCells) ? velocityLayerColour (layer, layerCount)
                                                              : theme::border);
            g.fillRect (left + (float) (key - lowestPianoKey) * keyWidth + 0.5f,
                        y + 9.0f + (float) layer * (cellHeight + 1.0f), cellWidth, cellHeight);
        }
}

void styleTextField (juce::TextEditor& editor, float fontHeight)
{
    editor.setFont (uiFont (fontHeight));
    // `setFont` applies to text typed from now on, so text already in the field is restyled
    // separately.
    editor.applyFontToAllText (uiFont (fontHeight));
    editor.setColour (juce::TextEditor::backgroundColourId, theme::field);
    editor.setColour (juce::TextEditor::textColourId, theme::text);
    editor.setColour (juce::TextEditor::outlineColourId, theme::border);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, theme::accent);
    editor.setIndents (9, 0);
    editor.setMultiLine (false);

    // Escape closes the window that holds the field, as it does from anywhere else in it.
    editor.setEscapeAndReturnKeysConsumed (false);
}

float pillTextWidth (const juce::String& text)
{
    // Measures with the font that `paintPill` draws with. If the two differed, pills would be laid
    // out too narrow or too wide.
    return juce::GlyphArrangement::getStringWidth (uiFont (pillFontHeight), text);
}

void paintPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour outline,
                juce::Colour textColour)
{
    g.setColour (outline);
    g.drawRoundedRectangle (area, area.getHeight() / 2.0f, 1.0f);
    g.setColour (textColour);
    g.setFont (uiFont (pillFontHeight));
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace qelo
