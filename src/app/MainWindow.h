#pragma once

#include "workstation/QeloZevuravComponent.h"

namespace qelo
{
/** Where the main window opens on a display with this user area: centred, except that its top-left
    corner, which holds the only title bar, never leaves the area. */
juce::Rectangle<int> initialWindowBounds (juce::Rectangle<int> userArea);

/** The same window brought back within the size limits of the main window, its top-left corner kept. */
juce::Rectangle<int> withinWindowSizeLimits (juce::Rectangle<int> bounds);

/** Stretches the workstation, which is laid out for one fixed size, over the window.
    Message thread only. */
class ZevuravDesignSurface final : public juce::Component
{
public:
    ZevuravDesignSurface();

    void paint (juce::Graphics& g) override;
    void resized() override;

    QeloZevuravComponent workstation;
};

/** The program's window. It has no title bar: the workstation's header is one. Message thread only. */
class MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& title);

    QeloZevuravComponent& getWorkstation() { return surface->workstation; }

    void closeButtonPressed() override;
    void resized() override;

private:
    /** A window manager may resize the window past its limits, as an X11 one does with a window that
        draws its own title bar; the size it gave is then taken back, once its resize has been handled. */
    void keepWithinSizeLimits();

    ZevuravDesignSurface* surface; ///< Owned by the window as its content.
    bool limitPending = false;     ///< A size has been taken back and the window has not yet been set again.
};
} // namespace qelo
