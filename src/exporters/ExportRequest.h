#pragma once

#include "core/Utf8.h"
#include "exporters/SizeRules.h"
#include "model/ZevuraVegion.h"

#include <atomic>
#include <functional>

namespace qelo
{
/** Something that an export tells the user, in both languages. */
struct ExportText
{
    juce::String english, czech;

    bool operator== (const ExportText&) const = default;
};

/** What a step of an export returns: nothing when it worked, else why it did not. */
using ExportFailure = std::optional<ExportText>;

struct ExportRequest
{
    juce::Array<ZevuraVegion> regions;
    juce::String instrumentName;
    sizeopt::Target target = sizeopt::Target::sfz;
    sizeopt::Settings sizeRules;
    bool fillWholeKeyboard = true; ///< Stretches the zones of each layer over its edges and gaps.
    bool drumKit = false;          ///< Its zones stay on their keys.
    juce::File destination;        ///< The ".sfz" or ".sf2" file. A successful export replaces it.
};

/** How an export is watched and stopped. Both are optional. */
struct ExportControl
{
    std::function<void (double fraction)> progress; ///< Rises to 1, on the thread that exports.
    const std::atomic<bool>* cancel = nullptr;

    bool isCancelled() const { return cancel != nullptr && cancel->load(); }

    void report (double fraction) const
    {
        if (progress)
            progress (fraction);
    }
};

/** The failures that every step can meet. */
namespace exportTexts
{
inline ExportText cancelled()
{
    return { "The export was cancelled. Nothing was changed.", u8"Export byl zrušen. Nic se nezměnilo." };
}

inline ExportText cannotRead (const juce::File& sample)
{
    return { "Cannot read " + sample.getFileName() + ". Relink or remove that sample, then export again.",
             juce::String (u8"Nelze přečíst ") + sample.getFileName()
                 + u8". Sample znovu propojte nebo odeberte a export zopakujte." };
}

inline ExportText cannotWrite (const juce::File& target)
{
    return { "Cannot write " + target.getFullPathName() + ". Check the free space and the permissions.",
             "Nelze zapsat " + target.getFullPathName() + u8". Zkontrolujte volné místo a oprávnění." };
}

inline ExportText failedCheck (const juce::File& target)
{
    return { target.getFileName() + " did not read back as it was written, so it was not kept.",
             target.getFileName() + u8" se po zápisu nepodařilo ověřit, proto nebyl uložen." };
}
} // namespace exportTexts
} // namespace qelo
