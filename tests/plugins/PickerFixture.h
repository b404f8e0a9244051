#pragma once

#include "look/Dialogs.h"
#include "plugins/Vst3PickerDialog.h"
#include "support/LookFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/Windows.h"

namespace qelo::test
{
/** A picker in a real window, over a catalog of text files that read "kind|name|vendor", one line for each
    class of the file. The probe of a "slow" plug-in waits for `slowProbes`, and then fails like that of a
    "broken" one. */
class PickerFixture : public LookFixture
{
protected:
    struct Load
    {
        juce::File plugin;
        juce::String classId;
        bool openEditor = false;
        std::function<void (const Vst3LoadResult&)> done;
    };

    static constexpr auto crashMessage = "The selected path is not a usable VST3 plug-in.";

    ~PickerFixture() override { slowProbes.signal(); }

    juce::File install (const juce::String& name, const juce::String& content, const juce::String& folder = "VST3")
    {
        const auto file = scratch / (folder + "/" + name + ".vst3");
        EXPECT_TRUE (file.create() && file.replaceWithText (content));
        return file;
    }

    void open (Language language = Language::english, const Vst3Choice& loaded = {})
    {
        Vst3PickerDialog::Hooks hooks { .effectSlotLabel = "FX 2" };
        hooks.loadInstrument = [this] (const Vst3Choice& plugin, bool openEditor, auto done) {
            loads.push_back ({ plugin.file, plugin.classId, openEditor, std::move (done) });
        };
        hooks.loadEffect = [this] (const Vst3Choice& plugin)
        {
            EXPECT_FALSE (isOpen()) << "the effect's editor would open behind the picker";
            effects.push_back (plugin.file);
            effectClassIds.push_back (plugin.classId);
        };

        dialog.close();
        window = &dialog.show ("VST3", std::make_unique<Vst3PickerDialog> (catalog, prompts, language, hooks, loaded),
                               nullptr);
    }

    /** Waits until the picker has heard of the end of the scan. */
    void finishScan()
    {
        ASSERT_TRUE (pumpUntil ([&] { return ! catalog.isScanning(); }));
        deliverMessages();
    }

    bool isOpen() const { return window != nullptr && window->isCurrentlyModal(); }

    /** The picker's first visible control of this type that passes the test. */
    template <typename Control>
    Control& find (const std::function<bool (Control&)>& isWanted = [] (Control&) { return true; })
    {
        for (auto* control : visibleInside<Control> (*dialog.getContent()))
            if (isWanted (*control))
                return *control;

        throw std::runtime_error ("The picker shows no such control.");
    }

    juce::Button& button (const juce::String& text)
    {
        return find<juce::Button> ([&] (auto& b) { return b.getButtonText() == text; });
    }

    void click (const juce::String& text) { test::click (*dialog.getContent(), text); }

    void search (const juce::String& text)
    {
        find<juce::TextEditor>().setText (text);
        deliverMessages();
    }

    /** Gives the focus to `taker` until `holder` has it, since other tests' windows take it away. */
    static bool focusArrives (juce::Component& taker, juce::Component& holder)
    {
        return pumpUntil (
            [&]
            {
                if (! holder.hasKeyboardFocus (true))
                    taker.grabKeyboardFocus();

                return holder.hasKeyboardFocus (true);
            });
    }

    /** Sends a key through the window, with the focus in this control. */
    void press (juce::Component& control, int keyCode)
    {
        ASSERT_TRUE (focusArrives (control, control));
        window->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        deliverMessages();
    }

    juce::ListBox& list() { return find<juce::ListBox>(); }

    /** All rows, the selected one in brackets. */
    juce::String rows()
    {
        juce::StringArray names;

        for (int row = 0; row < list().getListBoxModel()->getNumRows(); ++row)
        {
            const auto name = list().getListBoxModel()->getNameForRow (row);
            names.add (list().isRowSelected (row) ? "[" + name + "]" : name);
        }

        return names.joinIntoString (", ");
    }

    Vst3Probe probe (const juce::File& file)
    {
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trim());
        const auto kind = lines[0].upToFirstOccurrenceOf ("|", false, false);

        if (kind == "slow")
            slowProbes.wait();

        if (kind == "slow" || kind == "broken")
            return { .message = crashMessage, .status = Vst3Probe::notUsable };

        Vst3Probe result { .ok = true };

        for (const auto& line : lines)
        {
            const auto fields = juce::StringArray::fromTokens (line, "|", {});
            juce::PluginDescription each;
            each.isInstrument = fields[0] == "instrument";
            each.name = fields[1];
            each.manufacturerName = fields[2];
            each.uniqueId = result.classes.size() + 1;
            result.classes.add (each);
        }

        result.description = result.classes.getFirst();
        return result;
    }

    ScratchFolder scratch;
    juce::WaitableEvent slowProbes { true };
    Vst3Catalog catalog { scratch / "catalog.json", [this] (const juce::File& file) { return probe (file); }, 3,
                          juce::Array { scratch / "VST3" } };
    ScriptedPrompts prompts;
    std::vector<Load> loads;
    std::vector<juce::File> effects;
    std::vector<juce::String> effectClassIds;
    OwnedDialog dialog;
    juce::Component::SafePointer<juce::DialogWindow> window;
};
} // namespace qelo::test
