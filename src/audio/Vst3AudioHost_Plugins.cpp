#include "audio/Vst3AudioHost.h"

#include "audio/EffectLayout.h"
#include "audio/Vst3Probe.h"

namespace qelo
{
namespace
{
// What a plug-in is created for while no device runs.
constexpr double instrumentFallbackRateHz = 44100.0;
constexpr double effectFallbackRateHz = 48000.0;
constexpr int fallbackBlockFrames = 512;

auto probeOf (const juce::File& file)
{
    return [file] (const StopFlag& stop) { return probeVst3InWorker (file, loadProbeTimeoutMs, &stop); };
}

bool isSlot (int slot)
{
    return slot >= 0 && slot < fxSlotCount;
}

/** Hands the choice to `choose` when the load names no class and the file holds several of the kind, and
    then says so; `chosen` goes on with the one that the user took. */
bool askForClass (const Vst3Probe& probe, const juce::String& classId, bool instruments,
                  const Vst3AudioHost::ClassChooser& choose, std::function<void (const juce::String&)> chosen)
{
    if (classId.isNotEmpty() || choose == nullptr)
        return false;

    const auto candidates = classesOfKind (probe, instruments);

    if (candidates.size() < 2)
        return false;

    choose (candidates, std::move (chosen));
    return true;
}
} // namespace

void Vst3AudioHost::createPlugin (const juce::PluginDescription& description, double rateWithoutDevice,
                                  juce::AudioPluginFormat::PluginCreationCallback created)
{
    auto* device = runningDevice (deviceManager);
    const auto rate = device != nullptr ? device->getCurrentSampleRate() : rateWithoutDevice;
    const auto blockSize = device != nullptr ? device->getCurrentBufferSizeSamples() : fallbackBlockFrames;

    formatManager.createPluginInstanceAsync (description, rate, blockSize, std::move (created));
}

void Vst3AudioHost::closeEditor (juce::AudioProcessor* plugin)
{
    if (plugin != nullptr)
        juce::NullCheckedInvocation::invoke (closeEditorOf, *plugin);
}

//==============================================================================
void Vst3AudioHost::loadVst3 (const juce::File& file, std::function<void (Status)> done, const juce::String& classId,
                              ClassChooser choose)
{
    juce::Logger::writeToLog ("[plugin] Loading instrument: " + file.getFileName());
    loadGeneration.advance();

    changeStatus (
        [] (Status& s)
        {
            s.loading = true;
            s.loadFailed = false;
            s.message = "Scanning VST3 safely...";
        });

    instrumentProbe.start (probeOf (file), [this, done, classId, choose] (const Vst3Probe& probe)
                           { finishVst3Probe (probe, classId, choose, done); });
}

void Vst3AudioHost::finishVst3Probe (const Vst3Probe& probe, const juce::String& classId, const ClassChooser& choose,
                                     std::function<void (Status)> done)
{
    const auto asked = askForClass (probe, classId, true, choose,
                                    loadGeneration.wrap (
                                        [this, probe, done] (const juce::String& chosenId)
                                        {
                                            if (chosenId.isEmpty())
                                                giveUpInstrumentLoad();
                                            else
                                                finishVst3Probe (probe, chosenId, {}, done);
                                        }));

    if (asked)
        return;

    // What the file lists first may be an effect, and an effect makes no sound of its own to record.
    const auto chosen = chooseClass (probe, classId, true);

    if (chosen && chosen->isInstrument)
    {
        instantiatePlugin (*chosen, std::move (done));
        return;
    }

    failInstrumentLoad (! probe.ok ? probe.message
                        : ! chosen ? juce::String (classMissingMessage)
                                   : juce::String (noInstrumentMessage));
    juce::NullCheckedInvocation::invoke (done, getStatus());
}

void Vst3AudioHost::giveUpInstrumentLoad()
{
    changeStatus (
        [message = idleMessage()] (Status& s)
        {
            s.loading = false;
            s.message = message;
        });
}

void Vst3AudioHost::instantiatePlugin (const juce::PluginDescription& description, std::function<void (Status)> done)
{
    setStatusMessage ("Loading " + description.name + "...");

    const auto created = [this, done] (PluginPtr instance, const juce::String& error)
    {
        if (instance != nullptr)
            installInstrument (std::move (instance));
        else
            failInstrumentLoad (error.isEmpty() ? "The VST3 could not be loaded." : error);

        juce::NullCheckedInvocation::invoke (done, getStatus());
    };

    createPlugin (description, instrumentFallbackRateHz, loadGeneration.wrap (created));
}

void Vst3AudioHost::installInstrument (PluginPtr instance)
{
    // Whoever was rendering learns it from the next block, and so never records two instruments as one.
    endOfflineRender();

    detachSamplePlayer();
    player.setProcessor (nullptr);
    closeEditor (instrument.get());
    instrument = std::move (instance);
    connectInstrument();
    checkAudioOutput();

    changeStatus (
        [name = instrument->getName(), message = idleMessage()] (Status& s)
        {
            s.loading = false;
            s.instrumentLoaded = true;
            s.instrumentName = name;
            s.message = message;
        });
}

void Vst3AudioHost::failInstrumentLoad (const juce::String& reason)
{
    changeStatus (
        [&] (Status& s)
        {
            s.loading = false;
            s.loadFailed = true;
            s.message = reason;
        });
}

//==============================================================================
void Vst3AudioHost::loadSampleEffect (const juce::File& file, std::function<void (juce::String)> done, int slot,
                                      const juce::String& classId, ClassChooser choose)
{
    if (done == nullptr)
        done = [] (const juce::String&) {};

    if (! isSlot (slot))
    {
        done ("Choose FX slot 1 or 2.");
        return;
    }

    juce::Logger::writeToLog ("[plugin] Loading sample effect: " + file.getFileName());
    effectSlotGeneration[(size_t) slot].advance();
    effectProbes[(size_t) slot].start (probeOf (file), [this, done, slot, classId, choose] (const Vst3Probe& probe)
                                       { finishEffectProbe (probe, classId, choose, done, slot); });
}

void Vst3AudioHost::finishEffectProbe (const Vst3Probe& probe, const juce::String& classId, const ClassChooser& choose,
                                       std::function<void (juce::String)> done, int slot)
{
    // Given up, the slot simply keeps what it has.
    const auto asked = askForClass (probe, classId, false, choose,
                                    effectSlotGeneration[(size_t) slot].wrap (
                                        [this, probe, done, slot] (const juce::String& chosenId)
                                        {
                                            if (chosenId.isNotEmpty())
                                                finishEffectProbe (probe, chosenId, {}, done, slot);
                                        }));

    if (asked)
        return;

    const auto chosen = chooseClass (probe, classId, false);

    if (! chosen || chosen->isInstrument)
    {
        done (! probe.ok ? probe.message
              : ! chosen ? juce::String (classMissingMessage)
                         : juce::String ("Choose an effect (EQ/compressor), not a VST instrument."));
        return;
    }

    const auto created = [this, done, slot, description = *chosen] (PluginPtr instance, const juce::String& error)
    {
        if (instance != nullptr)
            done (installEffect (std::move (instance), description, slot));
        else
            done (error.isEmpty() ? "The effect could not be loaded." : error);
    };

    createPlugin (*chosen, effectFallbackRateHz, effectSlotGeneration[(size_t) slot].wrap (created));
}

juce::String Vst3AudioHost::installEffect (PluginPtr instance, const juce::PluginDescription& description, int slot)
{
    if (juce::String error; ! checkStereoEffectLayout (*instance, error))
        return error;

    replaceEffect (std::move (instance), description, slot);
    juce::Logger::writeToLog ("[plugin] Sample effect installed: " + description.name);
    return {};
}

void Vst3AudioHost::unloadSampleEffect (int slot)
{
    if (! isSlot (slot))
        return;

    effectSlotGeneration[(size_t) slot].advance();
    effectProbes[(size_t) slot].cancel();
    replaceEffect (nullptr, {}, slot);
}

void Vst3AudioHost::replaceEffect (PluginPtr instance, const juce::PluginDescription& description, int slot)
{
    closeEditor (getSampleEffect (slot));
    effectDescriptions[(size_t) slot] = description;
    savedBypass[(size_t) slot].reset();
    player.fxSlots[(size_t) slot].setPlugin (std::move (instance));
    ++fxConfigurationVersion;
}

void Vst3AudioHost::renderEffect (const juce::Array<ZevuraVegion>& regions, const juce::File& destination,
                                  double tailSeconds, std::function<void (EffectRenderResult)> done)
{
    std::vector<EffectRenderer::Effect> chain;

    for (int slot = 0; slot < fxSlotCount; ++slot)
    {
        if (isSampleEffectBypassed (slot))
            continue;

        auto* plugin = getSampleEffect (slot);
        closeEditor (plugin);
        chain.push_back ({ .description = effectDescriptions[(size_t) slot] });

        const juce::ScopedLock held (plugin->getCallbackLock());
        plugin->getStateInformation (chain.back().state);
    }

    effectRenderer.start (chain, regions, destination, tailSeconds, std::move (done));
}

//==============================================================================
juce::AudioPluginInstance* Vst3AudioHost::getSampleEffect (int slot) const
{
    return isSlot (slot) ? player.fxSlots[(size_t) slot].getPlugin() : nullptr;
}

bool Vst3AudioHost::hasSampleEffect (int slot) const
{
    if (isSlot (slot))
        return getSampleEffect (slot) != nullptr;

    return std::ranges::any_of (player.fxSlots, [] (const InsertFxSlot& fx) { return fx.getPlugin() != nullptr; });
}

bool Vst3AudioHost::isSampleEffectBypassed (int slot) const
{
    if (isSlot (slot))
        return ! player.fxSlots[(size_t) slot].isActive();

    return std::ranges::none_of (player.fxSlots, &InsertFxSlot::isActive);
}

juce::String Vst3AudioHost::describeSampleEffects (int slot) const
{
    if (isSlot (slot))
        return hasSampleEffect (slot) ? getSampleEffect (slot)->getName() : juce::String();

    juce::StringArray names;

    for (const auto& fx : player.fxSlots)
        if (fx.isActive())
            names.add (fx.getPlugin()->getName());

    if (names.isEmpty())
        return hasSampleEffect (allSlots) ? "FX bypassed" : "No effect";

    return names.joinIntoString (" -> ");
}

void Vst3AudioHost::setSampleEffectBypassed (bool bypassed, int slot)
{
    auto chainChanged = false;

    for (int index = 0; index < fxSlotCount; ++index)
    {
        if (isSlot (slot) ? index != slot : ! hasSampleEffect (index))
            continue;

        if (player.fxSlots[(size_t) index].bypassed.exchange (bypassed) != bypassed && hasSampleEffect (index))
            chainChanged = true;
    }

    if (chainChanged)
        ++fxConfigurationVersion;
}
} // namespace qelo
