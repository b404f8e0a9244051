#pragma once

#include "audio/EffectRender.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
/** The question before the insert effects are rendered into the samples: how many samples, through which
    effects, the extra tail, and, when some are looped, that their loops go. */
juce::String applySampleEffectQuestion (int regionCount, const juce::String& effects, double tailSeconds,
                                        int loopedCount);

/** True when either insert slot holds an effect that is not bypassed. */
bool hasActiveSampleEffect (const Vst3AudioHost& host);

/** APPLY TO WAVS: renders every mapped sample through the active insert effects into new WAV copies in the
    background, points the regions at the copies as one undoable step and bypasses the slots, so that the
    effects are not heard twice. The sources are never touched. The result commits only when the project
    still holds the regions that the render started from; otherwise it is refused and says so.

    Message thread only. A render that ends after this has gone reports nothing. */
class EffectSlots
{
public:
    /** What the panels that own the rest provide. Each may be empty. */
    struct Hooks
    {
        std::function<juce::Component*()> questionOwner; ///< The workstation, which the boxes belong to.
        std::function<double()> effectTail;              ///< Seconds rendered after each sample; 0 without it.
        std::function<bool()> mayContinue;               ///< No modal state blocks the workstation; true without it.
        std::function<void()> refreshSelectedRegion;
        std::function<void (const juce::String&)> showWaveEditorStatus; ///< The wave editor's status line.
        std::function<void()> repaint;                                  ///< The whole workstation.
    };

    /** Takes over the action of APPLY TO WAVS. */
    EffectSlots (WorkstationContext& context, PlayModeControl& playMode);

    Hooks hooks;

    /** Asks whether to render; `afterApply` runs once after a render that committed, else never. Nothing
        happens, and `afterApply` is dropped, while another operation runs, without an active effect or
        without regions. */
    void confirmApplySampleEffect (std::function<void()> afterApply);

    /** The answer: 1 starts the render of the regions as they are now; anything else changes nothing. */
    void applySampleEffectConfirmed (int result, std::function<void()> afterApply);

    /** Commits the render over `startedFrom`, the regions that it was made from, or says why not. */
    void finishSampleEffect (const EffectRenderResult& result, const juce::Array<ZevuraVegion>& startedFrom,
                             std::function<void()> afterApply);

    /** The folder under which the sample operations write their new files: the project's, or
        Documents/QELO ZERORAV/WaveLab while it has none. */
    juce::File waveLabBaseFolder() const;

private:
    bool isBusy() const;

    WorkstationContext& context;
    PlayModeControl& playMode;
    CallGuard guard; ///< The question and the render may answer after this has gone.
};
} // namespace qelo
