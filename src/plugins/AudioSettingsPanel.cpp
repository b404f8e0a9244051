/*
 * Puts JUCE's device selector under a hint, a retry button and a status line. A click on the
 * button calls the function given to the constructor and waits for it on the message thread; the
 * text it returns decides what the status line says. The selector applies the user's choices to
 * the device manager itself, so the panel keeps no settings of its own.
 */
#include "plugins/AudioSettingsPanel.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int mostInputs = 8;
constexpr int mostOutputs = 2;
} // namespace

// The two zeros are the least channel counts, so a setup without inputs is accepted. The flags
// show MIDI inputs, leave out the MIDI output, list channels as stereo pairs and keep the advanced
// options in view.
AudioSettingsPanel::AudioSettingsPanel (juce::AudioDeviceManager& devices, std::function<juce::String()> reopenDevice)
    : selector (devices, 0, mostInputs, 0, mostOutputs, true, false, true, false), retry (std::move (reopenDevice))
{
    infoLabel.setText ("Select a stereo output and, for hardware capture, an adjacent stereo input pair. "
                       "If Windows Audio (Exclusive Mode) will not open, try Windows Audio (shared/low latency) "
                       "or another listed driver, then press RETRY AUDIO. "
                       "Hardware MIDI OUT is selected separately on Capture.",
                       juce::dontSendNotification);
    infoLabel.setJustificationType (juce::Justification::centredLeft);
    infoLabel.setFont (makeFont (FontFamily::text, 13.5f));
    infoLabel.setColour (juce::Label::textColourId, theme::textDim);

    statusLabel.setFont (makeFont (FontFamily::text, 12.5f));
    statusLabel.setColour (juce::Label::textColourId, theme::textDim);
    statusLabel.setMinimumHorizontalScale (0.85f);

    retryButton.onClick = [this] { retryAudio(); };

    // The selector is a member, so the viewport must not delete it; hence false.
    selectorView.setViewedComponent (&selector, false);
    selectorView.setScrollBarsShown (true, false);

    addAndMakeVisible (infoLabel);
    addAndMakeVisible (retryButton);
    addAndMakeVisible (statusLabel);
    addAndMakeVisible (selectorView);
    // Comes last because it triggers resized(), which places the children set up above.
    setSize (700, 640);
}

void AudioSettingsPanel::resized()
{
    auto area = getLocalBounds().reduced (12);
    infoLabel.setBounds (area.removeFromTop (58));

    auto row = area.removeFromTop (36);
    retryButton.setBounds (row.removeFromLeft (132));
    row.removeFromLeft (10);
    statusLabel.setBounds (row);

    area.removeFromTop (8);
    selectorView.setBounds (area);
    selector.setSize (area.getWidth(), area.getHeight());
}

void AudioSettingsPanel::retryAudio()
{
    retryButton.setEnabled (false);
    statusLabel.setText ("Reopening the selected audio driver and device...", juce::dontSendNotification);

    // Calling an empty std::function would throw, so a missing callback becomes an error text
    // instead. An empty text means success.
    const auto error = retry ? retry() : "Audio retry is unavailable.";

    statusLabel.setText (error.isEmpty()
                             ? "Audio device reopened successfully."
                             : "Audio reopen failed: " + error
                                   + "\nTry another available driver/device or close other apps using the interface.",
                         juce::dontSendNotification);
    retryButton.setEnabled (true);
}
} // namespace qelo
