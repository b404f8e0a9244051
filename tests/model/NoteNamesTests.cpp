#include "model/NoteNames.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
TEST (NoteNames, ATypedNoteIsANameInAnySpellingOrAMidiNumber)
{
    const std::pair<const char8_t*, std::optional<int>> cases[] = {
        { u8"C3", 60 },   { u8"c3", 60 },   { u8" F#4 ", 78 }, { u8"Bb2", 58 },       { u8"bb2", 58 },
        { u8"D♯3", 63 },  { u8"E♭1", 39 },  { u8"Cb3", 59 },   { u8"B#2", 60 },       { u8"C-2", 0 },
        { u8"C#-2", 1 },  { u8"G8", 127 },  { u8"60", 60 },    { u8"0", 0 },          { u8"127", 127 },
        { u8"G#8", {} },  { u8"Cb-2", {} }, { u8"128", {} },   { u8"0060", {} },      { u8"H3", {} },
        { u8"C", {} },    { u8"C#", {} },   { u8"", {} },      { u8"C3 and D3", {} }, { u8"-5", {} },
        { u8"C3.5", {} }, { u8"C##3", {} }, { u8"C123", {} },
    };

    for (const auto& [typed, note] : cases)
        EXPECT_EQ (noteFromText (juce::String (typed)), note) << juce::String (typed);

    for (int note = 0; note <= highestMidiNote; ++note)
        EXPECT_EQ (noteFromText (noteName (note)), note) << noteName (note);
}
} // namespace
} // namespace qelo
