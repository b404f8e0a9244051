#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace qelo
{
/** Which rows of the library's file list are selected, and the anchor from which a Shift-press extends.
    Rows are positions in the list as shown. Message thread only. */
class LibrarySelection
{
public:
    /** A press on a row: Ctrl toggles it, Shift adds the range from the anchor, a plain press (or Shift
        without an anchor) selects the row alone. Rows outside 0..rowCount-1 change nothing. */
    void press (int row, int rowCount, bool ctrl, bool shift);

    /** Every row, with the anchor on the last one (-1 for none). */
    void selectAll (int rowCount);

    void clear();

    /** Takes the list's own highlight as it is, after the keyboard moved it, so that what the user sees
        highlighted is what plays and imports. `lastRow` becomes the anchor. */
    void follow (const juce::SparseSet<int>& highlighted, int lastRow);

    /** The selected rows below rowCount, ascending. */
    std::vector<int> rows (int rowCount) const;

    bool isSelected (int row) const { return selected.count (row) > 0; }
    int anchor() const { return anchorRow; }

    /** For the list box's own highlight. */
    juce::SparseSet<int> toSparseSet (int rowCount) const;

private:
    std::set<int> selected;
    int anchorRow = -1;
};
} // namespace qelo
