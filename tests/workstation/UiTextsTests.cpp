/*
 * Pins the text table from two sides: a sweep over the entries checks uniqueness and both
 * languages, and a table of literal cases checks what single keys give. The static lookup takes
 * the language as an argument, while a UiTexts object takes it from the workstation state it was
 * built on. Both hand back a key they do not know, so a mistyped key shows up as its own text.
 */
#include "support/Test.h"

#include "workstation/UiTexts.h"

#include <set>

namespace qelo::test
{
namespace
{
// Iterating a juce::String yields whole code points, so an accented letter is one value of 128 or
// more. An empty text passes, which is why the caller tests for emptiness separately.
bool isAscii (const juce::String& text)
{
    for (const auto character : text)
        if (character >= 128)
            return false;

    return true;
}

TEST (UiTexts, EveryKeyHasOneEntryAndATextInBothLanguages)
{
    std::set<std::string> keys;

    for (const auto& entry : UiTexts::entries())
    {
        SCOPED_TRACE (entry.key);
        // insert() gives false in second when the key is already in the set.
        EXPECT_TRUE (keys.insert (entry.key).second) << "listed twice";

        const auto czech = UiTexts::uiText (Language::czech, entry.key);
        const auto english = UiTexts::uiText (Language::english, entry.key);
        EXPECT_EQ (czech, juce::String (entry.czech));
        EXPECT_TRUE (czech.isNotEmpty() && english.isNotEmpty());
        EXPECT_TRUE (isAscii (english));

        // Only keys that are English display words may stand for themselves.
        if (entry.english == nullptr)
        {
            EXPECT_FALSE (juce::String (entry.key).containsChar ('_'));
        }
    }

    // The workstation's table, and the ready text of the hardware page.
    EXPECT_EQ (keys.size(), 104u);
    EXPECT_TRUE (keys.contains ("HW_READY"));
}

TEST (UiTexts, LooksUpByExactKeyAndGivesAnyOtherKeyBack)
{
    struct Case
    {
        const char* key;
        const char8_t* czech;
        const char* english;
    };

    // The lower-case hw_no_midi comes back as it is, so matching is case-sensitive.
    const Case cases[] {
        { "PLAY MODE", u8"REŽIM HRANÍ", "PLAY MODE" },
        { "HW_STOP_CAPTURE", u8"ZASTAVIT", "STOP" },
        { "HARDWARE SAMPLING", u8"HARDWARE SAMPLING", "HARDWARE SAMPLING" },
        { "CANCEL", u8"ZRUŠIT", "CANCEL" },
        { "HW_READY", u8"PŘIPRAVENO - MŮŽETE SPUSTIT", "READY TO SAMPLE" },
        { "VELOCITY_LAYERS_LABEL", u8"Velocity vrstvy 1–127:", "Velocity layers 1-127:" },
        { "hw_no_midi", u8"hw_no_midi", "hw_no_midi" },
        { "", u8"", "" },
        { "NO SUCH KEY", u8"NO SUCH KEY", "NO SUCH KEY" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        EXPECT_EQ (UiTexts::uiText (Language::czech, c.key), juce::String (c.czech));
        EXPECT_EQ (UiTexts::uiText (Language::english, c.key), juce::String (c.english));
    }

    for (const auto language : { Language::czech, Language::english })
        EXPECT_TRUE (UiTexts::uiText (language, "HW_NEW_SESSION_TEXT").endsWith ("\n"));
}

TEST (UiTexts, FollowTheWorkstationsLanguage)
{
    WorkstationState state;
    const UiTexts texts (state);

    EXPECT_EQ (texts.uiText ("SAVE AS"), "SAVE AS");
    EXPECT_EQ (texts.pickLanguageText (u8"Ano", u8"Yes"), "Yes");

    // The state changes after texts was built, and the next lookup must already follow it.
    state.language = Language::czech;
    EXPECT_EQ (texts.uiText ("SAVE AS"), juce::String (u8"ULOŽIT JAKO"));
    EXPECT_EQ (texts.pickLanguageText (u8"Čeština", u8"Czech"), juce::String (u8"Čeština"));
    EXPECT_EQ (texts.pickLanguageText (juce::String ("Ano"), juce::String ("Yes")), "Ano");
    // A null Czech text gives an empty string; the English one does not step in.
    EXPECT_EQ (texts.pickLanguageText (nullptr, u8"Yes"), "");
}
} // namespace
} // namespace qelo::test
