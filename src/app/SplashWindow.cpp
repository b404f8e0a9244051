/*
 * Draws a start-up animation for a minimum time and then reports that it is done. A timer advances
 * one phase value, and every moving part of the picture is computed from that phase alone, so
 * painting keeps no state. The window owns the component and passes the callback on to it.
 */
#include "app/SplashWindow.h"

#include "core/Product.h"
#include "look/Fonts.h"
#include "look/Logo.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int splashWidth = 620;
constexpr int splashHeight = 355;
constexpr int frameIntervalMs = 33;
constexpr juce::uint32 shortestShowMs = 720;
// The glow repeats every 2 pi of phase, about 57 frames or 1.9 seconds. At the shortest showing of
// 720 ms the phase only reaches about 2.4.
constexpr float phasePerFrame = 0.11f;

void paintFrame (juce::Graphics& g, float width, float height)
{
    const auto innerWidth = std::max (0.0f, width - 2.0f);

    // Must be painted first and cover everything: the component is declared opaque, so nothing
    // behind it is drawn.
    g.fillAll (theme::windowBackground);
    g.setColour (theme::border);
    g.drawRoundedRectangle (1.0f, 1.0f, innerWidth, std::max (0.0f, height - 2.0f), 3.0f, 1.0f);
    g.setColour (theme::accent);
    g.fillRoundedRectangle (23.0f, 2.0f, innerWidth - 44.0f, 2.0f, 1.0f);
}

void paintGlowingLogo (juce::Graphics& g, float width, float phase)
{
    // The sine is brought into 0 to 1, so the opacity swings between 0.05 and 0.12.
    g.setColour (theme::accent.withAlpha ((0.5f * std::sin (phase) + 0.5f) * 0.07f + 0.05f));
    g.fillRoundedRectangle (width / 2.0f - 50.0f, 46.0f, 100.0f, 100.0f, 22.0f);
    drawSplashLogo (g, { width / 2.0f - 44.0f, 52.0f, 88.0f, 88.0f });
}

void paintTexts (juce::Graphics& g, float width, float phase)
{
    const auto drawLine = [&] (const juce::String& text, juce::Colour colour, const juce::Font& font, float y, float h)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (70.0f, y, width - 140.0f, h), juce::Justification::centred, true);
    };

    // One more dot about every 13 frames, from none to three and round again: phase 4.3 gives 3
    // dots, phase 5.7 gives 4 % 4 = 0.
    const auto dots = juce::String::repeatedString (".", (int) (phase / 1.4f) % 4);

    drawLine (productName, theme::text, makeFont (FontFamily::text, 34.0f, juce::Font::bold), 151.0f, 42.0f);
    drawLine ("MULTISAMPLE WORKSTATION", theme::textDim.brighter (0.18f), makeFont (FontFamily::text, 13.5f), 194.0f,
              22.0f);
    drawLine (juce::String (u8"PŘIPRAVUJI ROZHRANÍ") + dots, theme::textDim.withAlpha (0.78f),
              makeFont (FontFamily::text, 13.0f), 291.0f, 18.0f);
}

void paintWave (juce::Graphics& g, float width, float phase)
{
    constexpr int points = 128;
    constexpr float margin = 120.0f;
    constexpr float centreY = 253.0f;

    juce::Path wave;
    wave.startNewSubPath (margin, centreY);

    for (int i = 1; i <= points; ++i)
    {
        const auto along = (float) i / points;

        // Rounding puts sin (pi) just under zero, where the power is not a number.
        const auto arch = std::max (0.0f, std::sin (juce::MathConstants<float>::pi * along));
        // The swing is 13.2 pixels in the middle and about 2.4 at the ends (0.18 * 13.2). The
        // power below 1 widens the high middle part.
        const auto amplitude = (0.82f * std::pow (arch, 0.7f) + 0.18f) * 13.2f;

        // One wave spans about 31 points, so some four fit on the line. Adding the phase makes
        // them travel to the left.
        wave.lineTo (margin + (width - 2.0f * margin) * along,
                     centreY + amplitude * std::sin (0.2f * (float) i + 0.62f * phase));
    }

    g.setColour (theme::accent);
    g.strokePath (wave, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintProgress (juce::Graphics& g, float width, float height, float phase)
{
    const juce::Rectangle<float> track (170.0f, height - 31.0f, width - 340.0f, 4.0f);
    g.setColour (theme::widget);
    g.fillRoundedRectangle (track, 2.0f);

    const auto length = 0.28f * track.getWidth();
    // The segment starts wholly left of the track and leaves wholly on its right. At the splash's
    // own width the track is 280 wide from x = 170 and the segment 78.4 long, so its start runs
    // from 91.6 to 450. One pass takes about 43 frames.
    const auto start = track.getX() - length + std::fmod (0.21f * phase, 1.0f) * (track.getWidth() + length);
    const auto segment = track.getIntersection (track.withX (start).withWidth (std::max (length, 0.0f)));

    // Happens at phase 0, when the segment only touches the track's left edge. A gradient between
    // two equal points would have no direction either.
    if (segment.isEmpty())
        return;

    // The gradient spans the visible part, so its colours are squeezed together while the segment
    // enters or leaves.
    g.setGradientFill ({ theme::accentBright, segment.getTopLeft(), theme::error, segment.getTopRight(), false });
    g.fillRoundedRectangle (segment, 2.0f);
}
} // namespace

StartupSplashComponent::StartupSplashComponent (std::function<void()> finished) : onFinished (std::move (finished))
{
    setOpaque (true);
    setSize (splashWidth, splashHeight);
    startTimer (frameIntervalMs);
}

void StartupSplashComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    paintFrame (g, width, height);
    paintGlowingLogo (g, width, phase);
    paintTexts (g, width, phase);
    paintWave (g, width, phase);
    paintProgress (g, width, height, phase);
}

void StartupSplashComponent::timerCallback()
{
    phase += phasePerFrame;
    repaint();

    // Unsigned subtraction stays right when the millisecond counter wraps round to zero.
    if (juce::Time::getMillisecondCounter() - startTime < shortestShowMs)
        return;

    // Stopped before the call, so that it is made once. Nothing of this component is used after
    // the callback, which may lead to its deletion.
    stopTimer();

    if (onFinished)
        onFinished();
}

SplashWindow::SplashWindow (std::function<void()> onFinished)
    : DocumentWindow (productName, theme::windowBackground, 0, true)
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setResizable (false, false);
    setAlwaysOnTop (true);
    setIcon (appIconImage());
    // The window deletes the component, and its timer with it, so closing the splash early means
    // no callback.
    setContentOwned (new StartupSplashComponent (std::move (onFinished)), true);
    centreWithSize (splashWidth, splashHeight);
    setVisible (true);

    if (auto* peer = getPeer())
        peer->setIcon (appIconImage());
}
} // namespace qelo
