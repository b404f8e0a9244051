#include "core/Json.h"

#include "support/Test.h"

#include <bit>
#include <random>

namespace qelo
{
namespace
{
juce::var throughFile (const juce::var& value)
{
    const test::ScratchFolder scratch;
    EXPECT_TRUE (json::writeFile (scratch / "store.json", value).wasOk());
    return json::parseFile (scratch / "store.json");
}

TEST (Json, EveryFiniteNumberReadsBackExactly)
{
    std::mt19937_64 random (1);
    std::vector<double> doubles { 0.0, 0.1 + 0.2, 0.0012345678901234567, 1e20, -1e-300 };
    std::vector<float> floats { 0.0008f, 7.038531e-26f, std::numeric_limits<float>::max(), 1e-45f };

    for (int i = 0; i < 2000; ++i)
    {
        doubles.push_back (std::ldexp (static_cast<double> (random() >> 11), i % 160 - 120));

        if (const auto number = std::bit_cast<float> (static_cast<std::uint32_t> (random())); std::isfinite (number))
            floats.push_back (number);
    }

    const auto readDoubles = throughFile (json::array (doubles, std::identity()));
    const auto readFloats = throughFile (json::array (floats, json::fromFloat));

    for (size_t i = 0; i < doubles.size(); ++i)
        ASSERT_EQ (json::toDouble (readDoubles[static_cast<int> (i)]), doubles[i]);

    for (size_t i = 0; i < floats.size(); ++i)
        ASSERT_EQ (static_cast<float> (json::toDouble (readFloats[static_cast<int> (i)])), floats[i]);
}

TEST (Json, TextsComeBackUntouched)
{
    const juce::String text (u8"\"quoted\" \\ 'single' [{ -x 1e99999999999 \n\t\x01 žluťoučký 🎹\\");
    EXPECT_EQ (throughFile (json::object ({ { "text", text } }))["text"].toString(), text);
}

TEST (Json, AnyValueConvertsToAnIntWithoutWrapping)
{
    constexpr auto most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();

    const std::pair<const char*, int> cases[] = { { "-7.9", -7 },
                                                  { "\" +12.7 dB\"", 12 },
                                                  { "true", 1 },
                                                  { "4294967305", most },
                                                  { "18446744073709551625", most },
                                                  { "-100000000000000000000000.5", least },
                                                  { "1e99999999999", most },
                                                  { "1e-99999999999", 0 },
                                                  { "\"-1e99999999999\"", least },
                                                  { "\"nan\"", 0 },
                                                  { "\"text\"", 0 },
                                                  { "[5]", 0 },
                                                  { "{}", 0 },
                                                  { "null", 0 } };

    for (const auto& [text, expected] : cases)
    {
        const auto parsed = json::parseText ("[" + juce::String (text) + "]");
        ASSERT_EQ (parsed.size(), 1) << text;
        EXPECT_EQ (json::toInt (parsed[0]), expected) << text;
    }
}

TEST (Json, ATextCutOffAnywhereOrNestedTooDeeplyIsNoJson)
{
    const juce::String whole (R"({"a": [-1.5e-3, true, null, "x\"\u00e9"], "b": {"c": -20}})");
    ASSERT_TRUE (json::parseText (whole).isObject());

    for (int length = 0; length < whole.length(); ++length)
        EXPECT_TRUE (json::parseText (whole.substring (0, length)).isVoid()) << length;

    EXPECT_TRUE (json::parseText (juce::String::repeatedString ("[", 200'000)).isVoid());
}
} // namespace
} // namespace qelo
