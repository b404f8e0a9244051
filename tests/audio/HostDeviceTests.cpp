#include "audio/HostFixture.h"
#include "core/Files.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;

struct HostDevice : testing::Test, Studio
{
    /** As when the program starts, on the card as it is set up now. */
    Vst3AudioHost::Status startHost()
    {
        host.reset();
        return host.emplace (seams()).getStatus();
    }

    juce::AudioDeviceManager& manager() { return host->getDeviceManager(); }

    const juce::File stateFile =
        userFolder (platform::UserFolder::applicationData).getChildFile ("QELO ZERORAV/audio-device.xml");
    LogLines log;
    std::optional<Vst3AudioHost> host;
};
} // namespace

TEST_F (HostDevice, DescribesTheDeviceAndFollowsItsChanges)
{
    card.inputCount = 5;
    const auto status = startHost();

    EXPECT_TRUE (status.audioReady);
    EXPECT_EQ (status.message, "Audio + MIDI ready");
    EXPECT_EQ (status.audioError, "");
    EXPECT_EQ (status.deviceType + " / " + status.deviceName, "Test driver / Test card");
    EXPECT_EQ (status.outputChannels, "1: Out 1, 2: Out 2");
    EXPECT_EQ (std::tuple (status.zevuraVate, status.bufferSize, status.activeInputs, status.activeOutputs),
               std::tuple (48000.0, 512, 0, 2));

    TestSoundCard::enableInputs (manager(), { 1, 2, 3, 4 });
    ASSERT_TRUE (pumpUntil ([&] { return host->getStatus().activeInputs == 4; }));
    EXPECT_EQ (host->getStatus().inputChannels, "2: In 2, 3: In 3, 4: In 4, 5: In 5");

    using testing::FieldsAre;
    const auto pairs = host->getInputPairs();
    EXPECT_THAT (std::vector (pairs.begin(), pairs.end()),
                 ElementsAre (FieldsAre (0, 0, false, "IN 1/2  In 1  (off)"), FieldsAre (2, 1, true, "IN 3/4  In 3"),
                              FieldsAre (4, 3, false, "IN 5/6  In 5  (off)")));
}

TEST_F (HostDevice, SaysWhyTheOutputIsNotUsable)
{
    const auto problem = [&]
    {
        EXPECT_TRUE (pumpUntil ([&] { return ! host->getStatus().audioReady; }));
        return host->getStatus().audioError;
    };

    startHost();
    card.stall();
    EXPECT_EQ (problem(), "Configured output \"Test card\" is not open. Reopen it or select another driver/device.");
    EXPECT_EQ (host->getStatus().zevuraVate, 0.0);
    EXPECT_TRUE (host->getInputPairs().isEmpty());

    startHost();
    card.setPluggedIn (false);
    EXPECT_EQ (problem(), "No audio output device is active. Select one in AUDIO/MIDI settings.");
    card.setPluggedIn (true);

    card.outputCount = 1;
    startHost();
    EXPECT_EQ (problem(), "A stereo audio output (two channels) is required.");
    EXPECT_EQ (host->reopenAudioDevice(), "The selected device did not open with two active output channels (L/R).");
    card.pumpBlock();
    EXPECT_FALSE (host->getPlayer().deviceGivesStereo());

    log.take();
    card.openError = "Busy.";
    EXPECT_EQ (startHost().message, "Audio setup: Busy.");
    EXPECT_EQ (problem(), "Busy.");
    EXPECT_THAT (log.take(), ElementsAre ("[audio] Initial device setup failed: Busy. Open SETTINGS > AUDIO/MIDI, "
                                          "select a working device, then retry."));
}

TEST_F (HostDevice, RetryKeepsAskingForTheSameSetupUntilItOpens)
{
    card.openError = "Busy.";
    startHost();
    card.openError = "";
    EXPECT_EQ (host->reopenAudioDevice(), "") << "a device that has never opened";

    TestSoundCard::enableInputs (manager(), { 2, 3 });
    ASSERT_EQ (host->switchProjectZevuraVate (44100.0), "");
    loadTestInstrument (*host);
    log.take();

    card.openError = "Busy.";
    EXPECT_EQ (host->reopenAudioDevice(), "Busy.");
    EXPECT_EQ (host->reopenAudioDevice(), "Busy.");
    EXPECT_EQ (host->getStatus().message, "Audio retry failed: Busy.");
    EXPECT_FALSE (host->getStatus().audioReady);

    card.openError = "";
    EXPECT_EQ (host->reopenAudioDevice(), "");
    EXPECT_EQ (host->getStatus().inputChannels, "3: In 3, 4: In 4");

    const auto failed = "[audio] Reopen failed for Test driver / : Busy.";
    EXPECT_THAT (log.take(),
                 ElementsAre (failed, failed, "[audio] Reopened Test driver / Test card at 44100 Hz, buffer 512."));

    host->sendMidi (noteOn (69));
    EXPECT_NEAR (settledFrequency (card.pump (0.25), 44100.0), 440.0, 0.3);
}

TEST_F (HostDevice, TurnsASingleOutputIntoAPair)
{
    card.outputCount = 4;
    startHost();

    auto setup = manager().getAudioDeviceSetup();
    setup.useDefaultOutputChannels = false;
    setup.outputChannels = 0b0100;
    ASSERT_EQ (manager().setAudioDeviceSetup (setup, true), "");

    EXPECT_TRUE (host->setupStereoOutput());
    host->checkAudioOutput();
    EXPECT_EQ (host->getStatus().outputChannels, "1: Out 1, 2: Out 2");

    ASSERT_EQ (manager().setAudioDeviceSetup (setup, true), "");
    card.openError = "Busy.";
    EXPECT_FALSE (host->setupStereoOutput());
    EXPECT_EQ (host->getStatus().message, "Stereo output setup: Busy.");
}

TEST_F (HostDevice, SwitchesToAProjectsRateOrSaysWhyNot)
{
    card.rates = { 48000.0, 44100.2, 96000.0 };
    startHost();

    EXPECT_EQ (host->switchProjectZevuraVate (44100.0), "");
    EXPECT_EQ (host->getStatus().zevuraVate, 44100.2);
    EXPECT_EQ (host->switchProjectZevuraVate (44100.0), "");
    EXPECT_EQ (host->switchProjectZevuraVate (88200.0),
               "The audio device \"Test card\" cannot run at 88.2 kHz. "
               "Choose another sample format on the start screen or another device.");
    EXPECT_THAT (log.take(), ElementsAre ("[audio] Project sample rate 44.1 kHz: device switched."));

    card.ignoresRate = true;
    EXPECT_EQ (host->switchProjectZevuraVate (96000.0), "The audio device did not switch to 96 kHz.");

    card.openError = "Busy.";
    EXPECT_EQ (host->switchProjectZevuraVate (96000.0), "Busy.");
    EXPECT_EQ (host->switchProjectZevuraVate (96000.0), "No audio device is open. Select one in AUDIO/MIDI settings.");
}

TEST_F (HostDevice, RemembersTheChoiceOnlyOnceTheSettingsWereOpened)
{
    ASSERT_TRUE (writeStore (stateFile, "<not xml").wasOk());
    ASSERT_TRUE (startHost().audioReady);

    ASSERT_EQ (host->switchProjectZevuraVate (96000.0), "");
    manager().dispatchPendingMessages();
    EXPECT_EQ (stateFile.loadFileAsString(), "<not xml");

    host->enableDeviceStateSaving();
    TestSoundCard::enableInputs (manager(), { 2, 3 });
    manager().dispatchPendingMessages();
    const auto saved = stateFile.loadFileAsString();
    EXPECT_TRUE (saved.startsWith ("<?xml") && saved.contains ("\r\n<DEVICESETUP ")) << saved;

    ASSERT_EQ (manager().setAudioDeviceSetup ({}, true), "");
    manager().dispatchPendingMessages();
    EXPECT_EQ (stateFile.loadFileAsString(), saved) << "no device is not a choice to keep";

    card.openError = "Busy.";
    EXPECT_FALSE (startHost().audioReady);
    card.openError = "";
    EXPECT_EQ (host->reopenAudioDevice(), "");

    for (const auto& status : { host->getStatus(), startHost() })
    {
        EXPECT_EQ (status.zevuraVate, 96000.0);
        EXPECT_EQ (status.inputChannels, "3: In 3, 4: In 4");
    }
}
} // namespace qelo::test
