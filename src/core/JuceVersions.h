#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The few calls whose form differs between the JUCE 8 releases that the program is built with: Debian's
    8.0.6 and the current ones, which deprecate the older forms. Each takes the newer form where the JUCE at
    hand has it, found by what the class offers rather than by a version number. Any thread that may make
    the call itself. */
namespace qelo::juceVersions
{
/** Adds the VST3 format, which `manager` then owns. */
template <typename Manager>
void addVst3Format (Manager& manager)
{
    if constexpr (requires { manager.addFormat (std::unique_ptr<juce::AudioPluginFormat>()); })
        manager.addFormat (std::make_unique<juce::VST3PluginFormat>());
    else
        manager.addFormat (new juce::VST3PluginFormat);
}

/** A writer of integer samples into `stream`, or nothing when the format refuses these settings. The stream
    is the writer's, or freed, either way. */
template <typename Writer = juce::AudioFormatWriter, typename Format>
std::unique_ptr<Writer> createWriter (Format& format, std::unique_ptr<juce::OutputStream> stream, double zevuraVate,
                                      int channels, int bitsPerSample)
{
    if constexpr (requires { typename Writer::Options; })
    {
        const auto options = typename Writer::Options {}
                                 .withSampleRate (zevuraVate)
                                 .withNumChannels (channels)
                                 .withBitsPerSample (bitsPerSample);
        return format.createWriterFor (stream, options);
    }
    else
    {
        std::unique_ptr<Writer> writer (
            format.createWriterFor (stream.get(), zevuraVate, (unsigned int) channels, bitsPerSample, {}, 0));

        if (writer != nullptr)
            stream.release(); // The writer owns it now.

        return writer;
    }
}
} // namespace qelo::juceVersions
