#include "workstation/PlayedNotes.h"

#include "workstation/WorkstationState.h"

#include <cmath>
#include <cstdlib>

namespace qelo
{
void PlayedNotes::add (int note, float velocity, double nowMs)
{
    // Halves go to the even neighbour, as everywhere on the workstation.
    const auto rounded = static_cast<int> (std::nearbyint (static_cast<double> (velocity) * 127.0));
    notes.push_back ({ note, juce::jlimit (1, 127, rounded), nowMs });

    if (notes.size() > capacity)
        notes.erase (notes.begin());
}

bool PlayedNotes::forgetOld (double nowMs)
{
    return std::erase_if (notes, [nowMs] (const PlayedNote& played) { return nowMs - played.timeMs > lifetimeMs; }) > 0;
}

std::optional<KeyboardWindow> KeyboardWindow::shifted (int octaves) const
{
    const auto span = keyboardHighKey - keyboardLowKey;
    const auto low = juce::jlimit (0, 127 - span, keyboardLowKey + 12 * octaves);

    if (low == keyboardLowKey)
        return std::nullopt;

    return KeyboardWindow { low, low + span };
}

int startPageFrom (const char* environmentValue, int current)
{
    if (environmentValue == nullptr || *environmentValue == 0)
        return current;

    const auto view = juce::jlimit (0, 7, std::atoi (environmentValue));
    return view == static_cast<int> (View::unused) ? static_cast<int> (View::workspace) : view;
}
} // namespace qelo
