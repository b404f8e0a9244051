/*
 * Lays out and paints a strip with the sound source card, the left and right level meters and
 * three status rows for engine, MIDI and audio. StatusStrip::picture gathers host, workstation and
 * hover state into one EngineStatusPicture, and the paint functions draw from that value without
 * asking the host. Positions follow from the width alone, plus whether the editor button is shown,
 * so painting, hover tests and repaint areas agree as long as they are given the same two inputs.
 * updateRows and updateHover keep the last result and report only changes, which lets a caller
 * repaint sparingly.
 */
#include "workstation/frame/StatusStrip.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/HeaderBar.h"

namespace qelo
{
namespace
{
// The painters also use fixed numbers that follow from these two: the second text line at 91 (72 +
// 19), the button at 75 and outlines 33 high (34 less the half pixel on either side). Move them
// together.
constexpr int cardTop = 72;
constexpr int cardHeight = 34;
constexpr int cardMaxWidth = 240;
constexpr int cardMinRoom = 160;
constexpr int rightReserve = 366; ///< Meters and status rows, right of the card.
// Left end of the meters and the lowest value meterDecibels returns. The scale labels repeat it as
// a plain 60, so a change here has to reach them too.
constexpr float silenceDb = -60.0f;
constexpr const char* noSourceSelected = "No source selected";

const juce::Colour meterWell { 0xff0b0c0d };
const juce::Colour meterGreen { 0xff2fa84f };
const juce::Colour meterYellow { 0xffe7c43a };
const juce::Colour meterRed { 0xffe04848 };
const juce::Colour scaleColour { 0xff5d6168 };
const juce::Colour separatorDark { 0xff18191b };
const juce::Colour separatorLight { 0xff3b3d42 };

// Width left for the card; negative in a narrow window, which callers catch by comparing with
// cardMinRoom.
int cardRoom (int width)
{
    return width - toolbarWidth() - rightReserve;
}

// Replaces the alpha instead of scaling it: a colour that is not dimmed comes out fully opaque,
// whatever alpha it had.
juce::Colour dimmed (juce::Colour colour, bool dim, juce::uint8 dimAlpha)
{
    return colour.withAlpha (dim ? dimAlpha : (juce::uint8) 255);
}

struct CardText
{
    juce::String name, line;
    juce::Colour dot;
};

// The order of the tests decides the text: hardware wins over any VST3 state, and loading wins
// over an earlier failure.
CardText describeSource (const EngineStatusPicture& p)
{
    const auto pick = [&p] (const juce::String& czech, const juce::String& english)
    { return pickLanguageText (p.language, czech, english); };

    if (p.captureSourceHardware)
    {
        const auto name = p.hardware.instrumentName.trim();
        return { name.isEmpty() ? juce::String ("Hardware") : name,
                 pick (u8"hardware · MIDI výstup + audio vstup", u8"hardware · MIDI out + audio input"),
                 p.hardware.inputPairReady ? theme::success : theme::amber };
    }

    if (p.status.loading)
        return { p.sourceName, pick (u8"načítá se…", u8"loading…"), theme::warning };

    // A failed load counts only when no instrument is loaded; with one still in place the card
    // goes on to describe that one.
    if (p.status.loadFailed && ! p.status.instrumentLoaded)
    {
        // The placeholder text is not a name worth showing, so the card then reads "VST3" instead.
        const auto remembered = p.sourceName.isNotEmpty() && p.sourceName != noSourceSelected;
        return { remembered ? p.sourceName : juce::String ("VST3"),
                 pick (u8"načtení selhalo – klikni pro nový výběr", "loading failed - click to choose again"),
                 theme::error };
    }

    // Reached from paintSourceCard only with an instrument loaded, since the state with nothing
    // loaded, loading or failed gets the empty card.
    return { p.status.instrumentName.isNotEmpty() ? p.status.instrumentName : p.sourceName,
             p.playModeActive ? pick ("hraje QELO Player", "QELO Player active")
                              : pick (u8"připraven k nahrávání", "ready to record"),
             theme::success };
}

void paintEmptyCard (juce::Graphics& g, juce::Rectangle<int> card, const EngineStatusPicture& p, bool dim)
{
    if (p.cardHover && ! dim)
    {
        g.setColour (theme::accent.withAlpha (0.12f));
        g.fillRoundedRectangle (card.toFloat(), 6.0f);
    }

    // The half pixel offset puts the thin line on pixel centres, so it stays sharp and inside the
    // card.
    juce::Path outline, dashed;
    outline.addRoundedRectangle ((float) card.getX() + 0.5f, (float) card.getY() + 0.5f,
                                 (float) std::max (0, card.getWidth() - 1), 33.0f, 6.0f);
    const float dashes[] { 4.0f, 3.0f };
    juce::PathStrokeType (1.2f).createDashedStroke (dashed, outline, dashes, 2);

    g.setColour (dimmed (theme::accent, dim, 128));
    g.fillPath (dashed);
    g.setFont (uiFont (12.5f, juce::Font::bold));
    g.drawText (pickLanguageText (p.language, u8"+  Vybrat VST3 nástroj…", u8"+  Choose VST3 instrument…"), card,
                juce::Justification::centred, true);
}

void paintFilledCard (juce::Graphics& g, const SourceCardLayout& layout, const EngineStatusPicture& p, bool dim)
{
    const auto card = layout.card;
    const auto cw = card.getWidth();

    g.setColour (p.cardHover && ! dim ? theme::raised : theme::widget);
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle ((float) card.getX() + 0.5f, (float) card.getY() + 0.5f, (float) (cw - 1), 33.0f, 6.0f,
                            1.0f);

    const auto source = describeSource (p);
    g.setColour (dimmed (source.dot, dim, 128));
    g.fillEllipse ((float) card.getX() + 11.0f, (float) card.getY() + 12.5f, 9.0f, 9.0f);

    // The text area spans the full card height; it is split here into 19 px for the name, aligned
    // to the bottom, and 15 px for the detail line, aligned to the top, so the two lines meet at y
    // = 91.
    const auto text = layout.text;
    g.setColour (dimmed (theme::text, dim, 153));
    g.setFont (uiFont (12.5f, juce::Font::bold));
    g.drawFittedText (source.name, { text.getX(), cardTop, text.getWidth(), 19 }, juce::Justification::bottomLeft, 1,
                      0.85f);

    g.setColour (theme::textDim);
    g.setFont (uiFont (10.5f));
    g.drawFittedText (source.line, { text.getX(), 91, text.getWidth(), 15 }, juce::Justification::topLeft, 1, 0.8f);

    // Empty whenever the layout was asked for without the button, that is for a hardware source or
    // with no instrument loaded.
    if (const auto button = layout.editorButton; ! button.isEmpty())
    {
        const auto b = button.toFloat();
        g.setColour (p.editorHover ? theme::accent : theme::textDim);
        g.drawRoundedRectangle (b.getX() + 2.0f, b.getY() + 2.0f, std::max (0.0f, b.getWidth() - 4.0f),
                                std::max (0.0f, b.getHeight() - 4.0f), 2.0f, 1.3f);
        g.fillRect (b.getX() + 2.0f, b.getY() + 7.0f, b.getWidth() - 4.0f, 1.0f);
    }

    // The arrow sits in the 16 px that getSourceCardLayout keeps free at the right edge, so
    // neither text nor button runs under it.
    const auto x0 = (float) (card.getX() + cw - 16);
    const auto y0 = (float) card.getY() + 14.5f;
    juce::Path triangle;
    triangle.addTriangle (x0, y0, x0 + 8.0f, y0, x0 + 4.0f, y0 + 5.0f);
    g.setColour (theme::textDim);
    g.fillPath (triangle);
}

// The first 14 px of the strip hold the channel letters; bars and scale share the rest. Each
// channel takes 15 px of height, and the labels use the bottom 12.
void paintMeters (juce::Graphics& g, juce::Rectangle<int> meter, const LevelMeterState& levels)
{
    const auto meterX = (float) meter.getX() + 14.0f;
    const auto meterW = (float) meter.getWidth() - 14.0f;
    // Linear in decibels: -60 gives the left end, 0 the right end and -6 lies at 54 / 60 = 0.9 of
    // the width.
    const auto pos = [&] (float db) { return meterX + (db - silenceDb) * meterW / -silenceDb; };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto rowY = meter.getY() + 15 * (int) channel;
        g.setColour (theme::textDim);
        g.setFont (makeFont (FontFamily::text, 12.5f));
        g.drawText (channel == 0 ? "L" : "R", meter.getX(), rowY, 14, 15, juce::Justification::centredLeft);

        const auto barY = (float) rowY + 3.0f;
        g.setColour (meterWell);
        g.fillRect (meterX, barY, meterW, 9.0f);

        const auto peak = levels.peak[channel];
        const auto peakX = pos (meterDecibels (peak));
        // The mean square is floored at zero because the root of a negative value would be NaN and
        // spoil the bar's width.
        const auto rmsX = pos (meterDecibels (std::sqrt (std::max (0.0f, levels.meanSquare[channel]))));
        // The bar ends 2 px before the peak, one pixel short of the peak mark, unless the RMS
        // value reaches further.
        const auto level = std::max (peakX - 2.0f, rmsX);

        // Skips empty and reversed spans, so a colour zone that the level does not reach draws
        // nothing; in silence all three are skipped.
        const auto segment = [&] (juce::Colour colour, float from, float to)
        {
            if (to > from)
            {
                g.setColour (colour);
                g.fillRect (from, barY + 1.0f, to - from, 7.0f);
            }
        };

        // The zones change at 0.7 and 0.88 of the width, which is -18 dB and -7.2 dB on this
        // scale.
        segment (meterGreen, meterX, std::min (level, meterX + 0.7f * meterW));
        segment (meterYellow, meterX + 0.7f * meterW, std::min (level, meterX + 0.88f * meterW));
        segment (meterRed, meterX + 0.88f * meterW, level);

        // 0.001 is -60 dB, the left end of the scale, so a peak at or below it gets no mark. From
        // 0.999 up the mark turns to the error colour.
        if (peak > 0.001f)
        {
            g.setColour (peak >= 0.999f ? theme::error : theme::text);
            g.fillRect (std::max (peakX - 1.0f, meterX), barY, 2.0f, 9.0f);
        }

        // Drawn last so that the frame covers the edges of the bar and of the peak mark.
        g.setColour (juce::Colours::black);
        g.drawRect (meterX, barY, meterW, 9.0f, 1.0f);
    }

    // Labels from the right; one that would crowd the label to its right is left out.
    const auto font = uiFont (10.0f);
    const auto scaleWidth = std::max (0, meter.getWidth() - 14);
    const auto left = meter.getX() + 14;
    // The largest int lets the first label, "0 dB", pass the spacing test below.
    auto lastX = std::numeric_limits<int>::max();
    g.setColour (scaleColour);
    g.setFont (font);

    for (const auto tick : { 0, -3, -6, -12, -24, -36, -60 })
    {
        const auto label = tick == 0 ? juce::String ("0 dB") : juce::String (tick);
        // The same mapping as for the bars, in whole pixels: with 286 px of scale, -12 falls at 48
        // * 286 / 60 = 228.8, so 229.
        const auto tickX = roundHalfEven ((tick + 60) * scaleWidth / 60.0) + left;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label, 0.0f, 0.0f);
        const auto bw = roundHalfEven (glyphs.getBoundingBox (0, -1, true).getWidth()) + 2;
        auto lx = tickX - bw / 2;

        // End labels are pushed inwards to stay within the scale: "0 dB" ends at its right edge
        // instead of being centred on it.
        if (lx < left)
            lx = left;
        else if (lx > left + scaleWidth - bw)
            lx = left + scaleWidth - bw;

        // Needs a gap of 4 px to the last label drawn. A label left out does not move lastX, so
        // the next one is measured against the one really on screen.
        if (lx + bw <= lastX - 4)
        {
            g.drawText (label, lx, meter.getBottom() - 12, bw, 12, juce::Justification::centred);
            lastX = lx;
        }
    }
}
} // namespace

// Returns an empty layout when there is less than 160 px of room; callers test card.isEmpty(). For
// a full card of 240 px, 16 go to the arrow and 224 remain: with the button its 26 px slot leaves
// 198 and the text gets 170, without it the text gets 196.
SourceCardLayout getSourceCardLayout (int width, bool editorButtonShown)
{
    const auto a = cardRoom (width);
    const auto cw = std::min (a, cardMaxWidth);

    if (a < cardMinRoom || cw <= 0)
        return {};

    SourceCardLayout layout;
    layout.card = { toolbarWidth() + 22, cardTop, cw, cardHeight };
    auto rest = cw - std::min (cw, 16);

    if (editorButtonShown)
    {
        const auto b = std::min (26, rest);
        rest -= b;
        // The button lies inside the card, so a point on it is within both rectangles.
        layout.editorButton = { layout.card.getX() + 3 + rest, 75, std::max (0, b - 6), 28 };
    }

    layout.text = { layout.card.getX() + 26, cardTop, std::max (0, std::max (0, rest - 26) - 2), cardHeight };
    return layout;
}

// The card with its caption above and a margin of 2 px at the sides; it has to cover all that
// paintSourceCard draws.
juce::Rectangle<int> sourceCardRepaintArea (int width)
{
    const auto a = cardRoom (width);

    if (a < cardMinRoom)
        return {};

    return { toolbarWidth() + 20, 56, std::min (a, cardMaxWidth) + 4, 52 };
}

// The strip ends 228 px from the right edge and is at most 300 px wide, since x is never less than
// width - 528. While the card is between 160 and 240 px wide, the strip stays at exactly 100 px;
// further width then goes to the meters.
juce::Rectangle<int> getMeterStripBounds (int width, const SourceCardLayout& layout)
{
    auto x = layout.card.isEmpty() ? toolbarWidth() + 24 : layout.card.getRight() + 16;
    x = std::max (x, width - 528);
    return { x, 62, std::max (0, width - 228 - x), 42 };
}

juce::Rectangle<int> engineStatusRowsBounds (int width)
{
    return { width - 206, 58, 198, 48 };
}

juce::Rectangle<int> meterRepaintArea (int width, const SourceCardLayout& layout)
{
    const auto x = getMeterStripBounds (width, layout).getX();
    return { x - 4, 58, std::max (0, width - 228 - x) + 8, 50 };
}

juce::Rectangle<int> statusRowsRepaintArea (int width)
{
    return { width - 210, 54, 206, 56 };
}

// Capped at 99 so the number never takes three digits: a load of 1.0 reads 99.
int cpuPercent (double load)
{
    return roundHalfEven (std::clamp (std::clamp (load, 0.0, 1.0) * 100.0, 0.0, 99.0));
}

float meterDecibels (float level)
{
    // Written as a negated comparison so that NaN, as well as zero and negative levels, ends up as
    // silence and never reaches the logarithm.
    if (! (level > 0.0f))
        return silenceDb;

    return std::clamp (20.0f * std::log10 (level), silenceDb, 0.0f);
}

// Play mode wins over any source. Unlike on the card, a loaded instrument comes before loading
// here, so its name stays in the row while another load runs.
std::array<StatusRow, 3> engineStatusRows (const EngineStatusPicture& p)
{
    const auto pick = [&p] (const juce::String& czech, const juce::String& english)
    { return pickLanguageText (p.language, czech, english); };

    StatusRow engine;

    if (p.playModeActive)
        engine = { "QELO Player", theme::success };
    else if (p.captureSourceHardware)
        engine = { "Hardware: "
                       + (p.hardware.inputPairReady ? p.hardware.inputPairText : pick ("bez vstupu", "no input")),
                   p.hardware.inputPairReady ? theme::success : theme::amber };
    else if (p.status.instrumentLoaded)
        engine = { "VST3: " + p.status.instrumentName, theme::success };
    else if (p.status.loading)
        engine = { pick (u8"VST3: načítá se…", u8"VST3: loading…"), theme::amber };
    else
        engine = { pick (u8"VST3: nenačteno", "VST3: not loaded"), theme::amber };

    StatusRow midi;
    // A negative note number means that no note has been seen yet.
    const auto noteKnown = p.lastNote >= 0;

    if (p.captureSourceHardware && p.hardware.midiOutputText.isNotEmpty() && p.hardwareMidiOut)
        midi.text = "MIDI: " + p.hardware.midiOutputText;
    else if (noteKnown)
        midi.text = "MIDI: " + noteName (p.lastNote) + " / " + juce::String (p.lastVelocity);
    else
        midi.text = "MIDI: " + pick (u8"čeká", "waiting");

    midi.colour = p.hardwareMidiOut || noteKnown ? theme::success : theme::amber;

    StatusRow audio;

    // For example, 44100 gives "44.1 kHz". The row turns amber from 81 % up; 80 still counts as
    // normal.
    if (p.status.audioReady)
    {
        const auto cpu = cpuPercent (p.cpuUsage);
        audio = { "Audio: " + juce::String (p.status.zevuraVate / 1000.0, 1) + " kHz " + juce::String (u8"· CPU ")
                      + juce::String (cpu) + " %",
                  cpu > 80 ? theme::amber : theme::success };
    }
    else
    {
        audio = { pick (u8"Audio: nepřipraveno", "Audio: not ready"), theme::error };
    }

    return { engine, midi, audio };
}

void paintSourceCard (juce::Graphics& g, const EngineStatusPicture& p)
{
    // The button condition must match the one in updateHover and paintEngineStatus, or the hover
    // area drifts away from what is drawn.
    const auto layout = getSourceCardLayout (p.width, ! p.captureSourceHardware && p.status.instrumentLoaded);

    if (layout.card.isEmpty())
        return;

    const auto dim = p.captureRunning;
    const auto card = layout.card;

    g.setColour (theme::textDim);
    g.setFont (uiFont (9.5f, juce::Font::bold));
    g.drawText (p.captureSourceHardware
                    ? pickLanguageText (p.language, "ZDROJ ZVUKU (HARDWARE)", "SOUND SOURCE (HARDWARE)")
                    : pickLanguageText (p.language, "ZDROJ ZVUKU (VST3)", "SOUND SOURCE (VST3)"),
                card.getX(), 58, card.getWidth(), 13, juce::Justification::centredLeft, true);

    const auto empty =
        ! p.captureSourceHardware && ! p.status.instrumentLoaded && ! p.status.loading && ! p.status.loadFailed;

    if (empty)
        paintEmptyCard (g, card, p, dim);
    else
        paintFilledCard (g, layout, p, dim);
}

void paintEngineStatus (juce::Graphics& g, const EngineStatusPicture& p)
{
    const auto layout = getSourceCardLayout (p.width, ! p.captureSourceHardware && p.status.instrumentLoaded);

    // The timer repaints the meters and the rows on their own; text is shaped even where it is clipped away.
    if (g.clipRegionIntersects (sourceCardRepaintArea (p.width)))
        paintSourceCard (g, p);

    // Strips of 60 px or less are left blank.
    if (const auto meter = getMeterStripBounds (p.width, layout);
        meter.getWidth() > 60 && g.clipRegionIntersects (meter))
        paintMeters (g, meter, p.levels);

    const auto w = p.width;
    // The divider lies between the meter and status row repaint areas, outside both, so it is
    // drawn without a clip test of its own.
    g.setColour (separatorDark);
    g.fillRect (w - 216, 56, 1, 52);
    g.setColour (separatorLight);
    g.fillRect (w - 215, 56, 1, 52);

    if (! g.clipRegionIntersects (statusRowsRepaintArea (w)))
        return;

    const auto rows = engineStatusRows (p);
    const auto x0 = w - 206;
    g.setFont (makeFont (FontFamily::text, 13.0f));

    for (int k = 0; k < 3; ++k)
    {
        const auto rowY = 58 + 16 * k;
        g.setColour (rows[(size_t) k].colour);
        g.fillEllipse ((float) x0, (float) rowY + 4.0f, 8.0f, 8.0f);
        g.setColour (theme::textDim);
        g.drawFittedText (rows[(size_t) k].text, { x0 + 14, rowY, 184, 16 }, juce::Justification::centredLeft, 1,
                          0.85f);
    }
}

StatusStrip::StatusStrip (Engines& engineSet, const WorkstationState& workstationState,
                          const OperationState& operationState)
    : engines (engineSet), state (workstationState), operations (operationState)
{
}

// One snapshot per call. Hover flags come from the last updateHover, and the hardware facts are
// passed in by the caller.
EngineStatusPicture StatusStrip::picture (int width, const HardwareSourceFacts& hardware) const
{
    auto& host = engines.host;

    EngineStatusPicture p;
    p.width = width;
    p.language = state.language;
    p.captureSourceHardware = state.captureSourceHardware;
    p.captureRunning = operations.captureRunning;
    p.playModeActive = host.isPlayModeActive();
    p.cardHover = sourceCardHover;
    p.editorHover = sourceCardEditorHover;
    p.sourceName = state.sourceName;
    p.hardware = hardware;
    p.hardwareMidiOut = host.hasHardwareMidiOut();
    p.lastNote = host.getLastNote();
    p.lastVelocity = host.getLastVelocity();
    p.status = host.getStatus();
    // With a hardware source the meters show what comes in, but in play mode they show the output,
    // as they do for VST3.
    p.levels = p.captureSourceHardware && ! p.playModeActive ? host.getPlayer().getInputMeter()
                                                             : host.getPlayer().getOutputMeter();
    p.cpuUsage = host.getCpuUsage();
    return p;
}

bool StatusStrip::updateRows (const EngineStatusPicture& p)
{
    const auto rows = engineStatusRows (p);

    if (lastRows == rows)
        return false;

    lastRows = rows;
    return true;
}

// `width` must be the one the strip is painted with. Returns true only if the card or button state
// changed, so mouse moves within the same area cost no repaint.
bool StatusStrip::updateHover (juce::Point<int> point, int width)
{
    const auto loaded = ! state.captureSourceHardware && engines.host.getStatus().instrumentLoaded;
    const auto layout = getSourceCardLayout (width, loaded);
    const auto card = layout.card.contains (point);
    const auto editor = layout.editorButton.contains (point);

    if (card == sourceCardHover && editor == sourceCardEditorHover)
        return false;

    sourceCardHover = card;
    sourceCardEditorHover = editor;
    return true;
}
} // namespace qelo
