#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's line icons, drawn as vectors so that they stay sharp at every scale. Message thread only. */
namespace qelo
{
/** The numbers are fixed: a text button carries its icon's number as its component ID, and shows
    only the icons 1 to 26. */
enum class Icon
{
    none = 0,

    // Transport and navigation
    play = 13,
    record = 14,
    stop = 15,
    pause = 16,
    skip = 17,
    next = 25,
    back = 11,
    forward = 12,
    refresh = 18,

    // Files, project and sources
    folder = 1,
    openFolder = 50,
    newDocument = 27,
    save = 10,
    importArrow = 19,
    exportArrow = 20,
    package = 4,
    plug = 9,
    sparkle = 26,

    // Sample editing
    waveform = 3,
    pulse = 7,
    loop = 21,
    scissors = 22,
    layers = 23,
    notes = 24,
    pointer = 30,
    zoomIn = 31,
    zoomOut = 32,
    wholeSample = 33,
    envelope = 34,
    reverse = 35,
    clock = 36,
    funnel = 37,
    headphones = 38,
    mixer = 39,
    normalise = 40,
    more = 51,

    // Panels and window chrome
    keyboard = 2,
    map = 5,
    gear = 8,
    hierarchy = 41,
    info = 42,
    tuningFork = 43,
    signal = 44,
    dotGrid = 49,
    pin = 45,
    close = 46,
    maximise = 47,
    search = 48,
};

/** Draws the icon stretched over `area`, and leaves the graphics state as it was.
    Icon::none, a number that names no icon and an empty area draw nothing. */
void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour);
} // namespace qelo
