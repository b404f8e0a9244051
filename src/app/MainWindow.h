#pragma once

#include "workstation/QeloZevuravComponent.h"

namespace qelo
{
/** Where the main window opens on a display with this user area: centred, except that its top-left
    corner, which holds the only title bar, never leaves the area. */
juce::Rectangle<int> initialWindowBounds (juce::Rectangle<int> userArea);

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

private:
    ZevuravDesignSurface* surface; ///< Owned by the window as its content.
};
} // namespace qelo
