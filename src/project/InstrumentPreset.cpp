#include "project/InstrumentPreset.h"

#include "model/NoteNames.h"

namespace qelo
{
namespace
{
juce::Array<VelocityBand> bandsEndingAt (std::initializer_list<int> highs)
{
    juce::Array<VelocityBand> bands;

    for (const auto high : highs)
        bands.add ({ bands.isEmpty() ? 1 : bands.getLast().high + 1, high });

    return bands;
}

juce::Array<VelocityLayout> buildVelocityLayouts()
{
    return std::initializer_list<VelocityLayout> {
        { "1", "1 vrstva (jedna dynamika)", "1 layer (single dynamic)", bandsEndingAt ({ 127 }) },
        { "2", u8"2 vrstvy (jemně / silně)", "2 layers (soft / hard)", bandsEndingAt ({ 90, 127 }) },
        { "3", u8"3 vrstvy – standard (1–80 · 81–115 · 116–127)", u8"3 layers - standard (1-80 · 81-115 · 116-127)",
          bandsEndingAt ({ 80, 115, 127 }) },
        { "4", u8"4 vrstvy rovnoměrně", "4 layers, evenly", bandsEndingAt ({ 32, 64, 96, 127 }) },
        { "5", "5 vrstev (piano)", "5 layers (piano)", bandsEndingAt ({ 30, 60, 90, 112, 127 }) }
    };
}
} // namespace

const juce::Array<VelocityLayout>& velocityLayouts()
{
    static const auto layouts = buildVelocityLayouts();
    return layouts;
}

const VelocityLayout* findVelocityLayout (const juce::String& id)
{
    const auto* found = std::ranges::find (velocityLayouts(), id, &VelocityLayout::id);
    return found != velocityLayouts().end() ? found : nullptr;
}

InstrumentPreset clamped (InstrumentPreset preset)
{
    preset.first = std::clamp (preset.first, 0, highestMidiNote);
    preset.last = std::clamp (preset.last, 0, highestMidiNote);
    preset.step = std::clamp (preset.step, 1, 12);
    preset.noteLength = std::clamp (preset.noteLength, 0.1, 60.0);
    preset.tail = std::clamp (preset.tail, 0.0, 30.0);
    return preset;
}

CapturePlan capturePlanFromPreset (const InstrumentPreset& preset, bool hardwareCapture)
{
    const auto sound = clamped (preset);
    CapturePlan plan;

    if (const auto* layout = findVelocityLayout (sound.velocity))
        plan.velocityBands = layout->bands;

    plan.velocityLayers = plan.velocityBands.size();
    plan.firstMidiNote = std::min (sound.first, sound.last);
    plan.lastMidiNote = std::max (sound.first, sound.last);
    plan.semitoneInterval = sound.step;
    plan.noteLengthSeconds = sound.noteLength;
    plan.tailSeconds = sound.tail;
    plan.hardwareCapture = hardwareCapture;
    plan.autoTrim = sound.trim;
    plan.autoNormalize = sound.normalize;
    plan.autoLoop = sound.loop;
    plan.keyList = sound.keys;
    plan.drumKit = sound.drumKit;
    return plan;
}
} // namespace qelo
