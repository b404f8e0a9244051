#include "core/LetterCase.h"

namespace qelo
{
namespace
{
constexpr std::u32string_view smallLetters = U"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿăąćčďđěęĺľłńňőœŕřśşšţťůűźżž";
constexpr std::u32string_view largeLetters = U"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸĂĄĆČĎĐĚĘĹĽŁŃŇŐŒŔŘŚŞŠŢŤŮŰŹŻŽ";
static_assert (smallLetters.size() == largeLetters.size());
} // namespace

juce::String inCapitals (const juce::String& text)
{
    juce::String result;

    for (const auto letter : text.toUpperCase())
    {
        const auto index = smallLetters.find (static_cast<char32_t> (letter));
        result += index != smallLetters.npos ? static_cast<juce::juce_wchar> (largeLetters[index]) : letter;
    }

    return result;
}
} // namespace qelo
