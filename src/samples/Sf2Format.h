#pragma once

#include <cstddef>

/** The layout of a SoundFont 2 file: a RIFF form of type "sfbk" whose tables are arrays of little-endian
    records. Every table ends with a terminal record, so that a record's zones or generators run from its own
    index up to the next record's. A "bag" is the record of one zone. */
namespace qelo::sf2
{
inline constexpr std::size_t nameBytes = 20; ///< Opens every header. Zero-terminated only when shorter.
inline constexpr std::size_t pointBytes = 2; ///< One signed sample in "smpl".

/** "phdr". Here and below, every name but `bytes` is the offset of a field. */
namespace PresetHeader
{
inline constexpr std::size_t bytes = 38;
inline constexpr std::size_t program = 20, bank = 22, firstBag = 24; // 16 bits
} // namespace PresetHeader

/** "inst" */
namespace InstrumentHeader
{
inline constexpr std::size_t bytes = 22;
inline constexpr std::size_t firstBag = 20; // 16 bits
} // namespace InstrumentHeader

/** "pbag" and "ibag" */
namespace Bag
{
inline constexpr std::size_t bytes = 4;
inline constexpr std::size_t firstGenerator = 0, firstModulator = 2; // 16 bits
} // namespace Bag

/** "pgen" and "igen" */
namespace Generator
{
inline constexpr std::size_t bytes = 4;
inline constexpr std::size_t op = 0, amount = 2; // 16 bits; a range has its low end in the low byte
} // namespace Generator

/** "pmod" and "imod". Its fields have 16 bits: source, destination, amount, the amount's source, transform. */
namespace Modulator
{
inline constexpr std::size_t bytes = 10;
} // namespace Modulator

/** "shdr". Positions count the points of "smpl", and both ends are exclusive. */
namespace SampleHeader
{
inline constexpr std::size_t bytes = 46;
inline constexpr std::size_t start = 20, end = 24, startLoop = 28, endLoop = 32, sampleRate = 36; // 32 bits
inline constexpr std::size_t originalPitch = 40, pitchCorrection = 41;                            // 8 bits
inline constexpr std::size_t sampleLink = 42, sampleType = 44;                                    // 16 bits
} // namespace SampleHeader

namespace SampleType
{
inline constexpr int mono = 1;
inline constexpr int right = 2;
inline constexpr int left = 4;
inline constexpr int compressedFlag = 16; ///< Set on samples stored as Ogg Vorbis, as version 3 files do.
} // namespace SampleType

/** The file's format version, major and minor, in the "ifil" chunk of its INFO list. */
namespace Version
{
inline constexpr std::size_t bytes = 4;
inline constexpr std::size_t major = 0; // 16 bits
inline constexpr int firstCompressed = 3;
} // namespace Version

/** The generators' operator numbers. */
namespace Op
{
/** The address offsets move the header's points for one zone: the fine ones by points, the coarse ones by
    addressesPerCoarseStep points. Neither is allowed in a preset zone. */
inline constexpr int startAddrsOffset = 0;
inline constexpr int endAddrsOffset = 1;
inline constexpr int startloopAddrsOffset = 2;
inline constexpr int endloopAddrsOffset = 3;
inline constexpr int startAddrsCoarseOffset = 4;
inline constexpr int initialFilterFc = 8;
inline constexpr int endAddrsCoarseOffset = 12;
inline constexpr int pan = 17;           ///< -fullPan is left, +fullPan right.
inline constexpr int delayVolEnv = 33;   ///< Timecents.
inline constexpr int attackVolEnv = 34;  ///< Timecents.
inline constexpr int holdVolEnv = 35;    ///< Timecents.
inline constexpr int decayVolEnv = 36;   ///< Timecents.
inline constexpr int sustainVolEnv = 37; ///< Centibels of attenuation.
inline constexpr int releaseVolEnv = 38; ///< Timecents.
inline constexpr int instrument = 41;    ///< A preset zone without it is global.
inline constexpr int keyRange = 43;
inline constexpr int velRange = 44;
inline constexpr int startloopAddrsCoarseOffset = 45;
inline constexpr int initialAttenuation = 48; ///< Centibels.
inline constexpr int endloopAddrsCoarseOffset = 50;
inline constexpr int coarseTune = 51;        ///< Semitones.
inline constexpr int fineTune = 52;          ///< Cents.
inline constexpr int sampleID = 53;          ///< An instrument zone without it is global.
inline constexpr int sampleModes = 54;       ///< The low bit turns the loop on.
inline constexpr int scaleTuning = 56;       ///< Cents per key; 100 is the usual scale, 0 one pitch for all.
inline constexpr int overridingRootKey = 58; ///< noRootKey leaves the sample's own.

/** Timecents per key by which the volume envelope holds and decays for shorter times above key 60, and for longer
    ones below it. */
inline constexpr int keynumToVolEnvHold = 39;
inline constexpr int keynumToVolEnvDecay = 40;
} // namespace Op

/** What the format asks of a sample so that every player can take it, in points. */
inline constexpr int shortestSample = 48;
inline constexpr int shortestLoop = 32;
inline constexpr int loopMargin = 8;   ///< Before a loop and after it.
inline constexpr int guardPoints = 46; ///< Zeros after each sample.

inline constexpr int addressesPerCoarseStep = 32768;
inline constexpr int semitoneScaleTuning = 100;
inline constexpr int fullPan = 500;
inline constexpr int noRootKey = -1;
inline constexpr int centibelsPerDecibel = 10;
inline constexpr int silentCentibels = 1440;

/** 0 timecents is one second. */
inline constexpr int timecentsPerDoubling = 1200;
inline constexpr int shortestTimecents = -12000;
inline constexpr int longestTimecents = 8000;
} // namespace qelo::sf2
