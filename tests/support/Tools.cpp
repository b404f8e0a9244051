/*
 * Runs command-line programs for the tests. A missing program or, in toolOutput, a failed run
 * becomes an exception, so the sox helpers use the result without checking it. soxInfo takes text
 * from the standard output, while soxAudio and soxPluck have sox write a WAV file.
 */
#include "support/Tools.h"

#include "support/Scratch.h"
#include "support/Signals.h"

#include "core/Files.h"

namespace qelo::test
{
namespace
{
platform::Path findOnPath (const juce::String& name)
{
    const bool isWindows = juce::File::getSeparatorChar() == '\\';
    const juce::String path (platform::environmentVariable ("PATH").value_or (""));

    // The first match wins. Relative and empty entries are skipped because juce::File takes
    // absolute paths.
    for (const auto& folder : juce::StringArray::fromTokens (path, isWindows ? ";" : ":", ""))
        if (juce::File::isAbsolutePath (folder))
            if (const auto file = juce::File (folder).getChildFile (isWindows ? name + ".exe" : name);
                file.existsAsFile())
                return toPath (file);

    throw std::runtime_error (name.toStdString() + " is not on the PATH");
}
} // namespace

platform::ProcessResult runTool (const juce::String& name, const juce::StringArray& arguments,
                                 const platform::ProcessOptions& options)
{
    std::vector<std::string> utf8Arguments;

    for (const auto& argument : arguments)
        utf8Arguments.push_back (argument.toStdString());

    return platform::runProcess (findOnPath (name), utf8Arguments, options);
}

std::string toolOutput (const juce::String& name, const juce::StringArray& arguments)
{
    auto result = runTool (name, arguments);

    if (! result.succeeded())
        throw std::runtime_error (("Failed: " + name + " " + arguments.joinIntoString (" ")).toStdString());

    return std::move (result.output);
}

juce::String soxInfo (const juce::File& file, const juce::String& option)
{
    return juce::String (toolOutput ("sox", { "--info", option, file.getFullPathName() })).trim();
}

juce::AudioBuffer<float> soxAudio (const juce::File& file, const juce::StringArray& effects)
{
    // Has to live until readTestWav is done with the file in it.
    const ScratchFolder scratch;
    const auto decoded = scratch / "decoded.wav";

    juce::StringArray arguments {
        file.getFullPathName(), "-e", "floating-point", "-b", "32", decoded.getFullPathName()
    };
    // sox expects effects after the output file, so they are added last.
    arguments.addArray (effects);
    toolOutput ("sox", arguments);
    return readTestWav (decoded).audio;
}

juce::File soxPluck (const juce::File& file, double hz, double seconds, double peakDb)
{
    file.getParentDirectory().createDirectory();
    // The first -n stands in for an input file, so synth makes the sound. gain -n comes last so
    // that the peak is set after the 0.1 s fade-out.
    toolOutput ("sox", { "-n", "-r", "48000", "-c", "2", "-b", "24", file.getFullPathName(), "synth",
                         juce::String (seconds), "pluck", juce::String (hz), "fade", "0", juce::String (seconds), "0.1",
                         "gain", "-n", juce::String (peakDb) });
    return file;
}
} // namespace qelo::test
