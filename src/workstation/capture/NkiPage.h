#pragma once

#include "core/Background.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PanelFrame.h"

namespace qelo
{
/** What lies beside a chosen Kontakt instrument: its library's other patches, the samples in the library's
    Samples folder and the library's resource files. */
struct NkiBundle
{
    int patches = 0;       ///< .nki and .nkm files beside the chosen one, itself included.
    int ncwFiles = 0;      ///< Compressed samples anywhere under Samples.
    int wavFiles = 0;      ///< WAV samples anywhere under Samples.
    int resourceFiles = 0; ///< .nkr files in the library folder.
    bool samplesFolder = false;

    /** The samples and the resource file that Kontakt needs to load the instrument are there. The
        number of patches plays no part. */
    bool complete() const { return samplesFolder && ncwFiles + wavFiles > 0 && resourceFiles > 0; }

    /** The counts in one line, followed by what is missing when the bundle is not complete. */
    juce::String summary() const;
};

/** Checks the library of the instrument file `patch`: the patch's folder, the library folder above it and
    that folder's "Samples". Folder and extension names match in any letter case, as they do on Windows,
    where these libraries come from. It lists folders, the samples recursively, so it runs once for a
    chosen file, never while painting. A folder that does not exist counts nothing. Any thread. */
NkiBundle inspectNkiBundle (const juce::File& patch);

/** What the chooser of a Kontakt instrument asks for, starting in `start`. */
Prompts::FileRequest makeNkiChooser (const juce::File& start);

/** The page's two cards: the chosen instrument and its library, and the instrument that will render it. */
InfoCard nkiSourceCard (const juce::File& patch, const juce::String& summary, bool complete, Language language);
InfoCard nkiEngineCard (bool instrumentLoaded, const juce::String& instrumentName, const juce::String& pluginPath,
                        Language language);

/** Where the blocks of the page go within its area. Each block takes its height from what is left, so a
    short page shrinks the lower blocks first, down to nothing. */
struct NkiPageLayout
{
    juce::Rectangle<int> buttonBand, sourceCard, engineCard, workflow, warning;
};

NkiPageLayout nkiPageLayout (juce::Rectangle<int> area);

/** The page's row of buttons in the frame's centre content. The export button is there only when the
    project has regions. */
std::vector<std::pair<CommandId, juce::Rectangle<int>>> nkiPageButtons (juce::Rectangle<int> centreContent,
                                                                        bool hasRegions);

/** The Kontakt page (view 7), which guides rendering a Kontakt instrument into a multisample: the user
    picks an .nki or .nkm file as a reference, the page checks that its library is complete, and the
    user loads Kontakt, loads that instrument inside it and captures it as any VST3. The file itself is
    never read. Gives SELECT NKI / NKM its action. Message thread only. */
class NkiPage
{
public:
    struct Hooks
    {
        std::function<void()> repaint;
    };

    explicit NkiPage (WorkstationContext& context);

    /** Asks for an instrument file, starting in the remembered folder, and checks the chosen one. */
    void chooseNkiSource();

    /** Takes the chooser's answer: a cancelled chooser, a missing file or a folder change nothing. An
        instrument without its library is still taken, with a warning. */
    void acceptNkiSource (const juce::Array<juce::File>& chosen);

    /** Paints the page into the frame's centre content, header included. */
    void paintNkiStudioPanel (juce::Graphics& g, juce::Rectangle<int> area) const;

    /** Places the page's buttons, through the layout pass's `place`. */
    void layoutNkiPage (juce::Rectangle<int> centreContent, bool hasRegions,
                        const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    const juce::File& getNkiSourceFile() const { return nkiSourceFile; }
    const juce::String& getNkiBundleSummary() const { return nkiBundleSummary; }
    bool isNkiBundleComplete() const { return nkiBundleComplete; }

    Hooks hooks;

private:
    WorkstationContext& context;

    // Known only for this run: neither the settings nor the project keep them.
    juce::File nkiSourceFile;
    juce::String nkiBundleSummary;
    bool nkiBundleComplete = false;

    CallGuard guard;
};
} // namespace qelo
