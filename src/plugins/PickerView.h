#pragma once

#include "look/Language.h"
#include "plugins/Vst3Entry.h"

/** What the plug-in picker says around its list, decided from plain values. Any thread. */
namespace qelo::picker
{
enum class LoadState
{
    idle,
    loading,
    failed
};

/** The picker and its catalog at one moment. */
struct View
{
    Language language = Language::english;
    std::optional<Vst3Entry> selected;
    juce::String search;
    bool hasRows = false;
    int totalCount = 0;

    LoadState loadState = LoadState::idle;
    juce::String loadingName;
    juce::String errorDetail; ///< The engine's own message about the load that failed.

    bool scanning = false;
    int probesDone = 0, probesTotal = 0;
    juce::int64 lastScanMs = 0;

    bool isEffectSelected() const { return selected && selected->isEffect(); }
};

/** The box under the details of the selected plug-in. */
struct Message
{
    juce::String title, body;
    bool isEffectNotice = false; ///< Otherwise it reports a failure.
};

struct Footer
{
    enum class Kind
    {
        loading,
        scanning,
        loadFailed,
        neverScanned,
        scanned
    };

    Kind kind = Kind::neverScanned;
    juce::String text;
};

struct InfoRow
{
    juce::String label, value;
};

std::optional<Message> messageOf (const View& view);
Footer footerOf (const View& view, juce::Time now);

/** Type, format and location. */
std::array<InfoRow, 3> infoRows (const Vst3Entry& entry, Language language);

juce::String loadButtonText (const View& view, const juce::String& effectSlotLabel);
juce::String hintText (const View& view);
juce::String emptyListText (const View& view);
} // namespace qelo::picker
