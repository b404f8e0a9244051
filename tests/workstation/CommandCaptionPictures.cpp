// The command buttons with their captions in each language, on one sheet each, to be looked at for
// missing glyphs. support/Pictures.h says how to get the sheets as files.
#include "support/LookFixture.h"

#include "workstation/CommandTexts.h"

namespace qelo::test
{
namespace
{
class CaptionSheet : public LookFixture
{
protected:
    /** Every button whose caption follows the language, in rows of four. */
    juce::Image sheet (const juce::String& name, Language language)
    {
        Commands commands;
        juce::Component holder;
        const auto texts = commandTexts ({ .language = language });
        constexpr int width = 230, height = 30, columns = 4;

        for (size_t i = 0; i < texts.size(); ++i)
        {
            auto& button = commands.button (texts[i].id);
            holder.addAndMakeVisible (button);
            button.setBounds (static_cast<int> (i % columns) * width, static_cast<int> (i / columns) * height,
                              width - 4, height - 4);
        }

        applyCommandTexts (commands, { .language = language });
        holder.setSize (columns * width, static_cast<int> ((texts.size() + columns - 1) / columns) * height);
        const auto picture = takePicture (name, holder);
        holder.removeAllChildren();
        return picture;
    }
};

TEST_F (CaptionSheet, BothLanguages)
{
    const auto czech = sheet ("command-captions-czech", Language::czech);
    const auto english = sheet ("command-captions-english", Language::english);
    EXPECT_FALSE (looksTheSame (czech, english));
}
} // namespace
} // namespace qelo::test
