#pragma once

#include "plugins/Vst3Entry.h"

namespace qelo
{
/** All that the catalog keeps between runs. A plain value for any thread. */
struct CatalogContent
{
    std::vector<Vst3Entry> entries;
    juce::StringArray recent; ///< Keys, newest first.
    juce::Array<juce::File> extraFolders, extraFiles;
    juce::int64 lastScan = 0; ///< Milliseconds since 1970; 0 for never.
    bool openEditor = true;
};

bool containsPath (const juce::Array<juce::File>& files, const juce::File& file);

/** Appends the file unless its path is there in any letter case. True when it did. */
bool addPathOnce (juce::Array<juce::File>& files, const juce::File& file);

/** The defaults when the file is missing or is no catalog. */
CatalogContent readCatalogFile (const juce::File& file);

juce::Result writeCatalogFile (const juce::File& file, const CatalogContent& content);
} // namespace qelo
