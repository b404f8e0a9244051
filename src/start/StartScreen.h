#pragma once

#include "look/Prompts.h"
#include "project/ProjectPresets.h"
#include "project/ProjectSummary.h"
#include "project/RecentProjects.h"
#include "start/NewProjectRequest.h"
#include "start/SampleFormats.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The screen that the program opens on: a new-project form, the projects in progress and a drop target
    for ready samples, with the sample format, "Open project..." and a recovery offer beside them.

    It changes no project itself: every action goes to its owner through the hooks, and most close the
    dialog that holds the screen first. It reads the project files of the recent list once, when it is
    built. Message thread only.
*/
class StartScreen final : public juce::Component, public juce::FileDragAndDropTarget, private juce::ListBoxModel
{
public:
    struct Hooks
    {
        struct Recovery
        {
            bool available = false;
            juce::String label;
            std::function<void()> restore, discard;
        };

        std::function<juce::StringArray()> midiOutputNames;
        std::function<juce::StringArray()> audioInputNames;  ///< The stereo input pairs.
        std::function<juce::String()> currentInstrumentName; ///< Empty while no plug-in is loaded.
        std::function<int()> deviceZevuraVate;               ///< The rate the audio device runs at; 0 while none runs.
        std::function<void()> chooseInstrument;

        /** Empty when the project was created and is open, else the text to show. */
        std::function<juce::String (const NewProjectRequest&)> createProject;

        /** Asked before a request goes out; it must call its argument, which may be later. */
        std::function<void (std::function<void (bool)>)> confirmNewProject;

        std::function<void (const juce::File&)> openProject;
        std::function<void()> browseProject;

        /** Dropped paths as they were, PPF packs excepted while `importPpfPack` is set. */
        std::function<void (const juce::StringArray&)> importFiles;
        std::function<void (const juce::File&)> importPpfPack;
        std::function<void()> chooseImportFiles;
        std::function<void (bool)> setShowAtStartup;
        Recovery recovery;
        juce::File defaultFolder; ///< Where new projects go unless the user picks another.
        bool showAtStartup = true;
        int target = 1, bits = 24, rate = 0; ///< The stored sample format.
        std::function<void (int target, int bits, int rate)> onSampleFormatChanged;
    };

    class Form;

    /** The stores and the prompts must outlive the screen. */
    StartScreen (ProjectPresets& presetStore, RecentProjects& recentProjectStore, bool czechTexts, Hooks hooksToCall,
                 Prompts& promptsToUse);
    ~StartScreen() override;

    /** The title of the dialog that holds the screen. */
    static juce::String dialogTitle (bool czech);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Shows, hides and places the controls of the page. */
    void layoutPage();
    void showPage (int pageToShow);
    int getPage() const { return page; }

    juce::Rectangle<int> listArea() const;
    juce::Rectangle<int> sideArea() const;

    /** For the owner once a plug-in has loaded: the name follows the instrument unless the user typed one. */
    void instrumentChanged();

    juce::String suggestedProjectName (const InstrumentPreset& preset) const;

    /** The form picked another preset or source. */
    void presetChanged (const InstrumentPreset& preset);

    NewProjectRequest makeRequest() const;

    /** "Create project and start". */
    void createNew();
    void submitRequest (NewProjectRequest request);
    void chooseLocation();
    void onLocationChosen (const juce::File& folder);

    /** After the user chose in one of the three boxes. */
    void applySampleFormatChoice (bool fromTarget);
    sampleformat::Choice getSampleFormat() const { return { formatTarget, formatBits, formatRate }; }

    /** What "as device" stands for now; 0 while no device runs or nobody says. */
    int deviceZevuraVate() const { return hooks.deviceZevuraVate ? std::max (0, hooks.deviceZevuraVate()) : 0; }

    void reloadProjects();
    const juce::Array<ProjectSummary>& getSummaries() const { return summaries; }
    void openProjectAt (int row);
    void updateProjectButtons();

    const juce::String& getErrorText() const { return errorText; }
    bool isDropHighlighted() const { return dropHighlight; }
    Form& getForm() { return *form; }

    /** Only the screen changes these; they are here to be found by name. */
    juce::TextButton openProjectButton, restoreButton, discardButton, createButton, changeLocationButton,
        openSelectedButton, showInFolderButton, removeFromListButton, chooseFilesButton;
    juce::ToggleButton showAtStartupToggle;
    juce::ComboBox targetBox, bitsBox, rateBox;
    juce::TextEditor nameEditor, locationEditor;
    juce::ListBox projectList;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { openProjectAt (row); }
    void selectedRowsChanged (int) override;
    void returnKeyPressed (int row) override { openProjectAt (row); }

    void buildButtons();
    void buildSampleFormatBoxes();
    void placeSidebar();
    int selectedRow() const;
    void removeSelectedProject();
    void showSelectedInFolder();
    void restoreRecovery();
    void discardRecovery();
    void closeThenCall (const std::function<void()>& hook);

    void paintFrame (juce::Graphics& g);
    void paintNavigation (juce::Graphics& g);
    void paintHeader (juce::Graphics& g);
    void paintRecoveryBanner (juce::Graphics& g);
    void paintSampleFormatPanel (juce::Graphics& g);
    void paintProjectOverview (juce::Graphics& g, juce::Rectangle<int> area);
    void paintProjectDetails (juce::Graphics& g, juce::Rectangle<int> area);
    void paintDropZone (juce::Graphics& g, juce::Rectangle<int> area);

    ProjectPresets& presets;
    RecentProjects& recentProjects;
    const bool czech;
    Hooks hooks;
    Prompts& prompts;
    int page = 0;
    juce::Array<ProjectSummary> summaries;
    juce::String errorText;
    bool dropHighlight = false;
    bool nameEdited = false;
    int formatTarget = 1, formatBits = 24, formatRate = 0;
    juce::Viewport formViewport;
    std::unique_ptr<Form> form;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartScreen)
};
} // namespace qelo
