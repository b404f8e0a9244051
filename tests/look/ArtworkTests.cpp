#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Logo.h"
#include "look/Theme.h"
#include "support/Pictures.h"
#include "support/Test.h"

namespace qelo::test
{
namespace
{
using Area = juce::Rectangle<float>;

constexpr int canvasSize = 128;

std::vector<Icon> allIcons()
{
    std::vector<Icon> icons;

    for (int number = 1; number <= 51; ++number)
        if (number != 6 && number != 28 && number != 29)
            icons.push_back (static_cast<Icon> (number));

    return icons;
}

juce::Image renderIcon (Icon icon, Area area)
{
    return render (canvasSize, canvasSize, [&] (auto& g) { drawIcon (g, icon, area, juce::Colours::white); });
}

/** The smallest rectangle that holds every painted pixel. */
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! image.getPixelAt (x, y).isTransparent())
                bounds = bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

/** How many pixels' worth of paint the image holds. */
float inkArea (const juce::Image& image)
{
    float sum = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getFloatAlpha();

    return sum;
}

TEST (Icons, EachIsADifferentPictureInsideItsArea)
{
    const juce::Rectangle area (30, 20, 48, 48);
    std::map<Icon, juce::Image> earlier;

    for (const auto icon : allIcons())
    {
        SCOPED_TRACE (static_cast<int> (icon));
        const auto image = renderIcon (icon, area.toFloat());
        const auto ink = inkBounds (image);

        EXPECT_TRUE (area.contains (ink) && ink.contains (area.getCentre())) << ink.toString();

        for (const auto& [other, otherImage] : earlier)
            EXPECT_FALSE (looksTheSame (image, otherImage)) << "same as " << static_cast<int> (other);

        earlier[icon] = image;
    }
}

TEST (Icons, UnknownNumbersAndEmptyAreasDrawNothing)
{
    for (const int number : { -1, 0, 6, 28, 29, 52 })
        EXPECT_EQ (inkArea (renderIcon (static_cast<Icon> (number), { 8, 8, 24, 24 })), 0) << number;

    for (const auto area : { Area (40, 40, 0, 24), Area (40, 40, 24, 0), Area (40, 40, -24, -24) })
        EXPECT_EQ (inkArea (renderIcon (Icon::waveform, area)), 0) << area.toString();
}

TEST (Icons, StretchWithTheirArea)
{
    const Area area (10, 20, 96, 48);

    EXPECT_EQ (inkBounds (renderIcon (Icon::play, area)).toString(), "38 28 48 32");
    EXPECT_EQ (inkBounds (renderIcon (Icon::record, area)).toString(), "26 28 64 32");
    EXPECT_EQ (inkBounds (renderIcon (Icon::stop, area)).toString(), "30 30 56 28");
}

TEST (Icons, LineWidthsFollowTheAreaWidthWithinLimits)
{
    struct Case
    {
        float size, strokePixels, ringPixels;
    };

    constexpr auto pi = juce::MathConstants<float>::pi;

    for (const auto [size, stroke, ring] :
         { Case { 10, 1.15f, 1 }, Case { 16, 1.52f, 1.2f }, Case { 24, 1.9f, 1.8f }, Case { 96, 1.9f, 7.2f } })
    {
        SCOPED_TRACE (size);
        const auto unit = size / 24;

        // The paint that an icon takes is the length of its lines times their width. It is measured
        // magnified, as on a large window, which also leaves little to antialiasing.
        const auto ink = [area = Area (size, size)] (Icon icon)
        {
            constexpr int side = 480;
            const auto zoom = side / area.getWidth();
            const auto paint = [&] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (zoom));
                drawIcon (g, icon, area, juce::Colours::white);
            };

            return inkArea (render (side, side, paint)) / (zoom * zoom);
        };

        // Four corners of 10 units, each with two round ends and a round joint.
        const auto corners = 4 * (10 * unit * stroke + (pi / 4 + pi / 16 - 0.25f) * stroke * stroke);
        EXPECT_NEAR (ink (Icon::maximise) / corners, 1, 0.03);

        // The lens, and the part of the 1 px handle that lies outside it.
        const auto handle = (11 * std::sqrt (2.0f) - 6.5f) * unit - ring / 2;
        const auto magnifier = 2 * pi * 6.5f * unit * ring + std::min (handle, 6 * std::sqrt (2.0f) * unit);
        EXPECT_NEAR (ink (Icon::search) / magnifier, 1, 0.03);
    }
}

TEST (Logo, TakesItsSmallFormUpToFortyPixels)
{
    // The middle bar is blue in the small form, and the third of four keys in the large one.
    const auto isBlueAt = [] (float size, float x, float y)
    {
        const Area area (50, 20, size, 1); // The height does not count.
        const auto image = render (canvasSize, canvasSize, [&] (auto& g) { drawSplashLogo (g, area); });
        const auto pixel = (area.getTopLeft() + juce::Point (x, y) * (size / 256)).toInt();
        return image.getPixelAt (pixel.x, pixel.y) == theme::accentBright;
    };

    EXPECT_TRUE (isBlueAt (40, 110, 206));
    EXPECT_FALSE (isBlueAt (40, 154, 206));
    EXPECT_FALSE (isBlueAt (41, 110, 206));
    EXPECT_TRUE (isBlueAt (41, 154, 206));
}

TEST (Logo, AppIconIsTheLargeFormRenderedOnce)
{
    const auto logo = render (256, 256, [] (auto& g) { drawSplashLogo (g, { 256, 256 }); });

    EXPECT_TRUE (looksTheSame (appIconImage(), logo));
    EXPECT_TRUE (appIconImage() == appIconImage());
    EXPECT_EQ (inkBounds (logo).toString(), "8 8 240 240");
}

/** Every icon large, at toolbar size and at panel-header size, above the logo in both its forms. */
void paintSheet (juce::Graphics& g)
{
    g.setFont (uiFont (12));
    int index = 0;

    for (const auto icon : allIcons())
    {
        const auto corner = juce::Point (10 + index % 8 * 150, 10 + index / 8 * 110).toFloat();
        ++index;

        drawIcon (g, icon, Area (0, 0, 96, 96) + corner, theme::text);
        drawIcon (g, icon, Area (102, 30, 22, 22) + corner, theme::text);
        drawIcon (g, icon, Area (106, 62, 14, 14) + corner, theme::textDim);
        g.drawText (juce::String (static_cast<int> (icon)), Area (102, 4, 22, 18) + corner,
                    juce::Justification::centred);
    }

    float x = 10;

    for (const float size : { 256.0f, 128.0f, 64.0f, 41.0f, 40.0f, 24.0f, 16.0f })
    {
        drawSplashLogo (g, { x, 680, size, size });
        x += size + 20;
    }
}

TEST (Artwork, DrawsInItsOwnColoursAndLeavesTheGraphicsStateAsItWas)
{
    const auto paint = [] (juce::Graphics& g)
    {
        g.fillAll (theme::panel);
        g.setColour (theme::textDim);
        paintSheet (g);
        g.fillRect (0, 0, 1, 1);
    };

    const auto sheet = takePicture ("artwork", 1210, 946, paint);

    EXPECT_TRUE (sheet.getPixelAt (658, 168) == theme::text) << "the middle of the large record icon";
    EXPECT_TRUE (sheet.getPixelAt (0, 0) == theme::textDim);
}
} // namespace
} // namespace qelo::test
