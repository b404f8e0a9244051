/*
 * Checks the texts that the language and the current state give to the command buttons, first as
 * plain data and then on real buttons. The table asks commandTexts for one state at a time and
 * picks a single command out of the list through textOf. The second test applies the texts to one
 * Commands object in Czech and then in English, so it also covers what a change of language leaves
 * behind.
 */
#include "support/Test.h"

#include "workstation/CommandTexts.h"

#include <set>

namespace qelo::test
{
namespace
{
using enum CommandId;

// The first match wins, which is enough because the last test holds the ids to be unique. The
// result is a copy, so it outlives the list that commandTexts made for this call.
std::optional<CommandText> textOf (CommandId id, const CommandTextState& state)
{
    for (const auto& text : commandTexts (state))
        if (text.id == id)
            return text;

    return std::nullopt;
}

TEST (CommandTexts, CaptionsFollowTheLanguageAndWhatTheButtonDoesNow)
{
    struct Case
    {
        // A row with only { czech } sets the first member, the language, and leaves the flags at
        // their defaults; rows that need a flag name it.
        CommandId id;
        CommandTextState state;
        // The u8 literals keep the accented letters in UTF-8 whatever character set the compiler
        // uses for plain strings.
        const char8_t* caption;
    };

    constexpr auto czech = Language::czech;
    constexpr auto english = Language::english;

    const Case cases[] {
        { project, { czech }, u8"PROJEKT  v" },
        { project, { english }, u8"PROJECT  v" },
        { newProject, { czech }, u8"NOVÝ PROJEKT" },
        { openProject, { english }, u8"OPEN PROJECT" },
        { saveProject, { czech }, u8"ULOŽIT PROJEKT" },
        { saveAs, { czech }, u8"ULOŽIT JAKO" },
        { playMode, { czech }, u8"REŽIM HRANÍ" },
        { playMode, { .language = czech, .playModeActive = true }, u8"VST3 MODE" },
        { playMode, { .language = english, .playModeActive = true }, u8"VST3 MODE" },
        { pause, { english }, u8"PAUSE" },
        { pause, { .language = english, .capturePaused = true }, u8"RESUME" },
        { pause, { .language = czech, .capturePaused = true }, u8"POKRAČOVAT" },
        { showLibrary, { czech }, u8"UKÁZAT KNIHOVNU" },
        { showLibrary, { .language = english, .libraryVisible = true }, u8"SHOW PROCESS" },
        { trim, { czech }, u8"Ořez" },
        { trim, { .language = english, .trimRangeActive = true }, u8"Apply trim" },
        { stop, { czech }, u8"STOP" },
        { captureWizard, { english }, u8"CAPTURE WIZARD" },
        { stopHardwareCapture, { english }, u8"STOP" },
        { autoNormalize, { czech }, u8"SROVNAT HLASITOST" },
        { allLayersOrder, { english }, u8"ALL LAYERS" },
        { analyzeLoop, { english }, u8"Analyze" },
        { exportSf2Korg, { czech }, u8"EXPORTOVAT SF2…" },
        { octaveDown, { czech }, u8"Oktáva -" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.caption).toStdString());
        const auto text = textOf (c.id, c.state);
        // This must stop the test, since the next line dereferences the optional.
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (text->caption, juce::String (c.caption));
    }

    EXPECT_EQ (textOf (selectedLayerOrder, { english })->tooltip, "Capture only the selected velocity layer.");
    EXPECT_EQ (textOf (resumeHardware, { czech })->tooltip,
               juce::String (u8"Pokračuje pouze chybějícími nahrávkami; již uložené WAVy zůstanou."));
    // A text without a tooltip leaves the button's own one alone, as the next test sees on the
    // same command.
    EXPECT_FALSE (textOf (saveProject, { czech })->tooltip.has_value());
}

TEST (CommandTexts, EachCommandIsRetextedOnceAndTheRestKeepTheirTexts)
{
    std::set<CommandId> seen;

    // insert reports false for an id that is already in the set, so a command listed twice fails
    // here with its number.
    for (const auto& text : commandTexts ({ Language::czech }))
        EXPECT_TRUE (seen.insert (text.id).second) << static_cast<int> (text.id);

    Commands commands;
    applyCommandTexts (commands, { Language::czech });
    EXPECT_EQ (commands.getCaption (autoMapping), juce::String (u8"Auto mapování"));
    EXPECT_EQ (commands.button (autoMapping).getTooltip(),
               juce::String (u8"Rozprostře rozsahy kláves mezi nahrané noty (bez mezer mezi zónami)."));

    // Neither the captions that have no second language nor the tooltips that stay are touched.
    EXPECT_EQ (commands.getCaption (loadVst3), "LOAD VST3");
    EXPECT_EQ (commands.button (saveProject).getTooltip(), "Save project (Ctrl+S)");

    // The same buttons again, so the English texts have to replace the Czech ones and not just the
    // first captions.
    applyCommandTexts (commands, { Language::english });
    EXPECT_EQ (commands.getCaption (autoMapping), "Auto mapping");
    EXPECT_EQ (commands.getCaption (allLayersOrder), "ALL LAYERS");
    EXPECT_EQ (commands.button (allLayersOrder).getTooltip(), "Capture every velocity layer for each note.");
}
} // namespace
} // namespace qelo::test
