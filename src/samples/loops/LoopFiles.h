#pragma once

#include "samples/DecodedAudio.h"
#include "samples/RegionEditResult.h"
#include "samples/loops/LoopSeam.h"

/** How manual and automatic loops alike read their source and save their result.
    Any thread but the audio thread, several at a time. */
namespace qelo::loops
{
inline constexpr const char* outOfMemoryText = "There is not enough memory to loop this sample.";

struct Loop
{
    int start = 0;
    int end = 0; ///< Exclusive.
    int crossfadeFrames = 0;
    LoopSeamReport seam;
};

/** What tells the two kinds of loop apart in file names and messages. */
struct LoopKind
{
    const char* fileSuffix;
    const char* doneText;
    const char* writeFailureText;
};

inline RegionEditResult failure (const ZevuraVegion& region, const juce::String& message)
{
    return { .message = message, .region = region };
}

/** Null, with a message for the user in `error`, when the region's WAV cannot be read. */
std::shared_ptr<const DecodedAudio> loadSource (const ZevuraVegion& region, juce::String& error);

/** Writes `looped` under a free name in the work folder's "processed", and points the region at it and its
    loop. `loopMode` is the caller's to set. */
RegionEditResult saveLoopedCopy (const ZevuraVegion& region, const DecodedAudio& source,
                                 const juce::AudioBuffer<float>& looped, const Loop& loop, const LoopKind& kind,
                                 const juce::File& workFolder);
} // namespace qelo::loops
