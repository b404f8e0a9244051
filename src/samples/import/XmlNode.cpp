#include "samples/import/XmlNode.h"

#include <juce_core/juce_core.h>

#include <charconv>

namespace qelo
{
namespace
{
constexpr int deepestNesting = 64;
constexpr int mostItems = 1'000'000; ///< Elements, attributes and runs of text.
constexpr std::size_t longestEntityBytes = 12;
constexpr auto whiteSpace = " \t\r\n";
constexpr auto npos = std::string_view::npos;

/** The character that &name; stands for; 0 when none. */
juce::juce_wchar entityCharacter (std::string_view name)
{
    constexpr std::pair<std::string_view, char> named[] = {
        { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' }
    };

    for (const auto& [entity, character] : named)
        if (name == entity)
            return (juce::juce_wchar) character;

    if (! name.starts_with ('#'))
        return 0;

    const bool isHex = name.starts_with ("#x") || name.starts_with ("#X");
    const auto digits = name.substr (isHex ? 2 : 1);
    juce::uint32 code = 0;
    std::from_chars (digits.data(), digits.data() + digits.size(), code, isHex ? 16 : 10);

    const bool isCharacter = code < 0xd800 || (code > 0xdfff && code <= 0x10ffff);
    return isCharacter ? (juce::juce_wchar) code : 0;
}

/** An ampersand that opens no known entity stands for itself. */
std::string withEntitiesResolved (std::string_view text)
{
    std::string result;

    for (auto at = text.find ('&'); at != npos; at = text.find ('&'))
    {
        result += text.substr (0, at);
        text.remove_prefix (at + 1);

        const auto length = text.substr (0, longestEntityBytes).find (';');
        const auto character = length != npos ? entityCharacter (text.substr (0, length)) : 0;

        result += character != 0 ? juce::String::charToString (character).toStdString() : "&";
        text.remove_prefix (character != 0 ? length + 1 : 0);
    }

    return result += text;
}

/** Every step consumes what it has looked at, so the time is linear. */
class Parser
{
public:
    explicit Parser (std::string_view document) : rest (document) {}

    std::optional<XmlNode> readDocument()
    {
        do
            skipSpace();
        while (skipRemark() || skipDoctype());

        XmlNode root;

        if (! skip ("<") || ! readElement (root, 1))
            return {};

        return root;
    }

private:
    std::string_view take (std::size_t length)
    {
        const auto taken = rest.substr (0, length);
        rest.remove_prefix (taken.size());
        return taken;
    }

    bool skip (std::string_view text)
    {
        const bool isThere = rest.starts_with (text);
        take (isThere ? text.size() : 0);
        return isThere;
    }

    /** Takes the text before `end` and skips `end`. Without one it takes everything, so that parsing fails. */
    std::string_view takeThrough (std::string_view end)
    {
        const auto taken = take (rest.find (end));
        skip (end);
        return taken;
    }

    void skipSpace() { take (rest.find_first_not_of (whiteSpace)); }
    std::string_view takeName() { return take (rest.find_first_of (" \t\r\n<>/=\"'")); }

    /** A comment or a processing instruction. */
    bool skipRemark()
    {
        const std::string_view end = skip ("<!--") ? "-->" : skip ("<?") ? "?>" : "";
        takeThrough (end);
        return ! end.empty();
    }

    bool skipDoctype()
    {
        if (! skip ("<!DOCTYPE"))
            return false;

        for (std::size_t open = 1; open > 0 && ! rest.empty(); take (1))
        {
            if (rest.front() == '<')
                ++open;
            else if (rest.front() == '>')
                --open;
        }

        return true;
    }

    /** From just after its "<". */
    bool readElement (XmlNode& element, int depth)
    {
        element.tag = takeName();

        if (element.tag.empty() || depth > deepestNesting)
            return false;

        for (skipSpace(); ! skip (">"); skipSpace())
        {
            if (skip ("/>"))
                return true;

            if (! readAttribute (element))
                return false;
        }

        return readContent (element, depth);
    }

    bool readAttribute (XmlNode& element)
    {
        const auto name = takeName();
        skipSpace();

        if (name.empty() || ! skip ("=") || ++items > mostItems)
            return false;

        skipSpace();
        const auto quote = take (1);

        if (quote != "\"" && quote != "'")
            return false;

        element.attributes.emplace_back (name, withEntitiesResolved (takeThrough (quote)));
        return true;
    }

    bool readContent (XmlNode& element, int depth)
    {
        while (! skip ("</"))
        {
            if (rest.empty() || ++items > mostItems)
                return false;

            if (skipRemark())
                continue;

            auto& child = element.children.emplace_back();

            if (skip ("<![CDATA["))
                child.text = takeThrough ("]]>");
            else if (! skip ("<"))
                child.text = withEntitiesResolved (take (rest.find ('<')));
            else if (! readElement (child, depth + 1))
                return false;
        }

        takeThrough (">");
        return true;
    }

    std::string_view rest;
    int items = 0;
};

void appendAllText (const XmlNode& node, std::string& text)
{
    text += node.text;

    for (const auto& child : node.children)
        appendAllText (child, text);
}
} // namespace

std::optional<XmlNode> XmlNode::parse (std::string_view document)
{
    return Parser (document).readDocument();
}

bool XmlNode::hasTag (std::string_view name) const
{
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal (tag, name, {}, lower, lower);
}

std::string_view XmlNode::attribute (std::string_view name) const
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;

    return {};
}

std::string XmlNode::childValue (std::string_view name) const
{
    const auto child = std::ranges::find_if (children, [&] (const XmlNode& node) { return node.hasTag (name); });
    std::string value;

    if (child != children.end())
        appendAllText (*child, value);

    value.erase (value.find_last_not_of (whiteSpace) + 1);
    value.erase (0, value.find_first_not_of (whiteSpace));
    return value;
}
} // namespace qelo
