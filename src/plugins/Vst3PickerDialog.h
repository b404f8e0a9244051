#pragma once

#include "look/Prompts.h"
#include "plugins/PickerRows.h"
#include "plugins/PickerView.h"
#include "plugins/Vst3Catalog.h"

namespace qelo
{
struct Vst3LoadResult
{
    bool ok = false;
    juce::String message; ///< The audio host's own text. Empty when `ok`.
};

/** The searchable list from which a plug-in of the catalog is loaded. It is the content of a dialog window,
    which it closes once an instrument has loaded or an effect is chosen.

    It takes the catalog's one listener, so delete a picker before making the next. Message thread only.
*/
class Vst3PickerDialog final : public juce::Component,
                               private juce::ListBoxModel,
                               private juce::KeyListener,
                               private juce::FocusChangeListener,
                               private juce::Timer
{
public:
    struct Hooks
    {
        /** Calls `done` once, on the message thread. The picker may be gone by then. */
        std::function<void (const Vst3Choice& plugin, bool openEditor,
                            std::function<void (const Vst3LoadResult&)> done)>
            loadInstrument;

        std::function<void (const Vst3Choice& plugin)> loadEffect;
        juce::String effectSlotLabel; ///< The slot that `loadEffect` fills, such as "FX 1".
    };

    /** Starts a scan. The catalog and the prompts must outlive the picker. `loadedInstrument` gets a mark. */
    Vst3PickerDialog (Vst3Catalog& catalogToShow, Prompts& promptsToUse, Language uiLanguage, Hooks hooksToCall,
                      Vst3Choice loadedInstrument);
    ~Vst3PickerDialog() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    using juce::Component::keyPressed;

    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int row) override;
    void returnKeyPressed (int) override { loadSelected(); }
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override { repaint(); }

    void setUpSearchBox();
    void setUpTabs();
    void setUpList();
    void setUpButtons();

    void reload();
    void refilter();
    void rebuildRows();
    void restoreSelection();
    void select (const juce::String& key);
    void updateControls();
    std::optional<Vst3Entry> selectedEntry() const;
    picker::View currentView() const;

    void loadSelected();
    void startLoad (const Vst3Entry& entry);
    void finishLoad (const Vst3LoadResult& result);
    void showErrorDetails();
    void browseForFile();
    void showChosenFile (const juce::File& plugin);
    void addFolderToCatalog();
    void addChosenFolder (const juce::File& folder);

    Vst3Catalog& catalog;
    Prompts& prompts;
    const Language language;
    const Hooks hooks;
    const Vst3Choice currentInstrument;

    picker::Filter filter = picker::Filter::instruments;
    picker::LoadState loadState = picker::LoadState::idle;
    juce::String loadingName, errorDetail;
    juce::String selectedKey; ///< Empty when nothing is selected.

    juce::Array<Vst3Entry> allEntries, recentEntries;
    picker::Rows rows;

    juce::TextEditor searchBox;
    std::array<juce::TextButton, 3> tabs;
    juce::ListBox list;
    juce::ToggleButton openEditorToggle;
    juce::TextButton loadButton, detailsButton, browseButton, addFolderButton, rescanButton, cancelButton;

    CallGuard guard;

    JUCE_DECLARE_NON_COPYABLE (Vst3PickerDialog)
};
} // namespace qelo
