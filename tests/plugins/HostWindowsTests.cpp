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
    std::optional<HostWindows> windows { std::in_place, host, prompts };
};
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

TEST_F (WindowsOfTheHost, AnEffectWithoutAnEditorShowsItsParametersUntilItIsUnloaded)
{
    const auto title = "Sample FX 2 - " + test::loadTestEffect (host, 1).getName();

    for (const auto slot : { -1, 0, 1, 2 })
        windows->showEffectEditor (slot);

    auto* window = test::findWindow (title);
    ASSERT_NE (window, nullptr);
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (window->getContentComponent()), nullptr);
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
