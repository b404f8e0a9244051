#include "workstation/WorkstationRig.h"

namespace qelo::test
{
namespace
{
struct Shortcuts : testing::Test, WorkstationRig
{
    ScratchFolder scratch;
};

// Windows sends a letter held with Ctrl as its upper-case key code; Linux sends the lower-case one with a
// control character, or the upper-case one while Shift is held too.
TEST_F (Shortcuts, CtrlSAndCtrlShiftSAskWhereToSaveAsEitherSystemSendsThem)
{
    importSines (scratch.root(), 1);
    const int ctrl = juce::ModifierKeys::ctrlModifier, ctrlShift = ctrl | juce::ModifierKeys::shiftModifier;

    for (const auto& key : { juce::KeyPress ('S', ctrl, 0), juce::KeyPress ('s', ctrl, 0x13),
                             juce::KeyPress ('S', ctrlShift, 0), juce::KeyPress ('S', ctrlShift, 0x13) })
    {
        SCOPED_TRACE (key.getTextDescription().toStdString());
        prompts->choosers.clear();

        EXPECT_TRUE (workstation->keyPressed (key));
        ASSERT_EQ (prompts->choosers.size(), 1u);
        EXPECT_EQ (prompts->choosers[0].kind, Prompts::FileRequest::Kind::saveFileAskedByCaller);
        prompts->choose ({});
    }
}
} // namespace
} // namespace qelo::test
