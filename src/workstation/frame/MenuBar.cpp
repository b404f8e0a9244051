#include "workstation/frame/MenuBar.h"

#include "core/Product.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo
{
namespace
{
constexpr int barTop = 24;
constexpr int barHeight = 26;
constexpr int firstTitleX = 2;
constexpr int titlePadding = 22;
constexpr int helpMenu = 8;

const juce::Colour barFill { 0xff2a2b2f };
const juce::Colour barEdge { 0xff101113 };
const juce::Colour openTitle { 0xff1d3550 };
const juce::Colour hoveredTitle { 0xff45484f };

juce::Font titleFont()
{
    return makeFont (FontFamily::text, 14.5f);
}

int measuredWidth (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (titleFont(), text, 0.0f, 0.0f);
    return roundHalfEven (glyphs.getBoundingBox (0, -1, true).getWidth());
}

/** The titles' rectangles are measured once per language: the font never changes while the program runs. */
const std::array<juce::Rectangle<int>, menuCount>& titleBounds (Language language)
{
    static std::array<std::optional<std::array<juce::Rectangle<int>, menuCount>>, 2> measured;
    auto& bounds = measured[language == Language::czech ? 1 : 0];

    if (! bounds)
    {
        bounds.emplace();
        const auto titles = menuBarTitles (language);
        auto x = firstTitleX;

        for (int i = 0; i < menuCount; ++i)
        {
            const auto width = measuredWidth (titles[i]) + titlePadding;
            (*bounds)[(size_t) i] = { x, barTop, width, barHeight };
            x += width;
        }
    }

    return *bounds;
}
} // namespace

juce::StringArray menuBarTitles (Language language)
{
    if (language == Language::czech)
        return { juce::String (u8"Soubor"),    juce::String (u8"Úpravy"),     juce::String (u8"Zobrazení"),
                 juce::String (u8"Nahrávání"), juce::String (u8"Zpracování"), juce::String (u8"Mapování"),
                 juce::String (u8"Export"),    juce::String (u8"Nastavení"),  juce::String (u8"Nápověda") };

    return { "File", "Edit", "View", "Capture", "Process", "Mapping", "Export", "Settings", "Help" };
}

juce::String resumeCaptureItem (Language language, bool hardware)
{
    if (hardware)
        return pickLanguageText (language, juce::String (u8"Obnovit přerušené nahrávání (hardware)"),
                                 "Resume interrupted capture (hardware)");

    return pickLanguageText (language, juce::String (u8"Obnovit přerušené nahrávání (VST3)"),
                             "Resume interrupted capture (VST3)");
}

juce::String resumeCaptureMenuPath (Language language, bool hardware)
{
    return menuBarTitles (language)[menuIndex::capture] + " > " + resumeCaptureItem (language, hardware);
}

juce::Rectangle<int> menuBarItemBounds (Language language, int index)
{
    if (index < 0 || index >= menuCount)
        return {};

    return titleBounds (language)[(size_t) index];
}

int menuBarHitTest (Language language, juce::Point<int> point)
{
    const auto& bounds = titleBounds (language);

    for (int i = 0; i < menuCount; ++i)
        if (bounds[(size_t) i].contains (point))
            return i;

    return -1;
}

void paintMenuBar (juce::Graphics& g, int width, Language language, int hoverCode, int openMenuIndex)
{
    g.setColour (barFill);
    g.fillRect (0, barTop, width, barHeight);
    g.setColour (barEdge);
    g.fillRect (0, barTop + barHeight - 1, width, 1);

    const auto titles = menuBarTitles (language);
    g.setFont (titleFont());

    for (int j = 0; j < menuCount; ++j)
    {
        const auto r = menuBarItemBounds (language, j);
        const auto highlight = juce::Rectangle<int> (r.getX(), barTop, r.getWidth(), barHeight - 1);

        if (j == openMenuIndex || j == hoverCode)
        {
            g.setColour (j == openMenuIndex ? openTitle : hoveredTitle);
            g.fillRect (highlight);
        }

        g.setColour (theme::text);
        g.drawText (titles[j], r, juce::Justification::centred, true);
    }
}

void addMenuAction (MenuTarget& target, const juce::String& label, bool enabled, std::function<void()> action,
                    bool ticked)
{
    const auto id = target.nextId++;
    target.menu.addItem (id, label, enabled, ticked);
    target.actions[id] = std::move (action);
}

void addCommandItem (MenuTarget& target, const juce::String& label, Commands& commands, CommandId command, bool ticked)
{
    const auto blocked = commands.isBlocked && commands.isBlocked();
    addMenuAction (
        target, label, ! blocked && commands.isEnabled (command), [&commands, command] { commands.trigger (command); },
        ticked);
}

MenuBar::MenuBar (const WorkstationState& workstationState, Prompts& prompter)
    : state (workstationState), prompts (prompter)
{
    setMenu (helpMenu,
             [this] (MenuTarget& target)
             {
                 addMenuAction (target, state.pick (u8"O programu QELO ZERORAV", u8"About QELO ZERORAV"), true,
                                [this] { showAboutBox(); });
             });
}

void MenuBar::setMenu (int index, MenuBuilder builder)
{
    if (index >= 0 && index < menuCount)
        builders[(size_t) index] = std::move (builder);
}

juce::Rectangle<int> MenuBar::stripOf (const juce::Component& owner)
{
    return { 0, barTop, owner.getWidth(), std::min (barHeight, owner.getHeight() - barTop) };
}

void MenuBar::showTopMenu (int index, juce::Component& owner)
{
    if (index < 0 || index >= menuCount)
        return;

    int nextId = 1;
    juce::PopupMenu menu;
    auto actions = std::make_shared<std::map<int, std::function<void()>>>();
    MenuTarget target { nextId, menu, *actions };

    if (const auto& build = builders[(size_t) index])
        build (target);

    openMenuIndex = index;

    if (const auto strip = stripOf (owner); ! strip.isEmpty())
        owner.repaint (strip);

    const auto area = owner.localAreaToGlobal (menuBarItemBounds (state.language, index));

    prompts.showMenu (std::move (menu), juce::PopupMenu::Options().withTargetScreenArea (area),
                      [this, token = std::weak_ptr<bool> (alive), safeOwner = juce::Component::SafePointer (&owner),
                       actions] (int chosen)
                      {
                          if (token.expired() || safeOwner == nullptr)
                              return;

                          openMenuIndex = -1;

                          if (const auto strip = stripOf (*safeOwner); ! strip.isEmpty())
                              safeOwner->repaint (strip);

                          if (const auto found = actions->find (chosen); found != actions->end() && found->second)
                              found->second();
                      });
}

void MenuBar::showAboutBox()
{
    prompts.inform (productName, juce::String (productName) + " " + productVersion + "\n"
                                     + state.pick (u8"Multisamplová pracovní stanice", u8"Multisample workstation"));
}
} // namespace qelo
