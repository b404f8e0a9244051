#pragma once

#include "model/ZevuraVegion.h"
#include "samples/SamplerChunk.h"
#include "samples/import/SfzOpcodes.h"

/** What the opcodes of one SFZ region, with all that it inherits, mean for a zone.
    Any thread but the audio thread.

    Our own export writes some opcodes only to make other players sound like PLAY MODE, and marks them:
      qelo_volume_offset=DB   This much of `volume`, and the amp_velcurve_N points, imitate our velocity
                              and pan laws.
      qelo_tune_offset=CENTS  This much of `tune` is rounding.
      qelo_no_envelope=1      `ampeg_release` stands for the release of a zone without an envelope.
      qelo_ping_pong=1        `loop_type=alternate` is our ping-pong loop.
*/
namespace qelo
{
/** What the import tells the user, in both languages. */
struct SfzText
{
    juce::String english, czech;
};

/** Why a region stops the import; nothing when it does not. */
using SfzRefusal = std::optional<SfzText>;

/** The names of the opcodes that change the sound in a way a zone cannot hold, in alphabetical order. */
std::vector<std::string> ignoredSfzOpcodes (const SfzOpcodes& opcodes);

/** Fails when the region has no sample, or chooses among samples in a way that a zone cannot. */
SfzRefusal checkSfzSampleSelection (const SfzOpcodes& opcodes);

/** A region whose sound the player makes itself (sample=*sine, *noise, *silence and the like, or a sample
    played as a wavetable with oscillator=on) rather than plays from a recording. Such regions make no zone. */
bool isGeneratedSfzSound (const SfzOpcodes& opcodes);

/** pitch_keycenter=sample: the root note is the one that the sample file names, where it names one. */
bool takesSfzRootFromSample (const SfzOpcodes& opcodes);

/** The semitones by which a player moves every region (note_offset, and octave_offset in twelves): with
    octave_offset=-1, the region that the text puts on c4 plays from MIDI note 48, at its own pitch there. */
int sfzNoteOffset (const SfzOpcodes& opcodes);

/** Moves a zone's keys and root as a player does, so that it plays from the same notes at the same pitch. A
    zone over the whole keyboard stays over it. A root that moves off the keyboard stays on its edge and the
    zone's tuning makes up the difference. False, and the zone is not to be used, when no key is left to it. */
bool applySfzNoteOffset (int semitones, ZevuraVegion& region);

/** Sets the mapping and playback fields of a region that already has its `frameCount`. What the opcodes
    leave open of the root note and the loop comes from the sample's own sampler chunk, as SFZ players do: the
    loop only where the loop mode lets one play. After a failure the region is not to be used. */
SfzRefusal applySfzOpcodes (const SfzOpcodes& opcodes, const SampleProcessor::SamplerChunk& sampler,
                            ZevuraVegion& region);
} // namespace qelo
