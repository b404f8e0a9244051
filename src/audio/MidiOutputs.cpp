#include "audio/MidiOutputs.h"

namespace qelo
{
namespace
{
class SystemPort final : public MidiOutputs::Port
{
public:
    explicit SystemPort (std::unique_ptr<juce::MidiOutput> openOutput) : output (std::move (openOutput)) {}

    void sendNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class SystemMidiOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailable() const override { return juce::MidiOutput::getAvailableDevices(); }

    std::unique_ptr<Port> open (const juce::String& identifier) override
    {
        auto output = juce::MidiOutput::openDevice (identifier);
        return output != nullptr ? std::make_unique<SystemPort> (std::move (output)) : nullptr;
    }
};
} // namespace

std::unique_ptr<MidiOutputs> systemMidiOutputs()
{
    return std::make_unique<SystemMidiOutputs>();
}
} // namespace qelo
