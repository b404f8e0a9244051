/*
 * Checks what the property rows and the tuner say about a selected sample, and how they look when
 * painted. Region data and the measurement go separately into propertiesRows and tunerReading,
 * which return plain rows and a plain reading, so texts and colours can be compared without
 * drawing. The picture test passes the same results on to the paint functions and searches the
 * image for colours. A region is known before its measurement arrives, so an empty view and a
 * missing region are cases of their own. Czech texts differ in their words and in the decimal
 * comma.
 */
#include "support/LookFixture.h"
#include "support/Signals.h"

#include "look/Theme.h"
#include "workstation/editing/SamplePanels.h"

namespace qelo::test
{
namespace
{
// An em dash, shown where a row has no value. The key and velocity ranges use an en dash instead
// (last byte 0x93), so the two cannot be swapped in an expected string.
const juce::String dash { juce::CharPointer_UTF8 ("\xe2\x80\x94") };

/** A 1.6 s stereo take at 44.1 kHz, measured as 24-bit and healthy. */
struct Take
{
    Take()
    {
        region.wav = juce::File ("/samples/Piano_C3_V1.wav");
        region.zevuraVate = 44100;
        region.channels = 2;
        // 70560 frames / 44100 per second = 1.6 s, which the length row prints as "1.600 s".
        region.frameCount = 70560;
        region.rootKey = 60;
        region.keyLow = 58;
        region.keyHigh = 62;
        region.velocityLow = 1;
        region.velocityHigh = 64;
        region.hasLoop = true;
        region.loopMode = LoopMode::pingPong;
        region.tuneCents = -12.5f;
        // Has two decimals so that rounding shows: the gain row keeps one and reads -3.3 dB.
        region.gainDb = -3.26f;
        region.pan = -0.25f;
        view.bitsPerSample = 24;
        // Without this flag the Check row shows a dash instead of a verdict.
        view.health.analysed = true;
    }

    // Returns the row values in panel order, without labels or colours. The tests index into this
    // list (1 is the format, 7 the loop, 11 the check), so a row inserted in the middle shifts
    // every later index. The rows are built anew on each call, so a change to region or view shows
    // in the next one.
    juce::StringArray values (Language language = Language::english) const
    {
        juce::StringArray texts;

        for (const auto& row : propertiesRows (&region, view, language))
            texts.add (row.value);

        return texts;
    }

    ZevuraVegion region;
    PreviewEntry view;
};

TEST (PanelNumbers, KeepTheirDecimalsOrTheirShortestForm)
{
    // The arguments are decimal comma, value and number of decimals. Zero decimals asks for the
    // shortest form, not for a whole number: 12.0 gives "12", but 12.5 keeps its half.
    EXPECT_EQ (formatPanelNumber (false, 12.0, 0), "12");
    EXPECT_EQ (formatPanelNumber (false, 12.5, 0), "12.5");
    EXPECT_EQ (formatPanelNumber (true, 12.5, 0), "12,5");
    EXPECT_EQ (formatPanelNumber (false, 1.6, 3), "1.600");
    EXPECT_EQ (formatPanelNumber (true, -3.26, 1), "-3,3");
}

TEST (PropertiesPanel, DescribesTheTakeInBothLanguages)
{
    const Take take;

    // Key 60 is named C3 here, which makes 58 A#2 and 62 D3. The whole list is compared, so a row
    // that is added, dropped or moved fails this test.
    EXPECT_EQ (take.values(), (juce::StringArray { "Piano_C3_V1.wav", "44.1 kHz / 24 bit", "Stereo", "1.600 s",
                                                   "C3 (60)", juce::String::fromUTF8 ("A#2 \xe2\x80\x93 D3"),
                                                   juce::String::fromUTF8 ("1 \xe2\x80\x93 64"), "Ping-pong",
                                                   "-12.5 ct", "-3.3 dB", "L25", "OK" }));

    const auto czech = take.values (Language::czech);
    EXPECT_EQ (czech[1], "44,1 kHz / 24 bit");
    EXPECT_EQ (czech[3], "1,600 s");
    EXPECT_EQ (propertiesRows (&take.region, take.view, Language::czech)[7].label,
               juce::String::fromUTF8 ("Smy\xc4\x8dka"));
}

TEST (PropertiesPanel, ShowsEachValueAsItsRowSaysIt)
{
    Take take;
    // 48000 / 1000 leaves no fraction and prints as "48", where 44100 printed as "44.1".
    take.region.zevuraVate = 48000;
    take.region.channels = 1;
    take.region.loopMode = LoopMode::noLoop;
    take.region.tuneCents = 7.0f;
    take.region.pan = 0.004f;
    EXPECT_EQ (take.values()[1], "48 kHz / 24 bit");
    EXPECT_EQ (take.values()[2], "Mono");
    EXPECT_EQ (take.values()[7], "No");
    // A raised pitch carries an explicit plus, and a whole number of cents loses its decimals,
    // while -12.5 kept its half.
    EXPECT_EQ (take.values()[8], "+7 ct");
    // 0.004 is 0.4 percent of one side. That rounds to nothing, so the row names the centre
    // instead of a zero with a side.
    EXPECT_EQ (take.values()[10], "C");

    take.region.loopMode = LoopMode::forward;
    take.region.channels = 6;
    take.region.pan = 0.5f;
    // The literal is split after \x99 because a hex escape swallows every hex digit that follows
    // it: the "ed" of the word would be read as part of the byte.
    EXPECT_EQ (take.values (Language::czech)[7], juce::String::fromUTF8 ("Vp\xc5\x99"
                                                                         "ed"));
    // With neither one nor two channels there is no name to show, so the row gives the plain
    // count.
    EXPECT_EQ (take.values()[2], "6 ch");
    EXPECT_EQ (take.values()[10], "R50");

    // Before the measurement has arrived.
    take.view = {};
    // The sample rate belongs to the region and is still known; the bit depth comes with the
    // measurement and is not.
    EXPECT_EQ (take.values()[1], "48 kHz / " + dash);
    EXPECT_EQ (take.values()[11], dash);

    // Nothing selected.
    for (const auto& row : propertiesRows (nullptr, take.view, Language::english))
        EXPECT_EQ (row.value, dash) << row.label;
}

TEST (PropertiesPanel, ChecksTheWorstFindingFirst)
{
    struct Case
    {
        // The flags can be set together. The first case sets clipped and lowLevel and must still
        // read "Clipped". The loop below unpacks the fields by position, so their order has to
        // match its names.
        bool clipped, silent, lowLevel;
        const char* english;
        juce::Colour colour;
    };

    Take take;

    for (const auto& [clipped, silent, lowLevel, english, colour] :
         { Case { true, false, true, "Clipped", theme::error }, Case { false, true, false, "Silent", theme::error },
           Case { false, false, true, "Too quiet", theme::warning },
           Case { false, false, false, "OK", theme::success } })
    {
        take.view.health.clipped = clipped;
        take.view.health.silent = silent;
        take.view.health.lowLevel = lowLevel;
        const auto check = propertiesRows (&take.region, take.view, Language::english)[11];
        EXPECT_EQ (check.value, english);
        EXPECT_EQ (check.colour, colour) << english;
    }

    take.view.health.clipped = true;
    EXPECT_EQ (propertiesRows (&take.region, take.view, Language::czech)[11].value, juce::String::fromUTF8 ("P\xc5\x99"
                                                                                                            "ebuzeno"));
}

TEST (Tuner, ReadsAMeasuredPitchAgainstTheRoot)
{
    ScratchFolder scratch;
    ZevuraVegion region;
    // 442.55 Hz lies 1200 * log2 (442.55 / 440) = 10.0 cents above A3, which is key 69 at 440 Hz.
    region.wav = writeTestWav (scratch / "A3.wav", sine ({ .frequency = 442.55, .seconds = 1.0 }));
    region.rootKey = region.keyLow = region.keyHigh = 69;
    region.zevuraVate = 48000;
    region.frameCount = 48000;

    // Copied out of the entry, so it outlives the temporary pointer. The same measurement then
    // serves both root keys below, and only the region changes between the readings.
    const auto health = loadPreviewEntry (region)->health;
    ASSERT_TRUE (health.analysed);

    const auto atRoot = tunerReading (&region, health, Language::english);
    EXPECT_TRUE (atRoot.valid && atRoot.nearRoot);
    EXPECT_EQ (atRoot.centsText, "+10.0 ct");
    EXPECT_EQ (atRoot.needleColour, theme::success);
    EXPECT_EQ (atRoot.comment, "from root");
    EXPECT_EQ (atRoot.noteText, "A3");
    EXPECT_EQ (tunerReading (&region, health, Language::czech).centsText, "+10,0 ct");

    // The tone is now 290 cents below the root: three semitones less the 10 cents it is sharp. The
    // reading falls back to the nearest note, still A3, so the deviation stays at 10.
    region.rootKey = 72;
    const auto elsewhere = tunerReading (&region, health, Language::english);
    EXPECT_FALSE (elsewhere.nearRoot);
    EXPECT_NEAR (elsewhere.deviation, 10.0, 0.2) << "from the nearest note";
    EXPECT_EQ (elsewhere.comment, "not the root note");
    EXPECT_EQ (elsewhere.commentColour, theme::amber);
    EXPECT_EQ (elsewhere.rootText, "Root C4");
}

TEST (Tuner, SaysWhyThereIsNoReading)
{
    ZevuraVegion region;
    SampleHealth health;
    // A pitch is present from the start, but a confidence of 0.5 is too low to use it. Once
    // analysed is set, each step adds one more reason and clears none, so each new answer shows
    // that its reason outranks those before it.
    health.pitchMidi = 69.1f;
    health.pitchConfidence = 0.5f;
    region.rootKey = 69;

    EXPECT_EQ (tunerReading (&region, health, Language::english).comment, "measuring...");
    health.analysed = true;
    EXPECT_EQ (tunerReading (&region, health, Language::english).comment, "uncertain pitch reading");
    health.lowLevel = true;
    EXPECT_EQ (tunerReading (&region, health, Language::czech).comment,
               juce::String::fromUTF8 ("tich\xc3\xbd a nejist\xc3\xbd odhad"));
    health.pitchMidi = -1.0f;
    EXPECT_EQ (tunerReading (&region, health, Language::english).comment, "no clear pitch");
    health.silent = true;
    EXPECT_EQ (tunerReading (&region, health, Language::english).comment, "silent");

    // The health still carries every reason from above, and the missing region outranks them all.
    const auto none = tunerReading (nullptr, health, Language::english);
    EXPECT_EQ (none.comment, "select a sample");
    EXPECT_TRUE (none.rootText.isEmpty());
}

class SamplePanelPictures : public LookFixture
{
};

TEST_F (SamplePanelPictures, BothPanelsInBothLanguages)
{
    Take take;
    take.view.health.lowLevel = true;
    // Nothing is measured here, so the fields are kept in step by hand: 60.12 is 12 cents above
    // the root key 60, as pitchCents says.
    take.view.health.pitchMidi = 60.12f;
    take.view.health.pitchCents = 12.0f;
    take.view.health.pitchConfidence = 0.9f;
    take.view.health.noteName = "C3";

    for (const auto language : { Language::english, Language::czech })
    {
        const auto suffix = language == Language::czech ? juce::String ("cs") : juce::String ("en");
        const auto rows = propertiesRows (&take.region, take.view, language);
        const auto properties = takePicture ("properties_panel_" + suffix, 300, 300,
                                             [&] (juce::Graphics& g)
                                             {
                                                 g.fillAll (theme::panel);
                                                 SamplePanels::paintPropertyRows (g, { 0, 0, 300, 300 }, rows);
                                             });
        // lowLevel is the one finding set, so the Check row is in the warning colour; seeing it in
        // the image shows that a row's colour reaches the drawing.
        EXPECT_FALSE (extentOf (theme::warning, properties).isEmpty()) << "the Check row's colour";

        const auto reading = tunerReading (&take.region, take.view.health, language);
        const auto tuner = takePicture ("tuner_panel_" + suffix, 300, 130,
                                        [&] (juce::Graphics& g)
                                        {
                                            g.fillAll (theme::panel);
                                            SamplePanels::paintTuner (g, { 0, 0, 300, 130 }, reading);
                                        });

        // A needle at +12 cents: right of the centre, in the colour of a reading off by more than 10.
        const auto needle = extentOf (juce::Colour (0xffffb340), tuner.getClippedImage ({ 0, 70, 300, 10 }), 4);
        ASSERT_FALSE (needle.isEmpty());
        EXPECT_GT (needle.getCentreX(), 150);
        EXPECT_LT (needle.getCentreX(), 200);
    }

    // Too short for a row, and nothing selected.
    const auto shortPanel = render (
        300, 30,
        [] (juce::Graphics& g) {
            SamplePanels::paintPropertyRows (g, { 0, 0, 300, 30 }, propertiesRows (nullptr, {}, Language::english));
        });
    // A height of 30 leaves no room for a row, so this colour must not turn up anywhere.
    EXPECT_TRUE (extentOf (juce::Colour (0xff26272a), shortPanel, 0).isEmpty());
    takePicture ("tuner_panel_empty", 300, 130,
                 [] (juce::Graphics& g)
                 {
                     g.fillAll (theme::panel);
                     SamplePanels::paintTuner (g, { 0, 0, 300, 130 }, tunerReading (nullptr, {}, Language::czech));
                 });
}
} // namespace
} // namespace qelo::test
