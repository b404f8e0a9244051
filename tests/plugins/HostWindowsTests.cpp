#include "core/Files.h"
#include "plugins/HostWindows.h"
#include "support/LookFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Windows.h"

namespace qelo
{
namespace
{
struct WindowsOfTheHost : test::LookFixture, test::HostedStudio
{
    test::ScriptedPrompts prompts;
    Language language = Language::english;
    std::optional<HostWindows> windows { std::in_place, host, prompts, [this] { return language; } };
};

/** What the generic window shows for a parameter: its slider, or its list of choices. */
juce::Slider& sliderIn (juce::Component& window)
{
    auto sliders = test::visibleInside<juce::Slider> (window);

    if (sliders.size() != 1)
        throw std::runtime_error ("Not one slider in the window");

    return *sliders.front();
}

} // namespace

TEST_F (WindowsOfTheHost, TheSourceEditorIsOneWindowThatGoesWithItsInstrument)
{
    windows->showSourceEditor();
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].message, "Load a VST3 source first.");

    const auto name = test::loadTestInstrument (host).getName();
    windows->showSourceEditor();
    const juce::Component::SafePointer window (test::findWindow (name));
    ASSERT_NE (window, nullptr);

    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    windows->showSourceEditor();
    EXPECT_TRUE (window->isVisible());

    test::loadTestInstrument (host);
    EXPECT_EQ (test::findWindow (name), nullptr);
}

TEST_F (WindowsOfTheHost, AnInstrumentWithoutAnEditorIsSetThroughItsParametersInTheUsersLanguage)
{
    auto& instrument = test::loadInstrument (host, test::loudInstrumentPlugin());
    const auto name = instrument.getName();
    ASSERT_FALSE (instrument.hasEditor());

    const std::tuple<Language, juce::String, const char*> languages[] = {
        { Language::english, "This instrument has no editor of its own", "instrument-parameters" },
        { Language::czech, juce::String (u8"Tento nástroj nemá vlastní editor"), "instrument-parameters-cs" },
    };

    for (const auto& [uiLanguage, hint, picture] : languages)
    {
        language = uiLanguage;
        windows->showSourceEditor();
        EXPECT_TRUE (prompts.boxes.empty()) << "a window, not a box that says there is none";

        auto* window = test::findWindow (name);
        ASSERT_NE (window, nullptr);
        const auto* panel = dynamic_cast<ParameterPanel*> (window->getContentComponent());
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->getHint().startsWith (hint));
        EXPECT_EQ (test::visibleInside<juce::ComboBox> (*window).size(), 2u) << "the patch and the bypass";
        EXPECT_EQ (sliderIn (*window).getTextFromValue (sliderIn (*window).getValue()), "0.0 dB");
        test::takePicture (picture, *window);

        // The language is the one of the moment the window opens.
        test::loadInstrument (host, test::loudInstrumentPlugin());
        ASSERT_EQ (test::findWindow (name), nullptr);
    }

    // A window that was closed, and so only hidden, speaks the language of the moment it is shown again.
    windows->showSourceEditor();
    test::findWindow (name)->closeButtonPressed();
    language = Language::english;
    windows->showSourceEditor();
    EXPECT_TRUE (dynamic_cast<ParameterPanel*> (test::findWindow (name)->getContentComponent())
                     ->getHint()
                     .startsWith ("This instrument has no editor of its own"));

    // The window sets the instrument itself: what a capture renders is shown in the capture's own tests.
    auto& volume = sliderIn (*test::findWindow (name));
    volume.setValue ((-21.0 + 48.0) / 54.0, juce::sendNotificationSync);
    EXPECT_EQ (host.getInstrument()->getParameters()[0]->getCurrentValueAsText(), "-21.0");
    EXPECT_EQ (volume.getTextFromValue (volume.getValue()), "-21.0 dB");
}

TEST_F (WindowsOfTheHost, AnEffectWithoutAnEditorShowsItsParametersUntilItIsUnloaded)
{
    const auto title = "Sample FX 2 - " + test::loadTestEffect (host, 1).getName();

    for (const auto slot : { -1, 0, 1, 2 })
        windows->showEffectEditor (slot);

    auto* window = test::findWindow (title);
    ASSERT_NE (window, nullptr);
    const auto* panel = dynamic_cast<ParameterPanel*> (window->getContentComponent());
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->getHint().startsWith ("This effect has no editor of its own"));
    EXPECT_GE (window->getWidth(), 640);
    test::takePicture ("effect-editor", *window);

    host.unloadSampleEffect (1);
    EXPECT_EQ (test::findWindow (title), nullptr);
}

TEST_F (WindowsOfTheHost, TheAudioSettingsRetryADeviceRememberTheChoiceAndCloseWithTheirOwner)
{
    const juce::String title = "QELO ZERORAV - Audio & MIDI";
    juce::Component parent;
    windows->showAudioSettings (parent);

    auto* window = test::findWindow (title);
    ASSERT_NE (window, nullptr);

    card.openError = "The device is busy.";
    test::click (*window, "RETRY AUDIO");
    test::pumpFor (50);
    EXPECT_THAT (test::labelTexts (*window),
                 testing::HasSubstr ("Audio reopen failed: The device is busy.\nTry another"));
    test::takePicture ("audio-settings-failed", *window);

    card.openError = {};
    test::click (*window, "RETRY AUDIO");
    EXPECT_THAT (test::labelTexts (*window), testing::HasSubstr ("Audio device reopened successfully."));

    test::TestSoundCard::enableInputs (host.getDeviceManager(), { 0, 1 });
    const auto stateFile =
        userFolder (platform::UserFolder::applicationData).getChildFile ("QELO ZERORAV/audio-device.xml");
    EXPECT_TRUE (test::pumpUntil ([&] { return stateFile.loadFileAsString().contains (card.deviceName); }));
    test::pumpFor (50);
    test::takePicture ("audio-settings", *window);

    windows.reset();
    EXPECT_EQ (test::findWindow (title), nullptr);
}
} // namespace qelo
