#pragma once

#include "audio/EffectRender.h"

namespace qelo
{
/** Renders regions in the background through private copies of effects, so that the originals play on.
    Message thread only. Destroying it stops its renders, waits for them and reports nothing. */
class EffectRenderer
{
public:
    /** All that it takes to make a copy of an effect. */
    struct Effect
    {
        juce::PluginDescription description;
        juce::MemoryBlock state;
    };

    using Callback = std::function<void (EffectRenderResult)>;

    explicit EffectRenderer (juce::AudioPluginFormatManager& pluginFormats);
    ~EffectRenderer();

    /** See renderEffectChainToFiles(). Calls `done` once, whatever other renders are running; without
        any effect, before it returns. */
    void start (const std::vector<Effect>& chain, const juce::Array<ZevuraVegion>& regions,
                const juce::File& destination, double tailSeconds, Callback done);

private:
    struct Render;

    void proceed (Render& render);
    void finish (Render& render, EffectRenderResult result);

    juce::AudioPluginFormatManager& formats;
    std::vector<std::unique_ptr<Render>> renders;
    CallGuard aliveFlag;

    JUCE_DECLARE_NON_COPYABLE (EffectRenderer)
};
} // namespace qelo
