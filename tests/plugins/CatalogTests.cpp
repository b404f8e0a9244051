#include "plugins/Vst3Catalog.h"
#include "support/Test.h"
#include "support/TestPlugins.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

/** Plug-ins here are text files: the probe names each after its content, and fails on "bad". A file that
    reads "A;B" holds two classes, instruments both. */
struct Catalog : testing::Test
{
    juce::File plugin (const juce::String& path, const juce::String& name)
    {
        const auto file = scratch / path;
        EXPECT_TRUE (file.create() && file.replaceWithText (name));
        return file;
    }

    void open()
    {
        catalog.reset();
        catalog.emplace (
            store, [this] (const juce::File& file) { return probe (file); }, 3, juce::Array { scratch / "standard" });
    }

    Vst3Probe probe (const juce::File& file)
    {
        ++probes;
        gate.wait();
        const auto name = file.loadFileAsString();

        if (name == "throws")
            throw std::runtime_error ("probe");

        if (name == "bad")
            return { .message = "Too slow.", .status = Vst3Probe::timedOut };

        Vst3Probe result { .ok = true };

        for (const auto& className : juce::StringArray::fromTokens (name, ";", {}))
        {
            juce::PluginDescription description;
            description.name = className;
            description.isInstrument = true;
            description.uniqueId = result.classes.size() + 1;
            result.classes.add (description);
        }

        result.description = result.classes.getFirst();
        return result;
    }

    /** The number of probes that it took. */
    int finishScans()
    {
        gate.signal();
        EXPECT_TRUE (test::pumpUntil ([&] { return ! catalog->isScanning(); }));
        return probes.exchange (0);
    }

    int scan (bool force = false)
    {
        catalog->startScan (force);
        return finishScans();
    }

    static std::vector<juce::String> namesOf (const juce::Array<Vst3Entry>& entries)
    {
        std::vector<juce::String> names;

        for (const auto& entry : entries)
            names.push_back (entry.displayName());

        return names;
    }

    test::ScratchFolder scratch;
    juce::File store = scratch / "settings/catalog.json";
    juce::WaitableEvent gate { true };
    std::atomic<int> probes { 0 };
    std::optional<Vst3Catalog> catalog;
};
} // namespace

TEST_F (Catalog, FindsFilesAndBundlesToThreeLevelsAndSortsThemNaturally)
{
    plugin ("standard/a.vst3", "Synth 10");
    plugin ("standard/1/2/3/b.VST3", "synth 2");
    plugin ("standard/1/2/3/4/c.vst3", "too deep");
    plugin ("standard/.hidden/d.vst3", "hidden");
    plugin ("standard/Bundle.vst3/Contents/e.vst3", "inside a bundle");
    open();

    EXPECT_TRUE (catalog->addSearchFolder (scratch / "standard/1/2/3"));
    finishScans();

    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Bundle", "synth 2", "Synth 10", "too deep"));
    EXPECT_EQ (catalog->getEntries()[0].size, 0);

    for (const auto* refused : { "standard", "standard/1/2/3", "standard/Bundle.vst3", "standard/a.vst3", "absent" })
        EXPECT_FALSE (catalog->addSearchFolder (scratch / refused)) << refused;
}

TEST_F (Catalog, ProbesOnlyWhatChangedEvenAfterARestart)
{
    plugin ("standard/a.vst3", "First");
    plugin ("standard/b.vst3", "throws");
    plugin ("standard/1/2/3/4/c.vst3", "too deep");
    const auto removed = plugin ("standard/d.vst3", "Removed");
    open();
    EXPECT_EQ (scan(), 3);
    catalog->setOpenEditor (false);

    open();
    EXPECT_EQ (scan(), 0);
    EXPECT_FALSE (catalog->getOpenEditor());
    EXPECT_EQ (catalog->getEntries()[0].error, "The plug-in could not be inspected.");

    plugin ("standard/a.vst3", "bad");
    removed.deleteFile();
    EXPECT_EQ (scan(), 1);

    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("b", "First"));
    EXPECT_TRUE (catalog->getEntries()[1].isUnusable());
    EXPECT_EQ (catalog->getEntries()[1].problem, Vst3Probe::timedOut);
    EXPECT_EQ (scan (true), 2);
}

TEST_F (Catalog, WhatIsAddedDuringAScanIsFoundByTheNext)
{
    for (const auto* name : { "a", "b", "c", "d" })
        plugin ("standard/" + juce::String (name) + ".vst3", name);

    open();
    std::vector<juce::String> lastSeen;
    catalog->setOnChange ([&] { lastSeen = namesOf (catalog->getEntries()); });
    catalog->startScan (false);
    ASSERT_TRUE (test::pumpUntil ([&] { return probes == 3; }));

    EXPECT_TRUE (catalog->addSearchFolder (plugin ("more/x.vst3", "In a folder").getParentDirectory()));
    EXPECT_TRUE (catalog->addFile (plugin ("single/y.vst3", "Single")));
    EXPECT_FALSE (catalog->addFile (plugin ("single/z.dll", "No VST3")));
    EXPECT_EQ (probes, 3) << "no more than three at once";

    EXPECT_EQ (finishScans(), 6);
    EXPECT_TRUE (test::pumpUntil (
        [&] { return lastSeen == std::vector<juce::String> { "a", "b", "c", "d", "In a folder", "Single" }; }));
}

TEST_F (Catalog, KeepsTwelveRecentPluginsAndSkipsDeletedOnes)
{
    open();

    for (int i = 1; i <= 13; ++i)
        catalog->rememberRecent (plugin ("Mine/P" + juce::String (i) + ".vst3", juce::String (i)));

    catalog->rememberRecent (scratch / "Mine/P12.vst3");
    finishScans();
    open();

    EXPECT_EQ (catalog->getRecent (20).size(), 12);
    (scratch / "Mine/P13.vst3").deleteFile();
    EXPECT_THAT (namesOf (catalog->getRecent (3)), ElementsAre ("12", "11", "10"));
}

TEST_F (Catalog, RepairsOrIgnoresAStrangeFile)
{
    const auto entries = juce::String (R"("plugins": [ 7, { "path": "" }, { "path": "x.vst3", "problem": 9 } ] })");

    plugin ("settings/catalog.json", R"({ "format": "QELO_VST3_CATALOG", )" + entries);
    open();
    ASSERT_THAT (namesOf (catalog->getEntries()), ElementsAre ("x"));
    EXPECT_EQ (catalog->getEntries()[0].problem, Vst3Probe::invalidDescription);
    EXPECT_TRUE (catalog->getOpenEditor());

    for (const auto& text : { R"({ "format": "OTHER", )" + entries, juce::String::repeatedString ("[", 1'000'000) })
    {
        plugin ("settings/catalog.json", text);
        open();
        EXPECT_THAT (namesOf (catalog->getEntries()), IsEmpty());
    }
}

TEST_F (Catalog, DescribesRealBundlesOnceAndAbandonsOneThatHangs)
{
    const auto install = [&] (const juce::File& bundle, const juce::String& name)
    { return test::copyPlugin (bundle, scratch / ("standard/" + name + ".vst3")); };

    const auto openWithWorker = [&] { catalog.emplace (store, nullptr, 3, juce::Array { scratch / "standard" }); };

    const auto probesOfAScan = [&]
    {
        scan();
        int done = 0, total = 0;
        catalog->getScanProgress (done, total);
        EXPECT_EQ (done, total);
        return total;
    };

    install (test::instrumentPlugin(), "a");
    install (test::effectPlugin(), "b");
    install (test::crasherPlugin(), "Crasher");
    openWithWorker();
    EXPECT_EQ (probesOfAScan(), 3);

    openWithWorker();
    EXPECT_EQ (probesOfAScan(), 0);

    const auto entries = catalog->getEntries();
    ASSERT_THAT (namesOf (entries), ElementsAre ("Crasher", "QELO Delay", "QELO Glass Organ"));
    EXPECT_TRUE (entries[0].isUnusable());
    EXPECT_EQ (entries[0].problem, Vst3Probe::notUsable);
    EXPECT_TRUE (entries[1].isEffect());
    EXPECT_TRUE (entries[2].isInstrument());
    EXPECT_EQ (entries[2].vendor, "QELO");

    const auto lastScan = catalog->getLastScanTime();
    const auto hanger = install (test::hangerPlugin(), "Hanger");
    catalog->startScan (false);
    ASSERT_TRUE (test::pumpUntil ([&] { return test::isBeingProbed (hanger); }));

    const auto closedAtMs = juce::Time::getMillisecondCounterHiRes();
    catalog.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closedAtMs, 15'000) << "sat out the probe's 25 seconds";
    EXPECT_FALSE (test::isBeingProbed (hanger));

    openWithWorker();
    ASSERT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Crasher", "Hanger", "QELO Delay", "QELO Glass Organ"));
    EXPECT_FALSE (catalog->getEntries()[1].probed) << "being interrupted is not a failure of the plug-in";
    EXPECT_EQ (catalog->getLastScanTime(), lastScan);
}
TEST_F (Catalog, ListsEveryClassOfAFileAndRemembersEachOne)
{
    const auto family = plugin ("standard/Family.vst3", "Strings;Choir");
    plugin ("standard/Solo.vst3", "Solo");
    open();
    EXPECT_EQ (scan(), 2);

    const auto entries = catalog->getEntries();
    ASSERT_THAT (namesOf (entries), ElementsAre ("Choir", "Solo", "Strings"));
    EXPECT_EQ (entries[0].path, entries[2].path);
    EXPECT_EQ (entries[0].classId, "00000002");
    EXPECT_NE (entries[0].key(), entries[2].key());

    catalog->rememberRecent (family, entries[0].classId);
    catalog->rememberRecent (family, entries[2].classId);
    open();
    EXPECT_EQ (scan(), 0);
    EXPECT_THAT (namesOf (catalog->getRecent (4)), ElementsAre ("Strings", "Choir"));

    // A class that the file no longer holds goes, and so does its file's failure mark once it works again.
    plugin ("standard/Family.vst3", "bad");
    EXPECT_EQ (scan(), 1);
    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Choir", "Solo", "Strings"));
    EXPECT_TRUE (catalog->getEntries()[0].isUnusable() && catalog->getEntries()[2].isUnusable());

    plugin ("standard/Family.vst3", "Strings 2");
    EXPECT_EQ (scan(), 1);
    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Solo", "Strings 2"));
    EXPECT_THAT (namesOf (catalog->getRecent (4)), ElementsAre ("Strings 2"));
}

TEST_F (Catalog, OpensTheCatalogOfThePreviousVersionAndLearnsItsClasses)
{
    const auto family = plugin ("standard/Family.vst3", "Strings;Choir");
    plugin ("standard/Solo.vst3", "Solo");
    open();
    scan();
    catalog->setOpenEditor (false);
    catalog.reset();

    // Rewritten as the previous version wrote it: one entry for each file, without a class, and recent
    // plug-ins by their path alone.
    auto stored = juce::JSON::parse (store);
    juce::Array<juce::var> entries;
    juce::StringArray paths;

    for (const auto& entry : *stored["plugins"].getArray())
    {
        if (paths.addIfNotAlreadyThere (entry["path"].toString()))
        {
            entry.getDynamicObject()->removeProperty ("classId");
            entries.add (entry);
        }
    }

    stored.getDynamicObject()->setProperty ("plugins", entries);
    stored.getDynamicObject()->setProperty ("recent",
                                            juce::Array<juce::var> { family.getFullPathName().toLowerCase() });
    ASSERT_TRUE (store.replaceWithText (juce::JSON::toString (stored)));
    ASSERT_FALSE (store.loadFileAsString().contains ("classId"));

    open();
    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Solo", "Strings"));
    EXPECT_THAT (namesOf (catalog->getRecent (4)), ElementsAre ("Strings"));
    EXPECT_FALSE (catalog->getOpenEditor());

    EXPECT_EQ (scan(), 2) << "each file once, to ask for its classes";
    EXPECT_THAT (namesOf (catalog->getEntries()), ElementsAre ("Choir", "Solo", "Strings"));
    EXPECT_THAT (namesOf (catalog->getRecent (4)), ElementsAre ("Strings")) << "the file's first class";
    EXPECT_EQ (scan(), 0);
}
} // namespace qelo
