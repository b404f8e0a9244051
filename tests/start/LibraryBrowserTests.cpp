/*
 * Drives a LibraryBrowser through its public calls, key presses and hand-made mouse presses, then
 * checks what it lists, stores, plays, imports and paints. The shared fixture connects the browser
 * to folder lists in memory, a recorder of imports and a test sound card, and the files come from
 * a scratch folder. A scan runs while the message thread goes on, so a test opens a folder, pumps
 * messages until isScanning() is false and only then reads rows or the info text. Shown rows are
 * indices into the browser's entries, and the selection is counted in shown rows. The preview
 * tests pump the card and measure the sound it played.
 */
#include "support/LookFixture.h"
#include "support/Signals.h"
#include "support/TestSoundCard.h"

#include "platform/Platform.h"
#include "start/LibraryBrowser.h"

#include <ctime>

namespace qelo::test
{
namespace
{
/** A stored folder list, kept whole as the owner's settings keep it. */
struct StoredList
{
    // Tests also write this directly, which stands for a list stored earlier. The tree shows such
    // a change only after its roots are rebuilt.
    juce::StringArray folders;
    juce::String failure; ///< Storing fails with this text, unless it is empty.
    int stores = 0;

    // Both functions hold a pointer to this object, so it must stay at its address and outlive the
    // browser it is connected to.
    LibraryFolderList connect()
    {
        return { [this] { return folders; },
                 [this] (const juce::StringArray& list)
                 {
                     // Counted before the failure is looked at, so a refused store counts as an
                     // attempt too.
                     ++stores;

                     if (failure.isNotEmpty())
                         return juce::Result::fail (failure);

                     // Reached only when storing succeeds, so a failure leaves the earlier list
                     // whole.
                     folders = list;
                     return juce::Result::ok();
                 } };
    }
};

// Hands the folder back, so that a test can create and name it in one expression. A folder that
// already exists is kept with its contents.
juce::File makeFolder (const juce::File& folder)
{
    folder.createDirectory();
    return folder;
}

void writeWaves (const juce::File& folder, const juce::StringArray& names, double seconds = 0.01)
{
    for (const auto& name : names)
        writeTestWav (folder.getChildFile (name), sine ({ .seconds = seconds }));
}

/** Copies of one small WAV, which is quicker than writing each. */
void copyWaves (const juce::File& folder, int count)
{
    // The count includes take1.wav, the one file that is really encoded. A count of 60 gives
    // take1.wav to take60.wav.
    folder.createDirectory();
    const auto first = writeTestWav (folder.getChildFile ("take1.wav"), sine ({ .seconds = 0.005, .channels = 1 }));
    juce::MemoryBlock bytes;
    first.loadFileAsData (bytes);

    // Starts at 2 because take1.wav is the source of the bytes.
    for (int i = 2; i <= count; ++i)
        folder.getChildFile ("take" + juce::String (i) + ".wav").replaceWithData (bytes.getData(), bytes.getSize());
}

// Goes through the filtered rows rather than the entries, so the names come in the order of the
// list and without those the search hides.
juce::StringArray shownNames (LibraryBrowser& browser)
{
    juce::StringArray names;

    for (const auto index : browser.getFilteredRows())
        names.add (browser.getEntries()[(size_t) index].fileName());

    return names;
}

class Library : public LookFixture
{
protected:
    Library()
    {
        // The lists are connected before rebuildRoots(), which reads the favourite and recent
        // folders through them.
        browser.favouriteFolders = favourites.connect();
        browser.recentFolders = recent.connect();
        browser.onImportFiles = [this] (juce::StringArray files) { imported.push_back (files); };
        browser.rebuildRoots();
        // The list makes row components only for the height it has, so without a size there would
        // be no row to press or paint.
        browser.setSize (900, 560);
    }

    /** What a click on the folder does, up to the end of its scan. */
    void openAndScan (const juce::File& folder)
    {
        browser.openFolder (folder);
        // The end of the scan reaches the browser through the message loop, so sleeping here
        // instead of pumping would never see it.
        ASSERT_TRUE (pumpUntil ([this] { return ! browser.isScanning(); }));
        // Delivers what the end of the scan may still have queued, so that the test reads a
        // settled browser.
        deliverMessages();
    }

    // Takes the last part of the path that each root item carries as its unique name. A folder
    // that is a root twice therefore gives its label twice.
    juce::StringArray rootLabels()
    {
        juce::StringArray labels;
        auto* root = browser.getFolderTree().getRootItem();

        for (int i = 0; i < root->getNumSubItems(); ++i)
            labels.add (juce::File (root->getSubItem (i)->getUniqueName()).getFileName());

        return labels;
    }

    // Members are built from here down and destroyed in reverse, so the user folders are in place
    // before the browser exists and go after it.
    ScratchUserFolders userFolders;
    ScratchFolder scratch;
    StoredList favourites, recent;
    std::vector<juce::StringArray> imported;
    TestSoundCard card;
    // Stays the last member: its callbacks refer to the lists, the recorder and the card above,
    // and being destroyed first it ends its scan while the scratch folder still exists.
    LibraryBrowser browser { [this] { return card.createDeviceType(); } };
};

TEST_F (Library, TheTreeHoldsTheUserFoldersTheProjectFavouritesAndRecentFolders)
{
    using platform::UserFolder;

    // Only folders that exist become roots. The desktop folder is not created here, and the
    // expected labels have none.
    for (const auto which : { UserFolder::music, UserFolder::documents, UserFolder::downloads })
        juce::File (platform::toUtf8 (platform::userFolderPath (which))).createDirectory();

    const auto project = makeFolder (scratch / "Grand Piano");
    const auto drums = makeFolder (scratch / "Drums");
    // Of these four entries only the first names a folder that exists. The blank one, the missing
    // one and the relative path must give no root and yet stay in the stored list.
    favourites.folders = { drums.getFullPathName(), "", (scratch / "gone").getFullPathName(), "relative/path" };
    recent.folders = { project.getFullPathName() };

    browser.setProjectFolder (project);

    // The order is user folders, project, favourites, recent folders. Grand Piano comes twice, as
    // project and as recent folder, because a folder is not merged across these groups.
    EXPECT_EQ (rootLabels(),
               juce::StringArray (std::initializer_list<juce::String> {
                   juce::File (platform::toUtf8 (platform::userFolderPath (UserFolder::documents))).getFileName(),
                   juce::File (platform::toUtf8 (platform::userFolderPath (UserFolder::music))).getFileName(),
                   juce::File (platform::toUtf8 (platform::userFolderPath (UserFolder::downloads))).getFileName(),
                   "Grand Piano", "Drums", "Grand Piano" }));
    EXPECT_EQ (favourites.folders.size(), 4) << "entries without a folder stay stored";
}

// Opening Kit 0 to Kit 9 leaves Kit 9 down to Kit 2, as the two oldest fall out. Opening Kit 5
// again moves it from the middle to the front, so the list stays at eight and nothing more is
// dropped.
TEST_F (Library, AClickedFolderHeadsTheRecentFoldersOnceAndEightAreKept)
{
    juce::Array<juce::File> folders;

    for (int i = 0; i < 10; ++i)
        folders.add (makeFolder (scratch / ("Kit " + juce::String (i))));

    for (const auto& folder : folders)
        openAndScan (folder);

    openAndScan (folders[5]);

    EXPECT_EQ (recent.folders.size(), 8);
    EXPECT_EQ (recent.folders[0], folders[5].getFullPathName());
    EXPECT_EQ (recent.folders[1], folders[9].getFullPathName());
    // The search starts at index 1, behind the head of the list, so -1 means that no second copy
    // is left.
    EXPECT_EQ (recent.folders.indexOf (folders[5].getFullPathName(), false, 1), -1);
    EXPECT_EQ (rootLabels().joinIntoString (","), "Kit 5,Kit 9,Kit 8,Kit 7,Kit 6,Kit 4,Kit 3,Kit 2");

    const auto gone = scratch / "gone";
    browser.openFolder (gone);
    EXPECT_EQ (browser.getCurrentFolder(), folders[5]) << "a folder that no longer exists only selects its item";
}

// A list stored as one text with semicolons between the folders would break this name in two. The
// folders therefore travel as separate strings from the browser to the store and back.
TEST_F (Library, AFolderWithASemicolonInItsNameStaysOneFavourite)
{
    const auto odd = makeFolder (scratch / "Strings; legato");
    // Before a folder is opened there is no current folder to add, and the store must not even be
    // called.
    browser.addCurrentFolderToFavorites();
    EXPECT_EQ (favourites.stores, 0) << "no folder clicked yet";

    openAndScan (odd);
    browser.addCurrentFolderToFavorites();
    // The second call must find the folder already listed and leave a single entry.
    browser.addCurrentFolderToFavorites();

    EXPECT_EQ (favourites.folders, juce::StringArray (odd.getFullPathName()));
    EXPECT_EQ (recent.folders, juce::StringArray (odd.getFullPathName()));
    EXPECT_EQ (browser.getInfoText(), "Added to Favorites: Strings; legato");
    EXPECT_TRUE (rootLabels().contains ("Strings; legato"));
}

TEST_F (Library, AFavouriteThatCouldNotBeSavedIsNotAnnouncedAsAdded)
{
    openAndScan (makeFolder (scratch / "Brass"));
    // Only the favourites fail, and only after the scan, so the recent folder is recorded as
    // usual. The text given here goes through juce::Result into the info line.
    favourites.failure = "The disk is full.";
    browser.addCurrentFolderToFavorites();

    EXPECT_EQ (browser.getInfoText(), "Favorites could not be saved: The disk is full.");
}

TEST_F (Library, WithoutFolderListsAClickScansAndRecordsNothing)
{
    // None of the callbacks is set on this browser, so opening a folder and adding a favourite
    // have to do without them.
    LibraryBrowser plain;
    const auto folder = makeFolder (scratch / "Choir");
    writeWaves (folder, { "aah.wav" });

    plain.openFolder (folder);
    ASSERT_TRUE (pumpUntil ([&] { return ! plain.isScanning(); }));
    plain.addCurrentFolderToFavorites();

    EXPECT_EQ (plain.getEntries().size(), 1u);
    EXPECT_EQ (plain.getFolderTree().getRootItem()->getNumSubItems(), 0);
}

// Natural order compares numbers by value and ignores case, which puts take 2 before Take 10. A
// plain comparison of characters would put Take 10 ahead of it. Folders whose name starts with a
// dot are left out.
TEST_F (Library, AFolderOpensIntoItsVisibleSubfoldersInNaturalOrder)
{
    const auto takes = makeFolder (scratch / "Takes");

    for (const auto* name : { "Take 10", "take 2", "Take 1", ".cache" })
        makeFolder (takes.getChildFile (name));

    const auto onlyHidden = makeFolder (scratch / "Hidden");
    makeFolder (onlyHidden.getChildFile (".git"));
    favourites.folders = { takes.getFullPathName(), onlyHidden.getFullPathName() };
    browser.rebuildRoots();

    auto* root = browser.getFolderTree().getRootItem();
    // No user folder was created and no project is set, so the favourites are the first roots, in
    // their stored order.
    auto* takesItem = root->getSubItem (0);
    auto* hiddenItem = root->getSubItem (1);
    ASSERT_NE (hiddenItem, nullptr);

    // The items are opened before their children are counted, as the children belong to an open
    // item.
    takesItem->setOpen (true);
    hiddenItem->setOpen (true);

    juce::StringArray children;

    for (int i = 0; i < takesItem->getNumSubItems(); ++i)
        children.add (juce::File (takesItem->getSubItem (i)->getUniqueName()).getFileName());

    EXPECT_EQ (children, juce::StringArray ({ "Take 1", "take 2", "Take 10" }));
    // An item may offer to open and then turn out empty: here the one subfolder is hidden, so the
    // item still says that it might have children but shows none.
    EXPECT_TRUE (hiddenItem->mightContainSubItems());
    EXPECT_EQ (hiddenItem->getNumSubItems(), 0);
}

//==============================================================================
TEST_F (Library, AScanListsTheFolderSortedAndTheSearchFiltersIt)
{
    const auto folder = makeFolder (scratch / "Piano");
    writeWaves (folder, { "a10.wav", "A2.wav", "a1.WAV", "Piano_C4.wav", "Piano_D4.wav" });

    openAndScan (folder);

    EXPECT_EQ (shownNames (browser),
               juce::StringArray ({ "a1.WAV", "A2.wav", "a10.wav", "Piano_C4.wav", "Piano_D4.wav" }));
    EXPECT_EQ (browser.getInfoText(),
               "5 WAV files in Piano\nSelect a file to preview, drag it to Mapping, or press IMPORT.");

    // Gives the search a selection to clear. Rows are positions in the filtered list, so a kept
    // row 0 would now stand for another file.
    browser.selectRow (0, {});
    // The blanks around the text are trimmed and case is ignored, so this finds Piano_C4.wav. The
    // info line goes on counting all 5 files of the folder, not the one row that is left.
    browser.getSearchBox().setText (" c4 ", juce::sendNotification);
    deliverMessages();

    EXPECT_EQ (shownNames (browser), juce::StringArray ("Piano_C4.wav"));
    EXPECT_TRUE (browser.getSelection().rows (1).empty()) << "a new search clears the selection";
    EXPECT_TRUE (browser.getInfoText().startsWith ("5 WAV files in Piano"));
}

TEST_F (Library, ANewerScanStopsTheOlderOneAndOnlyItsFilesAreShown)
{
    const auto big = scratch / "Big";
    // So many files keep the first scan busy when the second folder is opened right after it.
    copyWaves (big, 3000);
    const auto small = makeFolder (scratch / "Small");
    writeWaves (small, { "only.wav" });

    browser.openFolder (big);
    // Read before any message is pumped, so openFolder() itself must set this text.
    EXPECT_EQ (browser.getInfoText(), "Scanning Big...");
    browser.openFolder (small);

    ASSERT_TRUE (pumpUntil ([this] { return ! browser.isScanning(); }));
    // Gives a late result of the older scan time to arrive. Without this wait the checks could
    // pass before such a result replaced the list.
    pumpFor (50);

    EXPECT_EQ (shownNames (browser), juce::StringArray ("only.wav"));
    EXPECT_EQ (browser.getCurrentFolder(), small);
}

TEST_F (Library, QuittingDuringAScanStopsItAndWaitsForIt)
{
    const auto big = scratch / "Big";
    copyWaves (big, 10'000);

    // A complete scan is timed first on the same machine, so the limit for quitting grows and
    // shrinks with the machine's speed.
    auto whole = std::make_unique<LibraryBrowser>();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    whole->openFolder (big);
    ASSERT_TRUE (pumpUntil ([&] { return ! whole->isScanning(); }));
    const auto wholeScanMs = juce::Time::getMillisecondCounterHiRes() - started;

    auto stopped = std::make_unique<LibraryBrowser>();
    stopped->openFolder (big);
    // Lets the scan get under way, so that the destructor meets a running one.
    pumpFor (5);
    const auto quitting = juce::Time::getMillisecondCounterHiRes();
    stopped.reset();
    const auto quitMs = juce::Time::getMillisecondCounterHiRes() - quitting;
    // Delivers messages the stopped scan may have left behind. One that still used the destroyed
    // browser would do so here, within the test.
    deliverMessages();

    std::cout << "scan of 10000 files: " << wholeScanMs << " ms; quitting during it: " << quitMs << " ms\n";
    // Had the destructor let the scan run to its end, quitting would take nearly the whole time.
    // At 400 ms for a whole scan the limit is 100 ms.
    EXPECT_LT (quitMs, wholeScanMs / 4);
}

TEST_F (Library, AFolderOfTenThousandFilesStaysResponsive)
{
    const auto big = scratch / "Big";
    copyWaves (big, 10'000);

    // Each step of the message thread from the click on the folder on, those while the files are read and the
    // one that shows them, in its own time and on the wall clock. Its own time is what its work costs, which a
    // busy machine does not lengthen. The wall clock also sees a step that waits on a lock, a thread or the
    // disk, which costs no time of its own: a busy machine stretches a step to some tens of milliseconds,
    // a window that waits stays frozen for as long as it waits.
    struct StepTimes
    {
        double ownMs = 0.0, wallMs = 0.0;

        // The two maxima are kept apart and may come from different steps: 2 ms own and 40 ms
        // wall, then 5 and 10, give 5 and 40.
        void keepLongest (const StepTimes& step)
        {
            ownMs = std::max (ownMs, step.ownMs);
            wallMs = std::max (wallMs, step.wallMs);
        }
    };

    const auto timed = [] (const std::function<void()>& step)
    {
        const auto threadMs = []
        {
            timespec time {};
            // Counts the processor time of the calling thread alone, so the threads that read
            // files do not add to it. 1 s and 500,000,000 ns give 1500 ms.
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
            return (double) time.tv_sec * 1000.0 + (double) time.tv_nsec * 1e-6;
        };
        const auto ownBefore = threadMs();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        step();
        // Values in braces are evaluated from left to right, so the thread's own time is read
        // first and the wall clock after it.
        return StepTimes { threadMs() - ownBefore, juce::Time::getMillisecondCounterHiRes() - wallBefore };
    };
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // The click itself is the first step measured, since work done inside openFolder() would
    // freeze the window just as much.
    auto whileReading = timed ([&] { browser.openFolder (big); });
    StepTimes showing;

    while (browser.isScanning())
    {
        // Runs the loop for about a millisecond at a time. Idle waiting within it shows on the
        // wall clock but hardly in the thread's own time.
        const auto step = timed ([] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); });

        // The entries stay empty until the result arrives, so the first step that leaves them
        // filled is the one that showed the files.
        if (browser.getEntries().empty())
            whileReading.keepLongest (step);
        else
            showing = step;
    }

    const auto wholeScanMs = juce::Time::getMillisecondCounterHiRes() - started;
    ASSERT_EQ (browser.getEntries().size(), 10'000u);
    // In a plain comparison of characters take10.wav would stand here.
    EXPECT_EQ (shownNames (browser)[1], "take2.wav");

    const auto paintStarted = juce::Time::getMillisecondCounterHiRes();
    const auto picture = render (browser);
    const auto paintMs = juce::Time::getMillisecondCounterHiRes() - paintStarted;
    // The children of the viewed component are the list's row components, which the list reuses as
    // it scrolls.
    const auto rowComponents = browser.getFileList().getViewport()->getViewedComponent()->getNumChildComponents();

    std::cout << "scan: " << wholeScanMs << " ms; longest step of the message thread meanwhile: " << whileReading.ownMs
              << " ms of its time, " << whileReading.wallMs
              << " ms on the wall clock; showing the files: " << showing.ownMs << " ms of its time, " << showing.wallMs
              << " ms on the wall clock; painting: " << paintMs << " ms; row components: " << rowComponents << "\n";

    // The files are read elsewhere, and sorting and listing them is quick, also in a sanitizer's slower build.
    // No step waits: a second on the wall clock is far more than a busy machine's delays and far less than
    // a wait that a user would take for a hang.
    constexpr double frozenMs = 1000.0 * sanitizerSlowdown;
    // Reading on the message thread would bring its own time close to that of the whole scan.
    EXPECT_LT (whileReading.ownMs, wholeScanMs / 4);
    EXPECT_LT (whileReading.wallMs, frozenMs) << "a step waited while the files were read";
    EXPECT_LT (showing.ownMs, 500.0 * sanitizerSlowdown);
    EXPECT_LT (showing.wallMs, frozenMs) << "showing the files waited";
    // A row is 24 pixels high, and the 4 spare ones cover rows cut at the edges. A list 480 pixels
    // high may have 24 row components, not 10,000.
    EXPECT_LE (rowComponents, browser.getFileList().getHeight() / 24 + 4) << "only the rows in view exist";

    // The selection must cover rows that have no component as well.
    browser.selectAll();
    EXPECT_EQ (browser.selectedFiles().size(), 10'000);
}

//==============================================================================
TEST_F (Library, TheKeyboardMovesTheSelectionThatEnterAndImportTake)
{
    const auto folder = makeFolder (scratch / "Keys");
    writeWaves (folder, { "k1.wav", "k2.wav", "k3.wav" });
    openAndScan (folder);

    auto& list = browser.getFileList();
    browser.selectRow (0, {});
    // The key goes straight to the list, so the test needs no window with keyboard focus.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

    EXPECT_EQ (browser.getSelection().rows (3), std::vector { 1 });
    EXPECT_TRUE (browser.getInfoText().startsWith ("1 selected\nk2.wav"));

    // triggerClick() only posts the click, so the import arrives after messages are pumped.
    browser.getImportButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! imported.empty(); }));
    ASSERT_EQ (imported.size(), 1u);
    EXPECT_EQ (imported[0], juce::StringArray (folder.getChildFile ("k2.wav").getFullPathName()));

    // The row stays listed after its file is gone. Enter then fails with a message, which shows
    // that it took the selected file without any sound being measured.
    folder.getChildFile ("k2.wav").deleteFile();
    list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (browser.getInfoText(), "Preview failed: The selected WAV file no longer exists.") << "Enter plays k2";

    // Shift keeps row 1 as the fixed end and moves the other one, so the range grows to rows 1 and
    // 2.
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (browser.getSelection().rows (3), (std::vector { 1, 2 }));

    list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (browser.getSelection().rows (3), (std::vector { 0, 1, 2 }));
    EXPECT_EQ (browser.getSelection().anchor(), 2);
    // The highlight is the list box's own state, apart from the browser's selection, and has to
    // follow it.
    EXPECT_EQ (list.getSelectedRows().size(), 3);
}

TEST_F (Library, PressesSelectLikeTheHighlightAndImportWithoutSelectionDoesNothing)
{
    const auto folder = makeFolder (scratch / "Rows");
    writeWaves (folder, { "r0.wav", "r1.wav", "r2.wav", "r3.wav" });
    openAndScan (folder);

    // With nothing selected the callback must not be called at all, not even with an empty list.
    browser.importSelected();
    EXPECT_TRUE (imported.empty());

    browser.selectRow (1, {});
    // The first press set the anchor at row 1, and Shift takes everything from there to row 3,
    // both ends included.
    browser.selectRow (3, juce::ModifierKeys::shiftModifier);

    EXPECT_EQ (browser.selectedFiles(),
               juce::StringArray (std::initializer_list<juce::String> {
                   folder.getChildFile ("r1.wav").getFullPathName(), folder.getChildFile ("r2.wav").getFullPathName(),
                   folder.getChildFile ("r3.wav").getFullPathName() }));
    EXPECT_EQ (browser.getFileList().getSelectedRows().size(), 3);
    EXPECT_EQ (browser.getInfoText(), "3 selected");

    // The key moves on from row 3, the end that was pressed last. As no row follows, it stays
    // there, and without Shift the range shrinks to that one row.
    browser.getFileList().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser.getSelection().rows (4), std::vector { 3 }) << "no row after the last";
}

//==============================================================================
class Preview : public Library
{
protected:
    // With 48000 Hz as the card's only rate, files of other rates have to be converted to sound at
    // their own pitch.
    Preview() { card.rates = { 48000.0 }; }

    /** What the card plays over this long. */
    Audio listen (double seconds) { return card.pump (seconds); }
};

TEST_F (Preview, AFilePlaysAtItsOwnPitchOnADeviceOfAnotherRate)
{
    const auto folder = makeFolder (scratch / "Tones");
    writeTestWav (folder.getChildFile ("a440.wav"), sine ({ .frequency = 440.0, .seconds = 1.0, .sampleRate = 44100 }),
                  { .sampleRate = 44100, .bitsPerSample = 16 });
    writeTestWav (folder.getChildFile ("b660.wav"), sine ({ .frequency = 660.0, .seconds = 1.0, .sampleRate = 96000 }),
                  { .sampleRate = 96000 });
    openAndScan (folder);

    browser.selectRow (0, {});
    browser.playSelected();
    ASSERT_NE (browser.getPreview().getDevice(), nullptr);
    EXPECT_EQ (browser.getPreview().getDevice()->getCurrentSampleRate(), 48000.0);

    // Leaves out the first 4800 samples, 0.1 s at 48000 Hz, so that the start of the sound does
    // not disturb the measurement.
    const auto played = slice (listen (0.5), 4800, 9600);
    // Played without conversion, the 44100 Hz file would sound at 440 * 48000 / 44100, about 479
    // Hz, far outside the tolerance.
    EXPECT_NEAR (frequencyOf (played, 48000.0), 440.0, 0.5);
    EXPECT_GT (peakOf (played), 0.4f);

    // With AUTO PREVIEW a press plays at once, and the second file takes over from its start.
    browser.setAutoPreview (true);
    browser.selectRow (1, {});
    // Unconverted, this 96000 Hz file would sound at 330 Hz. What is left of the first file would
    // spoil the measured pitch too.
    EXPECT_NEAR (frequencyOf (slice (listen (0.3), 2400, 9600), 48000.0), 660.0, 0.5);

    browser.stopPreview();
    // The first 1024 samples after the stop are not judged, which leaves room for the sound to
    // end. After them there must be silence.
    EXPECT_LT (peakOf (slice (listen (0.1), 1024, 2048)), 1e-6f);

    // AUTO PREVIEW is still on and row 1 is the anchor, so this press selects rows 0 and 1.
    browser.selectRow (0, juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE (browser.getPreview().isPlaying()) << "two rows selected play nothing";
    browser.selectAll();
    EXPECT_FALSE (browser.getPreview().isPlaying());
}

TEST_F (Preview, AFileThatDoesNotDecodeLeavesThePlayingOneAlone)
{
    const auto folder = makeFolder (scratch / "Mixed");
    writeTestWav (folder.getChildFile ("good.wav"), sine ({ .frequency = 500.0, .seconds = 1.0 }));
    // A file without a readable header is listed all the same, so it can be selected, here as row
    // 1 after good.wav.
    folder.getChildFile ("junk.wav").replaceWithText ("not audio");
    openAndScan (folder);

    browser.selectRow (0, {});
    browser.playSelected();
    browser.selectRow (1, {});
    browser.playSelected();

    // The new file has to decode before it may replace the current one, so the error is shown
    // while the first tone goes on.
    EXPECT_EQ (browser.getInfoText(), "Preview failed: The selected WAV could not be decoded.");
    EXPECT_TRUE (browser.getPreview().isPlaying());
    EXPECT_NEAR (frequencyOf (slice (listen (0.3), 2400, 9600), 48000.0), 500.0, 0.5);
}

TEST_F (Preview, WithoutAnOutputEveryPlaySaysSo)
{
    for (const auto& [error, expected] :
         { std::pair (juce::String ("The card is busy."),
                      juce::String ("Preview failed: Audio preview output is unavailable: The card is busy.")),
           { {}, "Preview failed: No audio output device is configured." } })
    {
        TestSoundCard broken;
        broken.openError = error;
        // The first case has a card that refuses to open and gives a reason. The second has an
        // empty error and unplugs the card, so no device is found.
        broken.setPluggedIn (error.isNotEmpty());
        LibraryBrowser silent { [&] { return broken.createDeviceType(); } };
        const auto folder = makeFolder (scratch / "Silent");
        writeWaves (folder, { "one.wav" });
        silent.openFolder (folder);
        ASSERT_TRUE (pumpUntil ([&] { return ! silent.isScanning(); }));

        EXPECT_EQ (
            silent.getInfoText(),
            juce::String ("1 WAV files in Silent\nSelect a file to preview, drag it to Mapping, or press IMPORT."))
            << "nothing is said before the user asks to listen";

        // Tried twice, because the first failure must not leave a state in which the next attempt
        // says nothing or something else.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            silent.selectRow (0, {});
            silent.playSelected();
            EXPECT_EQ (silent.getInfoText(), expected);
        }
    }
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
/** A press on the row component under y, in the list's own coordinates, as the mouse would make it. */
void pressListAt (juce::ListBox& list, int y, juce::ModifierKeys modifiers = {})
{
    // Finds the component at a point of the visible list, so y counts from the top of the view
    // however far the list is scrolled.
    auto* row = list.getComponentAt (20, y);
    ASSERT_NE (row, nullptr);
    // A mouse event carries its position relative to the component that receives it, so the point
    // is converted from the list to the row.
    const auto at = row->getLocalPoint (&list, juce::Point<float> (20.0f, (float) y));
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), at,
                                  modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, row, row, now, at,
                                  now, 1, false);
    // Called on the row directly, so neither a window nor a real pointer is needed.
    row->mouseDown (press);
    auto* tip = dynamic_cast<juce::TooltipClient*> (row);
    ASSERT_NE (tip, nullptr) << "the row under the mouse has its tooltip";
    EXPECT_TRUE (tip->getTooltip().contains (".wav\n48000 Hz"));
}

TEST_F (Library, APressOnTheListSelectsTheRowUnderItWhereverTheListIsScrolled)
{
    const auto folder = scratch / "Many";
    copyWaves (folder, 60);
    openAndScan (folder);
    browser.resized();

    auto& list = browser.getFileList();
    // 24 * 2 + 5 is 53, five pixels into the third row, which has index 2.
    pressListAt (list, 24 * 2 + 5);
    EXPECT_EQ (browser.getSelection().rows (60), std::vector { 2 });

    // Scrolls by ten rows, so y = 5 now lies in row 10. With the anchor at row 2, Shift selects
    // rows 2 to 10, nine in all. A press that ignored the scrolling would hit row 0.
    list.getViewport()->setViewPosition (0, 24 * 10);
    pressListAt (list, 5, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (browser.getSelection().rows (60), (std::vector { 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ (list.getSelectedRows().size(), 9) << "the highlight shows the same rows";
}

// The parameter is the language number: 1 gives the Czech pictures, 0 the English ones.
class LibraryPictures : public Library, public testing::WithParamInterface<int>
{
};

TEST_P (LibraryPictures, TheBrowserShowsItsFoldersFilesAndSelection)
{
    using platform::UserFolder;

    for (const auto which : { UserFolder::desktop, UserFolder::documents, UserFolder::music, UserFolder::downloads })
        juce::File (platform::toUtf8 (platform::userFolderPath (which))).createDirectory();

    const auto project = makeFolder (scratch / "Grand Piano");
    const auto strings = makeFolder (scratch / u8"Smyčce; legato");
    makeFolder (strings.getChildFile ("Take 1"));
    writeWaves (
        strings,
        { "Violin_A3.wav", "Violin_C4.wav", "Violin_E4.wav", "Viola_C3_long_release_take_with_a_very_long_name.wav" },
        0.5);
    writeTestWav (strings.getChildFile ("Cello_C2.WAV"), sine ({ .seconds = 2.0, .sampleRate = 44100, .channels = 1 }),
                  { .sampleRate = 44100, .bitsPerSample = 16 });
    strings.getChildFile ("broken.wav").replaceWithText ("not audio");
    // The folder is stored as a favourite and becomes a recent one when it is opened below, so the
    // picture has both kinds of dot.
    favourites.folders = { strings.getFullPathName() };

    browser.setLanguage (GetParam());
    browser.setProjectFolder (project);
    openAndScan (strings);
    // Sorted without regard to case, broken.wav is row 0 and Cello_C2.WAV row 1.
    browser.selectRow (1, {});

    const auto picture = takePicture (GetParam() == 1 ? "library-browser-cs" : "library-browser-en", browser);

    EXPECT_TRUE (shows (theme::amber, picture, 8)) << "the favourite's dot";
    EXPECT_TRUE (shows (theme::success, picture, 8)) << "the recent folder's dot";
    EXPECT_TRUE (shows (theme::accent, picture, 8));
    browser.setSize (520, 330);
    // Row 2 is the file with the very long name, which the narrow picture has to fit in.
    browser.selectRow (2, {});
    takePicture (GetParam() == 1 ? "library-browser-narrow-cs" : "library-browser-narrow-en", browser);
    browser.selectRow (1, {});

    // Two seconds of one 16 bit channel at 44100 Hz are 176,400 bytes plus a header, or 0.17 MB of
    // 1,048,576 bytes. The text is the same in both languages.
    EXPECT_EQ (browser.getInfoText(), "1 selected\nCello_C2.WAV\n44100 Hz / 16 bit / 1 ch / 0:02 / 0.17 MB");
}

INSTANTIATE_TEST_SUITE_P (Languages, LibraryPictures, testing::Values (0, 1));

TEST_F (Library, OnlyCzechChangesTheTexts)
{
    // The numbers 0, 2 and 9 all give the English captions, and English follows Czech once, so a
    // switch back is covered as well.
    for (const auto& [language, play, favourite] :
         { std::tuple<int, const char8_t*, const char8_t*> (0, u8"PLAY", u8"FAV +"),
           { 2, u8"PLAY", u8"FAV +" },
           { 1, u8"PŘEHRÁT", u8"OBLÍBENÉ +" },
           { 9, u8"PLAY", u8"FAV +" } })
    {
        browser.setLanguage (language);
        // The buttons are reached through the parent of the import button and counted in child
        // order, with other components skipped. A text button added before the fourth one moves
        // these indices.
        auto* buttons = browser.getImportButton().getParentComponent();
        juce::StringArray captions;

        for (auto* child : buttons->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                captions.add (button->getButtonText());

        EXPECT_EQ (captions[0], juce::String (play)) << language;
        EXPECT_EQ (captions[3], juce::String (favourite)) << language;
    }

    // The last language set was 9, which the browser keeps as 3.
    EXPECT_EQ (browser.getLanguage(), 3);
}
} // namespace
} // namespace qelo::test
