#pragma once

#include "core/Background.h"
#include "start/LibraryFiles.h"
#include "start/LibraryFolders.h"
#include "start/LibraryPreviewPlayer.h"
#include "start/LibrarySelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The sample library: a tree of the user's folders, the open project's folder, favourites and recent
    folders on the left; on the right the WAV files of the folder last clicked, with a search box,
    multiple selection, a preview of one file, IMPORT and dragging files out. Folders are scanned on a
    thread of the browser's own; the list paints only the rows in view.

    The owner sizes it, hands it the language and the project folder, and connects the hooks: the import
    and the two folder lists. It reports to its owner through those hooks alone. Message thread only. */
class LibraryBrowser final : public juce::Component, private juce::TextEditor::Listener
{
public:
    using PreviewPlayer = LibraryPreviewPlayer;

    explicit LibraryBrowser (PreviewPlayer::DeviceTypeFactory previewDevice = {});
    ~LibraryBrowser() override;

    /** IMPORT and nothing else calls it, with the full paths of the selected files, never with none. */
    std::function<void (juce::StringArray)> onImportFiles;

    /** The stored folder lists; call `rebuildRoots` after connecting them. */
    LibraryFolderList favouriteFolders, recentFolders;

    /** 1 is Czech, any other value English. */
    void setLanguage (int newLanguage);
    int getLanguage() const { return language; }

    /** The open project's folder, or none. A different one rebuilds the tree. */
    void setProjectFolder (const juce::File& folder);

    /** Lays out the tree's top level anew: every folder opened below it closes. */
    void rebuildRoots();

    /** What a click on a folder in the tree does: it becomes the current folder, heads the recent
        folders and is scanned. A folder that no longer exists changes nothing. */
    void openFolder (const juce::File& folder);

    /** FAV +: the current folder joins the favourites. */
    void addCurrentFolderToFavorites();

    /** A press on a row of the list as shown. */
    void selectRow (int row, juce::ModifierKeys modifiers);

    /** Ctrl+A. Never starts a preview. */
    void selectAll();

    /** The full paths of the selected files, in the order shown. */
    juce::StringArray selectedFiles() const;

    /** IMPORT: the selected files go to `onImportFiles`. */
    void importSelected();

    /** PLAY: previews the selected file, when exactly one is selected. */
    void playSelected();

    /** STOP: stops and rewinds the preview. */
    void stopPreview();

    void setAutoPreview (bool on);

    //==============================================================================
    // What the owner and tests read.
    const juce::File& getCurrentFolder() const { return currentFolder; }
    const std::vector<LibraryFileEntry>& getEntries() const { return entries; }
    const std::vector<int>& getFilteredRows() const { return filteredRows; }
    const LibrarySelection& getSelection() const { return selection; }
    bool isScanning() const { return scanJob.isRunning(); }
    juce::String getInfoText() const { return infoLabel.getText(); }
    juce::TreeView& getFolderTree() { return folderTree; }
    juce::ListBox& getFileList();
    juce::TextEditor& getSearchBox() { return searchBox; }
    juce::TextButton& getImportButton() { return importButton; }
    PreviewPlayer& getPreview() { return preview; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class FolderTreeItem;
    class FileListModel;
    class DraggableListBox;

    void applyLanguage();
    static juce::StringArray readFolderList (const LibraryFolderList& list);
    void rememberRecent (const juce::File& folder);
    void startScan (const juce::File& folder);
    void acceptScanResult (const juce::File& folder, std::vector<LibraryFileEntry> scanned);
    void applySearchFilter();
    void textEditorTextChanged (juce::TextEditor&) override;
    void showSelection();
    void followListHighlight (int lastRow);
    void updateInfoLine();
    void setInfo (const juce::String& text);
    int filteredRowCount() const { return static_cast<int> (filteredRows.size()); }
    const LibraryFileEntry* entryAtRow (int row) const;

    juce::File projectFolder;
    juce::TreeView folderTree;
    std::unique_ptr<FolderTreeItem> rootItem;
    juce::TextEditor searchBox;
    std::unique_ptr<FileListModel> listModel;
    std::unique_ptr<DraggableListBox> fileList;
    juce::TextButton playButton, stopButton, autoPreviewButton, favouriteButton, importButton;
    juce::Label infoLabel;
    PreviewPlayer preview;
    bool autoPreview = false;
    int language = 0;
    juce::File currentFolder;

    std::vector<LibraryFileEntry> entries; ///< The last scan, sorted.
    std::vector<int> filteredRows;         ///< Indices into `entries` of the rows that the search lets through.
    LibrarySelection selection;
    bool showingSelection = false; ///< The list's highlight is being set from `selection`.

    juce::AudioFormatManager scanFormats; ///< Used by the scan thread alone.
    BackgroundJob scanJob { "Library scan" };

    JUCE_DECLARE_NON_COPYABLE (LibraryBrowser)
};
} // namespace qelo
