#pragma once

#include "look/Dialogs.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
/** Normalising through the normalisation dialog: it opens on a snapshot of the regions, and what it returns
    is committed only if the regions are still that snapshot. While it is open no other sample operation
    starts. Message thread only. */
class NormaliseBatch
{
public:
    NormaliseBatch (WorkstationContext& context, PlayModeControl& playMode);

    struct Hooks
    {
        std::function<juce::Component*()> dialogParent;
        std::function<juce::File()> waveLabBaseFolder; ///< Where the normalised copies go.
        std::function<void()> refreshSelectedRegion;
        std::function<void (const juce::String&)> showWaveEditorStatus;
        std::function<void()> runProjectQualityAudit; ///< After a commit, when there is one.
        std::function<void()> repaint;
    };

    Hooks hooks;

    /** 0 the instrument, 1 the selected sample, 2 the layer of `velocityLow` .. `velocityHigh` (or of the
        selected region when `velocityLow` is negative). Nothing while busy, without regions or for a layer
        that no region has. */
    void startNormalizeBatch (int scope, int velocityLow, int velocityHigh);

    /** The dialog's result over `snapshot`; false when the project changed meanwhile. */
    bool finishNormalizeBatch (const juce::Array<ZevuraVegion>& snapshot, const juce::Array<ZevuraVegion>& normalised,
                               const juce::String& label);

    /** The dialog for the selected region's layer. */
    void normalizeSelectedLayer();

    bool isOpen() const { return dialog.getContent() != nullptr; }

private:
    WorkstationContext& context;
    PlayModeControl& playMode;
    OwnedDialog dialog;
    CallGuard guard;
};
} // namespace qelo
