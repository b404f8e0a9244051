#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelo
{
/** An element, or a run of text, of XML that came from outside. Its names point into the document.

    Such XML is not left to juce::XmlDocument, which recurses as deep as a document nests, expands the
    entities that it declares, and takes quadratic time over many different names. Any thread.
*/
struct XmlNode
{
    std::string_view tag; ///< Empty for text.
    std::string text;
    std::vector<std::pair<std::string_view, std::string>> attributes;
    std::vector<XmlNode> children;

    /** The root element. Empty when the document is malformed, or absurdly deep or large.
        As lenient as JUCE: an end tag closes the open element, whatever it names. */
    static std::optional<XmlNode> parse (std::string_view document);

    /** Without regard to case. */
    bool hasTag (std::string_view name) const;

    /** Empty when there is none of that name. */
    std::string_view attribute (std::string_view name) const;

    /** All the text inside the first child with that tag, trimmed; empty when there is no such child. */
    std::string childValue (std::string_view name) const;
};
} // namespace qelo
