#include "look/Fonts.h"

namespace qelo
{
namespace
{
struct Typefaces
{
    std::array<juce::String, 3> byFamily;
    juce::String symbols; ///< One-colour pictograms, such as the pencil and the star.
};

Typefaces findTypefaces()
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
    return { .byFamily = { firstInstalled ({ "Segoe UI", "Open Sans", "DejaVu Sans" }),
                           firstInstalled ({ "Consolas", "DejaVu Sans Mono" }),
                           firstInstalled ({ "Segoe UI Emoji", "Noto Color Emoji" }) },
             .symbols = firstInstalled ({ "Segoe UI Symbol", "DejaVu Sans" }) };
}

const Typefaces& typefaces()
{
    static const auto found = findTypefaces();
    return found;
}
} // namespace

const juce::String& typefaceName (FontFamily family)
{
    return typefaces().byFamily[static_cast<size_t> (family)];
}

juce::Font makeFont (FontFamily family, float height, int styleFlags)
{
    const juce::FontOptions options (typefaceName (family), height, styleFlags);

    // Asked for a character that a colour font lacks, the system only offers the same colour font again.
    if (family == FontFamily::emoji)
        return options.withFallbacks ({ typefaces().symbols });

    return options;
}

juce::Font uiFont (float height, int styleFlags)
{
    return makeFont (FontFamily::text, readableFontHeight (height), styleFlags);
}

juce::Font uiFontLarge (float height, int styleFlags)
{
    return uiFont (height * 1.25f, styleFlags);
}

juce::Font monoFont (float height)
{
    return makeFont (FontFamily::fixed, readableFontHeight (height));
}
} // namespace qelo
