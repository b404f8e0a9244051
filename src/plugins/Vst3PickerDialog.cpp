/*
 * Shows the catalog's plug-ins in a filtered list and starts the load of the one selected. Catalog
 * changes arrive through reload(), while a new search text or tab goes through refilter(); both
 * rebuild the rows, settle the selection and end in updateControls(). The selection is held as a
 * catalog key, not a row number, so it survives rows being added, removed or reordered. An
 * instrument keeps the dialog open in the loading state until its result comes back, whereas an
 * effect closes it at once. Painting, layout and button states all derive from the snapshot that
 * currentView() builds.
 */
#include "plugins/Vst3PickerDialog.h"

#include "core/Files.h"
#include "look/Dialogs.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "plugins/PickerPainting.h"
#include "plugins/Vst3Problem.h"

namespace qelo
{
using picker::Filter;
using picker::LoadState;
using picker::noRow;

namespace
{
constexpr int widthPx = 860;
constexpr int heightPx = 482;
constexpr int rowHeightPx = 46;
constexpr int scrollBarPx = 9;
// Shared by the tabs so that JUCE turns the others off when one is turned on. It must not be 0,
// which means no group.
constexpr int tabRadioGroup = 7011;
constexpr int mostRecentRows = 4;
// The timer repaints at this interval while a scan or a load runs, so 50 ms gives about 20 frames
// a second.
constexpr int spinnerFrameMs = 50;

juce::File documentsFolder()
{
    return userFolder (platform::UserFolder::documents);
}
} // namespace

Vst3PickerDialog::Vst3PickerDialog (Vst3Catalog& catalogToShow, Prompts& promptsToUse, Language uiLanguage,
                                    Hooks hooksToCall, Vst3Choice loadedInstrument)
    : catalog (catalogToShow),
      prompts (promptsToUse),
      language (uiLanguage),
      hooks (std::move (hooksToCall)),
      currentInstrument (std::move (loadedInstrument))
{
    // The children are set up before setSize(), because that calls resized(), which places them
    // and reads the view.
    setUpSearchBox();
    setUpTabs();
    setUpList();
    setUpButtons();
    // An opaque component must fill its whole area itself, which is why paint() hands over the
    // full local bounds.
    setOpaque (true);
    setSize (widthPx, heightPx);

    // The listener is in place before the scan starts, so no change the scan reports is missed.
    // The reload in between shows what the catalog already knows without waiting for the scan.
    catalog.setOnChange ([this] { reload(); });
    reload();
    catalog.startScan (false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

Vst3PickerDialog::~Vst3PickerDialog()
{
    // The catalog outlives the picker and its callback captures `this`, so it has to be cleared
    // here.
    catalog.setOnChange ({});
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    searchBox.removeKeyListener (this);
    list.removeKeyListener (this);
}

void Vst3PickerDialog::setUpSearchBox()
{
    searchBox.setTextToShowWhenEmpty (pickLanguageText (language, u8"Hledat podle názvu…", u8"Search by name…"),
                                      theme::textDim);
    searchBox.setFont (uiFont (14.0f));
    searchBox.setColour (juce::TextEditor::outlineColourId, theme::border);
    searchBox.setIndents (10, 0);
    searchBox.setJustification (juce::Justification::centredLeft);
    // Lets keyPressed() see the arrow keys while the user types, so the list can be stepped
    // through without leaving the search box.
    searchBox.addKeyListener (this);
    searchBox.onTextChange = [this] { refilter(); };
    searchBox.onReturnKey = [this] { loadSelected(); };
    searchBox.onEscapeKey = [this] { closeEnclosingDialog (*this); };
    addAndMakeVisible (searchBox);
}

void Vst3PickerDialog::setUpTabs()
{
    for (auto& tab : tabs)
    {
        tab.setRadioGroupId (tabRadioGroup);
        tab.setClickingTogglesState (true);
        // Joins the tabs into one strip: the first is connected on its right, the last on its left
        // and the middle one on both sides.
        tab.setConnectedEdges ((&tab != &tabs.front() ? juce::Button::ConnectedOnLeft : 0)
                               | (&tab != &tabs.back() ? juce::Button::ConnectedOnRight : 0));

        // A radio button also reports a click when another one turns it off.
        tab.onClick = [this, &tab]
        {
            if (tab.getToggleState())
            {
                // The tab's index is the filter's value, so the tabs and the enumerators must keep
                // the same order. The third tab, for instance, gives 2.
                filter = static_cast<Filter> (&tab - tabs.data());
                refilter();
            }
        };

        addAndMakeVisible (tab);
    }

    // Matches the initial value of `filter`. Without a notification, onClick does not run and
    // rebuild rows before the list has its model.
    tabs.front().setToggleState (true, juce::dontSendNotification);
}

void Vst3PickerDialog::setUpList()
{
    list.setModel (this);
    list.setRowHeight (rowHeightPx);

    // The dialog paints the list's background, and on it the text that stands in for missing rows.
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getViewport()->setScrollBarThickness (scrollBarPx);

    // Left to itself, the list could not step up past a header, which hands the selection back down.
    list.addKeyListener (this);
    addAndMakeVisible (list);
}

void Vst3PickerDialog::setUpButtons()
{
    const auto add = [this] (juce::Button& button, const juce::String& czech, const juce::String& english,
                             std::function<void()> action)
    {
        button.setButtonText (pickLanguageText (language, czech, english));
        button.onClick = std::move (action);
        addAndMakeVisible (button);
    };

    const auto rescan = [this]
    {
        // The reload after the start brings the controls up to date, so that a running scan
        // disables this button and keeps the timer going.
        catalog.startScan (true);
        reload();
    };

    add (openEditorToggle, u8"Po načtení otevřít okno nástroje", "Open the instrument window after loading",
         [this] { catalog.setOpenEditor (openEditorToggle.getToggleState()); });
    // It gets no text here, because updateControls() sets one that depends on the selection and
    // the load state.
    add (loadButton, {}, {}, [this] { loadSelected(); });
    add (detailsButton, "Zobrazit podrobnosti", "Show details", [this] { showErrorDetails(); });
    add (browseButton, u8"Procházet soubor…", u8"Browse for file…", [this] { browseForFile(); });
    add (addFolderButton, u8"Přidat složku…", u8"Add folder…", [this] { addFolderToCatalog(); });
    add (rescanButton, "Prohledat znovu", "Scan again", rescan);
    add (cancelButton, u8"Zrušit", "Cancel", [this] { closeEnclosingDialog (*this); });

    openEditorToggle.setToggleState (catalog.getOpenEditor(), juce::dontSendNotification);
    loadButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    loadButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

//==============================================================================
void Vst3PickerDialog::paint (juce::Graphics& g)
{
    picker::paintDialog (g, getLocalBounds(), currentView());
}

void Vst3PickerDialog::paintOverChildren (juce::Graphics& g)
{
    // The load button is a child and is painted after paint(), so the spinner has to be drawn here
    // to appear on top of it.
    if (loadState == LoadState::loading)
        picker::paintLoadSpinner (g, loadButton.getBounds());
}

void Vst3PickerDialog::resized()
{
    const auto frame = picker::computeFrameLayout (getWidth(), getHeight());

    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i].setBounds (frame.tabs[i]);

    searchBox.setBounds (frame.searchBox);
    list.setBounds (frame.list);
    browseButton.setBounds (frame.browseButton);
    addFolderButton.setBounds (frame.addFolderButton);
    rescanButton.setBounds (frame.rescanButton);
    cancelButton.setBounds (frame.cancelButton);

    // This part depends on the selection and load state as well as on the size, so
    // updateControls() calls resized() even when the bounds have not changed.
    const auto details = picker::computeDetailsLayout (frame.detailsPanel, currentView());
    loadButton.setBounds (details.loadButton);
    detailsButton.setBounds (details.detailsButton);
    detailsButton.setVisible (details.showDetailsButton);
    openEditorToggle.setBounds (details.toggle);
    openEditorToggle.setVisible (details.showToggle);
}

int Vst3PickerDialog::getNumRows()
{
    return static_cast<int> (rows.size());
}

juce::String Vst3PickerDialog::getNameForRow (int row)
{
    // JUCE uses this name for accessibility, and may ask for a row that no longer exists.
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return {};

    const auto& item = rows[static_cast<size_t> (row)];
    return item.entry ? item.entry->displayName() : item.header;
}

void Vst3PickerDialog::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (juce::isPositiveAndBelow (row, rows.size()))
        picker::paintRow (g, { width, height }, rows[static_cast<size_t> (row)], isSelected, currentInstrument,
                          language);
}

void Vst3PickerDialog::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // A double click on a header must not load the plug-in that happens to be selected elsewhere.
    if (picker::entryAt (rows, row) != nullptr)
        loadSelected();
}

void Vst3PickerDialog::selectedRowsChanged (int row)
{
    // The row is -1 when the selection was cleared. `selectedKey` is left alone then, which
    // reload() relies on to hold a plug-in that has no row.
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    // A header cannot stay selected: the selection moves to the next plug-in below, or else above.
    // That selectRow() call comes back here with a plug-in's row, which ends the redirection.
    if (const auto* entry = picker::entryAt (rows, row))
    {
        select (entry->key());
        updateControls();
    }
    else if (const auto below = picker::nextPluginRow (rows, row, +1); below != noRow)
        list.selectRow (below);
    else if (const auto above = picker::nextPluginRow (rows, row, -1); above != noRow)
        list.selectRow (above);
}

bool Vst3PickerDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // This comparison fails when a modifier is held.
    if (key != juce::KeyPress::downKey && key != juce::KeyPress::upKey)
        return false;

    const auto step = key == juce::KeyPress::downKey ? +1 : -1;

    // Steps over headers: with plug-ins at rows 1 and 3 and a header at 2, Down moves from 1 to 3.
    if (const auto row = picker::nextPluginRow (rows, list.getSelectedRow(), step); row != noRow)
        list.selectRow (row);

    // The key counts as handled even when there is no further plug-in, so neither the list nor the
    // text box acts on it.
    return true;
}

void Vst3PickerDialog::globalFocusChanged (juce::Component* focused)
{
    // The search box can have the focus only once the window has it, and the system decides when that is.
    if (focused != nullptr && focused->isParentOf (this) && searchBox.isEnabled())
        searchBox.grabKeyboardFocus();
}

//==============================================================================
void Vst3PickerDialog::reload()
{
    allEntries = catalog.getEntries();
    recentEntries = catalog.getRecent (mostRecentRows);
    rebuildRows();

    // A scan can take the row of the plug-in that is being loaded off this tab. It stays the selected one,
    // or its failure would be shown under the name of another, which "Try again" would then load.
    const auto isHeld = loadState == LoadState::loading || (loadState == LoadState::failed && selectedEntry());

    // Clearing the list's selection leaves `selectedKey` as it is, so the details panel still
    // shows the held plug-in.
    if (isHeld && picker::rowForKey (rows, selectedKey) == noRow)
        list.deselectAllRows();
    else
        restoreSelection();

    updateControls();
}

// Works from the entries fetched by the last reload(), so typing does not query the catalog's
// lists again.
void Vst3PickerDialog::refilter()
{
    rebuildRows();
    restoreSelection();
    updateControls();
}

void Vst3PickerDialog::rebuildRows()
{
    // The labels are made from all entries, not from the rows that pass the filter and the search.
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i].setButtonText (picker::tabText (static_cast<Filter> (i), allEntries, language));

    rows = picker::buildRows (allEntries, recentEntries, filter, searchBox.getText(), language);
    // Makes the list ask for the new row count. If its selected row is now out of range, it can
    // call selectedRowsChanged() from in here with -1.
    list.updateContent();
}

void Vst3PickerDialog::restoreSelection()
{
    // A recent instrument has two rows, and the selection does not jump between them.
    if (const auto* entry = picker::entryAt (rows, list.getSelectedRow()); entry && entry->key() == selectedKey)
        return;

    auto row = picker::rowForKey (rows, selectedKey);

    // The selected plug-in has no row under this filter or search, so another row takes over, if
    // there is one.
    if (row == noRow)
        row = picker::firstSettledRow (rows);

    // The list reports nothing when the number stays the same, though another plug-in has that number now.
    select (row != noRow ? picker::entryAt (rows, row)->key() : juce::String());
    list.selectRow (row);
}

void Vst3PickerDialog::select (const juce::String& key)
{
    // std::exchange returns the former key, so a failure is dropped just when the selection really
    // changes. Selecting the same key again keeps the error on display, and a running load is
    // never reset here.
    if (std::exchange (selectedKey, key) != key && loadState == LoadState::failed)
        loadState = LoadState::idle;
}

void Vst3PickerDialog::updateControls()
{
    const auto view = currentView();
    const auto isLoading = loadState == LoadState::loading;

    loadButton.setButtonText (picker::loadButtonText (view, hooks.effectSlotLabel));
    loadButton.setEnabled (view.selected && ! isLoading);
    rescanButton.setEnabled (! view.scanning && ! isLoading);

    // Nothing that could change the selection or the rows by hand stays usable during a load.
    // Cancel is left out of this list, so the dialog can still be closed.
    for (auto* control : std::initializer_list<juce::Component*> { &list, &searchBox, &tabs[0], &tabs[1], &tabs[2],
                                                                   &browseButton, &addFolderButton })
        control->setEnabled (! isLoading);

    // The timer serves both the scan and the load, so it stops once neither runs. An already
    // running timer is not restarted, since that would begin its interval anew at each update.
    if (! view.scanning && ! isLoading)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (spinnerFrameMs);

    resized();
    repaint();
}

std::optional<Vst3Entry> Vst3PickerDialog::selectedEntry() const
{
    // Searches all entries rather than the rows, so a plug-in hidden by the filter is still found.
    // The result is a copy, which stays valid when a reload replaces the array.
    const auto* entry = std::ranges::find (allEntries, selectedKey, &Vst3Entry::key);
    return entry != allEntries.end() ? std::optional (*entry) : std::nullopt;
}

picker::View Vst3PickerDialog::currentView() const
{
    picker::View view { .language = language,
                        .selected = selectedEntry(),
                        .search = searchBox.getText(),
                        .hasRows = ! rows.empty(),
                        .totalCount = allEntries.size(),
                        .loadState = loadState,
                        .loadingName = loadingName,
                        .errorDetail = errorDetail,
                        .scanning = catalog.isScanning(),
                        .lastScanMs = catalog.getLastScanTime() };

    catalog.getScanProgress (view.probesDone, view.probesTotal);
    return view;
}

//==============================================================================
void Vst3PickerDialog::loadSelected()
{
    const auto entry = selectedEntry();

    if (! entry || loadState == LoadState::loading)
        return;

    // Entries not yet probed and those whose probe failed are no effects either, so they also take
    // the instrument path, where the result is reported back.
    if (! entry->isEffect())
    {
        startLoad (*entry);
        return;
    }

    closeEnclosingDialog (*this);

    if (hooks.loadEffect)
        hooks.loadEffect (entry->choice());
}

void Vst3PickerDialog::startLoad (const Vst3Entry& entry)
{
    // Checked before the state changes, or the dialog would wait for a result that no one
    // delivers.
    if (! hooks.loadInstrument)
        return;

    // Set before the hook is called, so that a result delivered during the call is not overwritten
    // by the loading state.
    loadState = LoadState::loading;
    loadingName = entry.displayName();
    errorDetail.clear();
    updateControls();

    hooks.loadInstrument (entry.choice(), openEditorToggle.getToggleState(),
                          guard.wrap ([this] (const Vst3LoadResult& result) { finishLoad (result); }));
}

void Vst3PickerDialog::finishLoad (const Vst3LoadResult& result)
{
    if (result.ok)
    {
        closeEnclosingDialog (*this);
        return;
    }

    // The selection stays on the plug-in that failed, so the load button can try it again.
    loadState = LoadState::failed;
    errorDetail = result.message;
    updateControls();
}

void Vst3PickerDialog::showErrorDetails()
{
    prompts.inform (pickLanguageText (language, u8"Podrobnosti o chybě", "Error details"),
                    errorDetail.isNotEmpty() ? errorDetail : describeVst3Problem (errorDetail, language));
}

void Vst3PickerDialog::browseForFile()
{
    auto start = documentsFolder();

    // The chooser opens beside the selected plug-in, otherwise in the first standard folder that
    // exists, otherwise in the documents folder.
    if (const auto entry = selectedEntry())
        start = entry->file().getParentDirectory();
    else if (const auto standard = Vst3Catalog::defaultSearchFolders(); ! standard.isEmpty())
        start = standard.getFirst();

    const auto title = pickLanguageText (language, "Vyberte soubor VST3 pluginu", "Choose a VST3 plug-in file");

    // A VST3 plug-in can be a single file or a bundle folder, so both may be chosen. Without a
    // choice, getFirst() on the empty array gives a default File, which showChosenFile() ignores.
    prompts.chooseFiles ({ Prompts::FileRequest::Kind::fileOrFolder, title, start, "*.vst3" },
                         guard.wrap ([this] (const auto& files) { showChosenFile (files.getFirst()); }));
}

void Vst3PickerDialog::showChosenFile (const juce::File& plugin)
{
    if (plugin == juce::File())
        return;

    if (! catalog.addFile (plugin))
    {
        prompts.warn ("VST3", pickLanguageText (language, u8"Vyberte soubor nebo složku s příponou .vst3.",
                                                "Choose a file or folder ending in .vst3."));
        return;
    }

    // A newly added file may not have been probed yet and then counts as neither instrument nor
    // effect, so the tab for all plug-ins is shown. Tab and search text change silently, leaving
    // one rebuild to the reload() below.
    filter = Filter::all;
    tabs.back().setToggleState (true, juce::dontSendNotification);
    searchBox.setText ({}, false);
    // The key carries no class id, since the classes are unknown here; it stands for the file's
    // first class. It must be set before reload(), which looks for its row.
    select (Vst3Entry::keyOf (plugin));
    reload();
}

void Vst3PickerDialog::addFolderToCatalog()
{
    const auto title =
        pickLanguageText (language, u8"Vyberte složku s VST3 pluginy", "Choose a folder with VST3 plug-ins");

    prompts.chooseFiles ({ Prompts::FileRequest::Kind::folder, title, documentsFolder() },
                         guard.wrap ([this] (const auto& files) { addChosenFolder (files.getFirst()); }));
}

void Vst3PickerDialog::addChosenFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return;

    if (! catalog.addSearchFolder (folder))
        prompts.inform ("VST3", pickLanguageText (language, u8"Tato složka je už v seznamu nebo ji nelze použít.",
                                                  "This folder is already in the list or cannot be used."));

    reload();
}
} // namespace qelo
