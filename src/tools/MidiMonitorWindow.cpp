/*
 * Feeds the host's MIDI log to the two painted faces. The dock panel copies the log at paint time,
 * while the window's component paints from its own snapshot, which a timer renews when the host's
 * change counter differs from the last one seen. Pause only stops that renewal, so the frozen
 * table still repaints and resizes. showMidiMonitorWindow makes the window on first use and
 * rebuilds it for a change of language; closing only hides it.
 */
#include "tools/MidiMonitorWindow.h"

#include "look/Logo.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int contentWidth = 620, contentHeight = 440;
constexpr int smallestWidth = 440, smallestHeight = 240, largestSide = 1400;

juce::String pick (bool czech, const juce::String& czechText, const juce::String& englishText)
{
    return czech ? czechText : englishText;
}
} // namespace

bool midiLogMoved (const Vst3AudioHost& host, int& seenCount)
{
    const auto count = host.getMidiLogChangeCount();

    // Tests for a difference, not for growth, so a stored 0 counts as moved as soon as the host's
    // counter is anything else. togglePause relies on that.
    if (count == seenCount)
        return false;

    seenCount = count;
    return true;
}

void paintMidiMonitorPanel (juce::Graphics& g, juce::Rectangle<int> panel, const Vst3AudioHost& host, bool czech,
                            bool collapsed)
{
    // Checked before getMidiLog, so a panel that is collapsed or outside the area being repainted
    // costs no copy of the log.
    if (! collapsed && g.clipRegionIntersects (panel))
        paintMidiMonitorPanel (g, panel, host.getMidiLog(), czech, false, MidiClockReading::now());
}

MidiMonitorComponent::MidiMonitorComponent (Vst3AudioHost& hostToShow, bool shouldBeCzech)
    : host (hostToShow), czech (shouldBeCzech)
{
    clearButton.setButtonText (pick (czech, u8"Vymazat", "Clear"));
    pauseButton.setButtonText (pick (czech, u8"Pozastavit", "Pause"));
    pauseButton.setClickingTogglesState (true);
    clearButton.onClick = [this] { clearLog(); };
    pauseButton.onClick = [this] { togglePause(); };
    addAndMakeVisible (clearButton);
    addAndMakeVisible (pauseButton);

    // The counter first: an entry that lands in between is taken again at the next tick.
    lastChangeCount = host.getMidiLogChangeCount();
    entries = host.getMidiLog();

    setSize (contentWidth, contentHeight);
    startTimer (timerIntervalMs);
}

MidiMonitorComponent::~MidiMonitorComponent()
{
    stopTimer();
}

void MidiMonitorComponent::timerCallback()
{
    if (! isPaused() && midiLogMoved (host, lastChangeCount))
        takeSnapshot();
}

void MidiMonitorComponent::takeSnapshot()
{
    entries = host.getMidiLog();
    repaint();
}

void MidiMonitorComponent::togglePause()
{
    pauseButton.setButtonText (isPaused() ? pick (czech, u8"Pokračovat", "Resume")
                                          : pick (czech, u8"Pozastavit", "Pause"));

    // Whatever arrived while paused shows at the next tick.
    if (! isPaused())
        lastChangeCount = 0;
}

void MidiMonitorComponent::clearLog()
{
    // Clearing moves the counter by one. Any other move means that a message came in meanwhile, and
    // the next tick takes the log again rather than hide it behind the emptied table.
    const auto before = host.getMidiLogChangeCount();
    host.clearMidiLog();
    entries.clear();
    lastChangeCount = before + 1;
    repaint();
}

void MidiMonitorComponent::paint (juce::Graphics& g)
{
    paintMidiMonitorTable (g, getWidth(), getHeight(), entries, czech, MidiClockReading::now());
}

void MidiMonitorComponent::resized()
{
    const auto layout = midiMonitorLayout (getWidth(), getHeight());
    clearButton.setBounds (layout.clearButton);
    pauseButton.setBounds (layout.pauseButton);
}

MidiMonitorWindow::MidiMonitorWindow (Vst3AudioHost& host, bool czech)
    : DocumentWindow (title, theme::panel, closeButton, false)
{
    setUsingNativeTitleBar (false);
    setIcon (appIconImage());
    setContentOwned (new MidiMonitorComponent (host, czech), true);
    setResizable (true, false);
    setResizeLimits (smallestWidth, smallestHeight, largestSide, largestSide);
    // The base class was told to stay off the desktop, so the title bar, content and limits are
    // settled before the native window is made here.
    addToDesktop (getDesktopWindowStyleFlags());

    // The peer exists only once the window is on the desktop, hence a second icon call at this
    // point.
    if (auto* peer = getPeer())
        peer->setIcon (appIconImage());
}

MidiMonitorComponent& MidiMonitorWindow::getMonitor() const
{
    // The cast holds because the constructor installs a MidiMonitorComponent as the content and
    // nothing here replaces it.
    return *static_cast<MidiMonitorComponent*> (getContentComponent());
}

void MidiMonitorWindow::closeButtonPressed()
{
    // The component lives on, so its timer keeps following the log while the window is hidden,
    // unless paused.
    setVisible (false);
}

void showMidiMonitorWindow (std::unique_ptr<MidiMonitorWindow>& window, Vst3AudioHost& host, bool czech,
                            juce::Component& centreOn)
{
    if (window != nullptr && window->isCzech() != czech)
        window.reset();

    if (window == nullptr)
    {
        window = std::make_unique<MidiMonitorWindow> (host, czech);
        // Only a new window is centred, so one shown again comes back where the user left it.
        window->centreAroundComponent (&centreOn, window->getWidth(), window->getHeight());
    }

    window->setVisible (true);
    window->toFront (true);
}

bool isMidiMonitorShown (const std::unique_ptr<MidiMonitorWindow>& window)
{
    return window != nullptr && window->isVisible();
}
} // namespace qelo
