/*
 * Checks the look's fonts by querying them and by drawing them into small pictures. Heights, names
 * and widths are compared directly. Glyph coverage is judged by eye, so to speak: a character
 * counts as present when its picture differs both from an empty one and from that of a character
 * without a glyph.
 */
#include "support/LookFixture.h"

#include "look/Fonts.h"

namespace qelo::test
{
namespace
{
using Fonts = LookFixture;

juce::Image renderText (const juce::Font& font, const juce::String& text)
{
    return render (60, 40,
                   [&] (juce::Graphics& g)
                   {
                       g.setFont (font);
                       g.drawText (text, g.getClipBounds(), juce::Justification::centred);
                   });
}

TEST_F (Fonts, OnlyHeightsBelowFourteenAreLifted)
{
    // Below 14 the table fits a lift of 1.5 with a floor of 12.5: 12 gives 13.5 and 13.9 gives
    // 15.4, while 9 gives 12.5 rather than 10.5. At 14 the height stays as asked.
    for (const auto& [asked, given] : { std::pair (9.0f, 12.5f), { 12.0f, 13.5f }, { 13.9f, 15.4f }, { 14.0f, 14.0f } })
        EXPECT_FLOAT_EQ (uiFont (asked).getHeight(), given) << asked;

    // The larger captions are scaled before they are lifted.
    for (const auto& [asked, given] : { std::pair (12.0f, 15.0f), { 10.0f, 14.0f } })
        EXPECT_FLOAT_EQ (uiFontLarge (asked).getHeight(), given) << asked;
}

TEST_F (Fonts, EveryCharacterThatTheProgramShowsHasAGlyph)
{
    const juce::String czech (u8"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ„“–…");
    const juce::String symbols (u8"✓▶●▾→•∞×±");
    const juce::String pictograms (u8"🎼🎸🎷🎹🎻🥁🎛✎★");
    const auto unassigned = juce::String::charToString (0x10fffd);

    for (const auto& [font, characters] : { std::pair (uiFont (20.0f), czech + symbols + pictograms),
                                            { uiFont (20.0f, juce::Font::bold), czech + symbols },
                                            { juce::FontOptions (20.0f), czech + symbols },
                                            { makeFont (FontFamily::fixed, 20.0f), czech + symbols },
                                            { makeFont (FontFamily::emoji, 20.0f), pictograms } })
    {
        // Both references are drawn anew for each font, because a missing character can come out
        // as nothing or as a placeholder, and the placeholder may differ between fonts.
        const auto blank = renderText (font, {});
        const auto missingGlyph = renderText (font, unassigned);

        for (const auto character : characters)
        {
            const auto text = juce::String::charToString (character);
            const auto picture = renderText (font, text);

            EXPECT_FALSE (looksTheSame (picture, blank) || looksTheSame (picture, missingGlyph))
                << text << " in " << font.toString();
        }
    }
}

TEST_F (Fonts, StockControlsUseTheInterfaceFont)
{
    juce::Label label;
    const juce::TextEditor editor;

    for (const auto& font : { look.getLabelFont (label), editor.getFont(), look.getPopupMenuFont(),
                              look.getPopupMenuFont().boldened(), look.getAlertWindowMessageFont() })
    {
        EXPECT_EQ (font.getTypefacePtr()->getName(), typefaceName (FontFamily::text));
        // The typeface that was really found must have the style that was asked for, so a bold
        // font that falls back to a regular face fails here.
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), font.getTypefaceStyle());
    }
}

TEST_F (Fonts, TheFixedFontIsMonospaced)
{
    const auto font = makeFont (FontFamily::fixed, 14.5f);

    // In a proportional font the four narrow characters would take less room than the four wide
    // ones.
    EXPECT_FLOAT_EQ (juce::GlyphArrangement::getStringWidth (font, "iii."),
                     juce::GlyphArrangement::getStringWidth (font, "WWW0"));
}
} // namespace
} // namespace qelo::test
