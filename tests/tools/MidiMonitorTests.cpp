/*
 * Checks the MIDI monitor in three stages: the texts and the layout as plain values, the painting
 * by looking for colours in rendered images, and the live window on top of a running host. The
 * first two stages build log entries by hand, so times and directions are fixed. The window tests
 * send messages through the host and then pump the message loop, because the monitor copies the
 * log on a timer.
 */
#include "support/LookFixture.h"
#include "support/Studio.h"
#include "support/Windows.h"

#include "tools/MidiMonitorWindow.h"

namespace qelo::test
{
namespace
{
using juce::MidiMessage;

MidiLog::Entry entryOf (const MidiMessage& message, bool toHardwareOut = false, double timeMs = 0.0)
{
    MidiLog::Entry entry;
    entry.timeMs = timeMs;
    // Longer messages are cut to their first three bytes, which is enough for a whole channel
    // message.
    entry.numBytes = std::min (message.getRawDataSize(), 3);
    entry.toHardwareOut = toHardwareOut;
    std::copy_n (message.getRawData(), entry.numBytes, entry.bytes.begin());
    return entry;
}

// The list runs from the oldest to the newest message, the order in which the painters take it.
// The bool is true for a message that went to the hardware.
juce::Array<MidiLog::Entry> entriesOf (std::initializer_list<std::pair<MidiMessage, bool>> messages)
{
    juce::Array<MidiLog::Entry> entries;

    for (const auto& [message, out] : messages)
        entries.add (entryOf (message, out));

    return entries;
}

// A message and what is expected of it: text, data and channel for the window's table, and the
// separate, shorter wording of the panel.
struct Spelling
{
    MidiMessage message;
    juce::String text, data, channel;
    MidiPanelTexts panel;
};
} // namespace

TEST (MidiTexts, EachKindOfMessageIsSpelledInTheWindowAndInThePanel)
{
    // A single status byte with no channel, which is why its channel is expected as a dash.
    const auto stop = MidiMessage::midiStop();
    // Octaves count from note 60 as C3, so 21 is A-1. The status 0x93 is a note-on for channel 4,
    // since the low four bits count from 0, and its velocity of 0 makes it a note-off. Controller
    // 3 has no name in JUCE, so its value stands alone. Pitch bend sends the low seven bits first
    // and is shown from its centre: 0x00 0x40 is 8192 and reads 0, 0x7f 0x7f is 16383 and reads
    // 8191. Programs are counted from 1.
    const std::vector<Spelling> cases {
        { MidiMessage::noteOn (1, 60, (juce::uint8) 100),
          "Note On",
          "C3 (60)  vel 100",
          "1",
          { "Note On", "C3", "vel 100" } },
        { MidiMessage (0x93, 63, 0), "Note Off", "D#3 (63)", "4", { "Note Off", "D#3", "" } },
        { MidiMessage::noteOff (16, 21), "Note Off", "A-1 (21)", "16", { "Note Off", "A-1", "" } },
        { MidiMessage::controllerEvent (1, 7, 100),
          "CC 7",
          juce::String ("100  ") + MidiMessage::getControllerName (7),
          "1",
          { "CC 7", "", "100" } },
        { MidiMessage::controllerEvent (2, 3, 5), "CC 3", "5", "2", { "CC 3", "", "5" } },
        { MidiMessage::allNotesOff (1), "All Notes Off", "CC 123", "1", { "CC 123", "", "0" } },
        { MidiMessage::allSoundOff (1), "All Sound Off", "CC 120", "1", { "CC 120", "", "0" } },
        { MidiMessage::controllerEvent (1, 64, 127),
          "CC 64",
          juce::String ("127  ") + MidiMessage::getControllerName (64),
          "1",
          { "CC 64", "Sustain", "127" } },
        { MidiMessage::controllerEvent (1, 1, 9),
          "CC 1",
          juce::String ("9  ") + MidiMessage::getControllerName (1),
          "1",
          { "CC 1", "Mod", "9" } },
        { MidiMessage (0xe0, 0x00, 0x40), "Pitch Bend", "0", "1", { "Pitch", "", "0" } },
        { MidiMessage (0xe0, 0x7f, 0x7f), "Pitch Bend", "8191", "1", { "Pitch", "", "8191" } },
        { MidiMessage (0xe0, 0x00, 0x00), "Pitch Bend", "-8192", "1", { "Pitch", "", "-8192" } },
        { MidiMessage::programChange (1, 0), "Program", "1", "1", { "Program", "", "1" } },
        { MidiMessage::aftertouchChange (1, 72, 33), "Poly AT", "C4 (72)  33", "1", { "Pressure", "", "" } },
        { MidiMessage::channelPressureChange (5, 90), "Ch Pressure", "90", "5", { "Pressure", "", "" } },
        { stop, "System", stop.getDescription(), "-", { stop.getDescription(), "", "" } },
    };

    for (const auto& spelling : cases)
    {
        // Puts the raw bytes into a failure report, since the loop's line number is the same for
        // all cases.
        SCOPED_TRACE (juce::String::toHexString (spelling.message.getRawData(), spelling.message.getRawDataSize()));
        // The texts are made from the message as it comes back out of a log entry, so the trip
        // through the stored bytes is tested too.
        const auto logged = midiMessageOf (entryOf (spelling.message));

        juce::String text, data;
        describeMidiMessage (logged, text, data);
        EXPECT_EQ (text, spelling.text);
        EXPECT_EQ (data, spelling.data);
        EXPECT_EQ (midiChannelText (entryOf (spelling.message)), spelling.channel);

        const auto panel = describeMidiMessageForPanel (logged);
        EXPECT_EQ (panel.message, spelling.panel.message);
        EXPECT_EQ (panel.note, spelling.panel.note);
        EXPECT_EQ (panel.data, spelling.panel.data);
    }
}

// JUCE frames the four payload bytes with F0 and F7, so the message has six bytes and the entry
// keeps F0 01 02. The missing end must not upset the texts.
TEST (MidiTexts, ALongSystemMessageIsReadFromTheBytesThatWereKept)
{
    const std::uint8_t payload[] { 1, 2, 3, 4 };
    const auto entry = entryOf (MidiMessage::createSysExMessage (payload, 4));

    ASSERT_EQ (entry.numBytes, 3);
    juce::String text, data;
    describeMidiMessage (midiMessageOf (entry), text, data);
    EXPECT_EQ (text, "System");
    EXPECT_EQ (midiChannelText (entry), "-");

    // A default entry has numBytes at 0, so there is no status byte to take a channel from.
    EXPECT_EQ (midiChannelText ({}), "-") << "an entry without bytes";
    describeMidiMessage (midiMessageOf ({}), text, data);
    EXPECT_EQ (text, "System");
}

TEST (MidiTexts, AnEntryShowsAtTheLocalTimeItWasLogged)
{
    // juce::Time counts months from 0, so 11 is December. The last argument makes it local time,
    // which matches the local time in the expected texts.
    const auto wall = juce::Time (2026, 11, 28, 14, 5, 10, 300, true).toMilliseconds();
    // Pairs a wall time with the counter's value at the same moment, so an entry is placed by its
    // age. The age of 1258.9 ms is cut to 1258, and 10.300 s less 1.258 s gives 9.042 s. A rounded
    // age of 1259 would give 9.041.
    const MidiClockReading now { wall, 50'000.0 };

    // 1258.9 ms ago: the part of a millisecond is dropped, not rounded.
    EXPECT_EQ (midiLogTimeText (entryOf (MidiMessage::noteOn (1, 60, 0.5f), false, 48'741.1), now), "14:05:09.042");
    EXPECT_EQ (midiLogTimeText (entryOf (MidiMessage::noteOn (1, 60, 0.5f), false, 50'000.0), now), "14:05:10.300");
}

TEST (MidiMonitorLayout, ButtonsHeaderAndColumnsFollowTheSize)
{
    // Everything keeps 8 pixels from the edges. The clear button starts at 620 - 8 - 96 = 516, and
    // the pause button ends 6 pixels before it, at 510. The table runs from 48 down to 440 - 8 =
    // 432.
    const auto normal = midiMonitorLayout (620, 440);
    EXPECT_EQ (normal.clearButton, juce::Rectangle<int> (516, 7, 96, 26));
    EXPECT_EQ (normal.pauseButton, juce::Rectangle<int> (400, 7, 110, 26));
    EXPECT_EQ (normal.table, juce::Rectangle<int> (8, 48, 604, 384));
    EXPECT_EQ (normal.columnBand, juce::Rectangle<int> (8, 48, 604, 22));
    EXPECT_LE (normal.headerText.getRight(), normal.pauseButton.getX());

    std::vector<int> widths;

    for (const auto& column : normal.columns)
        widths.push_back (column.getWidth());

    // The columns share the table's 604 pixels less 8 on either side, which is 588. The first four
    // are fixed and add up to 328, so the last one gets the remaining 260.
    EXPECT_EQ (widths, (std::vector<int> { 104, 52, 126, 46, 588 - 328 }));
    EXPECT_EQ (normal.columns[0].getX(), 16);
    // Rows of 19 pixels start under the column band at 48 + 22 = 70. The 362 pixels left hold 19
    // rows, which end at 431, one pixel above the table's edge.
    EXPECT_EQ (normal.rowsThatFit, (432 - 70) / 19) << "only whole rows";
    EXPECT_LE (normal.row (normal.rowsThatFit - 1).getBottom(), normal.table.getBottom());

    // Too small for a table. The buttons shrink to 30 - 2 * 7 = 16 pixels in height, and the pause
    // button is cut at the left margin to 90 - 8 = 82 pixels. Heights and row counts must stop at
    // 0 and not go negative.
    const auto tiny = midiMonitorLayout (200, 30);
    EXPECT_EQ (tiny.clearButton, juce::Rectangle<int> (96, 7, 96, 16));
    EXPECT_EQ (tiny.pauseButton, juce::Rectangle<int> (8, 7, 82, 16));
    EXPECT_EQ (tiny.table.getHeight(), 0);
    EXPECT_EQ (tiny.rowsThatFit, 0);

    // Here the columns have 200 - 32 = 168 pixels. The first two take 104 + 52 = 156, the third is
    // left with 12, and the others get nothing.
    const auto narrow = midiMonitorLayout (200, 300);
    EXPECT_EQ (narrow.columns[2].getWidth(), 168 - 156) << "a fixed column gives way to the edge";
    EXPECT_EQ (narrow.columns[3].getWidth(), 0);
    EXPECT_EQ (narrow.columns[4].getWidth(), 0);
}

// Renders lists of entries into images. Direction shows as colour, so a test can tell which entry
// was drawn, and where, without reading text.
class MidiMonitorPainting : public LookFixture
{
protected:
    // Rows of 18 pixels begin at y = 26, and 5 pixels stay free below the third.
    static constexpr int panelWidth = 260, threeRowsHigh = 26 + 3 * 18 + 5;
    // The panel's colours for the two directions. The window's table uses theme::accent and
    // theme::amber instead.
    const juce::Colour inColour = theme::accentBright, outColour { 0xffb98cff };

    juce::Image panel (const juce::Array<MidiLog::Entry>& entries, int height, bool collapsed = false)
    {
        return render (panelWidth, height,
                       [&] (juce::Graphics& g) {
                           paintMidiMonitorPanel (g, { 0, 0, panelWidth, height }, entries, false, collapsed, {});
                       });
    }

    juce::Image table (const juce::Array<MidiLog::Entry>& entries)
    {
        return render (620, 440, [&] (juce::Graphics& g) { paintMidiMonitorTable (g, 620, 440, entries, false, {}); });
    }
};

TEST_F (MidiMonitorPainting, ThePanelShowsTheNewestThatFitAtTheBottom)
{
    // The third row, from y = 62 to 80.
    const auto bottomRow = juce::Rectangle<int> (7, 26 + 2 * 18, panelWidth - 14, 18);

    // The oldest message of four has no room in three rows.
    const auto oldestLeft = panel (entriesOf ({ { MidiMessage::noteOn (1, 60, 0.5f), true },
                                                { MidiMessage::noteOn (1, 61, 0.5f), false },
                                                { MidiMessage::noteOn (1, 62, 0.5f), false },
                                                { MidiMessage::noteOn (1, 63, 0.5f), false } }),
                                   threeRowsHigh);
    // The oldest entry is the only outgoing one, so a trace of its colour would mean that it was
    // drawn.
    EXPECT_FALSE (shows (outColour, oldestLeft, 4));
    EXPECT_TRUE (shows (inColour, oldestLeft, 4));

    const auto newestOut = panel (entriesOf ({ { MidiMessage::noteOn (1, 60, 0.5f), false },
                                               { MidiMessage::noteOn (1, 61, 0.5f), false },
                                               { MidiMessage::noteOn (1, 62, 0.5f), true } }),
                                  threeRowsHigh);
    // The newest entry is now the only outgoing one and has to lie wholly in the bottom row, with
    // the incoming ones ending at y = 62 or higher.
    EXPECT_TRUE (bottomRow.contains (extentOf (outColour, newestOut, 4)));
    EXPECT_LT (extentOf (inColour, newestOut, 4).getBottom(), bottomRow.getY() + 1);
}

TEST_F (MidiMonitorPainting, ACollapsedPanelLeavesItsHeaderAloneAndAnEmptyOneHints)
{
    const auto entries = entriesOf ({ { MidiMessage::noteOn (1, 60, 0.5f), true } });
    // Compared with an untouched image of the same size: when collapsed, the painter must add
    // nothing, whether there are entries or not.
    EXPECT_TRUE (looksTheSame (panel (entries, 22, true), render (panelWidth, 22, [] (juce::Graphics&) {})));
    EXPECT_TRUE (looksTheSame (panel ({}, 22, true), render (panelWidth, 22, [] (juce::Graphics&) {})));

    // The hint has to stay in the space of the first three rows, from y = 26 to 80.
    const auto hint = extentOf (theme::textDim, panel ({}, 200), 40);
    ASSERT_FALSE (hint.isEmpty());
    EXPECT_GE (hint.getY(), 26);
    EXPECT_LE (hint.getBottom(), 26 + 54);
}

// The order is the reverse of the panel's: row 0 holds the newest entry, and older ones follow
// below.
TEST_F (MidiMonitorPainting, TheWindowPutsTheNewestOnTopAndDrawsOnlyWholeRows)
{
    const auto layout = midiMonitorLayout (620, 440);
    const auto firstRow = layout.row (0);

    auto entries = entriesOf ({ { MidiMessage::noteOn (1, 60, 0.5f), false } });
    entries.add (entryOf (MidiMessage::noteOn (1, 61, 0.5f), true));
    const auto newestOut = table (entries);
    EXPECT_TRUE (firstRow.contains (extentOf (theme::amber, newestOut, 4)));
    EXPECT_GE (extentOf (theme::accent, newestOut, 4).getY(), firstRow.getBottom());

    // The oldest of one more than fits is not drawn, not even in part.
    juce::Array<MidiLog::Entry> full;
    // The outgoing entry is added first, which makes it the oldest. The incoming ones after it
    // fill the available rows exactly, so amber in the image would mean one row too many.
    full.add (entryOf (MidiMessage::noteOn (1, 60, 0.5f), true));

    for (int i = 0; i < layout.rowsThatFit; ++i)
        full.add (entryOf (MidiMessage::noteOn (1, 61, 0.5f), false));

    EXPECT_FALSE (shows (theme::amber, table (full), 4));
    EXPECT_LE (extentOf (theme::accent, table (full), 4).getBottom(), layout.table.getBottom());
}

// Renders the table and the panel with and without messages, in both languages. It has no
// expectations of its own beyond what takePicture does.
TEST_F (MidiMonitorPainting, PicturesInBothLanguages)
{
    const auto wall = juce::Time (2026, 11, 28, 14, 5, 9, 42, true).toMilliseconds();
    const MidiClockReading now { wall, 10'000.0 };
    const std::uint8_t payload[] { 1, 2, 3, 4 };
    juce::Array<MidiLog::Entry> entries;
    double at = 2'000.0;

    // The time goes up by 611.3 ms before it is used, so the twelve entries run from 2611.3 to
    // 9335.6. They stay below the reading of 10 000, so none lies in the future.
    for (const auto& [message, out] : std::initializer_list<std::pair<MidiMessage, bool>> {
             { MidiMessage::noteOn (1, 60, (juce::uint8) 100), false },
             { MidiMessage::noteOff (1, 60), false },
             { MidiMessage::controllerEvent (1, 7, 100), false },
             { MidiMessage::controllerEvent (1, 64, 127), false },
             { MidiMessage::pitchWheel (2, 16383), false },
             { MidiMessage::programChange (3, 0), true },
             { MidiMessage::aftertouchChange (1, 72, 33), false },
             { MidiMessage::channelPressureChange (16, 90), false },
             { MidiMessage::allNotesOff (10), true },
             { MidiMessage::createSysExMessage (payload, 4), false },
             { MidiMessage::midiStop(), false },
             { MidiMessage::noteOn (10, 127, (juce::uint8) 127), true } })
        entries.add (entryOf (message, out, at += 611.3));

    for (const auto czech : { false, true })
    {
        const juce::String language = czech ? "cs" : "en";

        for (const auto& [name, list] :
             { std::pair ("", entries), std::pair ("-empty", juce::Array<MidiLog::Entry>()) })
        {
            // The default size of the window's content, and one at its minimum width of 440.
            for (const auto& [width, height] : { std::pair (620, 440), std::pair (440, 240) })
                takePicture ("midi-monitor-" + juce::String (width) + name + "-" + language, width, height,
                             [&] (juce::Graphics& g) { paintMidiMonitorTable (g, width, height, list, czech, now); });

            takePicture ("midi-monitor-panel" + juce::String (name) + "-" + language, 260, 300,
                         [&] (juce::Graphics& g)
                         {
                             g.fillAll (juce::Colour (0xff1b1c1e));
                             paintMidiMonitorPanel (g, { 0, 0, 260, 300 }, list, czech, false, now);
                         });
        }
    }
}

class MidiMonitorWindowTest : public LookFixture
{
protected:
    HostedStudio studio;
    // Refers into studio, so it has to be declared after it.
    Vst3AudioHost& host = studio.host;

    // The values wrap at 128 because a MIDI data byte has seven bits. They also make neighbouring
    // messages differ, so the last one can be recognised by its bytes.
    void send (int count)
    {
        for (int i = 0; i < count; ++i)
            host.sendMidi (MidiMessage::controllerEvent (1, 7, i % 128));
    }

    // Waits by running the message loop, without which the monitor's timer would not fire.
    static bool arrives (MidiMonitorComponent& monitor, int count)
    {
        return pumpUntil ([&] { return monitor.getEntries().size() == count; });
    }
};

TEST_F (MidiMonitorWindowTest, TheTableFollowsTheLogUntilPausedAndCatchesUpOnResume)
{
    send (2);
    // Made after the first messages, to show that the constructor reads the log without waiting
    // for the timer.
    MidiMonitorComponent monitor (host, false);
    EXPECT_EQ (monitor.getEntries().size(), 2) << "the first snapshot";

    // With the two from before, 302 messages fill the log to its capacity. From then on the size
    // stays the same, so the last entry is compared as well; its value is 299 % 128 = 43.
    send (300);
    ASSERT_TRUE (arrives (monitor, MidiLog::capacity));
    EXPECT_EQ (monitor.getEntries().getLast().bytes, host.getMidiLog().getLast().bytes);

    click (monitor, "Pause");
    ASSERT_TRUE (monitor.isPaused());
    // The log really changes behind the paused table, from full to three messages, so a table that
    // still followed it would show a different size.
    host.clearMidiLog();
    send (3);
    // Four timer periods, enough for a refresh that ignored the pause to show itself.
    pumpFor (4 * MidiMonitorComponent::timerIntervalMs);
    EXPECT_EQ (monitor.getEntries().size(), MidiLog::capacity) << "nothing new while paused";

    click (monitor, "Resume");
    EXPECT_FALSE (monitor.isPaused());
    EXPECT_TRUE (arrives (monitor, 3));
}

TEST_F (MidiMonitorWindowTest, ClearEmptiesTheLogForEveryReaderAndKeepsThePause)
{
    send (5);
    MidiMonitorComponent monitor (host, true);
    // The second reader's mark. midiLogMoved compares the log with it and brings it up to date, so
    // a second call with no change between returns false.
    int seenByThePanel = 0;
    EXPECT_TRUE (midiLogMoved (host, seenByThePanel));
    EXPECT_FALSE (midiLogMoved (host, seenByThePanel));

    // The monitor was made in Czech, so its buttons are found by their Czech captions for pause,
    // clear and, further down, resume.
    click (monitor, u8"Pozastavit");
    click (monitor, "Vymazat");
    EXPECT_TRUE (monitor.getEntries().isEmpty()) << "at once, though paused";
    EXPECT_TRUE (host.getMidiLog().isEmpty());
    EXPECT_TRUE (monitor.isPaused());
    EXPECT_TRUE (midiLogMoved (host, seenByThePanel)) << "the dock panel repaints";

    click (monitor, u8"Pokračovat");
    send (1);
    EXPECT_TRUE (arrives (monitor, 1));
    // Clears without the button. The next message brings the log back to one entry, the size it
    // had before, so size alone would not tell a reader that something changed.
    monitor.clearLog();
    send (1);
    EXPECT_TRUE (arrives (monitor, 1)) << "a message after a clear shows";
}

TEST_F (MidiMonitorWindowTest, BothFormsReadWhileTheMidiInputThreadLogs)
{
    MidiMonitorComponent monitor (host, false);
    std::atomic<bool> finished { false };
    // Plays the part of the MIDI input thread and calls the host's callback directly. Nothing
    // between here and the join may leave the test, since destroying a std::thread that is still
    // joinable ends the program.
    std::thread input (
        [&]
        {
            for (int i = 0; i < 20'000; ++i)
                host.handleIncomingMidiMessage (nullptr, MidiMessage::controllerEvent (1, 7, i % 128));

            finished = true;
        });

    int seenByThePanel = 0;
    int panelPaints = 0;

    while (! finished)
    {
        // Lets the monitor's timer copy the log while the other thread is writing to it.
        pumpFor (2);

        if (midiLogMoved (host, seenByThePanel))
        {
            ++panelPaints;
            render (260, 300,
                    [&] (juce::Graphics& g) {
                        // This form takes the host in place of a list, so the log is read during
                        // painting.
                        paintMidiMonitorPanel (g, { 0, 0, 260, 300 }, host, false, false);
                    });
        }
    }

    // After the join the log stands still, so the comparison below has a fixed last message, with
    // the value 19 999 % 128 = 31.
    input.join();
    EXPECT_GT (panelPaints, 0);
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            const auto& shown = monitor.getEntries();
            return shown.size() == MidiLog::capacity && shown.getLast().bytes == host.getMidiLog().getLast().bytes;
        }))
        << "the window catches up with the last message";
}

TEST_F (MidiMonitorWindowTest, TheWindowIsMadeOnceHidesOnCloseAndIsRebuiltForAnotherLanguage)
{
    juce::Component workstation;
    workstation.setBounds (100, 100, 1200, 800);
    // The caller owns the window. An empty pointer counts as not shown, and showMidiMonitorWindow
    // fills it.
    std::unique_ptr<MidiMonitorWindow> window;
    EXPECT_FALSE (isMidiMonitorShown (window));

    showMidiMonitorWindow (window, host, false, workstation);
    ASSERT_NE (window, nullptr);
    auto* first = window.get();
    EXPECT_TRUE (isMidiMonitorShown (window));
    EXPECT_EQ (window->getName(), "MIDI monitor");
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 620);
    EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 440);
    ASSERT_NE (window->getConstrainer(), nullptr);
    EXPECT_EQ (window->getConstrainer()->getMinimumWidth(), 440);
    EXPECT_EQ (window->getConstrainer()->getMaximumHeight(), 1400);
    EXPECT_EQ (findWindow ("MIDI monitor"), first);

    click (window->getMonitor(), "Pause");
    // Closing hides the window but leaves it in the pointer, which is how the pause can survive
    // until it is shown again.
    window->closeButtonPressed();
    EXPECT_FALSE (isMidiMonitorShown (window));

    showMidiMonitorWindow (window, host, false, workstation);
    EXPECT_EQ (window.get(), first) << "the same window, still paused";
    EXPECT_TRUE (window->getMonitor().isPaused());
    EXPECT_TRUE (isMidiMonitorShown (window));

    // Another language puts a new window into the pointer, so first must not be used from here on.
    showMidiMonitorWindow (window, host, true, workstation);
    EXPECT_TRUE (window->isCzech());
    EXPECT_FALSE (window->getMonitor().isPaused()) << "a new window";
    EXPECT_TRUE (isMidiMonitorShown (window));

    takePicture ("midi-monitor-window-cs", *window);
}
} // namespace qelo::test
