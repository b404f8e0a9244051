/*
 * Runs the start dialog: it builds the controls, shows those of the current page and turns clicks,
 * drops and choices into calls of the hooks its owner supplied. Positions come from startlayout,
 * and layoutPage must run again whenever the page, the size, the project list or the recovery
 * banner changes. The form and the screen work on one request: the form fills in its part, and
 * makeRequest adds sample format, name and folder. Actions that leave the dialog copy what they
 * still need before closing it, and answers that may arrive later hold a SafePointer, because the
 * screen can be gone by then.
 */
#include "start/StartScreen.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Dialogs.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "platform/Platform.h"
#include "start/KeyLayerPreview.h"
#include "start/ProjectOverview.h"
#include "start/ProjectsInProgress.h"
#include "start/StartForm.h"
#include "start/StartLayout.h"
#include "start/StartText.h"

namespace qelo
{
namespace
{
using start::pick;
namespace layout = startlayout;

constexpr int rowHeight = 74;

void styleButton (juce::TextButton& button, const juce::String& text, bool primary)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, primary ? theme::accent : theme::widget);
    button.setColour (juce::TextButton::textColourOffId, primary ? juce::Colours::white : theme::text);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void styleFormatBox (juce::ComboBox& box, const juce::String& tooltip)
{
    box.setColour (juce::ComboBox::backgroundColourId, theme::field);
    box.setColour (juce::ComboBox::textColourId, theme::text);
    box.setColour (juce::ComboBox::outlineColourId, theme::border);
    box.setTooltip (tooltip);
}

} // namespace

StartScreen::StartScreen (ProjectPresets& presetStore, RecentProjects& recentProjectStore, bool czechTexts,
                          Hooks hooksToCall, Prompts& promptsToUse)
    : presets (presetStore),
      recentProjects (recentProjectStore),
      czech (czechTexts),
      hooks (std::move (hooksToCall)),
      prompts (promptsToUse)
{
    // Triggers resized() at once, before the form exists. That is why layoutPage checks `form` for
    // null.
    setSize (layout::screenWidth, layout::screenHeight);
    setOpaque (true);

    form = std::make_unique<Form> (*this);
    // The false leaves ownership with `form`; the viewport must not delete it.
    formViewport.setViewedComponent (form.get(), false);
    formViewport.setScrollBarsShown (true, false);
    formViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, theme::border);
    addAndMakeVisible (formViewport);

    buildButtons();

    showAtStartupToggle.setButtonText (pick (czech, u8"Zobrazit při startu", "Show at startup"));
    showAtStartupToggle.setToggleState (hooks.showAtStartup, juce::dontSendNotification);
    showAtStartupToggle.setColour (juce::ToggleButton::textColourId, theme::textDim);
    showAtStartupToggle.setColour (juce::ToggleButton::tickColourId, theme::accent);
    showAtStartupToggle.onClick = [this]
    {
        if (hooks.setShowAtStartup)
            hooks.setShowAtStartup (showAtStartupToggle.getToggleState());
    };
    addAndMakeVisible (showAtStartupToggle);

    buildSampleFormatBoxes();

    styleTextField (nameEditor, 13.5f);
    // Needs the form, whose preset feeds the suggestion. Set silently, because a notification
    // would run onTextChange and count the suggestion as the user's own text.
    nameEditor.setText (suggestedProjectName (form->getPreset()), juce::dontSendNotification);
    nameEditor.onReturnKey = [this] { createNew(); };
    // Only typing gets here, since the code sets this field without notification. While nameEdited
    // is set, instrumentChanged and presetChanged leave the name alone.
    nameEditor.onTextChange = [this]
    {
        nameEdited = true;
        errorText.clear();
        repaint();
    };
    addAndMakeVisible (nameEditor);

    styleTextField (locationEditor, 12.0f);
    locationEditor.setText (hooks.defaultFolder.getFullPathName(), juce::dontSendNotification);
    addAndMakeVisible (locationEditor);

    projectList.setModel (this);
    projectList.setRowHeight (rowHeight);
    projectList.setColour (juce::ListBox::backgroundColourId, theme::windowBackground);
    projectList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    projectList.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, theme::border);
    projectList.getViewport()->setScrollBarThickness (9);
    addAndMakeVisible (projectList);

    // Fills `summaries`, which the choice of the first page depends on: projects in progress if
    // there are some, otherwise the new-project form. The second layout is needed because
    // reloadProjects laid out the page that was current before.
    reloadProjects();
    page = summaries.isEmpty() ? layout::newProjectPage : layout::inProgressPage;
    layoutPage();
}

StartScreen::~StartScreen()
{
    // Cuts the list and the viewport loose before anything is destroyed, so neither can reach a
    // dead screen or form. The form goes here rather than with the members because it holds a
    // reference to this screen, whose members are still alive at this point.
    projectList.setModel (nullptr);
    formViewport.setViewedComponent (nullptr, false);
    form.reset();
}

juce::String StartScreen::dialogTitle (bool czech)
{
    return start::pick (czech, u8"QELO ZERORAV – Start", "QELO ZERORAV - Start");
}

void StartScreen::buildButtons()
{
    styleButton (openProjectButton, pick (czech, u8"Otevřít projekt…", "Open project..."), false);
    styleButton (restoreButton, pick (czech, "Obnovit", "Restore"), false);
    styleButton (discardButton, pick (czech, "Zahodit", "Discard"), false);
    styleButton (createButton, pick (czech, u8"Vytvořit projekt a začít", "Create project and start"), true);
    styleButton (changeLocationButton, pick (czech, u8"Změnit…", "Change..."), false);
    // The caption stays empty here because updateProjectButtons sets it according to the selected
    // project.
    styleButton (openSelectedButton, {}, true);
    styleButton (showInFolderButton, pick (czech, u8"Ukázat ve složce", "Show in folder"), false);
    styleButton (removeFromListButton, pick (czech, "Odebrat ze seznamu", "Remove from list"), false);
    styleButton (chooseFilesButton, pick (czech, u8"Vybrat soubory…", "Choose files..."), true);

    openProjectButton.onClick = [this] { closeThenCall (hooks.browseProject); };
    createButton.onClick = [this] { createNew(); };
    changeLocationButton.onClick = [this] { chooseLocation(); };
    chooseFilesButton.onClick = [this] { closeThenCall (hooks.chooseImportFiles); };
    restoreButton.onClick = [this] { restoreRecovery(); };
    discardButton.onClick = [this] { discardRecovery(); };
    openSelectedButton.onClick = [this] { openProjectAt (selectedRow()); };
    showInFolderButton.onClick = [this] { showSelectedInFolder(); };
    removeFromListButton.onClick = [this] { removeSelectedProject(); };

    for (auto* button : { &openProjectButton, &restoreButton, &discardButton, &createButton, &changeLocationButton,
                          &openSelectedButton, &showInFolderButton, &removeFromListButton, &chooseFilesButton })
        addAndMakeVisible (button);
}

void StartScreen::buildSampleFormatBoxes()
{
    for (const auto& target : sampleFormatTargets())
        targetBox.addItem (pick (czech, target.labelCs, target.labelEn), target.id);

    targetBox.addItem (pick (czech, u8"Vlastní nastavení", "Custom"), sampleformat::customTargetId);
    // The item id is the bit depth itself, so getSelectedId() can be used directly as the number
    // of bits.
    bitsBox.addItem ("16 bit", 16);
    bitsBox.addItem ("24 bit", 24);

    // Rate 0 stands for "as device". JUCE reserves item id 0 for "nothing selected", so a rate
    // cannot serve as its own id and goes through rateItemId.
    for (const auto rate : sampleformat::rates)
        rateBox.addItem (rate == 0 ? pick (czech, "jako karta", "as device") : start::kiloHertzText (rate, czech),
                         sampleformat::rateItemId (rate));

    styleFormatBox (targetBox, pick (czech, u8"Pro jaký nástroj nebo program samply nahráváte",
                                     "What the samples are recorded for"));
    styleFormatBox (bitsBox, pick (czech, u8"Bitová hloubka: 24 bit = plná kvalita, 16 bit = o třetinu menší soubory",
                                   "Bit depth: 24-bit = full quality, 16-bit = a third smaller files"));
    styleFormatBox (rateBox, pick (czech, u8"Vzorkovací frekvence: zvuková karta se před nahráváním přepne na ni",
                                   "Sample rate: the audio device is switched to it before recording"));

    // The stored settings pass through initialChoice, and the fields and boxes all take its
    // result, so they start out in agreement. Selecting silently and attaching the handlers
    // afterwards keeps onSampleFormatChanged from firing for a choice nobody made.
    const auto initial = sampleformat::initialChoice (hooks.target, hooks.bits, hooks.rate);
    formatTarget = initial.target;
    formatBits = initial.bits;
    formatRate = initial.rate;
    targetBox.setSelectedId (sampleformat::targetItemId (initial), juce::dontSendNotification);
    bitsBox.setSelectedId (formatBits, juce::dontSendNotification);
    rateBox.setSelectedId (sampleformat::rateItemId (formatRate), juce::dontSendNotification);

    targetBox.onChange = [this] { applySampleFormatChoice (true); };
    bitsBox.onChange = [this] { applySampleFormatChoice (false); };
    rateBox.onChange = [this] { applySampleFormatChoice (false); };

    for (auto* box : { &targetBox, &bitsBox, &rateBox })
        addAndMakeVisible (box);
}

//==============================================================================
void StartScreen::mouseDown (const juce::MouseEvent& event)
{
    // Receives clicks that no child control took. Anything outside the navigation items gives -1
    // and is ignored.
    if (const auto clicked = layout::pageAt (event.getPosition()); clicked >= 0)
        showPage (clicked);
}

void StartScreen::showPage (int pageToShow)
{
    // Out-of-range pages go to the nearest one: -1 shows page 0, 5 shows page 2.
    page = std::clamp (pageToShow, 0, layout::pageCount - 1);
    layoutPage();
    repaint();
}

void StartScreen::resized()
{
    placeSidebar();
    layoutPage();
}

void StartScreen::placeSidebar()
{
    const auto sidebar = layout::computeSidebar (getHeight());
    openProjectButton.setBounds (sidebar.openProjectButton);
    targetBox.setBounds (sidebar.targetBox);
    bitsBox.setBounds (sidebar.bitsBox);
    rateBox.setBounds (sidebar.rateBox);
    showAtStartupToggle.setBounds (sidebar.showAtStartupToggle);
}

juce::Rectangle<int> StartScreen::listArea() const
{
    // Uses the same size and banner flag as layoutPage, so this is exactly the area projectList
    // gets when it is shown.
    return layout::computeColumns (getWidth(), getHeight(), hooks.recovery.available).centre;
}

juce::Rectangle<int> StartScreen::sideArea() const
{
    return layout::computeColumns (getWidth(), getHeight(), hooks.recovery.available).side;
}

void StartScreen::layoutPage()
{
    const auto controls =
        layout::computePageControls (getWidth(), getHeight(), hooks.recovery.available, page, ! summaries.isEmpty());
    // A hidden control keeps its old bounds, so the empty areas that startlayout returns for other
    // pages are never applied.
    const auto place = [] (juce::Component& component, juce::Rectangle<int> bounds, bool shown)
    {
        component.setVisible (shown);

        if (shown)
            component.setBounds (bounds);
    };

    const auto onNewProject = page == layout::newProjectPage;
    // The same condition under which computePageControls fills in the list's areas. If the two
    // differed, the list would be shown with empty bounds.
    const auto listShown = page == layout::inProgressPage && ! summaries.isEmpty();

    place (formViewport, controls.formViewport, onNewProject);

    // Comes after the viewport has been placed, because the visible width is read from it. The
    // form takes that width, and its full height follows from the width, so it scrolls vertically
    // only.
    if (onNewProject && form != nullptr)
    {
        const auto width = formViewport.getMaximumVisibleWidth();
        form->setSize (width, form->computeLayout (width).totalHeight);

        // The scroll bar appears only once the form is taller, which narrows what is visible.
        if (const auto visible = formViewport.getMaximumVisibleWidth(); visible != width)
            form->setSize (visible, form->computeLayout (visible).totalHeight);
    }

    place (nameEditor, controls.nameEditor, onNewProject);
    place (locationEditor, controls.locationEditor, onNewProject);
    place (changeLocationButton, controls.changeLocationButton, onNewProject);
    place (createButton, controls.createButton, onNewProject);
    place (projectList, controls.projectList, listShown);
    place (openSelectedButton, controls.openSelectedButton, listShown);
    place (showInFolderButton, controls.showInFolderButton, listShown);
    place (removeFromListButton, controls.removeFromListButton, listShown);
    place (chooseFilesButton, controls.chooseFilesButton, page == layout::readySamplesPage);
    place (restoreButton, controls.restoreButton, hooks.recovery.available);
    place (discardButton, controls.discardButton, hooks.recovery.available);
}

void StartScreen::closeThenCall (const std::function<void()>& hook)
{
    // The dialog deletes the screen once this handler has returned, so the hook is kept apart from it.
    const auto call = hook;
    // The hook runs after the dialog has been told to close. An empty hook still closes it.
    closeEnclosingDialog (*this);

    if (call)
        call();
}

//==============================================================================
void StartScreen::instrumentChanged()
{
    // The suggested name can depend on the instrument and on the kind of source, so it is worked
    // out again unless the user has typed one.
    if (! nameEdited && form != nullptr)
        nameEditor.setText (suggestedProjectName (form->getPreset()), juce::dontSendNotification);

    if (form != nullptr)
        form->repaint();

    repaint();
}

juce::String StartScreen::suggestedProjectName (const InstrumentPreset& preset) const
{
    const auto instrument = hooks.currentInstrumentName ? hooks.currentInstrumentName() : juce::String();
    // While the Form constructor runs, `form` is still null, since the pointer is assigned only
    // afterwards. A call from there counts as not using hardware.
    return overview::suggestedProjectName (preset, czech, instrument, form != nullptr && form->isHardwareSource());
}

void StartScreen::presetChanged (const InstrumentPreset& preset)
{
    // Uses the preset passed in rather than asking the form, so it also works before `form` is
    // assigned.
    if (! nameEdited)
        nameEditor.setText (suggestedProjectName (preset), juce::dontSendNotification);

    errorText.clear();
    repaint();
}

// Reads the current state of the form, the format fields and both editors. It needs the form and
// does not look at the error of decideProjectPlace; createNew checks that before calling it.
NewProjectRequest StartScreen::makeRequest() const
{
    NewProjectRequest request;
    form->fillRequest (request);
    request.sampleBits = formatBits;
    request.zevuraVate = formatRate;

    const auto place = overview::decideProjectPlace (nameEditor.getText(), locationEditor.getText(), czech);
    request.projectName = place.name;
    request.parentFolder = place.parentFolder;
    return request;
}

void StartScreen::createNew()
{
    // Checks name and folder first, so a bad entry shows its error on the screen and neither the
    // confirmation nor createProject is reached.
    errorText.clear();
    const auto place = overview::decideProjectPlace (nameEditor.getText(), locationEditor.getText(), czech);

    if (place.error.isNotEmpty())
    {
        errorText = place.error;
        repaint();
        return;
    }

    auto request = makeRequest();

    // Without a confirmation hook the request goes out directly, with `confirmed` as makeRequest
    // left it.
    if (! hooks.confirmNewProject)
    {
        submitRequest (std::move (request));
        return;
    }

    // The answer may come after the dialog has closed. The SafePointer is null by then and the
    // answer is dropped; the request is captured by value because this function's local is gone
    // too.
    const juce::Component::SafePointer<StartScreen> screen (this);
    hooks.confirmNewProject (
        [screen, request] (bool confirmed) mutable
        {
            if (screen == nullptr)
                return;

            // A refusal is submitted as well, with `confirmed` false, so what it means is up to
            // createProject. The request is moved out here, so the callback is good for one
            // answer.
            request.confirmed = confirmed;
            screen->submitRequest (std::move (request));
        });
}

void StartScreen::submitRequest (NewProjectRequest request)
{
    // An empty result means success. Any other text is shown as the error and the dialog stays
    // open, so the user can correct the entries and try again. A missing hook counts as a failure.
    const auto result = hooks.createProject ? hooks.createProject (request) : juce::String ("No handler");

    if (result.isNotEmpty())
    {
        errorText = result;
        repaint();
        return;
    }

    closeEnclosingDialog (*this);
}

void StartScreen::chooseLocation()
{
    Prompts::FileRequest request;
    request.kind = Prompts::FileRequest::Kind::folder;
    request.title = pick (czech, u8"Vyberte složku pro projekt", "Choose the project folder");

    // The field is free text. juce::File expects an absolute path, so anything else is left out
    // and the request keeps its default start.
    if (const auto text = locationEditor.getText().trim(); juce::File::isAbsolutePath (text))
        request.start = juce::File (text);

    const juce::Component::SafePointer<StartScreen> screen (this);
    prompts.chooseFiles (request,
                         [screen] (const juce::Array<juce::File>& chosen)
                         {
                             // An empty list means that nothing was chosen, and the location stays
                             // as it was.
                             if (screen != nullptr && ! chosen.isEmpty())
                                 screen->onLocationChosen (chosen.getFirst());
                         });
}

void StartScreen::onLocationChosen (const juce::File& folder)
{
    if (folder == juce::File())
        return;

    locationEditor.setText (folder.getFullPathName(), juce::dontSendNotification);
    repaint();
}

//==============================================================================
void StartScreen::applySampleFormatChoice (bool fromTarget)
{
    sampleformat::Choice choice { formatTarget, formatBits, formatRate };

    if (fromTarget)
    {
        choice = sampleformat::chooseTarget (choice, targetBox.getSelectedId());
        bitsBox.setSelectedId (choice.bits, juce::dontSendNotification);
        rateBox.setSelectedId (sampleformat::rateItemId (choice.rate), juce::dontSendNotification);
    }
    else
    {
        choice = sampleformat::chooseBitsAndRate (choice, bitsBox.getSelectedId(), rateBox.getSelectedId());
        targetBox.setSelectedId (sampleformat::targetItemId (choice), juce::dontSendNotification);
    }

    // All three fields are stored before the hook runs, so hook and fields agree, and a later
    // makeRequest uses the same bits and rate.
    formatTarget = choice.target;
    formatBits = choice.bits;
    formatRate = choice.rate;

    if (hooks.onSampleFormatChanged)
        hooks.onSampleFormatChanged (formatTarget, formatBits, formatRate);

    repaint();
}

//==============================================================================
void StartScreen::reloadProjects()
{
    // The order matters: updateContent asks getNumRows for the new count, so `summaries` has to be
    // replaced first.
    summaries = inprogress::loadSummaries (recentProjects);
    projectList.updateContent();

    // Keeps a selection whenever there are projects. If the last of three rows was selected and is
    // removed, no valid row remains and row 0 is taken.
    if (! summaries.isEmpty() && selectedRow() < 0)
        projectList.selectRow (0, false, true);

    // Called explicitly because the list reports only a changed selection. After row 1 of three is
    // removed, row 1 stays selected but is a different project. The layout follows because the
    // list and its buttons are hidden once no project is left.
    updateProjectButtons();
    layoutPage();
    repaint();
}

int StartScreen::selectedRow() const
{
    const auto row = projectList.getSelectedRow();
    // The list's own selection can be past the end of `summaries`, or -1 for none. Both come back
    // as -1, so callers need only test for that before indexing.
    return juce::isPositiveAndBelow (row, summaries.size()) ? row : -1;
}

int StartScreen::getNumRows()
{
    return summaries.size();
}

void StartScreen::selectedRowsChanged (int)
{
    updateProjectButtons();
    repaint();
}

void StartScreen::openProjectAt (int row)
{
    // Looks at the disk again, since the file may have disappeared after the list was loaded. A
    // row of -1 from selectedRow() also ends here, with the dialog still open.
    if (! juce::isPositiveAndBelow (row, summaries.size()) || ! summaries.getReference (row).file.existsAsFile())
        return;

    // File and hook are copied because closing the dialog leads to the deletion of this screen,
    // and with it `summaries` and `hooks`.
    const auto file = summaries.getReference (row).file;
    const auto open = hooks.openProject;
    closeEnclosingDialog (*this);

    if (open)
        open (file);
}

void StartScreen::updateProjectButtons()
{
    const auto row = selectedRow();
    const auto* summary = row >= 0 ? &summaries.getReference (row) : nullptr;
    // Both the state recorded at loading and the disk must agree that the file is there.
    const auto openable = summary != nullptr && summary->exists && summary->file.existsAsFile();

    openSelectedButton.setEnabled (openable);
    openSelectedButton.setButtonText (summary != nullptr && inprogress::isUnfinished (*summary)
                                          ? pick (czech, u8"Pokračovat v nahrávání", "Continue recording")
                                          : pick (czech, u8"Otevřít projekt", "Open project"));
    showInFolderButton.setEnabled (openable);
    // Enabled even when the file is missing, so that an entry that can no longer be opened can
    // still be taken off the list.
    removeFromListButton.setEnabled (summary != nullptr);
}

void StartScreen::removeSelectedProject()
{
    if (const auto row = selectedRow(); row >= 0)
    {
        // A failed save keeps the removal for this run, which is what the list shows.
        [[maybe_unused]] const auto saved = recentProjects.remove (summaries.getReference (row).file);
    }

    reloadProjects();
}

void StartScreen::showSelectedInFolder()
{
    // Opens the folder that contains the project file. If the file has gone since the buttons were
    // updated, nothing happens.
    if (const auto row = selectedRow(); row >= 0 && summaries.getReference (row).file.existsAsFile()) [[maybe_unused]]
        const auto failed = platform::openFolder (toPath (summaries.getReference (row).file.getParentDirectory()));
}

void StartScreen::restoreRecovery()
{
    // Restoring leaves the start dialog, whereas discardRecovery keeps it open.
    closeThenCall (hooks.recovery.restore);
}

void StartScreen::discardRecovery()
{
    if (hooks.recovery.discard)
        hooks.recovery.discard();

    // Must be cleared before layoutPage, which reads it to hide both banner buttons and move the
    // page up. At a height of 700 the header returns from y 78 to 18.
    hooks.recovery.available = false;
    placeSidebar();
    layoutPage();
    repaint();
}

//==============================================================================
bool StartScreen::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Answers whether the drag is accepted and also turns the highlight on. fileDragExit and
    // filesDropped each turn it off, covering both ways an accepted drag can end.
    if (! inprogress::acceptsDrop (files))
        return false;

    dropHighlight = true;
    repaint();
    return true;
}

void StartScreen::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void StartScreen::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlight = false;

    // A PPF pack has an import of its own; the WAV import would pass it over.
    auto sorted = inprogress::sortDroppedFiles (files);

    // Without a pack hook all files go to importFiles in the order they were dropped. Clearing the
    // packs also keeps the loop below from calling an empty function, which would throw.
    if (! hooks.importPpfPack)
    {
        sorted.otherPaths = files;
        sorted.ppfPacks.clear();
    }

    // The hooks are copied before closing for the same reason as in closeThenCall; `sorted` is
    // already a local.
    const auto importFiles = hooks.importFiles;
    const auto importPpfPack = hooks.importPpfPack;
    closeEnclosingDialog (*this);

    // Packs go out one call at a time and before the rest, which follows in a single call. Two
    // packs and three other files make two calls of importPpfPack and one of importFiles.
    for (const auto& pack : sorted.ppfPacks)
        importPpfPack (pack);

    if (importFiles && ! sorted.otherPaths.isEmpty())
        importFiles (sorted.otherPaths);
}
} // namespace qelo
