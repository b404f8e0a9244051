#include "samples/import/SfzOpcodes.h"

#include "core/Json.h"
#include "model/NoteNames.h"
#include "samples/import/NameTags.h"

namespace qelo
{
namespace
{
constexpr int lowestOctaveInSfz = -1;

/** Older spellings that players read as the opcodes of today, so one may stand for the other anywhere. */
constexpr std::pair<std::string_view, std::string_view> olderSpellings[] {
    { "loopstart", "loop_start" },
    { "loopend", "loop_end" },
    { "loopmode", "loop_mode" },
};

std::string todaysSpelling (std::string name)
{
    const auto older = std::ranges::find (olderSpellings, name, &std::pair<std::string_view, std::string_view>::first);
    return older != std::end (olderSpellings) ? std::string (older->second) : name;
}

// The text is scanned as UTF-8 bytes, because indexing a juce::String starts from its beginning each time.
bool isSpace (char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool isInName (char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_';
}

size_t skipWhile (std::string_view text, size_t position, bool (*belongs) (char))
{
    while (position < text.size() && belongs (text[position]))
        ++position;

    return position;
}

bool isAssignmentAt (std::string_view text, size_t position)
{
    const auto nameEnd = skipWhile (text, position, isInName);
    return nameEnd > position && text.substr (nameEnd).starts_with ('=');
}

size_t endOfValue (std::string_view text, size_t position)
{
    for (bool isQuoted = false; position < text.size();)
    {
        const auto afterSpace = skipWhile (text, position, isSpace);

        if (afterSpace == position)
            isQuoted ^= text[position++] == '"';
        else if (! isQuoted && isAssignmentAt (text, afterSpace))
            break;
        else
            position = afterSpace;
    }

    return position;
}

juce::String textBetween (std::string_view text, size_t start, size_t end)
{
    return juce::String::fromUTF8 (text.data() + start, (int) (end - start));
}

int leadingInt (const char* text)
{
    using Limits = std::numeric_limits<int>;
    return (int) std::clamp<long long> (std::strtoll (text, nullptr, 10), Limits::min(), Limits::max());
}
} // namespace

SfzOpcodes parseSfzOpcodes (const juce::String& body)
{
    const std::string_view text (body.toRawUTF8());
    SfzOpcodes opcodes;

    for (size_t position = 0; position < text.size();)
    {
        const auto nameEnd = skipWhile (text, position, isInName);

        if (! isAssignmentAt (text, position))
        {
            position = nameEnd + 1;
            continue;
        }

        const auto name = todaysSpelling (textBetween (text, position, nameEnd).toLowerCase().toStdString());
        position = endOfValue (text, nameEnd + 1);
        opcodes[name] = unquoteSfzValue (textBetween (text, nameEnd + 1, position));
    }

    return opcodes;
}

void mergeSfzOpcodes (SfzOpcodes& into, const SfzOpcodes& from)
{
    for (const auto& [name, value] : from)
        into[name] = value;
}

void inheritSfzOpcodes (SfzOpcodes& into, const SfzOpcodes& from)
{
    mergeSfzOpcodes (into, from);

    if (const auto key = from.find ("key"); key != from.end())
        for (const auto* name : { "lokey", "hikey", "pitch_keycenter" })
            if (! from.contains (name))
                into[name] = key->second;
}

juce::String unquoteSfzValue (juce::String value)
{
    value = value.trim();
    const bool isQuoted = value.length() >= 2 && value.startsWithChar ('"') && value.endsWithChar ('"');
    return isQuoted ? value.substring (1, value.length() - 1) : value;
}

int parseSfzKey (juce::String text, int fallback)
{
    text = text.trim();

    if (text.isEmpty())
        return fallback;

    const auto* bytes = text.toRawUTF8();

    if (text.containsOnly ("+-0123456789"))
        return std::clamp (leadingInt (bytes), 0, highestMidiNote);

    const std::string_view accidental (bytes + 1, bytes[1] == '#' || bytes[1] == 'b' ? 1 : 0);
    const juce::int64 octave = leadingInt (bytes + 1 + accidental.size());
    return keyOfNote (bytes[0], accidental, octave - lowestOctaveInSfz).value_or (fallback);
}

juce::String sfzTextOpcode (const SfzOpcodes& opcodes, std::string_view name)
{
    const auto found = opcodes.find (name);
    return found != opcodes.end() ? found->second : juce::String();
}

int sfzKeyOpcode (const SfzOpcodes& opcodes, std::string_view name, int fallback)
{
    return parseSfzKey (sfzTextOpcode (opcodes, name), fallback);
}

int sfzIntOpcode (const SfzOpcodes& opcodes, std::string_view name, int fallback)
{
    return opcodes.contains (name) ? leadingInt (sfzTextOpcode (opcodes, name).toRawUTF8()) : fallback;
}

float sfzFloatOpcode (const SfzOpcodes& opcodes, std::string_view name, float fallback)
{
    // Unlike strtod, this reads a decimal point whatever the user's locale is.
    return opcodes.contains (name) ? (float) json::toDouble (sfzTextOpcode (opcodes, name)) : fallback;
}
} // namespace qelo
