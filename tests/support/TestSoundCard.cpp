#include "support/TestSoundCard.h"

namespace qelo::test
{
namespace
{
juce::StringArray numberedNames (const juce::String& prefix, int count)
{
    juce::StringArray names;

    for (int number = 1; number <= count; ++number)
        names.add (prefix + juce::String (number));

    return names;
}
} // namespace

class TestSoundCard::Device final : public juce::AudioIODevice
{
public:
    explicit Device (TestSoundCard& owner) : AudioIODevice (deviceName, TestSoundCard::typeName), card (owner) {}
    ~Device() override { close(); }

    juce::String open (const juce::BigInteger& wantedInputs, const juce::BigInteger& wantedOutputs, double wantedRate,
                       int) override
    {
        close();

        if (card.openError.isNotEmpty())
            return card.openError;

        activeInputs = wantedInputs.getBitRange (0, card.inputCount);
        activeOutputs = wantedOutputs.getBitRange (0, card.outputCount);
        rate = card.ignoresRate ? card.rates[0] : wantedRate;
        inputs.setSize (card.inputCount, card.blockSize);
        outputs.setSize (activeOutputs.countNumberOfSetBits(), card.blockSize);
        activeInputData.clear();

        for (int channel = 0; channel < card.inputCount; ++channel)
            if (activeInputs[channel])
                activeInputData.push_back (inputs.getReadPointer (channel));

        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        newCallback->audioDeviceAboutToStart (this);

        const std::scoped_lock lock (card.runningMutex);
        callback = newCallback;
        card.running = this;
    }

    void stop() override
    {
        if (callback == nullptr)
            return;

        {
            const std::scoped_lock lock (card.runningMutex);
            card.running = nullptr;
        }

        std::exchange (callback, nullptr)->audioDeviceStopped();
    }

    void runBlock()
    {
        const auto frames = outputs.getNumSamples();
        inputs.clear();
        juce::NullCheckedInvocation::invoke (card.inputSource, inputs, rate);

        // A driver's buffers hold whatever they held, and a callback that skips one should be heard.
        for (int channel = 0; channel < outputs.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (channel), 9.0f, frames);

        callback->audioDeviceIOCallbackWithContext (activeInputData.data(), (int) activeInputData.size(),
                                                    outputs.getArrayOfWritePointers(), outputs.getNumChannels(), frames,
                                                    {});
        card.elapsedMs = card.elapsedMs + 1000.0 * frames / rate;
    }

    const Audio& getOutputs() const { return outputs; }

    juce::StringArray getOutputChannelNames() override { return numberedNames ("Out ", card.outputCount); }
    juce::StringArray getInputChannelNames() override { return numberedNames ("In ", card.inputCount); }
    juce::Array<double> getAvailableSampleRates() override { return card.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return { card.blockSize }; }
    int getDefaultBufferSize() override { return card.blockSize; }
    bool isOpen() override { return opened; }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return outputs.getNumSamples(); }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    TestSoundCard& card;
    bool opened = false;
    double rate = card.rates[0];
    juce::BigInteger activeInputs, activeOutputs;
    Audio inputs, outputs;
    std::vector<const float*> activeInputData;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class TestSoundCard::DeviceType final : public juce::AudioIODeviceType
{
public:
    explicit DeviceType (TestSoundCard& owner) : AudioIODeviceType (TestSoundCard::typeName), card (owner)
    {
        card.type = this;
    }

    ~DeviceType() override { card.type = nullptr; }

    using AudioIODeviceType::callDeviceChangeListeners;

    juce::StringArray getDeviceNames (bool) const override
    {
        return card.pluggedIn ? juce::StringArray (deviceName) : juce::StringArray();
    }

    void scanForDevices() override {}
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new Device (card); }

private:
    TestSoundCard& card;
};

std::unique_ptr<juce::AudioIODeviceType> TestSoundCard::createDeviceType()
{
    return std::make_unique<DeviceType> (*this);
}

void TestSoundCard::enableInputs (juce::AudioDeviceManager& manager, std::initializer_list<int> channels)
{
    auto setup = manager.getAudioDeviceSetup();
    setup.inputDeviceName = deviceName;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();

    for (const auto channel : channels)
        setup.inputChannels.setBit (channel);

    if (const auto error = manager.setAudioDeviceSetup (setup, true); error.isNotEmpty())
        throw std::runtime_error (error.toStdString());
}

bool TestSoundCard::pumpBlock()
{
    const std::scoped_lock lock (runningMutex);

    if (running != nullptr)
        running->runBlock();

    return running != nullptr;
}

Audio TestSoundCard::pump (double seconds)
{
    const std::scoped_lock lock (runningMutex);

    if (running == nullptr)
        return {};

    const auto& block = running->getOutputs();
    const auto frames = block.getNumSamples();
    const auto blocks = (int) std::ceil (seconds * running->getCurrentSampleRate() / frames);
    Audio played (block.getNumChannels(), blocks * frames);

    for (int index = 0; index < blocks; ++index)
    {
        running->runBlock();

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            played.copyFrom (channel, index * frames, block, channel, 0, frames);
    }

    return played;
}

void TestSoundCard::setPluggedIn (bool shouldBePluggedIn)
{
    pluggedIn = shouldBePluggedIn;

    if (type != nullptr)
        type->callDeviceChangeListeners();
}

void TestSoundCard::stall()
{
    if (running != nullptr)
        running->close();
}
} // namespace qelo::test
