#pragma once

#include "look/Language.h"
#include "plugins/Vst3Entry.h"

/** What the plug-in picker lists, and how a selection moves through it. Any thread. */
namespace qelo::picker
{
/** In the order of the tabs. */
enum class Filter
{
    instruments,
    effects,
    all
};

/** A plug-in, or the header of a section. */
struct Row
{
    juce::String header;
    std::optional<Vst3Entry> entry;
    bool pending = false; ///< Listed in the section of those that wait for their probe.
};

using Rows = std::vector<Row>;

inline constexpr int noRow = -1;

/** The recent plug-ins (on the instruments tab, without a search), those that pass the filter, and last
    those that have not been probed yet. */
Rows buildRows (const juce::Array<Vst3Entry>& all, const juce::Array<Vst3Entry>& recent, Filter filter,
                const juce::String& search, Language language);

/** The tab's name with the number of its plug-ins. */
juce::String tabText (Filter filter, const juce::Array<Vst3Entry>& all, Language language);

/** Null for a header and for a row that does not exist. */
const Vst3Entry* entryAt (const Rows& rows, int row);

/** The first row of this plug-in, or for a key without a class the first of its file, or `noRow`. */
int rowForKey (const Rows& rows, const juce::String& key);

/** The first plug-in that is not pending, or `noRow`. */
int firstSettledRow (const Rows& rows);

/** The nearest plug-in below (`step` +1) or above (-1) the row, or `noRow`. */
int nextPluginRow (const Rows& rows, int row, int step);
} // namespace qelo::picker
