/*
 * Finds the tooltip by testing the pointer against one zone after another and returning at the
 * first hit, so where zones overlap the earlier test wins. The zones come from the layout
 * functions and the rectangles in the query, and a zone that is absent has an empty rectangle,
 * which contains no point. The helpers for the dock and the source card hand back an optional pair
 * of texts, and the language is applied to it only in tooltipAt. No state is kept between calls.
 */
#include "workstation/frame/Tooltips.h"

#include "workstation/frame/DockPanels.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/StatusStrip.h"

namespace qelo
{
namespace
{
// English comes first here, while pickLanguageText takes the Czech text first; inLanguage below
// turns the order round.
struct TooltipText
{
    const char8_t* english;
    const char8_t* czech;
};

// Stands in for the record button's row of toolbarTexts while the capture source is hardware.
constexpr TooltipText hardwareRecord { u8"Start hardware capture (MIDI out + audio in)",
                                       u8"Spustit nahrávání hardwaru (MIDI výstup + audio vstup)" };

// clang-format off
constexpr std::array<TooltipText, toolbarItemCount> toolbarTexts { {
    { u8"New project", u8"Nový projekt" },
    { u8"Open project", u8"Otevřít projekt" },
    { u8"Save project (Ctrl+S)", u8"Uložit projekt (Ctrl+S)" },
    { u8"Import WAV, SFZ, SF2 or Yamaha PPF", u8"Import WAV, SFZ, SF2 nebo Yamaha PPF" },
    { u8"VST3 capture wizard", u8"Průvodce nahráváním VST3 nástroje" },
    { u8"Start VST3 capture", u8"Spustit nahrávání VST3 nástroje" },
    { u8"Pause / resume", u8"Pozastavit / pokračovat" },
    { u8"Stop capture (Esc)", u8"Zastavit nahrávání (Esc)" },
    { u8"Skip the current note", u8"Přeskočit aktuální notu" },
    { u8"Check all samples and queue problem takes for a retake",
      u8"Zkontrolovat samply a zařadit problémové záběry k novému nahrání" },
    { u8"Automatic loop", u8"Automatická smyčka" },
    { u8"Trim the selected sample", u8"Ořez vybraného samplu" },
    { u8"Normalize samples", u8"Normalizace samplů" },
    { u8"Velocity layers", u8"Vrstvy velocity" },
    { u8"Play mode: play the captured samples from the keyboard", u8"Play mode: hrát nahrané samply z klaviatury" },
    { u8"Layer mix: velocity layer levels, listening and effects",
      u8"Mix vrstev: hlasitost velocity vrstev, poslech a efekty" },
    { u8"Export SFZ / SF2 / UVN", u8"Export SFZ / SF2 / UVN" },
} };
// clang-format on

constexpr TooltipText closeText { u8"Close panel (restore from View menu)",
                                  u8"Zavřít panel (obnovíš v menu Zobrazení)" };
constexpr TooltipText collapseText { u8"Collapse / expand panel", u8"Sbalit / rozbalit panel" };
constexpr TooltipText maximiseText { u8"Maximise / restore panel", u8"Zvětšit / obnovit panel" };
constexpr TooltipText searchText { u8"Search samples", u8"Hledat sample" };

// Takes the plain int that a panel's headerButtons list holds. A value outside the four cases
// gives no text, and dockText passes that on as a miss.
std::optional<TooltipText> headerButtonText (int button)
{
    switch (static_cast<DockHeaderButton> (button))
    {
        case DockHeaderButton::close: return closeText;
        case DockHeaderButton::collapse: return collapseText;
        case DockHeaderButton::maximise: return maximiseText;
        case DockHeaderButton::search: return searchText;
    }

    return std::nullopt;
}

std::optional<TooltipText> sourceCardText (const TooltipQuery& q)
{
    // The editor button exists only for a loaded instrument while the source is not hardware.
    // Otherwise its rectangle is empty and the test for it below cannot hit.
    const auto layout = getSourceCardLayout (q.width, ! q.captureSourceHardware && q.instrumentLoaded);
    const auto card = layout.card;

    // The card's zone reaches up over its caption.
    if (card.isEmpty() || ! juce::Rectangle<int> (card.getX(), 58, card.getWidth(), 48).contains (q.point))
        return std::nullopt;

    if (layout.editorButton.contains (q.point))
        return TooltipText { u8"Open the instrument window (editor)", u8"Otevřít okno nástroje (editor)" };

    // Tested before instrumentLoaded, because both can be true at once and the hardware text must
    // win then.
    if (q.captureSourceHardware)
        return TooltipText { u8"Sound source: hardware. Click to change the source.",
                             u8"Zdroj zvuku: hardware. Klikni pro změnu zdroje." };

    if (q.instrumentLoaded)
        return TooltipText { u8"Click: recent instruments, all installed instruments, browse for a file",
                             u8"Klikni: poslední nástroje, všechny nainstalované nástroje, procházet soubor" };

    return TooltipText { u8"Click to choose a VST3 instrument from the installed list",
                         u8"Klikni pro výběr VST3 nástroje ze seznamu nainstalovaných" };
}

std::optional<TooltipText> dockText (const TooltipQuery& q)
{
    const auto adsr = q.dock[DockPanel::adsrEnvelope];

    // The envelope panel without a 1 pixel edge and its top 22 pixels, which are left to the
    // header button loop below. A 200 x 150 panel gives a zone of 198 x 127. The std::max calls
    // keep the size from going negative when the panel is empty, so nothing is hit.
    if (juce::Rectangle<int> (adsr.getX() + 1, adsr.getY() + 22, std::max (0, adsr.getWidth() - 2),
                              std::max (0, adsr.getHeight() - 23))
            .contains (q.point))
        return TooltipText { u8"Click to open the ADSR envelope editor", u8"Klikni pro editor obálky ADSR" };

    for (int panel = 0; panel < dockPanelCount; ++panel)
    {
        const auto bounds = q.dock.panels[(size_t) panel];

        if (bounds.isEmpty())
            continue;

        // The index k gives the button's place in the header, and the value stored at k gives its
        // meaning, so panels can offer different sets of buttons.
        const auto& buttons = dockPanelInfo (panel).headerButtons;

        for (int k = 0; k < (int) buttons.size(); ++k)
            if (dockHeaderButtonBounds (bounds, k).contains (q.point))
                return headerButtonText (buttons[(size_t) k]);
    }

    return std::nullopt;
}

juce::String inLanguage (const TooltipText& text, Language language)
{
    return pickLanguageText (language, text.czech, text.english);
}
} // namespace

juce::String tooltipAt (const TooltipQuery& q)
{
    // Header codes outside the toolbar range fall through to the zones below.
    if (const auto code = headerHitTest (q.point, q.width, q.language);
        code >= headerCode::firstToolbarItem && code < headerCode::firstToolbarItem + toolbarItemCount)
    {
        // The offset is an action number and indexes toolbarTexts, so the table's rows must stay
        // in the order of the actions: offset 2 gives the text for saving the project. A table
        // with too few rows would still compile and hold null texts at its end.
        const auto action = code - headerCode::firstToolbarItem;
        const auto record = toolbarItems()[5].action;
        return inLanguage (action == record && q.captureSourceHardware ? hardwareRecord : toolbarTexts[(size_t) action],
                           q.language);
    }

    // A hit on a tool button ends the search even when there is no callback or its text is empty;
    // the zones below are not tried then.
    if (q.view == View::workspace)
        if (const auto wave = q.dock[DockPanel::waveEditor]; ! wave.isEmpty())
            for (int j = 0; j < waveToolButtonCount; ++j)
                if (waveToolButtonBounds (wave, j).contains (q.point))
                    return q.waveToolTooltip ? q.waveToolTooltip (j) : juce::String();

    if (q.editLayersButton.contains (q.point))
        return pickLanguageText (q.language, "Upravit vrstvy velocity", "Edit velocity layers");

    if (const auto text = dockText (q))
        return inLanguage (*text, q.language);

    if (const auto text = sourceCardText (q))
        return inLanguage (*text, q.language);

    if (engineStatusRowsBounds (q.width).contains (q.point))
        return pickLanguageText (q.language, u8"Klikni pro MIDI monitor v samostatném okně",
                                 "Click for the MIDI monitor window");

    return {};
}
} // namespace qelo
