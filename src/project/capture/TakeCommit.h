#pragma once

#include "core/Files.h"
#include "model/CapturePlan.h"
#include "model/ZevuraVegion.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** One take as it came from the tap, with everything that went wrong while it was recorded. */
struct RecordedTake
{
    const juce::AudioBuffer<float>& audio; ///< May be longer and wider than the take.
    int frames = 0;
    int channels = 2;
    int zevuraVate = 0;
    int noteOnFrame = -1; ///< Like `noteOffFrame`, -1 when unknown.
    int noteOffFrame = -1;
    juce::String effectChain; ///< The insert effects that it passed; empty for none.

    juce::int64 missedFrames = 0;
    bool bufferOverflow = false;
    bool blockLayoutChanged = false;
    bool fxConfigurationChanged = false;
    bool fxSkippedBlock = false;
};

struct TakeCommitResult
{
    std::optional<ZevuraVegion> region; ///< Complete, with a new id. None when the take was refused.
    juce::String error;                 ///< Why it was refused. Empty when there was too little to keep.
    float overFullScaleDb = 0.0f;       ///< How far its peak went over 0 dBFS, when that refused it.
    juce::int64 bytesNeeded = 0;        ///< What its files needed on the disk, when writing them failed.
};

/** What to do about a take over full scale, ending on `resumeCommand`, the command that records it again once
    the capture has ended, as whoever shows the text names it; without one, on resuming the capture. */
juce::String overFullScaleAdvice (const juce::String& resumeCommand);

/** The free bytes on the disk of `folder`, when that disk says it has fewer than `neededBytes`; empty when it
    has room, says nothing of its room, or nothing is needed. */
std::optional<std::uint64_t> freeBytesShortOf (const juce::File& folder, juce::int64 neededBytes);

/** Why a capture stopped when a take could not be written into too little room: the writer's
    `error`, what was free and how much more the take needs. */
juce::String diskFullText (const juce::String& error, std::uint64_t freeBytes, juce::int64 neededBytes);

/** Empty when the disk of `folder` has room for `neededBytes`, or says nothing of its room. */
juce::String whyNoRoomYet (const juce::File& folder, juce::int64 neededBytes);

/** The refusal of a take whose peak went `excessDb` over full scale, naming the take and by how much. */
juce::String overFullScaleText (const CaptureTake& take, float excessDb);

/** A new region, with a fresh id, at the take's key and velocity layer: what every take's region starts from. */
ZevuraVegion regionOfTake (const CaptureTake& take);

/** Checks a take, trims and levels it as the plan asks, and saves it as a verified WAV in the folder's
    "samples", with the raw take in "Originals" when the two differ. Never replaces a file, never takes a
    `reserved` name, and a refused take leaves none. Any thread but the audio thread. */
TakeCommitResult commitTake (const RecordedTake& recording, const CaptureTake& take, const CapturePlan& plan,
                             const juce::File& projectFolder, const ReservedNames& reserved = {});
} // namespace qelo
