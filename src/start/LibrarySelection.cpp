/*
 * Keeps the selected rows in an ordered set beside one anchor row, which presses, select-all and
 * the list's own highlight all update. The order of the set is what lets the queries cut it off at
 * the row count and join neighbours into ranges.
 */
#include "start/LibrarySelection.h"

namespace qelo
{
void LibrarySelection::press (int row, int rowCount, bool ctrl, bool shift)
{
    if (row < 0 || row >= rowCount)
        return;

    // Ctrl wins when both keys are held. Deselecting a row leaves the anchor where it was.
    if (ctrl)
    {
        if (selected.erase (row) == 0)
        {
            selected.insert (row);
            anchorRow = row;
        }
    }
    else if (shift && anchorRow >= 0)
    {
        // Adds to the selection and moves the anchor: from anchor 2, Shift on 5 and then on 7
        // selects 2 to 7.
        for (int r = std::min (row, anchorRow); r <= std::max (row, anchorRow); ++r)
            selected.insert (r);

        anchorRow = row;
    }
    else
    {
        selected = { row };
        anchorRow = row;
    }
}

void LibrarySelection::selectAll (int rowCount)
{
    selected.clear();

    for (int r = 0; r < rowCount; ++r)
        selected.insert (r);

    anchorRow = rowCount - 1;
}

void LibrarySelection::clear()
{
    selected.clear();
    anchorRow = -1;
}

void LibrarySelection::follow (const juce::SparseSet<int>& highlighted, int lastRow)
{
    selected.clear();

    for (int i = 0; i < highlighted.getNumRanges(); ++i)
        for (auto r = highlighted.getRange (i).getStart(); r < highlighted.getRange (i).getEnd(); ++r)
            selected.insert (r);

    anchorRow = lastRow;
}

std::vector<int> LibrarySelection::rows (int rowCount) const
{
    // Rows left over from a longer list stay in the set but are not returned.
    return { selected.begin(), selected.lower_bound (rowCount) };
}

juce::SparseSet<int> LibrarySelection::toSparseSet (int rowCount) const
{
    juce::SparseSet<int> set;

    const auto shown = rows (rowCount);

    for (size_t first = 0; first < shown.size();)
    {
        auto last = first;

        while (last + 1 < shown.size() && shown[last + 1] == shown[last] + 1)
            ++last;

        // Range ends are exclusive: rows 2, 3, 4 and 7 become 2..5 and 7..8.
        set.addRange ({ shown[first], shown[last] + 1 });
        first = last + 1;
    }

    return set;
}
} // namespace qelo
