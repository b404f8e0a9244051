#include "model/NoteNames.h"
#include "model/ZevuraVegion.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
juce::File fileNamed (const juce::String& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (name);
}

/** Changes a field through the reference that tie() gave, and tells which one it was. */
template <typename Value>
const void* change (const Value& field)
{
    if constexpr (std::is_same_v<Value, ZevuraVegion::CaselessPath>)
        return &(const_cast<juce::File&> (field.file) = fileNamed ("other.wav"));
    else if constexpr (std::is_same_v<Value, juce::String>)
        return &(const_cast<Value&> (field) = "other");
    else
        return &(const_cast<Value&> (field) = (Value) (field == Value {}));
}

TEST (Region, EqualityLooksAtEveryField)
{
    ZevuraVegion region;
    std::set<const void*> fields;

    const auto check = [&] (const auto& field)
    {
        region = {};
        EXPECT_TRUE (region == ZevuraVegion());
        fields.insert (change (field));
        EXPECT_FALSE (region == ZevuraVegion()) << "field " << fields.size();
    };

    std::apply ([&] (const auto&... field) { (check (field), ...); }, region.tie());
    EXPECT_EQ (fields.size(), 43u);
}

TEST (Region, OnlyPathsCompareWithoutRegardToCase)
{
    const ZevuraVegion a { .wav = fileNamed ("Piano.wav"), .originalWav = fileNamed ("Raw.wav"), .sourceName = "x" };
    ZevuraVegion b { .wav = fileNamed ("PIANO.WAV"), .originalWav = fileNamed ("raw.wav"), .sourceName = "x" };

    EXPECT_TRUE (a == b);
    EXPECT_TRUE (a.tie() == b.tie());

    b.sourceName = "X";
    EXPECT_FALSE (a == b);
}

TEST (Region, EnvelopeIsClampedAndNonFiniteValuesBecomeTheDefaults)
{
    using Envelope = std::array<float, 4>;

    const auto sanitized = [] (Envelope e)
    {
        ZevuraVegion r { .ampAttackMs = e[0], .ampDecayMs = e[1], .ampSustainPercent = e[2], .ampReleaseMs = e[3] };
        r.sanitizeAmpEnvelope();
        return Envelope { r.ampAttackMs, r.ampDecayMs, r.ampSustainPercent, r.ampReleaseMs };
    };

    EXPECT_EQ (sanitized ({ NAN, INFINITY, -INFINITY, NAN }), (Envelope { 2, 300, 100, 250 }));
    EXPECT_EQ (sanitized ({ -5, -5, -5, 0.5f }), (Envelope { 0, 0, 0, 1 }));
    EXPECT_EQ (sanitized ({ 2e4f, 2e4f, 101, 2e4f }), (Envelope { 10000, 10000, 100, 10000 }));
    EXPECT_EQ (sanitized ({ 7, 8, 9, 10 }), (Envelope { 7, 8, 9, 10 }));
}

TEST (Region, NewIdsAreDistinctVersionFourUuids)
{
    std::set<std::string> ids;

    for (int i = 0; i < 10000; ++i)
        ids.insert (newRegionId().toStdString());

    EXPECT_EQ (ids.size(), 10000u);

    const juce::String id (*ids.begin());
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (id.substring (12, 13), "4");
}

TEST (NoteNames, UseSharpsAndPutMiddleCInOctaveThree)
{
    EXPECT_EQ (noteName (60), "C3");
    EXPECT_EQ (noteName (70), "A#3");
    EXPECT_EQ (noteName (0), "C-2");
    EXPECT_EQ (noteName (128), "");
}
} // namespace
} // namespace qelo
