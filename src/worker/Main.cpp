// Loads one VST3 and prints its description, so that a plug-in that hangs or crashes meanwhile takes
// only this process with it. The time limit is the caller's business.
#include "core/JuceVersions.h"
#include "core/WorkerProtocol.h"
#include "platform/Expendable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace qelo::worker
{
namespace
{
ExitCode describe (const juce::String& pluginPath)
{
    platform::becomeExpendable();

    // Some plug-ins need a message manager even to be listed.
    const juce::ScopedJuceInitialiser_GUI juceLifetime;

    juce::AudioPluginFormatManager formats;
    qelo::juceVersions::addVst3Format (formats);
    auto* format = formats.getFormat (0);

    if (format == nullptr)
        return noFormat;

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, pluginPath);

    if (types.isEmpty())
        return noPluginInFile;

    // A bundle may hold a family of instruments and effects, and each of them can be chosen.
    juce::XmlElement classes (classListTag);

    for (const auto* type : types)
    {
        auto xml = type->createXml();

        if (xml == nullptr)
            return noXml;

        classes.addChildElement (xml.release());
    }

    std::cout << marker << '\n' << classes.toString().toRawUTF8() << std::flush;
    return described;
}
} // namespace
} // namespace qelo::worker

#if JUCE_WINDOWS
// The narrow arguments would be in the code page, which cannot spell every path.
int wmain (int argc, wchar_t** argv)
{
    return argc == 2 ? qelo::worker::describe (argv[1]) : qelo::worker::notOneArgument;
}
#else
int main (int argc, char** argv)
{
    return argc == 2 ? qelo::worker::describe (juce::String::fromUTF8 (argv[1])) : qelo::worker::notOneArgument;
}
#endif
