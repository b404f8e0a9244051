#pragma once

#include "audio/Vst3Probe.h"

namespace qelo
{
/** One processor class of a VST3 file, as a load asks for it. An empty `classId` leaves the choice to the
    loader (see chooseClass). A plain value for any thread. */
struct Vst3Choice
{
    juce::File file;
    juce::String classId;
};

/** What the catalog knows of one processor class of a plug-in file; a file that holds a family of them has
    one entry for each. A plain value for any thread. */
struct Vst3Entry
{
    juce::String path; ///< Of the file or bundle folder, as spelled on disk.
    juce::String name; ///< Like `vendor`, `instrument` and `classId`, from the last probe that succeeded.
    juce::String vendor;
    bool probed = false; ///< A probe has finished for this size and time.
    bool failed = false;
    bool instrument = false;
    Vst3Probe::Status problem = Vst3Probe::described;
    juce::String error;
    juce::int64 size = 0;     ///< 0 for a bundle folder.
    juce::int64 modified = 0; ///< Milliseconds since 1970; 0 when unknown.
    juce::String classId;     ///< Which class of the file (see classIdOf); empty until a probe has said.

    /** Plug-ins are told apart by their path without regard to case, and the classes of one file by their
        id after a "#", which no path of a plug-in ends with. A key without an id stands for the file's
        first class: older catalogs and loads from a chosen file give such keys. */
    static juce::String keyOf (const juce::File& plugin, const juce::String& classId = {})
    {
        return plugin.getFullPathName().toLowerCase() + (classId.isEmpty() ? juce::String() : "#" + classId);
    }

    juce::String key() const { return keyOf (file(), classId); }
    juce::String fileKey() const { return keyOf (file()); }

    juce::File file() const { return juce::File (path); }
    Vst3Choice choice() const { return { file(), classId }; }

    /** Whether a load of `loaded` is this class. A choice without an id matches every class of its file. */
    bool isClassOf (const Vst3Choice& loaded) const
    {
        return loaded.file != juce::File() && path.equalsIgnoreCase (loaded.file.getFullPathName())
               && (loaded.classId.isEmpty() || loaded.classId == classId);
    }
    juce::String displayName() const { return name.isNotEmpty() ? name : file().getFileNameWithoutExtension(); }

    bool isUnusable() const { return probed && failed; }
    bool isInstrument() const { return probed && ! failed && instrument; }
    bool isEffect() const { return probed && ! failed && ! instrument; }
};
} // namespace qelo
