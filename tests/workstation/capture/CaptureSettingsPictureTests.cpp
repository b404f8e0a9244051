#include "look/Fonts.h"
#include "support/LookFixture.h"
#include "workstation/capture/CaptureFormText.h"
#include "workstation/capture/CaptureRig.h"

namespace qelo::test
{
namespace
{
/** The Capture settings panel as the workstation shows it at its design size, with the VST3 form's
    controls in their rows. */
class CaptureSettingsPanel final : public juce::Component
{
public:
    CaptureSettingsPanel (CaptureRig& captureRig, Language language) : rig (captureRig)
    {
        rig.state.language = language;
        rig.forms.applyFormValueFormats();
        rig.forms.refreshSourceForm();

        auto& forms = rig.forms;
        auto& form = forms.vst3Form;
        auto& detect = rig.commands.button (CommandId::detectRange);

        for (auto* control : std::initializer_list<juce::Component*> {
                 &forms.sourceCombo, &form.startNoteSlider, &form.endNoteSlider, &form.keyStepSlider,
                 &form.layerCountCombo, &form.noteLengthSlider, &form.tailSlider, &detect, &forms.trimToggle,
                 &forms.autoLoopToggle, &forms.normalizeToggle, &forms.fastCaptureToggle })
            addAndMakeVisible (control);

        setSize (panel.getWidth(), panel.getHeight());

        const auto row = [this] (int n) { return captureFormRowBounds (panel, n); };
        forms.sourceCombo.setBounds (row (0));

        auto keys = row (2);
        detect.setBounds (keys.removeFromRight (std::min (74, keys.getWidth())));
        keys.removeFromRight (std::min (6, keys.getWidth()));
        const auto half = (keys.getWidth() - 12) / 2;
        form.startNoteSlider.setBounds (keys.withWidth (half));
        form.endNoteSlider.setBounds (keys.withTrimmedLeft (half + 12));

        form.keyStepSlider.setBounds (row (3));
        form.layerCountCombo.setBounds (row (4).withTrimmedRight (26));
        form.noteLengthSlider.setBounds (row (5));
        form.tailSlider.setBounds (row (6));

        const std::array toggles { &forms.trimToggle, &forms.autoLoopToggle, &forms.normalizeToggle,
                                   &forms.fastCaptureToggle };

        for (int i = 0; i < (int) toggles.size(); ++i)
            toggles[(size_t) i]->setBounds (captureFormToggleBounds (panel, i));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::panel);
        g.setColour (theme::headerBottom);
        g.fillRect (panel.withHeight (22));
        g.setColour (theme::text);
        g.setFont (uiFont (13.5f, juce::Font::bold));
        g.drawText (pickLanguageText (rig.state.language, juce::String (u8"Nastavení nahrávání"), "Capture settings"),
                    panel.withHeight (22).withTrimmedLeft (8), juce::Justification::centredLeft);

        paintCaptureSettings (g, panel, { rig.state.language, false, false, false });
    }

    const juce::Rectangle<int> panel { 0, 0, 270, 353 }; ///< As the left dock column gives it.

private:
    CaptureRig& rig;
};

struct CaptureSettingsPicture : LookFixture
{
    CaptureRig rig;
};

TEST_F (CaptureSettingsPicture, ShowsTheRowsAndTogglesInBothLanguages)
{
    for (const auto language : { Language::english, Language::czech })
    {
        CaptureSettingsPanel panel (rig, language);
        const auto image =
            takePicture (language == Language::czech ? "capture-settings-cs" : "capture-settings-en", panel);

        const auto& layers = rig.forms.vst3Form.layerCountCombo;
        EXPECT_EQ (layers.getText(), layerCountText (language == Language::czech, 4));
        EXPECT_EQ (layers.getSelectedId(), 4);

        // The labels, the placeholder well of the VST3 output and the edit-layers button are painted.
        EXPECT_TRUE (shows (theme::textDim, image));
        EXPECT_EQ (image.getPixelAt (115, 58), juce::Colour (0xff18191b));
        EXPECT_EQ (image.getPixelAt (editLayersButtonBounds (panel.panel).getX() + 2, 140), juce::Colour (0xff18191b));
    }
}

TEST_F (CaptureSettingsPicture, AKeyIsTypedInItsBoxAndARefusalSaysWhy)
{
    for (const auto language : { Language::english, Language::czech })
    {
        const auto czech = language == Language::czech;
        CaptureSettingsPanel panel (rig, language);
        auto& end = rig.forms.vst3Form.endNoteSlider;
        const auto before = render (panel);

        // While a note is typed its box covers the bar, and the bar's own text is not painted under it.
        juce::Label* box = nullptr;

        for (auto* child : end.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isEditable())
                box = label;

        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getBounds(), end.getLocalBounds());
        EXPECT_TRUE (looksTheSame (render (panel), before)) << "the idle box paints nothing of its own";

        box->showEditor();
        ASSERT_NE (box->getCurrentTextEditor(), nullptr);
        box->getCurrentTextEditor()->setText ("F#4");
        takePicture (czech ? "capture-settings-typing-cs" : "capture-settings-typing-en", panel);
        box->hideEditor (true);

        const auto reason = typedKeyRefusal (czech, "C1", 24, false, 48);
        const std::unique_ptr<juce::AlertWindow> alert (
            look.createAlertWindow (pickLanguageText (language, juce::String (u8"Rozsah kláves"), "Key range"), reason,
                                    "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
        const auto image = render (*alert);
        takePicture (czech ? "key-range-refused-cs" : "key-range-refused-en", image.getWidth(), image.getHeight(),
                     [&] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
        EXPECT_GT (image.getHeight(), 120);
    }
}

TEST_F (CaptureSettingsPicture, ACollapsedPanelPaintsNothingAndShortOnePaintsOnlyWhatFits)
{
    const juce::Rectangle<int> panel { 0, 0, 270, 120 };

    const auto collapsed =
        render (270, 120, [&] (juce::Graphics& g) { paintCaptureSettings (g, panel, { .collapsed = true }); });
    EXPECT_FALSE (shows (theme::textDim, collapsed, 40));

    // Rows 0 to 2 fit above 120 px; the edit-layers button of row 4 does not.
    const auto shortPanel = render (270, 200, [&] (juce::Graphics& g) { paintCaptureSettings (g, panel, {}); });
    EXPECT_TRUE (shows (theme::textDim, shortPanel, 40));
    EXPECT_TRUE (extentOf (juce::Colour (0xff18191b), shortPanel, 0).getBottom() <= 120);
}
} // namespace
} // namespace qelo::test
