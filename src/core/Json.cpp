#include "core/Json.h"

#include "core/Files.h"

#include <charconv>
#include <set>

namespace qelo::json
{
namespace
{
constexpr int deepestNesting = 64;
constexpr size_t mostPropertyNames = 4096;

/** The most digits of a number that JUCE's parser looks at, or can add up without an overflow. */
constexpr size_t longestPlainNumber = 18;

template <typename Number, typename... Format>
std::string shortestText (Number number, Format... format)
{
    char text[32];
    return { text, std::to_chars (std::begin (text), std::end (text), number, format...).ptr };
}

/** The number that the text starts with, or 0. */
double leadingNumber (std::string_view text)
{
    double number = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), number);

    if (error != std::errc::result_out_of_range)
        return number;

    const std::string_view digits (text.data(), end);

    if (digits.find ("e-") != digits.npos || digits.find ("E-") != digits.npos)
        return 0.0;

    return digits.starts_with ('-') ? -HUGE_VAL : HUGE_VAL;
}

bool isDigit (char character)
{
    return character >= '0' && character <= '9';
}

/** The same number in a spelling that JUCE's parser reads exactly. */
std::string safeNumber (std::string_view token)
{
    if (token.size() <= longestPlainNumber && token.find_first_of ("eE") == token.npos)
        return std::string (token);

    const auto number = leadingNumber (token);
    return std::isinf (number) ? "1e999" : shortestText (number, std::chars_format::scientific);
}

/** The length of the quoted text at the start. JUCE takes single quotes as well as double ones. */
size_t quotedLength (std::string_view text)
{
    size_t end = 1;

    while (end < text.size() && text[end] != text.front())
        end += text[end] == '\\' ? 2u : 1u;

    return end + 1;
}

/** JUCE's parser recurses once for each level, overflows on long numbers, and reads on after a minus
    sign at the very end. This gives the same JSON without those dangers, or an empty text. */
std::string safeToParse (std::string_view text)
{
    std::string safe;
    safe.reserve (text.size());

    for (int depth = 0; ! text.empty();)
    {
        const auto first = text.front();
        auto token = text.substr (0, 1);

        if (first == '"' || first == '\'')
            token = text.substr (0, quotedLength (text));
        else if (isDigit (first))
            token = text.substr (0, text.find_first_not_of ("0123456789.eE+-"));
        else if (first == '[' || first == '{')
            ++depth;
        else if (first == ']' || first == '}')
            --depth;

        text.remove_prefix (token.size());

        if (depth > deepestNesting || (first == '-' && (text.empty() || ! isDigit (text.front()))))
            return {};

        if (isDigit (first))
            safe += safeNumber (token);
        else
            safe += token;
    }

    return safe;
}

/** JUCE's own writer rounds a double to 16 digits, and allocates for every character of a text. */
class Writer
{
public:
    void write (const juce::var& value)
    {
        if (value.isString())
            writeText (value.toString());
        else if (value.isBool())
            text += value ? "true" : "false";
        else if (value.isInt() || value.isInt64())
            text += shortestText (static_cast<juce::int64> (value));
        else if (value.isDouble() && std::isfinite (static_cast<double> (value)))
            writeDouble (value);
        else if (value.isArray())
            writeList ('[', elementsOf (value), ']');
        else if (auto* members = value.getDynamicObject())
            writeList ('{', members->getProperties(), '}');
        else
            text += "null";
    }

    std::string text;

private:
    void write (const juce::NamedValueSet::NamedValue& member)
    {
        writeText (member.name.toString());
        text += ": ";
        write (member.value);
    }

    template <typename Items>
    void writeList (char opening, const Items& items, char closing)
    {
        text += opening;
        ++depth;
        bool isEmpty = true;

        for (const auto& item : items)
        {
            text += std::exchange (isEmpty, false) ? "" : ",";
            startLine();
            write (item);
        }

        --depth;

        if (! isEmpty)
            startLine();

        text += closing;
    }

    void writeDouble (double number)
    {
        const auto digits = shortestText (number);
        text += digits;

        if (digits.find_first_of (".e") == digits.npos)
            text += ".0";
    }

    void writeText (const juce::String& content)
    {
        text += '"';

        for (const auto byte : std::string_view (content.toRawUTF8()))
        {
            if (byte == '"' || byte == '\\')
                text += { '\\', byte };
            else if (static_cast<unsigned char> (byte) < ' ')
                text += "\\u" + juce::String::toHexString (int { byte }).paddedLeft ('0', 4).toStdString();
            else
                text += byte;
        }

        text += '"';
    }

    void startLine()
    {
        text += '\n';
        text.append (2 * depth, ' ');
    }

    size_t depth = 0;
};
} // namespace

juce::var parseFile (const juce::File& file)
{
    return parseText (file.loadFileAsString());
}

bool hasTooManyNames (std::string_view text)
{
    std::set<std::string_view> names;
    std::string_view lastQuoted;

    for (size_t i = 0; i < text.size() && names.size() <= mostPropertyNames; ++i)
    {
        if (text[i] == ':')
            names.insert (lastQuoted);

        if (text[i] == '"' || text[i] == '\'')
        {
            const auto opening = i++;

            while (i < text.size() && text[i] != text[opening])
                i += text[i] == '\\' ? 2u : 1u;

            lastQuoted = text.substr (opening, i - opening);
        }
    }

    return names.size() > mostPropertyNames;
}

juce::var parseText (const juce::String& text)
{
    if (hasTooManyNames (text.toRawUTF8()))
        return {};

    return juce::JSON::parse (juce::String (safeToParse (text.toRawUTF8())));
}

bool hasFormat (const juce::var& value, const char* tag)
{
    return value["format"].toString() == tag;
}

std::span<const juce::var> elementsOf (const juce::var& value)
{
    if (const auto* elements = value.getArray())
        return { elements->begin(), elements->end() };

    return {};
}

double toDouble (const juce::var& value)
{
    if (value.isString())
        return leadingNumber (value.toString().trimStart().trimCharactersAtStart ("+").toRawUTF8());

    return value;
}

int toInt (const juce::var& value)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int> (std::clamp<juce::int64> (toInt64 (value), Limits::min(), Limits::max()));
}

juce::int64 toInt64 (const juce::var& value)
{
    using Limits = std::numeric_limits<juce::int64>;

    if (value.isInt64())
        return value;

    const auto number = toDouble (value);

    if (std::abs (number) >= static_cast<double> (Limits::max()))
        return number < 0.0 ? Limits::min() : Limits::max();

    return std::isnan (number) ? 0 : static_cast<juce::int64> (number);
}

bool toFlag (const juce::var& value)
{
    const auto word = value.isString() ? value.toString().trim() : juce::String();
    return std::abs (toDouble (value)) > 0.0 || word.equalsIgnoreCase ("true") || word.equalsIgnoreCase ("yes");
}

juce::String toText (const juce::var& value)
{
    return value.isArray() || value.isObject() ? juce::String() : value.toString();
}

juce::var fromFloat (float value)
{
    // Rounding twice, to a double and then to a float, can miss by one step.
    const auto number = leadingNumber (shortestText (value));
    return juce::exactlyEqual (static_cast<float> (number), value) ? number : static_cast<double> (value);
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr result = new juce::DynamicObject;

    for (const auto& [name, value] : properties)
        result->setProperty (name, value);

    return result.get();
}

juce::Result writeFile (const juce::File& file, const juce::var& value)
{
    Writer writer;
    writer.write (value);
    writer.text += '\n';

    return writeStore (file, writer.text);
}
} // namespace qelo::json
