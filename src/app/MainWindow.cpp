/*
 * Shows the workstation, laid out once at its design size, in a resizable window by scaling it.
 * The window's size reaches the surface as its content, and the surface turns it into a transform.
 * The opening size and the later corrections come from two free functions that touch no window.
 */
#include "app/MainWindow.h"

#include "look/Logo.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int designWidth = QeloZevuravComponent::designWidth;
constexpr int designHeight = QeloZevuravComponent::designHeight;
constexpr int smallestWidth = 1280;
constexpr int smallestHeight = 900;
constexpr int largestWidth = 3840;
constexpr int largestHeight = 2160;
constexpr int displayMargin = 24;
} // namespace

juce::Rectangle<int> initialWindowBounds (juce::Rectangle<int> userArea)
{
    // Clamping needs a design size no smaller than the smallest size. An area 1200 wide starting
    // at x = 0 gives 1176, raised to 1280; centring puts that at x = -40, and the maximum below
    // brings it back to 0.
    const auto width = std::clamp (userArea.getWidth() - displayMargin, smallestWidth, designWidth);
    const auto height = std::clamp (userArea.getHeight() - displayMargin, smallestHeight, designHeight);
    const auto centred = userArea.withSizeKeepingCentre (width, height);

    return centred.withPosition (std::max (centred.getX(), userArea.getX()),
                                 std::max (centred.getY(), userArea.getY()));
}

juce::Rectangle<int> withinWindowSizeLimits (juce::Rectangle<int> bounds)
{
    return bounds.withSize (std::clamp (bounds.getWidth(), smallestWidth, largestWidth),
                            std::clamp (bounds.getHeight(), smallestHeight, largestHeight));
}

ZevuravDesignSurface::ZevuravDesignSurface()
{
    setOpaque (true);
    addAndMakeVisible (workstation);
    workstation.setBounds (0, 0, designWidth, designHeight);
    // Calls resized(), which sets a scale of 1; later sizes change only the transform, not the
    // bounds set above.
    setSize (designWidth, designHeight);
}

void ZevuravDesignSurface::paint (juce::Graphics& g)
{
    g.fillAll (theme::windowBackground);
}

void ZevuravDesignSurface::resized()
{
    // A scale of zero has no inverse, which mouse positions need.
    if (! getBounds().isEmpty())
        workstation.setTransform (
            juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() / designHeight));
}

MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title, theme::windowBackground, allButtons, false), surface (new ZevuravDesignSurface)
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setResizable (true, true);
    setResizeLimits (smallestWidth, smallestHeight, largestWidth, largestHeight);
    setIcon (appIconImage());
    // The window now deletes the surface, and takes its size from it until the bounds are set
    // below.
    setContentOwned (surface, true);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setBounds (initialWindowBounds (display->userArea));
    else
        setSize (designWidth, designHeight);

    // Only now, so that the window never shows at another size first.
    addToDesktop (getDesktopWindowStyleFlags());
    setVisible (true);

    // The native window exists only after addToDesktop(), so its icon is set here.
    if (auto* peer = getPeer())
        peer->setIcon (appIconImage());
}

void MainWindow::resized()
{
    DocumentWindow::resized();
    keepWithinSizeLimits();
}

void MainWindow::keepWithinSizeLimits()
{
    // A minimised window keeps the size it will come back at; and one correction at a time is enough.
    if (limitPending || isMinimised() || withinWindowSizeLimits (getBounds()) == getBounds())
        return;

    // Inside the window manager's resize the window cannot be set again, so it is done just after.
    limitPending = true;
    // The window may be gone before the message arrives; the safe pointer is null then.
    juce::MessageManager::callAsync (
        [window = juce::Component::SafePointer<MainWindow> (this)]
        {
            if (window == nullptr)
                return;

            // Cleared before the bounds are set, because setBounds() calls resized() at once and
            // that may have to ask for another correction. The bounds are read afresh, as they may
            // have changed since the call was posted.
            window->limitPending = false;
            window->setBounds (withinWindowSizeLimits (window->getBounds()));
        });
}

void MainWindow::closeButtonPressed()
{
    // Leaves by the same way as a quit asked for by the system; the window is deleted in the
    // application's shutdown.
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}
} // namespace qelo
