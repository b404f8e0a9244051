/*
 * Computes new key ranges for the recorded regions and stores them only if the project still
 * equals the snapshot they were computed from. autoMapZones takes that snapshot, asks the user and
 * then calls applyAutoMap; AnalysisActions calls applyAutoMap directly, without a question.
 */
#include "workstation/capture/AutoMap.h"

#include "look/Theme.h"
#include "samples/import/ZoneRanges.h"

namespace qelo
{
namespace
{
juce::String text (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}
} // namespace

// Takes the regions by value and changes its own copy, so the caller can still compare the result
// with its snapshot.
juce::Array<ZevuraVegion> autoMappedRegions (juce::Array<ZevuraVegion> regions, bool drumKit)
{
    if (! drumKit)
    {
        autoFillZoneRanges (regions);
        return regions;
    }

    // Each drum sounds on its root key alone: a root of 38 gets the range 38 to 38.
    for (auto& region : regions)
        region.keyLow = region.keyHigh = region.rootKey;

    return regions;
}

AutoMap::AutoMap (WorkstationContext& context)
    : AutoMap (context.engines, context.state, context.operations, context.commands, context.prompts, context.signals)
{
}

AutoMap::AutoMap (Engines& e, WorkstationState& s, OperationState& o, Commands& commands, Prompts& p, Signals& sig)
    : engines (e), state (s), operations (o), prompts (p), signals (sig)
{
    commands.setAction (CommandId::autoMapping, [this] { autoMapZones(); });
}

void AutoMap::autoMapZones()
{
    if (operations.captureRunning || operations.analysisOpen)
        return;

    // Taken before the question, so an edit made while the box is open is noticed when the answer
    // is applied.
    auto snapshot = engines.controller.getRegions();

    if (snapshot.isEmpty())
        return;

    const auto language = state.language;
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::QuestionIcon;
    box.title = text (language, u8"Auto mapování", u8"Auto mapping");
    box.message = text (language,
                        u8"Rozprostře rozsahy kláves mezi nahrané noty v každé velocity vrstvě, aby mezi zónami "
                        u8"nezůstaly mezery. Změnu lze vrátit (Ctrl+Z).",
                        u8"Spreads the key ranges between the recorded notes of each velocity layer so no gaps "
                        u8"remain between zones. The change can be undone (Ctrl+Z).");
    box.buttons = { text (language, u8"Mapovat", u8"Map"), text (language, u8"Zrušit", u8"Cancel") };
    box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;

    prompts.showBox (box, guard.wrap (
                              [this, snapshot = std::move (snapshot)] (int button)
                              {
                                  // Buttons count from 0 in the order given above, so anything but
                                  // Map ends here with no change and no status.
                                  if (button != 0)
                                      return;

                                  if (applyAutoMap (snapshot))
                                      state.setStatus ("AUTO MAP APPLIED", theme::success);
                                  else
                                      state.setStatus ("AUTO MAP SKIPPED - PROJECT CHANGED", theme::warning);

                                  if (hooks.repaint)
                                      hooks.repaint();
                              }));
}

// False means only that the project no longer matches `snapshot`. Having nothing to map counts as
// success.
bool AutoMap::applyAutoMap (const juce::Array<ZevuraVegion>& snapshot)
{
    if (snapshot.isEmpty())
        return true;

    auto& controller = engines.controller;
    const auto mapped = autoMappedRegions (snapshot, controller.getCapturePlan().drumKit);

    // Stops before the replacement, so an already mapped project causes no edit, reload or signal.
    if (mapped == snapshot)
        return true;

    if (! controller.replaceRegionsIfUnchanged (snapshot, mapped, "Auto map"))
        return false;

    // Play mode was started with the earlier regions and has to be given the new ones. The hook
    // takes precedence over restarting it directly.
    if (engines.host.isPlayModeActive())
    {
        if (hooks.reloadPlayMode)
            hooks.reloadPlayMode();
        else
            engines.host.setPlayMode (true, controller.getRegions());
    }

    signals.regionsChanged.emit();
    return true;
}
} // namespace qelo
