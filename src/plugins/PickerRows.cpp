/*
 * Turns the catalog's entries into the flat list of headers and plug-ins that the picker shows,
 * and answers questions about positions in it. buildRows makes the list anew from its arguments,
 * and the other row functions search the result. Headers are rows too, so a row number is a
 * position among both, and code that needs a plug-in goes through entryAt or skips the headers.
 */
#include "plugins/PickerRows.h"

#include "core/LetterCase.h"

namespace qelo::picker
{
namespace
{
bool belongsTo (Filter filter, const Vst3Entry& entry)
{
    return filter == Filter::all || (filter == Filter::instruments ? entry.isInstrument() : entry.isEffect());
}

bool matches (const Vst3Entry& entry, const juce::String& queryInCapitals)
{
    const auto occursIn = [&] (const juce::String& text) { return inCapitals (text).contains (queryInCapitals); };

    return occursIn (entry.displayName()) || occursIn (entry.file().getFileNameWithoutExtension())
           || occursIn (entry.vendor);
}

juce::String tabName (Filter filter, Language language)
{
    switch (filter)
    {
        case Filter::instruments: return pickLanguageText (language, u8"Nástroje", "Instruments");
        case Filter::effects: return pickLanguageText (language, "Efekty", "Effects");
        case Filter::all: break;
    }

    return pickLanguageText (language, u8"Vše", "All");
}

template <typename Predicate>
int firstRowWhere (const Rows& rows, Predicate holds)
{
    // Headers are left out before the predicate is asked, so a predicate may use row.entry without
    // a check of its own.
    const auto found = std::ranges::find_if (rows, [&] (const Row& row) { return row.entry && holds (row); });
    return found != rows.end() ? static_cast<int> (found - rows.begin()) : noRow;
}
} // namespace

Rows buildRows (const juce::Array<Vst3Entry>& all, const juce::Array<Vst3Entry>& recent, Filter filter,
                const juce::String& search, Language language)
{
    const auto query = inCapitals (search.trim());
    Rows rows, pending;

    if (filter == Filter::instruments && query.isEmpty() && ! recent.isEmpty())
    {
        rows.push_back ({ .header = pickLanguageText (language, u8"Naposledy použité", "Recently used") });

        // A scan may have moved on between the two lists, and one plug-in must not show two states.
        for (const auto& used : recent)
            if (const auto* entry = std::ranges::find (all, used.key(), &Vst3Entry::key); entry != all.end())
                rows.push_back ({ .entry = *entry });

        rows.push_back ({ .header = pickLanguageText (language, u8"Všechny nástroje", "All instruments") });
    }

    for (const auto& entry : all)
    {
        if (query.isNotEmpty() && ! matches (entry, query))
            continue;

        // The type is unknown before the probe, so such an entry is listed under each filter. It
        // is held back here to come after the settled ones.
        if (! entry.probed)
            pending.push_back ({ .entry = entry, .pending = true });
        else if (belongsTo (filter, entry))
            rows.push_back ({ .entry = entry });
    }

    if (! pending.empty())
        rows.push_back ({ .header = pickLanguageText (language, u8"Zjišťuje se typ…", u8"Detecting type…") });

    rows.insert (rows.end(), pending.begin(), pending.end());
    return rows;
}

juce::String tabText (Filter filter, const juce::Array<Vst3Entry>& all, Language language)
{
    // Counts without regard to the search. For Filter::all the entries that wait for their probe
    // count too: 5 probed and 2 waiting give 7.
    const auto count = std::ranges::count_if (all, [&] (const auto& entry) { return belongsTo (filter, entry); });
    return tabName (filter, language) + " (" + juce::String (count) + ")";
}

const Vst3Entry* entryAt (const Rows& rows, int row)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return nullptr;

    const auto& entry = rows[static_cast<size_t> (row)].entry;
    // Points into the rows, so it is valid only until they are changed or destroyed.
    return entry ? &*entry : nullptr;
}

int rowForKey (const Rows& rows, const juce::String& key)
{
    // A plug-in can stand under the recent ones and again further down, and the upper row wins. An
    // exact key anywhere goes before a match by file.
    if (const auto exact = firstRowWhere (rows, [&] (const Row& row) { return row.entry->key() == key; });
        exact != noRow)
        return exact;

    // The key of a file that was listed before its probe told its classes.
    return firstRowWhere (rows, [&] (const Row& row) { return row.entry->fileKey() == key; });
}

int firstSettledRow (const Rows& rows)
{
    return firstRowWhere (rows, [] (const Row& row) { return ! row.pending; });
}

int nextPluginRow (const Rows& rows, int row, int step)
{
    // The row itself is not considered, so `noRow` with a step of +1 starts at row 0. The step
    // must not be 0, since the loop ends by finding a plug-in or leaving the list.
    for (row += step; juce::isPositiveAndBelow (row, rows.size()); row += step)
        if (entryAt (rows, row) != nullptr)
            return row;

    return noRow;
}
} // namespace qelo::picker
