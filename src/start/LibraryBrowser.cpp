/*
 * A panel that browses folders for sample files, previews them, and hands the chosen ones on for
 * import or as a drag. A click in the tree starts a background scan, whose entries are sorted and
 * then filtered by the search text into a list of indices, and the list box shows one row for each
 * index. `selection` holds which rows are chosen and the list's highlight mirrors it: mouse
 * presses go to `selection` first and are then shown, while keyboard moves start in the list and
 * are copied back. Replacing the entries or the filter therefore has to renew the rows, the
 * selection and the list together.
 */
#include "start/LibraryBrowser.h"

#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int czech = 1;
constexpr int treeIndent = 14;
constexpr int fileRowHeight = 24;
constexpr int dragThresholdPixels = 7;
constexpr int summaryWidth = 110; ///< The format summary at the right end of a file's row.

struct BrowserTexts
{
    const char8_t* searchHint;
    const char8_t* play;
    const char8_t* stop;
    const char8_t* autoPreview;
    const char8_t* favourite;
    const char8_t* import;
    const char8_t* playTip;
    const char8_t* favouriteTip;
    const char8_t* importTip;
};

constexpr BrowserTexts englishTexts {
    u8"search files...",
    u8"PLAY",
    u8"STOP",
    u8"AUTO PREVIEW",
    u8"FAV +",
    u8"IMPORT",
    u8"Preview the selected WAV without changing the project",
    u8"Add the currently open folder to Favorites",
    u8"Import selected WAVs into the project using automatic mapping",
};

constexpr BrowserTexts czechTexts {
    u8"Hledat soubory...",
    u8"PŘEHRÁT",
    u8"STOP",
    u8"AUTO NÁHLED",
    u8"OBLÍBENÉ +",
    u8"IMPORTOVAT",
    u8"Přehraje vybraný WAV bez změny projektu",
    u8"Přidá právě otevřenou složku do Oblíbených",
    u8"Importuje vybrané WAV do projektu a použije automatické mapování",
};

// The literals are UTF-8, which the accented letters of the Czech texts depend on.
juce::String text (const char8_t* literal)
{
    return juce::String (literal);
}

/** Hidden ones count: the open/close button shows, and opening adds nothing. */
bool hasSubfolder (const juce::File& folder)
{
    // Returns at the first hit, so a folder with thousands of subfolders costs no more than one
    // with a single subfolder.
    for ([[maybe_unused]] const auto& item :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        return true;

    return false;
}
} // namespace

//==============================================================================
/** One folder of the tree. Its subfolders are listed when it is first opened. */
class LibraryBrowser::FolderTreeItem final : public juce::TreeViewItem
{
public:
    // The two flags only choose the colour of the dot. The label is worked out once, here, and not
    // at each paint.
    FolderTreeItem (LibraryBrowser& browser, const juce::File& shownFolder, bool isFavourite, bool isRecent)
        : owner (browser),
          folder (shownFolder),
          favourite (isFavourite),
          recent (isRecent),
          label (libraryFolderLabel (shownFolder))
    {
    }

    /** Asked as the item comes into view, and remembered: painting touches no disk. The tree is built
        anew after every click, which asks again. */
    bool mightContainSubItems() override
    {
        if (! hasSubfolders.has_value())
            hasSubfolders = folder.isDirectory() && hasSubfolder (folder);

        return *hasSubfolders;
    }

    // The full path, because roots from different places may end in the same folder name.
    juce::String getUniqueName() const override { return folder.getFullPathName(); }

    void itemOpennessChanged (bool isNowOpen) override
    {
        // Closing an item keeps its children, so opening it again lists nothing twice. A subfolder
        // created in the meantime appears once the tree has been rebuilt.
        if (! isNowOpen || getNumSubItems() > 0 || ! folder.isDirectory())
            return;

        auto subfolders = folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false);
        // Natural order puts "Take 2" before "Take 10".
        std::sort (subfolders.begin(), subfolders.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });

        // The tree item takes ownership of its children. They carry neither flag, so a favourite's
        // subfolders get the ordinary dot.
        for (const auto& subfolder : subfolders)
            addSubItem (new FolderTreeItem (owner, subfolder, false, false));
    }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        if (isSelected())
        {
            g.setColour (theme::raised);
            g.fillRoundedRectangle (2.0f, 1.0f, (float) std::max (0, width - 4), (float) std::max (0, height - 2),
                                    4.0f);
        }

        // Favourite is tested first and would win over recent.
        g.setColour (favourite ? theme::amber : recent ? theme::success : theme::accent);
        g.fillEllipse (8.0f, (float) height / 2.0f - 3.0f, 6.0f, 6.0f);

        g.setColour (theme::text);
        g.setFont (makeFont (FontFamily::text, 13.5f));
        g.drawText (label, 22, 0, width - 26, height, juce::Justification::centredLeft, true);
    }

    void itemClicked (const juce::MouseEvent&) override
    {
        setSelected (true, true);

        // Opening the folder rebuilds the tree later, which deletes this item.
        owner.openFolder (folder);
    }

private:
    LibraryBrowser& owner;
    const juce::File folder;
    const bool favourite, recent;
    const juce::String label;
    std::optional<bool> hasSubfolders;
};

//==============================================================================
class LibraryBrowser::FileListModel final : public juce::ListBoxModel
{
public:
    explicit FileListModel (LibraryBrowser& browser) : owner (browser) {}

    int getNumRows() override { return owner.filteredRowCount(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override
    {
        // The list may ask for a row that the filter no longer has. Such a row stays blank.
        const auto* entry = owner.entryAtRow (row);

        if (entry == nullptr)
            return;

        if (rowIsSelected)
        {
            g.setColour (theme::raised);
            g.fillRect (0, 0, width, height - 1);
        }

        g.setColour (rowIsSelected ? theme::accentBright : theme::accent);
        g.fillEllipse (8.0f, (float) height / 2.0f - 2.5f, 5.0f, 5.0f);

        g.setColour (rowIsSelected ? theme::text : theme::text.withAlpha ((juce::uint8) 217));
        g.setFont (makeFont (FontFamily::fixed, 13.0f));
        // A long name ends with an ellipsis before the summary rather than under it.
        g.drawText (entry->fileName(), 20, 0, width - 20 - summaryWidth, height, juce::Justification::centredLeft,
                    true);

        g.setColour (theme::textDim);
        g.setFont (makeFont (FontFamily::text, 12.5f));
        // The text box is 104 wide within the 110 kept free, which leaves 6 pixels at the right
        // edge.
        g.drawText (libraryFormatSummary (*entry), width - 110, 0, 104, height, juce::Justification::centredRight,
                    true);
    }

    // Brings keyboard moves in the list over to `selection`. Changes that the browser makes itself
    // are ignored there.
    void selectedRowsChanged (int lastRowSelected) override { owner.followListHighlight (lastRowSelected); }

    void returnKeyPressed (int) override { owner.playSelected(); }

    /** Lies over a row so that the row's own selection by mouse never runs: presses and drags go to the
        list box, and the row's tooltip still shows. It paints nothing; the row paints itself. */
    class RowCatcher final : public juce::Component, public juce::TooltipClient
    {
    public:
        RowCatcher (LibraryBrowser& browser, FileListModel& rows) : owner (browser), model (rows) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        juce::String getTooltip() override { return model.getTooltipForRow (row); }

        // Until a row is assigned, -1 finds no entry and the tooltip is empty.
        int row = -1;

    private:
        LibraryBrowser& owner;
        FileListModel& model;
    };

    // The list box owns what is returned and offers it again for other rows while scrolling. The
    // row number is therefore set on every call, and a component that is not handed back has to be
    // deleted here.
    juce::Component* refreshComponentForRow (int row, bool, juce::Component* existing) override
    {
        auto* catcher = dynamic_cast<RowCatcher*> (existing);

        if (catcher == nullptr)
        {
            delete existing;
            catcher = new RowCatcher (owner, *this);
        }

        catcher->row = row;
        return catcher;
    }

    juce::String getTooltipForRow (int row) override
    {
        const auto* entry = owner.entryAtRow (row);
        return entry != nullptr ? libraryTooltip (*entry) : juce::String();
    }

private:
    LibraryBrowser& owner;
};

//==============================================================================
/** Takes the presses on its rows itself, so that a row never changes the selection on its own, and
    drags the selection out as files. */
class LibraryBrowser::DraggableListBox final : public juce::ListBox
{
public:
    DraggableListBox (LibraryBrowser& browser, FileListModel& rows)
        : juce::ListBox ("Library files", &rows), owner (browser)
    {
    }

    /** `e` is relative to the list box: its rows hand their presses here. */
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.x < 0 || e.x >= getWidth())
            return;

        grabKeyboardFocus();
        // The scroll position plus the height within the viewport: scrolled by 240, a press 30
        // pixels down gives 270 / 24, row 11. A press below the last row leaves the selection as
        // it is.
        const auto row = (getViewport()->getViewPositionY() + e.y - getViewport()->getY()) / getRowHeight();

        if (row >= 0 && row < getListBoxModel()->getNumRows())
            owner.selectRow (row, e.mods);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Drag events keep coming while the mouse moves, so `dragging` stops a second drag from
        // starting before the first has reported its end. A movement of exactly 7 pixels does not
        // start one yet.
        if (e.getDistanceFromDragStart() <= dragThresholdPixels || ! e.mods.isLeftButtonDown() || dragging)
            return;

        if (const auto files = owner.selectedFiles(); ! files.isEmpty())
        {
            dragging = true;
            juce::DragAndDropContainer::performExternalDragDropOfFiles (files, true, this,
                                                                        [this] { dragging = false; });
        }
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Select all goes through the owner, so that `selection` learns of it first. Other keys go
        // to the list box, and the moves they cause come back through `selectedRowsChanged`.
        if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'a' || key.getKeyCode() == 'A'))
        {
            owner.selectAll();
            return true;
        }

        return juce::ListBox::keyPressed (key);
    }

private:
    LibraryBrowser& owner;
    bool dragging = false;
};

// The event's position is relative to the row, while the list box works out the row from its own
// coordinates. Without the conversion, a press on any visible row would count as one near the top.
void LibraryBrowser::FileListModel::RowCatcher::mouseDown (const juce::MouseEvent& e)
{
    owner.fileList->mouseDown (e.getEventRelativeTo (owner.fileList.get()));
}

void LibraryBrowser::FileListModel::RowCatcher::mouseDrag (const juce::MouseEvent& e)
{
    owner.fileList->mouseDrag (e.getEventRelativeTo (owner.fileList.get()));
}

//==============================================================================
LibraryBrowser::LibraryBrowser (PreviewPlayer::DeviceTypeFactory previewDevice) : preview (std::move (previewDevice))
{
    // Scans borrow this by reference, so it is filled before the first one can start.
    scanFormats.registerBasicFormats();

    // Stands for no folder. It is hidden and only holds the roots that `rebuildRoots` adds.
    rootItem = std::make_unique<FolderTreeItem> (*this, juce::File(), false, false);
    folderTree.setRootItem (rootItem.get());
    folderTree.setRootItemVisible (false);
    folderTree.setOpenCloseButtonsVisible (true);
    folderTree.setIndentSize (treeIndent);
    folderTree.setColour (juce::TreeView::backgroundColourId, theme::panel);
    folderTree.setColour (juce::TreeView::linesColourId, theme::border);
    folderTree.setColour (juce::TreeView::selectedItemBackgroundColourId, theme::raised);
    addAndMakeVisible (folderTree);

    searchBox.setMultiLine (false);
    searchBox.setColour (juce::TextEditor::backgroundColourId, theme::widget);
    searchBox.setColour (juce::TextEditor::textColourId, theme::text);
    searchBox.setColour (juce::TextEditor::outlineColourId, theme::border);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, theme::accent);
    searchBox.setFont (makeFont (FontFamily::text, 13.5f));
    searchBox.addListener (this);
    addAndMakeVisible (searchBox);

    // Made before the list box, which keeps a plain pointer to it.
    listModel = std::make_unique<FileListModel> (*this);
    fileList = std::make_unique<DraggableListBox> (*this, *listModel);
    fileList->setRowHeight (fileRowHeight);
    fileList->setColour (juce::ListBox::backgroundColourId, theme::panel);
    fileList->setMultipleSelectionEnabled (true);
    addAndMakeVisible (*fileList);

    playButton.onClick = [this] { playSelected(); };
    stopButton.onClick = [this] { stopPreview(); };
    autoPreviewButton.setClickingTogglesState (true);
    autoPreviewButton.setColour (juce::TextButton::buttonOnColourId, theme::amber);
    autoPreviewButton.setColour (juce::TextButton::textColourOnId, theme::windowBackground);
    // The button has already toggled itself when this runs, so its state is the new one.
    autoPreviewButton.onClick = [this] { autoPreview = autoPreviewButton.getToggleState(); };
    favouriteButton.onClick = [this] { addCurrentFolderToFavorites(); };
    importButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    importButton.setColour (juce::TextButton::textColourOffId, theme::windowBackground);
    importButton.onClick = [this] { importSelected(); };

    for (auto* button : { &playButton, &stopButton, &autoPreviewButton, &favouriteButton, &importButton })
        addAndMakeVisible (*button);

    infoLabel.setFont (makeFont (FontFamily::text, 12.5f));
    infoLabel.setColour (juce::Label::textColourId, theme::textDim);
    infoLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (infoLabel);

    applyLanguage();
    rebuildRoots();
}

LibraryBrowser::~LibraryBrowser()
{
    // The tree does not own its root item, so it has to let go of it before `rootItem` is
    // destroyed.
    folderTree.setRootItem (nullptr);
    // A running scan reads `scanFormats`, and its result is delivered to this object, so it has to
    // be over before the members go.
    scanJob.cancel();
}

juce::ListBox& LibraryBrowser::getFileList()
{
    return *fileList;
}

//==============================================================================
void LibraryBrowser::setLanguage (int newLanguage)
{
    // Values outside 0 to 3 are pulled to the nearest end: 7 becomes 3. Of the four, only 1 has
    // texts of its own here and the others show the English ones.
    language = std::clamp (newLanguage, 0, 3);
    applyLanguage();
}

void LibraryBrowser::applyLanguage()
{
    const auto& texts = language == czech ? czechTexts : englishTexts;

    searchBox.setTextToShowWhenEmpty (text (texts.searchHint), theme::textDim);
    playButton.setButtonText (text (texts.play));
    stopButton.setButtonText (text (texts.stop));
    autoPreviewButton.setButtonText (text (texts.autoPreview));
    favouriteButton.setButtonText (text (texts.favourite));
    importButton.setButtonText (text (texts.import));
    playButton.setTooltip (text (texts.playTip));
    favouriteButton.setTooltip (text (texts.favouriteTip));
    importButton.setTooltip (text (texts.importTip));
    repaint();
}

void LibraryBrowser::setProjectFolder (const juce::File& folder)
{
    // A rebuild replaces the items with new, closed ones, so setting the same folder again leaves
    // the tree as the user opened it.
    if (folder.getFullPathName() == projectFolder.getFullPathName())
        return;

    projectFolder = folder;
    rebuildRoots();
}

// A list that is not connected reads as empty, so its roots are simply missing from the tree.
juce::StringArray LibraryBrowser::readFolderList (const LibraryFolderList& list)
{
    return list.isConnected() ? withoutBlankFolders (list.read()) : juce::StringArray();
}

void LibraryBrowser::rebuildRoots()
{
    if (rootItem == nullptr)
        return;

    const auto favourites = readFolderList (favouriteFolders);
    const auto recent = readFolderList (recentFolders);

    // Deletes the items of the tree, so this must not run from within a callback of one of them.
    rootItem->clearSubItems();

    const auto addRoot = [this] (const juce::File& folder, bool favourite, bool isRecent)
    {
        // A stored folder that is gone or on an unplugged drive is left out of the tree but stays
        // in its list.
        if (folder != juce::File() && folder.isDirectory())
            rootItem->addSubItem (new FolderTreeItem (*this, folder, favourite, isRecent));
    };

    // The order of the calls is the order on screen: standard places, the project, favourites,
    // recent ones. Nothing is merged, so a folder that is both a favourite and recent is shown in
    // both places.
    for (const auto& root : standardLibraryRoots())
        addRoot (root, false, false);

    addRoot (projectFolder, false, false);

    // Stored paths that are not absolute name no folder of their own.
    for (const auto& path : favourites)
        if (juce::File::isAbsolutePath (path))
            addRoot (juce::File (path), true, false);

    for (const auto& path : recent)
        if (juce::File::isAbsolutePath (path))
            addRoot (juce::File (path), false, true);

    // The root is invisible, and its children show only while it is open.
    rootItem->setOpen (true);
    folderTree.repaint();
}

//==============================================================================
void LibraryBrowser::openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // Set before the scan, because the info line and the favourite button both go by it.
    currentFolder = folder;
    rememberRecent (folder);
    startScan (folder);
}

void LibraryBrowser::rememberRecent (const juce::File& folder)
{
    if (! recentFolders.isConnected())
        return;

    // The list is read again just before it is stored, so the new entry joins what is there now.
    // The storing happens at once and only the tree waits.
    recentFolders.store (withRecentFolder (readFolderList (recentFolders), folder.getFullPathName()));

    // Not now: the tree item that was clicked is still running and would be deleted under it.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer (this)]
        {
            // The browser may have been deleted before the message is handled, and the pointer is
            // then null.
            if (safe != nullptr)
                safe->rebuildRoots();
        });
}

void LibraryBrowser::addCurrentFolderToFavorites()
{
    if (! favouriteFolders.isConnected() || ! currentFolder.isDirectory())
        return;

    const auto stored = favouriteFolders.store (
        withFavouriteFolder (readFolderList (favouriteFolders), currentFolder.getFullPathName()));
    // Done whether or not the storing worked, since the tree shows what the list now reads back.
    rebuildRoots();

    // A list that could not be saved is said so, rather than announced as added.
    setInfo (stored.wasOk() ? "Added to Favorites: " + currentFolder.getFileName()
                            : "Favorites could not be saved: " + stored.getErrorMessage());
}

//==============================================================================
void LibraryBrowser::startScan (const juce::File& folder)
{
    // The rows are indices into `entries`, so both are emptied before the list is told to ask
    // again.
    entries.clear();
    filteredRows.clear();
    selection.clear();
    fileList->deselectAllRows();
    fileList->updateContent();
    // After the deselecting, whose notification writes the info line as well and would replace
    // this text.
    setInfo ("Scanning " + folder.getFileName() + "...");

    // A newer scan stops this one; so does the destructor, which waits for it.
    scanJob.start ([folder, &formats = scanFormats] (const StopFlag& stop)
                   { return scanLibraryFolder (folder, formats, stop); },
                   [this, folder] (std::optional<std::vector<LibraryFileEntry>> scanned)
                   {
                       // Without a value nothing is taken over, and the list stays empty as it was
                       // cleared above.
                       if (scanned)
                           acceptScanResult (folder, std::move (*scanned));
                   });
}

void LibraryBrowser::acceptScanResult (const juce::File&, std::vector<LibraryFileEntry> scanned)
{
    entries = std::move (scanned);
    // Sorting has to come before the filter, whose indices would otherwise point at other files.
    sortLibraryEntries (entries);
    applySearchFilter();
    fileList->updateContent();
    fileList->repaint();
    updateInfoLine();
}

void LibraryBrowser::applySearchFilter()
{
    filteredRows = filterLibraryEntries (entries, searchBox.getText());
}

void LibraryBrowser::textEditorTextChanged (juce::TextEditor&)
{
    applySearchFilter();
    // After a new filter the same row number means another file, so keeping the selection would
    // quietly choose different files.
    selection.clear();
    fileList->deselectAllRows();
    fileList->updateContent();
    fileList->repaint();
    updateInfoLine();
}

const LibraryFileEntry* LibraryBrowser::entryAtRow (int row) const
{
    if (row < 0 || row >= filteredRowCount())
        return nullptr;

    // With `filteredRows` holding 2 and 5, row 1 is entry 5. The pointer is good only until the
    // entries are replaced by the next scan.
    return &entries[(size_t) filteredRows[(size_t) row]];
}

//==============================================================================
void LibraryBrowser::selectRow (int row, juce::ModifierKeys modifiers)
{
    if (row < 0 || row >= filteredRowCount())
        return;

    // `selection` works out what a press with Command or Shift means. The list box is only shown
    // the outcome.
    selection.press (row, filteredRowCount(), modifiers.isCommandDown(), modifiers.isShiftDown());
    showSelection();
    updateInfoLine();

    // Only presses get here. Moving through the list by keyboard does not start a preview by
    // itself.
    if (autoPreview)
        playSelected();
}

void LibraryBrowser::selectAll()
{
    selection.selectAll (filteredRowCount());
    showSelection();
    updateInfoLine();
}

void LibraryBrowser::showSelection()
{
    // While this is set, `followListHighlight` ignores the list's own notifications. Otherwise a
    // half-built highlight would be copied back over `selection`.
    const juce::ScopedValueSetter<bool> quiet (showingSelection, true);
    auto highlight = selection.toSparseSet (filteredRowCount());
    const auto anchor = selection.anchor();

    // The list's keyboard moves on from its last selected row, which is best the anchor; it becomes
    // that row only when selected through the list's own call.
    if (selection.isSelected (anchor) && anchor < filteredRowCount())
    {
        // The list does nothing when asked to select a row that is already selected, so the anchor
        // is left out first and added by the call. For rows 2 to 4 with anchor 2, the list gets 3
        // and 4, then 2. The last argument keeps the others selected.
        highlight.removeRange ({ anchor, anchor + 1 });
        fileList->setSelectedRows (highlight, juce::dontSendNotification);
        fileList->selectRow (anchor, true, false);
    }
    else
    {
        fileList->setSelectedRows (highlight, juce::dontSendNotification);
    }

    fileList->repaint();
}

void LibraryBrowser::followListHighlight (int lastRow)
{
    if (showingSelection)
        return;

    selection.follow (fileList->getSelectedRows(), lastRow);
    updateInfoLine();
}

juce::StringArray LibraryBrowser::selectedFiles() const
{
    juce::StringArray files;

    // `entryAtRow` is used without a null check, which relies on `rows` staying below the count it
    // is given.
    for (const auto row : selection.rows (filteredRowCount()))
        files.add (entryAtRow (row)->path);

    return files;
}

void LibraryBrowser::importSelected()
{
    if (onImportFiles == nullptr)
        return;

    // An empty selection does not reach the callback, so a receiver is not called with nothing to
    // import.
    if (const auto files = selectedFiles(); ! files.isEmpty())
        onImportFiles (files);
}

void LibraryBrowser::updateInfoLine()
{
    std::vector<const LibraryFileEntry*> chosen;

    for (const auto row : selection.rows (filteredRowCount()))
        chosen.push_back (entryAtRow (row));

    // The count is of the whole folder, not of the rows that the search leaves. The pointers in
    // `chosen` lead into `entries` and serve this call only.
    setInfo (libraryInfoLine (static_cast<int> (entries.size()), currentFolder, chosen));
}

void LibraryBrowser::setInfo (const juce::String& textToShow)
{
    infoLabel.setText (textToShow, juce::dontSendNotification);
}

//==============================================================================
void LibraryBrowser::playSelected()
{
    const auto files = selectedFiles();

    // Plays only when exactly one file is selected. With none or several nothing is called, so a
    // preview that is already running goes on.
    if (files.size() == 1 && ! preview.play (juce::File (files[0])))
        setInfo ("Preview failed: " + preview.getLastError());
}

void LibraryBrowser::stopPreview()
{
    preview.stop();
}

void LibraryBrowser::setAutoPreview (bool on)
{
    // The button is set without a notification, so its click handler does not run and the flag is
    // set by hand.
    autoPreviewButton.setToggleState (on, juce::dontSendNotification);
    autoPreview = on;
}

//==============================================================================
void LibraryBrowser::paint (juce::Graphics& g)
{
    g.fillAll (theme::widget);
    g.setColour (theme::border);
    g.drawRoundedRectangle (
        juce::Rectangle<int> (4, 4, std::max (0, getWidth() - 8), std::max (0, getHeight() - 8)).toFloat(), 6.0f, 1.0f);
    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::text, 12.5f));
    // The heading has a fixed place and is not part of `libraryLayout`, which has to leave the
    // strip down to y = 24 free for it.
    g.drawText ("LIBRARY", 10, 8, 160, 16, juce::Justification::centredLeft, true);
}

void LibraryBrowser::resized()
{
    const auto layout = libraryLayout (getLocalBounds());
    playButton.setBounds (layout.play);
    stopButton.setBounds (layout.stop);
    autoPreviewButton.setBounds (layout.autoPreview);
    favouriteButton.setBounds (layout.favourite);
    importButton.setBounds (layout.import);
    searchBox.setBounds (layout.search);
    folderTree.setBounds (layout.tree);
    fileList->setBounds (layout.list);
    infoLabel.setBounds (layout.info);
}
} // namespace qelo
