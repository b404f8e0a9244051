#pragma once

#include "audio/Vst3AudioHost.h"
#include "model/CapturePlan.h"

namespace qelo
{
/** All notes off, then all sound off, on the plan's MIDI channel: to the hardware MIDI OUT for a hardware
    source, else to the loaded instrument. Message thread only. */
void sendAllNotesAndSoundOff (Vst3AudioHost& host, const CapturePlan& plan);

/** 20 log10 of the gain, never below -200 dB; -200 when the gain is not above 0. */
double gainToDecibels (float gain);

/** The high-resolution clock in milliseconds. */
double hiResMillis();
} // namespace qelo
