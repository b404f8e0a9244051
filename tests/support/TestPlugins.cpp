#include "support/TestPlugins.h"

#include "audio/Vst3Probe.h"
#include "core/Files.h"

#include <fstream>

namespace qelo::test
{
namespace
{
void require (bool condition, const juce::String& failure)
{
    if (! condition)
        throw std::runtime_error (failure.toStdString());
}

juce::File existingBundle (const juce::File& bundle)
{
    require (bundle.isDirectory(), "No plug-in at " + bundle.getFullPathName());
    return bundle;
}

juce::File builtBundle (const juce::String& name)
{
    return existingBundle (programFolder().getSiblingFile ("plugins").getChildFile (name + ".vst3"));
}

/** Wraps a plug-in's own state as JUCE's VST3 host does. */
void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& componentState)
{
    juce::XmlElement wrapped ("VST3PluginState");
    wrapped.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (wrapped, state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}
} // namespace

juce::File instrumentPlugin()
{
    return builtBundle ("QELO Glass Organ");
}

juce::File pianoPlugin()
{
    return builtBundle ("QELO Piano");
}

juce::File slowPianoPlugin()
{
    return builtBundle ("QELO Slow Piano");
}

juce::File slicedPianoPlugin()
{
    return builtBundle ("QELO Sliced Piano");
}

juce::File loudInstrumentPlugin()
{
    return builtBundle ("QELO Loud Synth");
}

juce::File quietOrganPlugin()
{
    return builtBundle ("QELO Quiet Organ");
}

juce::File effectPlugin()
{
    return builtBundle ("QELO Delay");
}

juce::File monoEffectPlugin()
{
    return builtBundle ("QELO Mono Delay");
}

juce::File crasherPlugin()
{
    return builtBundle ("QELO Crasher");
}

juce::File hangerPlugin()
{
    return builtBundle ("QELO Hanger");
}

juce::File flooderPlugin()
{
    return builtBundle ("QELO Flooder");
}

juce::File familyPlugin()
{
    return builtBundle ("QELO Family");
}

juce::File reverbPlugin()
{
    return existingBundle (programFolder().getChildFile ("../../.cache/reverb/usr/lib/vst3/DragonflyHallReverb.vst3"));
}

juce::File copyPlugin (const juce::File& bundle, const juce::File& target)
{
    require (bundle.copyDirectoryTo (target), "Cannot copy a plug-in to " + target.getFullPathName());

    // A host looks for a module that is named like its bundle.
    for (const auto& module :
         target.findChildFiles (juce::File::findFiles, true, bundle.getFileNameWithoutExtension() + ".*"))
        require (module.moveFileTo (
                     module.getSiblingFile (target.getFileNameWithoutExtension() + module.getFileExtension())),
                 "Cannot rename " + module.getFullPathName());

    return target;
}

bool isBeingProbed (const juce::File& bundle)
{
    const auto path = bundle.getFullPathName().toStdString();

    for (const auto& process : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream arguments (toPath (process.getChildFile ("cmdline")));

        for (std::string argument; std::getline (arguments, argument, '\0');)
            if (argument == path)
                return true;
    }

    return false;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate)
{
    const auto probe = probeVst3InWorker (bundle, loadProbeTimeoutMs, nullptr);
    require (probe.ok, probe.message);

    juce::String error;
    auto plugin = juce::VST3PluginFormat().createInstanceFromDescription (probe.description, sampleRate, 512, error);
    require (plugin != nullptr, error);
    return plugin;
}

SlicedPianoReport reportOf (juce::AudioPluginInstance& slicedPiano)
{
    juce::MemoryBlock state;

    {
        const juce::ScopedLock betweenBlocks (slicedPiano.getCallbackLock());
        slicedPiano.getStateInformation (state);
    }

    const auto wrapped = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    require (wrapped != nullptr && wrapped->getChildByName ("IComponent") != nullptr, "No state from the piano");

    juce::MemoryBlock own;
    own.fromBase64Encoding (wrapped->getChildByName ("IComponent")->getAllSubText());
    juce::MemoryInputStream in (own, false);
    in.readInt(); // The sticky key.
    SlicedPianoReport report;
    report.droppedOnEdges = in.readInt();
    report.controllersHeard = in.readInt();
    return report;
}

void makeStickyKey (juce::AudioPluginInstance& slicedPiano, int key)
{
    juce::MemoryBlock state;
    juce::MemoryOutputStream (state, false).writeInt (key);
    setComponentState (slicedPiano, state);
}

void applySettings (juce::AudioPluginInstance& instrument, const InstrumentSettings& settings)
{
    setComponentState (instrument, rig::toBytes (settings));
}

void applySettings (juce::AudioPluginInstance& effect, const EffectSettings& settings)
{
    setComponentState (effect, rig::toBytes (settings));
}
} // namespace qelo::test
