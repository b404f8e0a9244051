#pragma once

#include "exporters/sf2/SampleLayout.h"

/** Says in a SoundFont's own terms how PLAY MODE plays each zone. Any thread. */
namespace qelo::sf2
{
struct GeneratorRecord
{
    int op = 0, amount = 0;
};

struct ModulatorRecord
{
    int source = 0, destination = 0, amount = 0, amountSource = 0;
};

struct ZoneRecords
{
    std::vector<GeneratorRecord> generators;
    std::vector<ModulatorRecord> modulators;
};

struct Instrument
{
    /** The global zone, then one for each voice. */
    std::vector<ZoneRecords> zones;
};

Instrument buildInstrument (const ExportPlan& plan, const std::vector<Voice>& voices, const SampleLayout& layout,
                            bool withEnvelopes);
} // namespace qelo::sf2
