#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace qelo
{
/** One note that the player played on the keyboard or a MIDI input. */
struct PlayedNote
{
    int note = 60;
    int velocity = 100;  ///< 1..127.
    double timeMs = 0.0; ///< On the high-resolution clock.
};

/** The notes played lately, which the recording map marks. Message thread only. */
class PlayedNotes
{
public:
    static constexpr size_t capacity = 12;
    static constexpr double lifetimeMs = 1200.0;

    /** `velocity` is the keyboard's 0..1. */
    void add (int note, float velocity, double nowMs);

    /** Drops what is older than `lifetimeMs`. True when something went. */
    bool forgetOld (double nowMs);

    const std::vector<PlayedNote>& get() const { return notes; }

private:
    std::vector<PlayedNote> notes; ///< Oldest first.
};

/** The keys that the on-screen keyboard shows. */
struct KeyboardWindow
{
    int keyboardLowKey = 24;
    int keyboardHighKey = 71;

    /** Moved by whole octaves (negative is down), kept inside 0..127 with its width. Nothing when it
        cannot move. */
    std::optional<KeyboardWindow> shifted (int octaves) const;
};

/** The view that the environment asks to start on: "QELO_START_PAGE" read as a leading decimal number,
    clamped to 0..7, or `current` when it is unset or empty. View 2 is no page and starts as the workspace. */
int startPageFrom (const char* environmentValue, int current);
} // namespace qelo
