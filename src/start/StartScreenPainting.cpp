/*
 * Paints the start screen: a sidebar and a header around the one page that is chosen. The fill in
 * paintFrame covers the whole component, so paint() calls it before the other painters. They read
 * the screen's state (page, summaries, errorText, dropHighlight, sample format) and the bounds of
 * its combo boxes and text editors, so those controls must be placed before their captions can
 * land beside them. Columns come from startlayout, and inside a card a Rows value hands out strips
 * from top to bottom. The list box asks for its rows separately, through paintListBoxItem.
 */
#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/LayerColours.h"
#include "look/Theme.h"
#include "start/KeyLayerPreview.h"
#include "start/ProjectOverview.h"
#include "start/ProjectsInProgress.h"
#include "start/StartForm.h"
#include "start/StartText.h"

namespace qelo
{
namespace
{
using start::pick;
namespace layout = startlayout;

const juce::Colour selectedFill { 0xff2b3a50 };
const juce::Colour bannerFill { 0xff3a3420 };

// For text on a single line: what doesn't fit the area ends in an ellipsis. Colour and font stay
// set on the graphics context afterwards, so the next painter has to set its own.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, true);
}

// For text that may wrap or vary in length. It breaks into at most the given number of lines, and
// squeeze is the narrowest horizontal scale allowed before the text is cut: 0.8 lets glyphs shrink
// to 80 % of their width, 1.0 forbids squeezing.
void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                 juce::Colour colour, int lines, float squeeze,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, area, justification, lines, squeeze);
}

void fillCard (juce::Graphics& g, juce::Rectangle<int> area, float corner)
{
    g.setColour (theme::panel);
    g.fillRoundedRectangle (area.toFloat(), corner);
    g.setColour (theme::border);
    // Pulling the outline in by half a pixel centres the 1 px stroke on whole pixels; on the bare
    // edge it would straddle two of them and look blurred.
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), corner, 1.0f);
}

/** Takes rows off the top of an area, each as high as asked or as what is left. */
struct Rows
{
    // What is still free. Each take() moves its top down, so the order of the calls is the order
    // on the screen.
    juce::Rectangle<int> area;

    // A request beyond the rest gets just the rest, and later calls then get strips of height 0:
    // with 30 px left, take (22) returns 22, take (20) returns 8 and the next one 0. The height of
    // the area must not be negative, since std::clamp needs its upper bound at or above the lower
    // one.
    juce::Rectangle<int> take (int wanted) { return area.removeFromTop (std::clamp (wanted, 0, area.getHeight())); }
};

juce::Font segoe (float height, int style = juce::Font::plain)
{
    return makeFont (FontFamily::text, height, style);
}
} // namespace

void StartScreen::paint (juce::Graphics& g)
{
    paintFrame (g);
    paintNavigation (g);
    paintSampleFormatPanel (g);

    if (hooks.recovery.available)
        paintRecoveryBanner (g);

    paintHeader (g);

    // The recovery flag goes into the columns here and in paintHeader alike. Both calls must pass
    // the same values, or the header and the page below it would be placed for different layouts.
    const auto columns = layout::computeColumns (getWidth(), getHeight(), hooks.recovery.available);

    switch (page)
    {
        case layout::newProjectPage: paintProjectOverview (g, columns.side); break;
        case layout::inProgressPage:
            // With no projects the hint in the centre column stands alone and the details card
            // isn't painted at all.
            if (summaries.isEmpty())
                drawFitted (g,
                            pick (czech, u8"Zatím tu nic není.\nVytvořte nový projekt – objeví se tady.",
                                  "Nothing here yet.\nCreate a new project - it will appear here."),
                            columns.centre.withTrimmedTop (40), uiFont (14.0f), theme::textDim, 3, 1.0f,
                            juce::Justification::centredTop);
            else
                paintProjectDetails (g, columns.side);
            break;
        default:
            // This page has no side card, so the drop zone runs from the left edge of the centre
            // column to the right edge of the side column, across the gap between them.
            paintDropZone (g, { columns.centre.getX(), columns.centre.getY(),
                                columns.side.getRight() - columns.centre.getX(), columns.centre.getHeight() });
            break;
    }
}

void StartScreen::paintFrame (juce::Graphics& g)
{
    g.fillAll (theme::windowBackground);
    g.setColour (theme::panel);
    g.fillRect (0, 0, layout::sidebarWidth, getHeight());
    g.setColour (theme::outline);
    // The dividing line takes the last pixel column inside the sidebar, so the page area starts
    // exactly at sidebarWidth.
    g.fillRect (layout::sidebarWidth - 1, 0, 1, getHeight());

    drawText (g, "QELO ZERORAV", { 20, 22, 190, 26 }, uiFont (17.0f, juce::Font::bold), theme::text);
    drawText (g, pick (czech, u8"Co dnes uděláme?", "What shall we do today?"), { 20, 48, 190, 18 }, uiFont (11.5f),
              theme::textDim);
}

void StartScreen::paintNavigation (juce::Graphics& g)
{
    // Indexed by page number, like the titles and subtitles in paintHeader. A new page needs an
    // entry at the same position in all three arrays, and the loop below reads as many labels as
    // pageCount says.
    const juce::String labels[] = {
        u8"＋  " + pick (czech, u8"Nový projekt", "New project"),
        u8"⏱  " + pick (czech, u8"Rozpracované", "In progress"),
        u8"⇩  " + pick (czech, u8"Z hotových samplů", "From ready samples"),
    };

    for (int index = 0; index < layout::pageCount; ++index)
    {
        const auto item = layout::navigationItem (index);

        if (index == page)
        {
            g.setColour (selectedFill);
            g.fillRoundedRectangle (item.toFloat(), 7.0f);
            g.setColour (theme::accent);
            g.fillRect (item.withWidth (3));
        }

        drawText (g, labels[index], { 26, item.getY(), 182, 40 }, segoe (14.0f), theme::text);

        // The badge shows how many projects were loaded into summaries, and an empty list gets no
        // badge instead of a zero.
        if (index == layout::inProgressPage && ! summaries.isEmpty())
        {
            const juce::Rectangle<int> badge { 174, item.getY() + 11, 26, 18 };
            g.setColour (theme::amber);
            g.fillRoundedRectangle (badge.toFloat(), 9.0f);
            drawText (g, juce::String (summaries.size()), badge, uiFont (11.0f, juce::Font::bold),
                      theme::windowBackground, juce::Justification::centred);
        }
    }
}

void StartScreen::paintSampleFormatPanel (juce::Graphics& g)
{
    g.setColour (theme::outline);
    g.fillRect (12, 244, 196, 1);
    drawText (g, pick (czech, u8"FORMÁT SAMPLŮ", "SAMPLE FORMAT"), { 14, 254, 196, 16 },
              uiFont (11.0f, juce::Font::bold), theme::textDim);
    drawText (g, pick (czech, u8"Nahrávám pro:", "Recording for:"), { 14, targetBox.getY() - 17, 196, 16 },
              uiFont (10.5f), theme::textDim);

    // The explanation fills the space between the lowest sample format box it measures from and a
    // 108 px strip kept free at the bottom of the sidebar. In a low window the height stops at 0
    // instead of going negative.
    const auto top = bitsBox.getBottom() + 10;
    const auto height = std::max (0, getHeight() - top - 108);
    // One line is reckoned for each 13 px of height, so 130 px allow 10 lines. The lower bound of
    // 1 keeps the line count valid when there is hardly any height.
    drawFitted (g, sampleformat::explanation (getSampleFormat(), czech), { 12, top, 196, height }, uiFont (10.5f),
                theme::textDim, std::max (1, height / 13), 0.9f, juce::Justification::topLeft);
}

void StartScreen::paintRecoveryBanner (juce::Graphics& g)
{
    const auto banner = layout::recoveryBanner (getWidth());
    const auto p = banner.getWidth();

    g.setColour (bannerFill);
    g.fillRoundedRectangle (banner.toFloat(), 8.0f);
    g.setColour (theme::warning);
    // The half-pixel origin and the width of p - 1 keep the 1 px stroke on whole pixels. These
    // coordinates, like those of the texts below, are fixed numbers, so they have to be changed
    // together with the rectangle that layout::recoveryBanner returns.
    g.drawRoundedRectangle (242.5f, 14.5f, (float) std::max (p - 1, 0), 45.0f, 8.0f, 1.0f);

    drawText (g,
              pick (czech, u8"Nalezena neuložená práce po neočekávaném ukončení",
                    "Unsaved work found after an unexpected shutdown"),
              { 258, 17, std::max (0, p - 246), 24 }, segoe (14.5f, juce::Font::bold), theme::warning);
    // The label is one line squeezed to 85 % at most. Both texts are 246 px narrower than the
    // banner, so a 700 px banner leaves them 454 px, and one below 246 px leaves them no width.
    drawFitted (g, hooks.recovery.label, { 258, 38, std::max (0, p - 246), 22 }, uiFont (11.5f), theme::textDim, 1,
                0.85f);
}

void StartScreen::paintHeader (juce::Graphics& g)
{
    const auto columns = layout::computeColumns (getWidth(), getHeight(), hooks.recovery.available);
    // The header starts at x = 242 and keeps 22 px free on the right, which makes 264: a 900 px
    // wide screen gives it 636 px.
    const auto wide = std::max (0, getWidth() - 264);
    const auto rowHeight = std::min (40, std::max (0, getHeight() - 36 - (columns.headerTop - 18)));

    const juce::String titles[] = { pick (czech, u8"Nový projekt", "New project"),
                                    pick (czech, u8"Rozpracované projekty", "Projects in progress"),
                                    pick (czech, u8"Z hotových samplů", "From ready samples") };
    const juce::String subtitles[] = {
        pick (czech, u8"Vyberte předvolbu – nastaví rozsah kláves, vrstvy velocity i délku nahrávání. Vše lze upravit.",
              "Pick a preset - it sets the key range, velocity layers and recording length. Everything can be edited."),
        pick (czech, u8"Naposledy otevřené nahoře", "Most recently opened first"),
        pick (czech, u8"Bez nahrávání – rovnou do úprav a exportu", "No recording - straight to editing and export"),
    };

    const auto titleFont = segoe (20.0f, juce::Font::bold);
    const auto& title = titles[page];
    // The title takes its measured width plus a 16 px gap and the subtitle gets the rest. With 636
    // px in all, a title of 130 px takes 146, and the subtitle starts at 388 with 490 px. The cap
    // at wide keeps the subtitle's width from going negative.
    const auto titleWidth =
        std::min (wide, juce::roundToInt (juce::GlyphArrangement::getStringWidth (titleFont, title)) + 16);
    drawText (g, title, { 242, columns.headerTop, titleWidth, rowHeight }, titleFont, theme::text);
    drawFitted (g, subtitles[page], { 242 + titleWidth, columns.headerTop, wide - titleWidth, rowHeight },
                segoe (13.5f), theme::textDim, 1, 0.8f);
}

//==============================================================================
void StartScreen::paintProjectOverview (juce::Graphics& g, juce::Rectangle<int> area)
{
    fillCard (g, area, 10.0f);
    Rows rows { area.reduced (16) };
    // A copy of the full padded area. rows.area shrinks with each take(), while the stat boxes,
    // the legend and the bottom text still need the original edges.
    const auto inner = rows.area;

    drawText (g, pick (czech, u8"PŘEHLED PROJEKTU", "PROJECT OVERVIEW"), rows.take (22),
              uiFont (11.0f, juce::Font::bold), theme::textDim);
    rows.take (8);

    // The request is built afresh at each paint, so the figures follow the form and a repaint is
    // enough to update them. The same device rate goes to the figures and to the footnote, so the
    // two can't disagree within one paint.
    const auto request = makeRequest();
    const auto deviceRate = deviceZevuraVate();
    const auto figures = computeProjectOverview (request, deviceRate);

    const auto statRow = rows.take (60);
    // Two gaps of 8 px come off before the division by three. An inner width of 320 gives boxes of
    // 101 px at offsets 0, 109 and 218, and the pixel lost to rounding stays free on the right.
    const auto boxWidth = (inner.getWidth() - 16) / 3;
    const std::pair<juce::String, juce::String> stats[] = {
        { juce::String (figures.takes), pick (czech, u8"záběrů", "takes") },
        { overview::durationText (figures.minutes), pick (czech, u8"nahrávání", "recording") },
        { overview::sizeText (figures.megabytes, czech), pick (czech, "odhad velikosti", "est. size") },
    };

    for (int index = 0; index < 3; ++index)
    {
        const juce::Rectangle<int> box { inner.getX() + index * (boxWidth + 8), statRow.getY(), boxWidth,
                                         statRow.getHeight() };
        g.setColour (theme::field);
        g.fillRoundedRectangle (box.toFloat(), 8.0f);
        drawFitted (g, stats[index].first,
                    { box.getX() + 8, box.getY() + 6, box.getWidth() - 16, std::min (28, box.getHeight() - 12) },
                    uiFont (18.0f, juce::Font::bold), theme::text, 1, 0.7f);
        drawText (g, stats[index].second,
                  { box.getX() + 8, box.getY() + box.getHeight() - 20, box.getWidth() - 16, 16 }, uiFont (10.5f),
                  theme::textDim);
    }

    rows.take (8);
    const auto& plan = figures.plan;
    // The last argument is -1 here, the same value that paintProjectDetails passes for a project
    // that isn't unfinished.
    paintKeyLayerPreview (g, rows.take (110), figures.keys, plan.firstMidiNote, plan.lastMidiNote, figures.layers,
                          plan.semitoneInterval, -1);
    rows.take (6);

    // A preset whose velocity has no layout gets no legend. The legend takes nothing from rows, as
    // nothing after it is placed by them.
    if (const auto* velocityLayout = findVelocityLayout (request.preset.velocity))
    {
        const auto y = rows.area.getY();
        auto x = (float) inner.getX();
        const auto& bands = velocityLayout->bands;

        for (int index = 0; index < bands.size(); ++index)
        {
            const auto& band = bands.getReference (index);
            const auto text =
                "V" + juce::String (index + 1) + " " + juce::String (band.low) + u8"–" + juce::String (band.high);
            const auto width = juce::GlyphArrangement::getStringWidth (segoe (12.5f), text);

            // The colour depends on the layer's index and on the number of layers, so both must be
            // passed for the swatch to stand for the right band.
            g.setColour (velocityLayerColour (index, bands.size()));
            g.fillRect (x, (float) y + 4.0f, 9.0f, 9.0f);
            drawText (g, text, { juce::roundToInt (x) + 13, y, juce::roundToInt (width) + 8, 16 }, uiFont (10.5f),
                      theme::textDim);
            x += width + 26.0f;
        }
    }

    // These captions are tied to the editors' current positions, 17 px above each, so they move
    // along when the layout moves the fields.
    for (const auto& [field, label] : { std::pair (&nameEditor, pick (czech, u8"Název projektu", "Project name")),
                                        std::pair (&locationEditor, pick (czech, u8"Umístění", "Location")) })
        drawText (g, label, { field->getX(), field->getY() - 17, 200, 16 }, segoe (12.5f), theme::textDim);

    // The bottom 46 px of the card, or all of it when it is lower: an inner height of 400 is
    // trimmed by 354. An error takes the place of the footnote, as both use this strip.
    const auto bottom = inner.withTrimmedTop (inner.getHeight() - std::min (46, inner.getHeight()));

    if (errorText.isNotEmpty())
        drawFitted (g, errorText, bottom, uiFont (11.5f), theme::error, 3, 1.0f, juce::Justification::topLeft);
    else
        drawFitted (g, overview::footnote (formatBits, formatRate, deviceRate, czech), bottom, uiFont (10.5f),
                    theme::textDim, 3, 1.0f, juce::Justification::topLeft);
}

//==============================================================================
void StartScreen::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask for rows past the end of the data to fill its visible height, so the
    // index is checked before summaries is read.
    if (! juce::isPositiveAndBelow (row, summaries.size()))
        return;

    const auto& summary = summaries.getReference (row);
    // The card leaves 2 px free above and 4 px below, which forms the gap between neighbouring
    // rows. All the lines inside need 58 px, which takes a row height of 80: 6 px go to the gap
    // and 16 to the padding.
    const juce::Rectangle<int> card { 0, 2, width - 2, height - 6 };

    g.setColour (selected ? selectedFill : theme::panel);
    g.fillRoundedRectangle (card.toFloat(), 9.0f);
    g.setColour (selected ? theme::accent : theme::border);
    g.drawRoundedRectangle (0.5f, 2.5f, (float) std::max (width - 3, 0), (float) std::max (height - 7, 0), 9.0f, 1.0f);

    // A missing file dims the texts and pills but leaves the row in the list. The disk is asked at
    // each paint, so a file that has since been moved shows up at the next repaint.
    const auto alpha = summary.file.existsAsFile() ? 1.0f : 0.5f;
    auto inner = card.reduced (14, 8);
    // The date column is cut off first, so that a long name or path is fitted into what remains
    // and doesn't run beneath the date.
    const auto dateColumn = inner.removeFromRight (std::min (120, inner.getWidth()));
    drawText (g, inprogress::formatWhen (summary.openedMs, czech), dateColumn, uiFont (11.5f),
              theme::textDim.withMultipliedAlpha (alpha), juce::Justification::centredRight);

    Rows rows { inner };
    drawFitted (g, summary.name, rows.take (20), uiFont (14.0f, juce::Font::bold),
                theme::text.withMultipliedAlpha (alpha), 1, 0.85f);
    drawFitted (g, summary.file.getFullPathName(), rows.take (16), uiFont (11.0f),
                theme::textDim.withMultipliedAlpha (alpha), 1, 0.85f);
    rows.take (4);
    const auto pillRow = rows.take (18);

    auto x = (float) pillRow.getX();

    for (const auto& pill : inprogress::rowPills (summary, czech))
    {
        const auto pillWidth = pillTextWidth (pill.text) + 16.0f;
        paintPill (g, { x, (float) pillRow.getY(), pillWidth, 16.0f }, pill.text,
                   pill.outline.withMultipliedAlpha (alpha), pill.textColour.withMultipliedAlpha (alpha));
        // The start of the next pill stops at the right edge of the row. In a 200 px row with
        // pills of 90 px, x goes 0, 96, 192 and then 200, where it stays.
        x += std::min (pillWidth + 6.0f, (float) pillRow.getRight() - x);
    }
}

void StartScreen::paintProjectDetails (juce::Graphics& g, juce::Rectangle<int> area)
{
    fillCard (g, area, 10.0f);
    const auto row = selectedRow();

    // With nothing selected the empty card remains, so the column doesn't vanish when the
    // selection is cleared.
    if (row < 0)
        return;

    const auto& summary = summaries.getReference (row);
    const auto unfinished = inprogress::isUnfinished (summary);
    // Both sizes are held at 0 or above, which Rows::take relies on. The strips taken below add up
    // to 318 px, so the card needs 350 px with its padding; in a lower one the path and the
    // details text lose their space first.
    Rows rows { { area.getX() + 16, area.getY() + 16, std::max (0, area.getWidth() - 32),
                  std::max (0, area.getHeight() - 32) } };
    const auto width = rows.area.getWidth();

    drawFitted (g, summary.name, rows.take (26), uiFont (16.0f, juce::Font::bold), theme::text, 1, 0.8f);
    rows.take (6);

    const auto preview = rows.take (110);

    // The preview is derived from the stored summary, not from the project file itself, so the
    // existence check is what stops a missing project from looking intact. The layer count is
    // raised to at least 1, and regionCount is passed just for an unfinished project.
    if (summary.file.existsAsFile())
        paintKeyLayerPreview (g, preview,
                              captureKeyList (summary.firstMidiNote, summary.lastMidiNote, summary.semitoneInterval),
                              summary.firstMidiNote, summary.lastMidiNote, std::max (1, summary.velocityLayers),
                              summary.semitoneInterval, unfinished ? summary.regionCount : -1);
    else
        drawFitted (g,
                    pick (czech, u8"Soubor projektu nebyl nalezen (byl přesunut nebo smazán).",
                          "The project file was not found (moved or deleted)."),
                    preview, uiFont (12.5f), theme::error, 3, 1.0f, juce::Justification::centred);

    rows.take (10);
    const auto statRow = rows.take (58);
    const auto values = inprogress::statValues (summary);
    const juce::String labels[] = { pick (czech, u8"samplů", "samples"), pick (czech, "vrstev", "layers"),
                                    pick (czech, "rozsah", "range") };
    // Boxes are cut from a copy of the strip, each followed by its gap. A width of 268 gives three
    // boxes of 84 px and two gaps of 8, so nothing is left for the gap after the third.
    auto boxes = statRow;

    for (int index = 0; index < 3; ++index)
    {
        const auto box = boxes.removeFromLeft ((width - 16) / 3);
        boxes.removeFromLeft (std::min (8, boxes.getWidth()));

        g.setColour (theme::field);
        g.fillRoundedRectangle (box.toFloat(), 8.0f);
        drawFitted (g, values[(size_t) index],
                    { box.getX() + 8, box.getY() + 5, box.getWidth() - 16, std::min (26, box.getHeight()) },
                    segoe (16.0f, juce::Font::bold), theme::text, 1, 0.7f);
        // The label sits 4 px above the bottom of its box: in a 58 px box it covers 38 to 54,
        // clear of the value, which ends at 31.
        const auto labelHeight = std::min (box.getHeight() - 8, 16);
        drawText (g, labels[index],
                  { box.getX() + 8, box.getBottom() - 4 - labelHeight, box.getWidth() - 16, labelHeight },
                  segoe (12.5f), theme::textDim);
    }

    rows.take (10);
    drawFitted (g, inprogress::detailsText (summary, czech), rows.take (58), segoe (13.0f), theme::textDim, 4, 1.0f,
                juce::Justification::topLeft);
    drawFitted (g, summary.file.getFullPathName(), rows.take (40), segoe (12.5f), theme::textDim, 3, 1.0f,
                juce::Justification::topLeft);
}

void StartScreen::paintDropZone (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The frame ends 20 px above the bottom of the area. The texts below are centred on this
    // height, not on the area's, so they stay in the middle of the frame.
    const auto c = std::max (0, area.getHeight() - 20);
    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    const auto w = (float) area.getWidth();

    juce::Path outline;
    outline.addRoundedRectangle (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), (float) std::max (c - 2, 0), 14.0f);
    juce::Path dashed;
    const float dashes[] = { 6.0f, 5.0f };
    // The dashed stroke comes back as a closed shape, 6 px on and 5 px off, which is why it is
    // filled below and not stroked again.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (dropHighlight ? theme::accent : theme::border);
    g.fillPath (dashed);

    if (dropHighlight)
    {
        // The cast selects the overload that takes 0 to 255, so 20 is a tint of about 8 %. A plain
        // int would be ambiguous between that overload and the one that takes a float from 0 to 1.
        g.setColour (theme::accent.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (x + 2.0f, y + 2.0f, std::max (w - 4.0f, 0.0f), (float) std::max (c - 4, 0), 14.0f);
    }

    drawText (
        g,
        pick (czech, u8"Přetáhněte sem WAV, SFZ, SF2 nebo Yamaha PPF", "Drop WAV, SFZ, SF2 or Yamaha PPF files here"),
        { area.getX(), area.getY() + c / 2 - 62, area.getWidth(), 28 }, uiFont (16.0f, juce::Font::bold), theme::text,
        juce::Justification::centred);
    drawText (g, pick (czech, "nebo", "or"), { area.getX(), area.getY() + c / 2 - 28, area.getWidth(), 20 },
              uiFont (13.0f), theme::textDim, juce::Justification::centred);
}
} // namespace qelo
