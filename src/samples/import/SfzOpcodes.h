#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The name=value pairs of SFZ text. Any thread but the audio thread. */
namespace qelo
{
/** Values by their names in lower case. */
using SfzOpcodes = std::map<std::string, juce::String, std::less<>>;

/** Reads the body of one section. A value may hold spaces: it runs up to the next name= outside quotes.
    An older spelling (loopstart, loopend, loopmode) is stored under today's name, so whichever of the two
    comes later in a section wins, and a lower section's replaces a higher one's, as for any opcode. */
SfzOpcodes parseSfzOpcodes (const juce::String& body);

/** Where both have a name, the value of `from` wins. */
void mergeSfzOpcodes (SfzOpcodes& into, const SfzOpcodes& from);

/** Lays the opcodes of a lower section over those it inherits, each replacing the inherited one of its name.
    A `key` stands for the `lokey`, `hikey` and `pitch_keycenter` that its section does not give itself, so
    it replaces those of the sections above; it stays itself too, for the root of `pitch_keycenter=sample`. */
void inheritSfzOpcodes (SfzOpcodes& into, const SfzOpcodes& from);

/** Trimmed, and without the double quotes around it. */
juce::String unquoteSfzValue (juce::String value);

/** A number or a note name as 0..127. In SFZ, unlike in the rest of the program, 60 is C4. */
int parseSfzKey (juce::String text, int fallback);

/** Empty when the name is absent. */
juce::String sfzTextOpcode (const SfzOpcodes& opcodes, std::string_view name);

/** Each gives `fallback` when the name is absent. A number is what the value starts with, else 0.
    An int stops at the ends of its range; a float need not be finite. */
int sfzKeyOpcode (const SfzOpcodes& opcodes, std::string_view name, int fallback);
int sfzIntOpcode (const SfzOpcodes& opcodes, std::string_view name, int fallback);
float sfzFloatOpcode (const SfzOpcodes& opcodes, std::string_view name, float fallback);
} // namespace qelo
