/*
 * Gathers what a render needs, creates the effect copies one by one, and then runs the render on a
 * background job. Each request has its own Render object, which stays in `renders` until its
 * result is reported, so several can be under way at once. Both outcomes, a failed creation and a
 * completed job, end in finish().
 */
#include "audio/EffectRenderer.h"

namespace qelo
{
namespace
{
constexpr double rateWithoutRegionsHz = 48000.0;
} // namespace

struct EffectRenderer::Render
{
    std::vector<juce::PluginDescription> descriptions;
    std::vector<juce::MemoryBlock> states;
    juce::Array<ZevuraVegion> regions;
    juce::File destination;
    double tailSeconds = 0.0;
    Callback done;

    EffectInstances instances;
    // Declared last and so destroyed first, before the instances, states and regions that its work
    // refers to.
    BackgroundJob job { "QELO effect render" };
};

EffectRenderer::EffectRenderer (juce::AudioPluginFormatManager& pluginFormats) : formats (pluginFormats) {}

// Defined here because deleting a Render needs its full definition, which the header does not
// have.
EffectRenderer::~EffectRenderer() = default;

void EffectRenderer::start (const std::vector<Effect>& chain, const juce::Array<ZevuraVegion>& regions,
                            const juce::File& destination, double tailSeconds, Callback done)
{
    if (chain.empty())
        return done ({ .message = "Load and enable at least one effect." });

    // Held by pointer, so the reference passed to the callbacks stays valid when another start()
    // makes the vector grow.
    auto& render = *renders.emplace_back (std::make_unique<Render>());
    render.regions = regions;
    render.destination = destination;
    render.tailSeconds = tailSeconds;
    render.done = std::move (done);

    for (const auto& effect : chain)
    {
        render.descriptions.push_back (effect.description);
        render.states.push_back (effect.state);
    }

    proceed (render);
}

/** Creates the next instance or, when all are there, starts the work. */
void EffectRenderer::proceed (Render& render)
{
    // With two effects this is reached three times: the first two calls each request an instance,
    // the third starts the job.
    if (render.instances.size() == render.descriptions.size())
    {
        const auto work = [&render] (const StopFlag& effectRenderCancel)
        {
            return renderEffectChainToFiles (render.instances, render.states, render.regions, render.destination,
                                             render.tailSeconds, &effectRenderCancel);
        };

        render.job.start (work, [this, &render] (EffectRenderResult result) { finish (render, std::move (result)); });
        return;
    }

    const auto created =
        [this, &render] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
    {
        // One effect that cannot be created ends the whole render; the copies made so far go with
        // the Render object.
        if (instance == nullptr)
            return finish (render, { .message = error });

        render.instances.push_back (std::move (instance));
        proceed (render);
    };

    // The number of instances made so far is the index of the next one, which keeps them in step
    // with `states`. The rate is only a starting value, as the chain prepares the effects again
    // for each region. The reply can come after this object is gone, hence the wrapper.
    formats.createPluginInstanceAsync (render.descriptions[render.instances.size()],
                                       render.regions.isEmpty() ? rateWithoutRegionsHz : render.regions[0].zevuraVate,
                                       EffectChain::blockFrames, aliveFlag.wrap (created));
}

void EffectRenderer::finish (Render& render, EffectRenderResult result)
{
    // Taken out first, because the callback may start another render or delete this object.
    const auto place = std::ranges::find_if (renders, [&] (const auto& each) { return each.get() == &render; });
    const auto finished = std::move (*place);
    renders.erase (place);

    // The result goes by value and `finished` is a local, so nothing of this object is touched
    // after the callback.
    finished->done (std::move (result));
}
} // namespace qelo
