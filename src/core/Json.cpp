#include "core/Json.h"

#include "core/Files.h"

namespace qelo::json
{
namespace
{
constexpr int deepestNesting = 64;

/** JUCE's parser recurses once for each level, and takes single quotes as well as double ones. */
bool isNestedTooDeeply (std::string_view text)
{
    int depth = 0;
    char openQuote = 0;

    for (size_t i = 0; i < text.size() && depth <= deepestNesting; ++i)
    {
        const auto character = text[i];

        if (openQuote != 0 && character == '\\')
            ++i;
        else if (openQuote != 0)
            openQuote = character == openQuote ? char {} : openQuote;
        else if (character == '"' || character == '\'')
            openQuote = character;
        else if (character == '[' || character == '{')
            ++depth;
        else if (character == ']' || character == '}')
            --depth;
    }

    return depth > deepestNesting;
}
} // namespace

juce::var parseFile (const juce::File& file)
{
    return parseText (file.loadFileAsString());
}

juce::var parseText (const juce::String& text)
{
    return isNestedTooDeeply (text.toRawUTF8()) ? juce::var() : juce::JSON::parse (text);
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

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr result = new juce::DynamicObject;

    for (const auto& [name, value] : properties)
        result->setProperty (name, value);

    return result.get();
}

juce::Result writeFile (const juce::File& file, const juce::var& value)
{
    juce::MemoryOutputStream text;
    text.setNewLineString ("\n");
    juce::JSON::writeToStream (text, value);
    text << juce::newLine;

    return writeStore (file, text.toUTF8());
}
} // namespace qelo::json
