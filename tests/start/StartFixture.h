/*
 * Gives the start screen tests a screen whose hooks write each request into members that a test
 * can read afterwards. A test sets instrument or answer, calls open(), works the screen and then
 * looks at requests, opened, imported, ppfPacks or formats. Opening again replaces the screen but
 * keeps the stores and the recorded calls.
 */
#pragma once

#include "project/ProjectPresets.h"
#include "project/RecentProjects.h"
#include "start/StartForm.h"
#include "support/LookFixture.h"
#include "support/ScriptedPrompts.h"

namespace qelo::test
{
/** A start screen on the stores of the test's own user folders, with hooks that record what they are asked. */
class StartFixture : public LookFixture
{
protected:
    StartScreen::Hooks recordingHooks()
    {
        StartScreen::Hooks hooks;
        hooks.midiOutputNames = [] { return juce::StringArray { "Port A", "Port B" }; };
        hooks.audioInputNames = [] { return juce::StringArray { "In 1/2", "In 3/4" }; };
        // Reads the member when it is called, so a test can change the instrument while the screen
        // is open.
        hooks.currentInstrumentName = [this] { return instrument; };
        hooks.createProject = [this] (const NewProjectRequest& request)
        {
            requests.push_back (request);
            // The screen shows a text returned here as its error, so a test fills answer to play a
            // refusal.
            return answer;
        };
        hooks.openProject = [this] (const juce::File& file) { opened.add (file); };
        hooks.importFiles = [this] (const juce::StringArray& paths) { imported.push_back (paths); };
        hooks.importPpfPack = [this] (const juce::File& pack) { ppfPacks.add (pack); };
        hooks.onSampleFormatChanged = [this] (int target, int bits, int rate)
        { formats.emplace_back (target, bits, rate); };
        hooks.defaultFolder = scratch / "Projects";
        return hooks;
    }

    StartScreen& open (bool czech = false) { return open (recordingHooks(), czech); }

    StartScreen& open (StartScreen::Hooks hooks, bool czech = false)
    {
        screen = std::make_unique<StartScreen> (presets, *recent, czech, std::move (hooks), prompts);
        return *screen;
    }

    // Needs an open screen, and the reference ends with the next open().
    StartScreen::Form& form() { return screen->getForm(); }

    // The order of the members matters: the scratch folder is there before the two stores open
    // their files, and the screen, declared last, is destroyed before everything its hooks write
    // to.
    ScratchFolder scratch;
    ProjectPresets presets { presetsFile() };
    std::unique_ptr<RecentProjects> recent = std::make_unique<RecentProjects> (recentProjectsFile());
    ScriptedPrompts prompts;
    juce::String instrument, answer;
    std::vector<NewProjectRequest> requests;
    juce::Array<juce::File> opened, ppfPacks;
    std::vector<juce::StringArray> imported;
    std::vector<std::tuple<int, int, int>> formats;
    std::unique_ptr<StartScreen> screen;
};
} // namespace qelo::test
