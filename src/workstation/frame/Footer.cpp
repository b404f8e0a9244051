#include "workstation/frame/Footer.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo
{
namespace
{
constexpr int switchWidth = 76;
constexpr int chipPadding = 30;
constexpr int dotRoom = 16;
constexpr int statusMinRoom = 40;
constexpr double bytesPerTakeFrame = 2 * 3; ///< 24-bit stereo.
constexpr double megabyte = 1048576.0;
constexpr double gigabyte = 1073741824.0;

const juce::Colour footerFill { 0xff18191b };
const juce::Colour separator { 0xff2a2b2f };

juce::Font footerFont()
{
    return uiFont (11.5f);
}

int textWidth (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (footerFont(), text, 0.0f, 0.0f);
    return roundHalfEven (glyphs.getBoundingBox (0, -1, true).getWidth());
}

juce::Rectangle<int> czechSwitch (juce::Rectangle<int> f)
{
    return { f.getRight() - 62, f.getY(), 22, f.getHeight() };
}

juce::Rectangle<int> englishSwitch (juce::Rectangle<int> f)
{
    return { f.getRight() - 32, f.getY(), 22, f.getHeight() };
}

std::vector<FooterChip> chipsOf (const FooterPicture& p)
{
    const auto pick = [&p] (const juce::String& czech, const juce::String& english)
    { return pickLanguageText (p.language, czech, english); };
    const auto none = juce::Colours::transparentBlack;
    std::vector<FooterChip> chips;

    if (p.facts.freeBytes > 0)
    {
        const auto gb = juce::String (roundHalfEven ((double) p.facts.freeBytes / gigabyte));
        chips.push_back ({ "Disk: " + gb + pick (" GB volno", " GB free"), theme::textDim, true, none, {} });
    }

    chips.push_back ({ pick ("Odhad knihovny: ", "Library estimate: ") + juce::String (p.libraryEstimate) + " MB",
                       theme::textDim,
                       true,
                       none,
                       {} });

    if (p.facts.projectFileExists)
        chips.push_back ({ pick (u8"Uloženo ", "Saved ") + p.facts.savedAt.formatted ("%H:%M"),
                           theme::success,
                           false,
                           theme::success,
                           {} });
    else
        chips.push_back ({ pick (u8"Nový projekt", "New project"), theme::textDim, false, none, {} });

    chips.push_back ({ "Autosave 30 s", theme::textDim, false, none, {} });
    chips.push_back ({ pick (u8"Výběr: ", "Selection: ") + juce::String (p.selectionValid ? 1 : 0) + " sample",
                       theme::textDim,
                       false,
                       none,
                       {} });
    chips.push_back ({ "Undo: " + juce::String (p.undoCount), theme::textDim, false, none, {} });
    return chips;
}
} // namespace

FooterFacts readFooterFacts (const juce::File& projectFile, const juce::File& projectFolder)
{
    FooterFacts facts;
    const auto volume = projectFolder.isDirectory()
                            ? projectFolder
                            : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    facts.freeBytes = std::max<juce::int64> (0, volume.getBytesFreeOnVolume());
    facts.projectFileExists = projectFile != juce::File() && projectFile.existsAsFile();

    if (facts.projectFileExists)
        facts.savedAt = projectFile.getLastModificationTime();

    return facts;
}

int libraryEstimateMegabytes (double noteLengthSeconds, double tailSeconds, int remainingTakes, double zevuraVate,
                              juce::int64 recordedBytes)
{
    const auto rate = zevuraVate > 0.0 ? zevuraVate : 48000.0;
    const auto planned = (noteLengthSeconds + tailSeconds) * remainingTakes * rate * bytesPerTakeFrame;
    return roundHalfEven ((planned + (double) recordedBytes) / megabyte);
}

juce::String footerStatusText (const juce::String& pillText, bool captureRunning, int completedTakes, int totalTakes,
                               bool paused, Language language)
{
    if (! captureRunning)
        return pillText;

    return pickLanguageText (language, u8"Nahrávání ", "Capturing ") + juce::String (completedTakes) + " / "
           + juce::String (totalTakes) + (paused ? pickLanguageText (language, " (pozastaveno)", " (paused)") : "")
           + "  |  " + pillText;
}

FooterLayout layoutFooter (juce::Rectangle<int> footer, const FooterPicture& picture)
{
    FooterLayout layout;
    auto room = footer.withTrimmedRight (std::min (footer.getWidth(), switchWidth));

    for (auto chip : chipsOf (picture))
    {
        const auto width = textWidth (chip.text) + chipPadding + (chip.dot.isTransparent() ? 0 : dotRoom);

        if (width > room.getWidth())
            continue;

        chip.bounds = chip.fromRight ? room.removeFromRight (width) : room.removeFromLeft (width);
        layout.chips.push_back (chip);
    }

    layout.statusArea = room;
    return layout;
}

void paintFooter (juce::Graphics& g, juce::Rectangle<int> f, const FooterPicture& picture)
{
    g.setColour (footerFill);
    g.fillRect (f);
    g.setFont (footerFont());

    const auto switchLeft = f.getX() + f.getWidth() - std::min (f.getWidth(), switchWidth);
    g.setColour (separator);
    g.fillRect (switchLeft, f.getY(), 1, f.getHeight());

    const auto czech = picture.language == Language::czech;
    g.setColour (czech ? theme::text : theme::textDim);
    g.drawText ("CZ", czechSwitch (f), juce::Justification::centred);
    g.setColour (theme::textDim);
    g.drawText ("|", f.getRight() - 40, f.getY(), 8, f.getHeight(), juce::Justification::centred);
    g.setColour (czech ? theme::textDim : theme::text);
    g.drawText ("EN", englishSwitch (f), juce::Justification::centred);

    const auto layout = layoutFooter (f, picture);

    for (const auto& chip : layout.chips)
    {
        const auto b = chip.bounds;
        g.setColour (separator);
        g.fillRect (chip.fromRight ? b.getX() : b.getRight() - 1, f.getY(), 1, f.getHeight());

        auto content = juce::Rectangle<int> (b.getX() + 12, b.getY(), b.getWidth() - 24, b.getHeight());

        if (! chip.dot.isTransparent())
        {
            g.setColour (chip.dot);
            g.fillEllipse ((float) content.getX(), (float) b.getCentreY() - 3.5f, 7.0f, 7.0f);
            content.removeFromLeft (dotRoom);
        }

        g.setColour (chip.textColour);
        g.drawText (chip.text, content, juce::Justification::centredLeft, true);
    }

    if (const auto a = layout.statusArea; a.getWidth() > statusMinRoom)
    {
        const auto inner = std::max (0, a.getWidth() - 24);
        const auto s = std::min (14, inner);
        g.setColour (picture.statusColour);
        g.fillEllipse ((float) a.getX() + 12.0f, (float) a.getY() + (float) a.getHeight() / 2.0f - 3.5f, 7.0f, 7.0f);
        g.setColour (theme::text.withAlpha ((juce::uint8) 217));
        g.drawFittedText (picture.statusText, { a.getX() + 12 + s, a.getY(), inner - s, a.getHeight() },
                          juce::Justification::centredLeft, 1, 0.9f);
    }
}

std::optional<Language> footerLanguageAt (juce::Rectangle<int> footer, juce::Point<int> point)
{
    if (czechSwitch (footer).contains (point))
        return Language::czech;

    if (englishSwitch (footer).contains (point))
        return Language::english;

    return std::nullopt;
}

Footer::Footer (const Engines& engineSet, const WorkstationState& workstationState,
                const OperationState& operationState)
    : engines (engineSet), state (workstationState), operations (operationState)
{
}

void Footer::refreshFacts()
{
    const auto& controller = engines.controller;
    facts = readFooterFacts (controller.getProjectFile(), controller.getProjectFolder());
}

FooterPicture Footer::picture (int libraryEstimate) const
{
    const auto& controller = engines.controller;
    const auto regions = controller.shareRegions();
    const auto count = regions != nullptr ? regions->size() : 0;

    FooterPicture p;
    p.language = state.language;
    p.facts = facts;
    p.libraryEstimate = libraryEstimate;
    p.selectionValid = (unsigned) state.selectedRegion < (unsigned) count;
    p.undoCount = controller.getUndoCount();
    p.statusText = footerStatusText (state.statusPill.getText(), operations.captureRunning, state.completedTakes,
                                     state.plannedTakes, controller.isPaused(), state.language);
    p.statusColour = state.statusPill.getColour();
    return p;
}
} // namespace qelo
