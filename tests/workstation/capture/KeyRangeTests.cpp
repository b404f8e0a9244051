/*
 * Types into and moves the key range controls of a capture form, then checks that the form and the
 * controller's capture plan show the same range. The fixture is itself a rig, so the tests reach
 * its forms, state and prompts directly. The typed cases run in order on one rig, each starting
 * from the range that the one before it left. A refused entry has to leave that range alone,
 * explain itself in a message box and put the old note back in the field.
 */
#include "look/Theme.h"
#include "workstation/capture/HardwareRig.h"

namespace qelo::test
{
namespace
{
// A JUCE slider keeps its text box as a child label, which is looked up here. The result is null
// when the slider has no label that can be edited.
juce::Label* typingBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child); box != nullptr && box->isEditable())
            return box;

    return nullptr;
}

/** What the user does in a key box: click it, type, press Return. */
void type (juce::Slider& slider, const juce::String& text)
{
    auto* box = typingBoxOf (slider);
    // A failed assertion returns from this function only; the calling test goes on.
    ASSERT_NE (box, nullptr) << slider.getName() << " takes no typing";
    box->setText (text, juce::sendNotificationSync);
}

struct KeyRange : testing::Test, HardwareRig
{
    KeyRange()
    {
        forms.vst3Form.setValues ({ .startNote = 48, .endNote = 72 });
        // Brings the form's values into the controller's plan, which is what `planned()` reads.
        forms.applyCapturePlanControls();
    }

    std::pair<int, int> planned() const
    {
        const auto plan = engines.controller.getCapturePlan();
        return { plan.firstMidiNote, plan.lastMidiNote };
    }

    // Refers into the rig, which is a base class and therefore built before this member.
    CaptureForm& form = forms.vst3Form;
};

TEST_F (KeyRange, TakesTypedNotesAndRefusesWhatItCannotRecord)
{
    struct Case
    {
        // A pointer to a member, so that one table can name either end of the range and be applied
        // to the form with `form.*box`.
        juce::Slider CaptureForm::*box;
        const char8_t* typed;
        std::pair<int, int> range;
        const char* refusal; ///< Empty when the note is taken.
    };

    // C3 is 60 here, so F#4 is 78 and bb2, typed in lower case, is 58. C2 is 48, below the start
    // at 60, and G#5 is 92, above the end at 78, so both are refused. The last case types the note
    // already set, which is accepted silently.
    const Case cases[] = {
        { &CaptureForm::endNoteSlider, u8"F#4", { 48, 78 }, "" },
        { &CaptureForm::startNoteSlider, u8"bb2", { 58, 78 }, "" },
        { &CaptureForm::startNoteSlider, u8"60", { 60, 78 }, "" },
        { &CaptureForm::endNoteSlider,
          u8"C2",
          { 60, 78 },
          "The key range cannot end below where it starts: the last key C2 is below the first key C3. "
          "Nothing was changed." },
        { &CaptureForm::startNoteSlider,
          u8"G#5",
          { 60, 78 },
          "The key range cannot start above where it ends: the first key G#5 is above the last key F#4. "
          "Nothing was changed." },
        { &CaptureForm::startNoteSlider,
          u8"C3 or so",
          { 60, 78 },
          "\"C3 or so\" is not a key. Type a note name such as C2, F#4 or Bb3, or a MIDI number from 0 to 127." },
        { &CaptureForm::endNoteSlider, u8"F#4", { 60, 78 }, "" },
    };

    for (const auto& [box, typed, range, refusal] : cases)
    {
        prompts.boxes.clear();
        // Resets the status, so that a refusal cannot pass on the text left by an earlier one.
        state.setStatus ("IDLE", theme::success);
        type (form.*box, juce::String (typed));

        EXPECT_EQ (planned(), range) << juce::String (typed);
        EXPECT_EQ (std::pair (form.getValues().startNote, form.getValues().endNote), range) << juce::String (typed);

        if (juce::String (refusal).isEmpty())
        {
            EXPECT_TRUE (prompts.boxes.empty()) << juce::String (typed);
            continue;
        }

        EXPECT_EQ (state.statusPill.getText(), "KEY RANGE NOT CHANGED");
        ASSERT_EQ (prompts.boxes.size(), 1u) << juce::String (typed);
        EXPECT_EQ (prompts.boxes.back().title, "Key range");
        EXPECT_EQ (prompts.boxes.back().message, refusal);
        EXPECT_EQ (typingBoxOf (form.*box)->getText(), (form.*box).getTextFromValue ((form.*box).getValue()))
            << "the box shows its note again";
    }

    // In Czech, and in the hardware form too.
    state.language = Language::czech;
    forms.applyFormValueFormats();
    prompts.boxes.clear();
    // C-2 is MIDI note 0, so it lies below the start of the range. Only the beginning of the
    // message is compared, as its end names the hardware form's own first key.
    type (forms.hardwareForm.endNoteSlider, "C-2");
    EXPECT_EQ (state.statusPill.getText(), juce::String (u8"ROZSAH KLÁVES NEZMĚNĚN"));
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().title, juce::String (u8"Rozsah kláves"));
    EXPECT_TRUE (prompts.boxes.back().message.startsWith (
        juce::String (u8"Rozsah kláves nemůže končit pod svým začátkem: poslední klávesa C-2 je pod první klávesou ")));
}

TEST_F (KeyRange, ADragStopsAtTheOtherEndAndAPlanUpsideDownIsShownTheRightWayUp)
{
    EXPECT_FALSE (form.startNoteSlider.getSliderSnapsToMousePosition()) << "a drag moves from where the value is";

    form.endNoteSlider.setValue (40, juce::sendNotificationSync);
    // 40 lies below the start at 48, so the end stops there and leaves a range of one key.
    EXPECT_EQ (planned(), std::pair (48, 48));
    EXPECT_EQ (form.endNoteSlider.getValue(), 48.0);

    form.startNoteSlider.setValue (90, juce::sendNotificationSync);
    // The start cannot pass the end either, so 90 is held at 48.
    EXPECT_EQ (planned(), std::pair (48, 48));
    EXPECT_EQ (buildTakeList (engines.controller.getCapturePlan()).size(), 4) << "one key, four layers";

    // A plan stored the other way round, as an old project may hold it, records 36 to 84.
    auto stored = engines.controller.getCapturePlan();
    stored.firstMidiNote = 84;
    stored.lastMidiNote = 36;
    forms.applyPlanToControls (stored, false);
    EXPECT_EQ (std::pair (form.getValues().startNote, form.getValues().endNote), std::pair (36, 84));
    // One call fills both forms, and both have to show the ends in ascending order.
    EXPECT_EQ (std::pair (forms.hardwareForm.getValues().startNote, forms.hardwareForm.getValues().endNote),
               std::pair (36, 84));
}
} // namespace
} // namespace qelo::test
