#include "look/Fonts.h"

namespace qelo
{
namespace
{
std::array<juce::String, 3> findFamilies()
{
    const auto installed = juce::Font::findAllTypefaceNames();

    const auto firstInstalled = [&] (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (installed.contains (name, true))
                return juce::String (name);

        return juce::String (*names.begin());
    };

    // The system's own substitute is much wider than Segoe UI and is not monospaced for Consolas.
    return { firstInstalled ({ "Segoe UI", "Open Sans", "DejaVu Sans" }),
             firstInstalled ({ "Consolas", "DejaVu Sans Mono" }),
             firstInstalled ({ "Segoe UI Emoji", "Noto Color Emoji" }) };
}
} // namespace

const juce::String& typefaceName (FontFamily family)
{
    static const auto names = findFamilies();
    return names[static_cast<size_t> (family)];
}

juce::Font makeFont (FontFamily family, float height, int styleFlags)
{
    return juce::FontOptions (typefaceName (family), height, styleFlags);
}

juce::Font uiFont (float height, int styleFlags)
{
    return makeFont (FontFamily::text, readableFontHeight (height), styleFlags);
}
} // namespace qelo
