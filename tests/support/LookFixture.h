#pragma once

#include "look/QeloLookAndFeel.h"
#include "look/Theme.h"
#include "support/Pictures.h"
#include "support/Test.h"

namespace qelo::test
{
/** Runs a test with the program's look installed as the default, as the application does. */
class LookFixture : public testing::Test
{
protected:
    LookFixture() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~LookFixture() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    QeloLookAndFeel look;
};

inline juce::Image renderAt (juce::Component& component, int width, int height)
{
    component.setSize (width, height);
    return render (component);
}

/** The largest difference in any channel, alpha included. */
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

/** The box around the pixels that are within `tolerance` of the colour; empty when there are none. */
inline juce::Rectangle<int> extentOf (juce::Colour colour, const juce::Image& image, int tolerance = 12)
{
    juce::Rectangle<int> extent;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (distance (image.getPixelAt (x, y), colour) <= tolerance)
                extent = extent.getUnion ({ x, y, 1, 1 });

    return extent;
}

inline bool shows (juce::Colour colour, const juce::Image& image, int tolerance = 12)
{
    return ! extentOf (colour, image, tolerance).isEmpty();
}
} // namespace qelo::test
