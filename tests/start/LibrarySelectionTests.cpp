/*
 * Drives a LibrarySelection with presses, a select-all and a highlight taken from a list, then
 * checks the selected rows and the anchor. The number of rows is passed in with press() and again
 * with rows(), so the selection is judged against the rows shown at that moment. The anchor is
 * where the next Shift range starts, and -1 stands for none.
 */
#include "support/Test.h"

#include "start/LibrarySelection.h"

namespace qelo::test
{
namespace
{
struct Press
{
    int row;
    bool ctrl = false, shift = false;
};

TEST (LibrarySelection, PressesSelectAsCtrlAndShiftSay)
{
    struct Case
    {
        const char* what;
        std::vector<Press> presses;
        std::vector<int> rows;
        int anchor;
    };

    // A Shift press adds to what is selected and moves the anchor to the pressed row: 2, then
    // Shift 5 gives 2 to 5, then Shift 7 adds 5 to 7 while 2 stays. Rows 10 and -1 lie outside the
    // 10 rows, so those presses leave row 1 and its anchor alone.
    for (const auto& [what, presses, rows, anchor] : {
             Case { "Ctrl three times", { { 3, true }, { 3, true }, { 3, true } }, { 3 }, 3 },
             Case { "Ctrl off keeps the anchor", { { 1 }, { 4, true }, { 4, true } }, { 1 }, 4 },
             Case { "Shift without an anchor", { { 5, false, true } }, { 5 }, 5 },
             Case {
                 "ranges from the anchor", { { 2 }, { 5, false, true }, { 7, false, true } }, { 2, 3, 4, 5, 6, 7 }, 7 },
             Case { "upwards", { { 6 }, { 4, false, true } }, { 4, 5, 6 }, 4 },
             Case { "plain press replaces", { { 2 }, { 5, true }, { 8 } }, { 8 }, 8 },
             Case { "beyond the rows", { { 1 }, { 10 }, { -1 } }, { 1 }, 1 },
         })
    {
        LibrarySelection selection;

        for (const auto& press : presses)
            selection.press (press.row, 10, press.ctrl, press.shift);

        EXPECT_EQ (selection.rows (10), rows) << what;
        EXPECT_EQ (selection.anchor(), anchor) << what;
    }
}

TEST (LibrarySelection, AllRowsAndTheListsOwnHighlight)
{
    LibrarySelection selection;
    selection.selectAll (0);
    EXPECT_TRUE (selection.rows (0).empty());
    EXPECT_EQ (selection.anchor(), -1);

    selection.selectAll (4);
    EXPECT_EQ (selection.rows (4), (std::vector { 0, 1, 2, 3 }));
    EXPECT_EQ (selection.anchor(), 3);
    EXPECT_EQ (selection.rows (2), (std::vector { 0, 1 })) << "rows no longer shown are not selected";
    EXPECT_EQ (selection.toSparseSet (4).getTotalRange(), juce::Range (0, 4));

    juce::SparseSet<int> highlight;
    // A juce::Range leaves out its end, so these two are row 2 and rows 6 and 7.
    highlight.addRange ({ 2, 3 });
    highlight.addRange ({ 6, 8 });
    selection.follow (highlight, 7);
    EXPECT_EQ (selection.rows (10), (std::vector { 2, 6, 7 }));
    EXPECT_EQ (selection.anchor(), 7);
    EXPECT_EQ (selection.toSparseSet (10), highlight);
}
} // namespace
} // namespace qelo::test
