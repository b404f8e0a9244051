/*
 * Turns capture values into Czech or English text, and the bounds of the Capture settings panel
 * into the bounds of its rows, toggles and edit button. The functions work from their arguments
 * and keep no state between calls. Painting and control placement both start from
 * captureFormRowBounds, so labels and controls stay in line when a constant changes. Before
 * placing a control, the caller tests its rectangle with fitsCapturePanel.
 */
#include "workstation/capture/CaptureFormText.h"

#include "core/Utf8.h"
#include "model/NoteNames.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int labelLeft = 7;
constexpr int labelWidth = 96;
constexpr int controlLeft = 109;
constexpr int firstRowTop = 28;
constexpr int rowPitch = 27;
constexpr int rowHeight = 22;
// Has to be kept below the last row by hand: row 6 starts at 28 + 27 * 6 = 190 and ends at 212,
// which leaves 5 pixels.
constexpr int firstToggleTop = 217;
constexpr int togglePitch = 22;
constexpr int toggleHeight = 20;
constexpr int headerHeight = 22;
constexpr int spareBelow = 2;
// Row numbers are positions in the table of captureFormRowLabel. A row inserted there shifts these
// two and the numbers that placeCaptureSettings uses.
constexpr int keyRangeRow = 2;
constexpr int audioInputRow = 1;
constexpr int dashWidth = 12;

const juce::Colour wellFill { 0xff18191b };
const juce::Colour wellOutline { 0xff0c0d0e };
const juce::Colour layersPageFill { 0xff1d3550 };

// The width right of the labels, which is the panel's width less 116: a panel of 316 gives 200, so
// the controls run from 109 to 309 and leave 7 pixels at the right. Each subtraction stops at 0,
// so a narrow panel gives an empty width instead of a negative one.
int contentWidth (juce::Rectangle<int> panel)
{
    return std::max (0, std::max (0, std::max (0, panel.getWidth() - 2) - 12) - 102);
}

/** Czech plurals: one, up to four, five and more. */
juce::String czechCount (int n, const char8_t* one, const char8_t* few, const char8_t* many)
{
    return juce::String (n) + " " + juce::String (czechPlural (n, one, few, many));
}

void paintWell (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (wellFill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (wellOutline);
    // Moved in by half a pixel, the one-pixel line lies wholly inside the box.
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);
}

void paintEditLayersButton (juce::Graphics& g, juce::Rectangle<int> area, bool layersPageShown)
{
    const auto box = area.toFloat();
    g.setColour (layersPageShown ? layersPageFill : wellFill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (layersPageShown ? theme::accent : wellOutline);
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);

    // The pencil has a fixed size of 9.5 pixels each way around the centre, with its tip at the
    // lower left. It does not shrink with the button.
    const auto cx = box.getCentreX(), cy = box.getCentreY();
    juce::Path pencil;
    pencil.startNewSubPath (cx - 4.5f, cy + 4.5f);
    pencil.lineTo (cx - 4.0f, cy + 2.0f);
    pencil.lineTo (cx + 3.0f, cy - 5.0f);
    pencil.lineTo (cx + 5.0f, cy - 3.0f);
    pencil.lineTo (cx - 2.0f, cy + 4.0f);
    pencil.closeSubPath();

    g.setColour (layersPageShown ? theme::accent : theme::textDim);
    g.strokePath (pencil, juce::PathStrokeType (1.2f));
}
} // namespace

juce::String secondsValueText (bool czech, double seconds)
{
    // Two decimals, less one trailing zero, so at least one decimal stays: 1.6 goes from "1.60" to
    // "1.6", 2 from "2.00" to "2.0", and "0.85" is left as it is.
    auto text = juce::String (seconds, 2);

    if (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (czech)
        text = text.replaceCharacter ('.', ',');

    return text + " s";
}

juce::String semitoneValueText (bool czech, double semitones)
{
    // Rounded first, so that the number shown and its plural form come from the same integer.
    const auto n = juce::roundToInt (semitones);

    if (czech)
        return czechCount (n, u8"půltón", u8"půltóny", u8"půltónů");

    return juce::String (n) + (n == 1 ? " semitone" : " semitones");
}

juce::String layerCountText (bool czech, int count)
{
    if (czech)
        return czechCount (count, u8"vrstva", u8"vrstvy", u8"vrstev");

    return juce::String (count) + (count == 1 ? " layer" : " layers");
}

juce::String layerChoiceText (int layer, const VelocityBand& band)
{
    return "V" + juce::String (layer) + "  " + juce::String (band.low) + "-" + juce::String (band.high);
}

juce::String capturePlanSummaryText (const CapturePlan& plan, Language language)
{
    const auto pick = [language] (const char8_t* cs, const char8_t* en)
    { return pickLanguageText (language, juce::String (cs), juce::String (en)); };

    // Indexes the three texts below, so a mode outside 0 to 2 is drawn to the nearer end: 7 reads
    // as 2.
    const auto order = juce::jlimit (0, 2, plan.velocityCaptureMode);
    const juce::String orderTexts[] = { pick (u8"V1 → V4 u každé noty", u8"All layers per note"),
                                        pick (u8"všechny noty V1, potom V2…", u8"All notes in V1, then V2..."),
                                        pick (u8"pouze vybraná vrstva", u8"Selected layer only") };

    // Builds the whole take list to count it, as applyCapturePlanControls does for plannedTakes,
    // so both numbers agree for the same plan.
    auto text = pick (u8"REŽIM VELOCITY  |  ", u8"VELOCITY MODE  |  ") + juce::String (buildTakeList (plan).size())
                + pick (u8" záběrů  •  ", u8" takes  |  ") + orderTexts[order];

    // A value of 0 or 1 adds nothing to the line; 3 adds "round robin 3x".
    if (plan.roundRobinTakes >= 2)
        text << pick (u8"  •  round robin ", u8"  |  round robin ") << plan.roundRobinTakes << "x";

    return text;
}

//==============================================================================
juce::String typedKeyRefusal (bool czech, const juce::String& typed, std::optional<int> key, bool isFirstKey,
                              int otherKey)
{
    const auto pick = [czech] (const char8_t* czechText, const char* english)
    { return czech ? juce::String (czechText) : juce::String (english); };

    // Comes first because the comparisons below read the key's value.
    if (! key.has_value())
        return czech ? u8"„" + typed.trim()
                           + u8"“ není klávesa. Napište název noty, například C2, F#4 nebo Bb3, nebo "
                             u8"číslo MIDI od 0 do 127."
                     : "\"" + typed.trim()
                           + "\" is not a key. Type a note name such as C2, F#4 or Bb3, or a MIDI "
                             "number from 0 to 127.";

    // Equal ends pass, so a range of a single key can be typed. With the last key at 84, a first
    // key of 84 is accepted and 85 is refused.
    if (isFirstKey && *key > otherKey)
        return pick (u8"Rozsah kláves nemůže začínat nad svým koncem: první klávesa ",
                     "The key range cannot start above where it ends: the first key ")
               + noteName (*key) + pick (u8" je nad poslední klávesou ", " is above the last key ")
               + noteName (otherKey) + pick (u8". Nic se nezměnilo.", ". Nothing was changed.");

    if (! isFirstKey && *key < otherKey)
        return pick (u8"Rozsah kláves nemůže končit pod svým začátkem: poslední klávesa ",
                     "The key range cannot end below where it starts: the last key ")
               + noteName (*key) + pick (u8" je pod první klávesou ", " is below the first key ") + noteName (otherKey)
               + pick (u8". Nic se nezměnilo.", ". Nothing was changed.");

    // Empty text means accepted; typedKey takes the key only then.
    return {};
}

juce::String captureFormRowLabel (int row, Language language)
{
    // The position in the table is the row number. captureFormRowCount fixes the size, so a count
    // raised without a new entry would leave null texts at the end.
    static const std::array<std::pair<const char8_t*, const char8_t*>, captureFormRowCount> labels { {
        { u8"MIDI výstup", u8"MIDI output" },
        { u8"Audio vstup", u8"Audio input" },
        { u8"Rozsah kláves", u8"Key range" },
        { u8"Krok kláves", u8"Key step" },
        { u8"Vrstvy velocity", u8"Velocity layers" },
        { u8"Délka noty", u8"Note length" },
        { u8"Release", u8"Release" },
    } };

    if (! juce::isPositiveAndBelow (row, captureFormRowCount))
        return {};

    const auto& [czech, english] = labels[(size_t) row];
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

juce::Rectangle<int> captureFormRowBounds (juce::Rectangle<int> panel, int row)
{
    // Rows are 22 pixels high and follow every 27, so 5 stay free between them. Row 4 starts 28 +
    // 27 * 4 = 136 pixels below the panel's top.
    return { panel.getX() + controlLeft, panel.getY() + firstRowTop + rowPitch * row, contentWidth (panel), rowHeight };
}

juce::Rectangle<int> editLayersButtonBounds (juce::Rectangle<int> panel)
{
    // A square of the row height that gets narrower when the content does. In a panel 316 wide the
    // content ends at 309, so the button covers 287 to 309.
    const auto cw = contentWidth (panel);
    const auto side = std::min (cw, rowHeight);
    return { panel.getX() + controlLeft + cw - side, captureFormRowBounds (panel, 4).getY(), side, rowHeight };
}

juce::String editLayersTooltip (Language language)
{
    return pickLanguageText (language, "Upravit vrstvy velocity", "Edit velocity layers");
}

juce::Rectangle<int> captureFormToggleBounds (juce::Rectangle<int> panel, int index)
{
    // Toggles start at the label column and take the panel's width less 14. Index 3 spans 217 + 66
    // = 283 to 303, so the panel has to be 305 high for that toggle to pass fitsCapturePanel.
    return { panel.getX() + labelLeft, panel.getY() + firstToggleTop + togglePitch * index,
             std::max (0, panel.getWidth() - 2 * labelLeft), toggleHeight };
}

bool fitsCapturePanel (juce::Rectangle<int> panel, juce::Rectangle<int> area)
{
    // Tests the lower edge alone; in width the rectangles shrink down to nothing instead.
    return area.getBottom() <= panel.getBottom() - spareBelow;
}

void paintCaptureSettings (juce::Graphics& g, juce::Rectangle<int> panel, const CaptureSettingsLook& look)
{
    if (look.collapsed)
        return;

    // Gives the caller back its clip region, font and colour when the function ends.
    const juce::Graphics::ScopedSaveState saved (g);
    // Keeps the paint inside the frame: one pixel stays free at the left, right and bottom, and
    // the header's 22 at the top.
    g.reduceClipRegion (panel.getX() + 1, panel.getY() + headerHeight, std::max (0, panel.getWidth() - 2),
                        std::max (0, std::max (0, panel.getHeight() - headerHeight) - 1));
    g.setFont (uiFont (12.0f));

    const auto cw = contentWidth (panel);

    for (int row = 0; row < captureFormRowCount; ++row)
    {
        const auto area = captureFormRowBounds (panel, row);

        // Later rows lie lower still, so none of them would fit either.
        if (area.getBottom() > panel.getBottom())
            break;

        g.setColour (theme::textDim);
        g.drawText (captureFormRowLabel (row, look.language),
                    juce::Rectangle<int> (panel.getX() + labelLeft, area.getY(), labelWidth, rowHeight),
                    juce::Justification::centredLeft, true);
    }

    // For the VST3 source a well with fixed text fills this row; for hardware the row gets just
    // its label here.
    if (! look.hardwareSource)
    {
        const auto well = captureFormRowBounds (panel, audioInputRow);
        paintWell (g, well.toFloat());
        g.setColour (theme::textDim);
        // The text keeps 6 pixels free at both ends and may be squeezed to 90 percent of its width
        // to fit its single line.
        g.drawFittedText (
            pickLanguageText (look.language, juce::String (u8"Výstup VST3 (interně)"), "VST3 output (internal)"),
            well.withTrimmedLeft (6).withWidth (std::max (0, cw - 12)), juce::Justification::centredLeft, 1, 0.9f);
    }

    const auto keys = captureFormRowBounds (panel, keyRangeRow);
    g.setColour (theme::textDim);
    g.drawText (juce::String (u8"–"),
                juce::Rectangle<int> (keys.getX() + (cw - dashWidth) / 2, keys.getY(), dashWidth, rowHeight),
                juce::Justification::centred, false);

    paintEditLayersButton (g, editLayersButtonBounds (panel), look.layersPageShown);
}
} // namespace qelo
