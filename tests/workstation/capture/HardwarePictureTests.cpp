/*
 * Takes pictures of the hardware page and of the capture settings with a hardware source, each in
 * English and Czech. Two small components place the rig's own controls on themselves and call the
 * program's paint functions, so no whole workstation is needed. For each language speak sets the
 * state and texts, then a new component is built and painted. The colour checks tell a missing
 * setup from a ready one, and the synth stays cabled once cableTheSynth has run.
 */
#include "look/Fonts.h"
#include "support/LookFixture.h"
#include "workstation/CommandTexts.h"
#include "workstation/capture/CaptureFormText.h"
#include "workstation/capture/HardwareRig.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

using Place = std::function<void (juce::Component&, juce::Rectangle<int>)>;

/** A test's stand-in for the workstation: shows what is placed, where it is placed. */
Place placingIn (juce::Component& parent)
{
    // The parent is held by reference and must outlive the returned function. The children still
    // belong to the rig; JUCE takes a child from its earlier parent when it is added to a new one.
    return [&parent] (juce::Component& child, juce::Rectangle<int> bounds)
    {
        parent.addAndMakeVisible (child);
        child.setBounds (bounds);
    };
}

/** The hardware page as the centre of the workstation shows it at its design size. */
class HardwarePage final : public juce::Component
{
public:
    explicit HardwarePage (HardwareRig& hardwareRig) : rig (hardwareRig)
    {
        const auto centre = getFrameLayout (1672, 941).centreContent;
        setSize (centre.getWidth(), centre.getHeight());
        rig.routing.placeHardwarePage (getLocalBounds(), placingIn (*this));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::windowBackground);
        paintHardwarePage (g, getLocalBounds(), rig.state, rig.routing.hardwarePageFacts());
    }

private:
    HardwareRig& rig;
};

/** The Capture settings panel with the hardware source, its rows placed as the workstation places them. */
class HardwareCaptureSettings final : public juce::Component
{
public:
    explicit HardwareCaptureSettings (HardwareRig& hardwareRig) : rig (hardwareRig)
    {
        setSize (panel.getWidth(), panel.getHeight());
        const auto place = placingIn (*this);
        rig.routing.placeCaptureSettingsRows (panel, place);

        auto& form = rig.forms.hardwareForm;
        // The row is cut from the right: 74 for the button, a gap of 6, then two equal sliders
        // with 12 between them. A row of 200 leaves 120, so each slider is 54 wide and the second
        // starts at 66.
        auto keys = captureFormRowBounds (panel, 2);
        place (rig.commands.button (detectRange), keys.removeFromRight (74));
        keys.removeFromRight (6);
        const auto half = (keys.getWidth() - 12) / 2;
        place (form.startNoteSlider, keys.withWidth (half));
        place (form.endNoteSlider, keys.withTrimmedLeft (half + 12));
        place (form.keyStepSlider, captureFormRowBounds (panel, 3));
        place (form.layerCountCombo, captureFormRowBounds (panel, 4).withTrimmedRight (26));
        place (form.noteLengthSlider, captureFormRowBounds (panel, 5));
        place (form.tailSlider, captureFormRowBounds (panel, 6));

        // The position in this array is the toggle's row in the panel, so the order matters.
        const std::array toggles { &rig.forms.trimToggle, &rig.forms.autoLoopToggle, &rig.forms.normalizeToggle };

        for (int i = 0; i < (int) toggles.size(); ++i)
            place (*toggles[(size_t) i], captureFormToggleBounds (panel, i));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::panel);
        paintCaptureSettings (g, panel, { rig.state.language, false, true, false });
    }

    // Initialised before the constructor body runs, which already takes its size and rows from it.
    const juce::Rectangle<int> panel { 0, 0, 270, 353 }; ///< As the left dock column gives it.

private:
    HardwareRig& rig;
};

struct HardwarePictures : LookFixture
{
    HardwareRig rig;

    void speak (Language language)
    {
        // Set first, because the calls on routing and forms get no language passed to them.
        rig.state.language = language;
        rig.state.view = View::hardware;
        applyCommandTexts (rig.commands, { .language = language });
        rig.routing.applyLanguage();
        rig.forms.applyFormValueFormats();
        rig.forms.refreshSourceForm();
    }

    static juce::String named (const char* what, Language language)
    {
        return juce::String (what) + (language == Language::czech ? "-cs" : "-en");
    }
};

TEST_F (HardwarePictures, ThePageTellsWhatIsMissingUntilTheSynthIsCabled)
{
    for (const auto language : { Language::english, Language::czech })
    {
        speak (language);
        HardwarePage page (rig);
        const auto image = takePicture (named ("hardware-page-setup", language), page);

        EXPECT_TRUE (shows (theme::warning, image));
        EXPECT_FALSE (shows (theme::success, image, 4));
        // The plan is counted without any device, so the line already ends with 68 files while the
        // setup is incomplete.
        EXPECT_TRUE (rig.routing.hardwarePageFacts().planLine.endsWith (hardwareWavCountText (language, 68)));
    }

    // Has to wait until the first round of pictures is done, since that round shows the page
    // without a synth.
    rig.cableTheSynth();

    for (const auto language : { Language::english, Language::czech })
    {
        speak (language);
        HardwarePage page (rig);
        const auto image = takePicture (named ("hardware-page-ready", language), page);

        EXPECT_TRUE (shows (theme::success, image, 4));
    }
}

TEST_F (HardwarePictures, TheCaptureSettingsShowTheChannelAndTheInputPair)
{
    rig.cableTheSynth();

    for (const auto language : { Language::english, Language::czech })
    {
        speak (language);
        HardwareCaptureSettings panel (rig);
        takePicture (named ("hardware-capture-settings", language), panel);

        EXPECT_EQ (rig.forms.sourceCombo.getText(), TestSynth::name);
        EXPECT_EQ (rig.routing.midiChannelCombo.getText(), "CH 1");
        EXPECT_EQ (rig.routing.inputPairCombo.getSelectedId(), 2);
        // The source box must end before the channel box begins, as both share the panel's width.
        EXPECT_LT (rig.forms.sourceCombo.getRight(), rig.routing.midiChannelCombo.getX());
    }
}
} // namespace
} // namespace qelo::test
