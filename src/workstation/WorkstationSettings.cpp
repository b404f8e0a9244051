/*
 * Keeps the workstation's choices in one JUCE properties file and turns them into typed values and
 * back. Getters supply a default for a missing key, and the capture form also forces its numbers
 * into range, as the file may hold anything. Most setters change the values in memory first and
 * then save at once, returning the result for the caller to report; a few leave the write to the
 * file's delayed save. Velocity bands and folder lists are packed into single strings by pairs of
 * format and parse functions, which have to change together.
 */
#include "workstation/WorkstationSettings.h"

#include "core/Files.h"
#include "core/Product.h"

#include <cmath>

namespace qelo
{
namespace
{
/** Every key of the settings file. */
namespace key
{
// These strings are the names stored in the file. Changing one cuts off the value saved under the
// old name, and its getter then falls back to the default.
constexpr auto uiLanguage = "uiLanguage";
constexpr auto captureSourceHardware = "captureSourceHardware";
constexpr auto fastRender = "fastRender";
constexpr auto hwStartNote = "hwStartNote";
constexpr auto hwEndNote = "hwEndNote";
constexpr auto hwInterval = "hwInterval";
constexpr auto hwNoteLength = "hwNoteLength";
constexpr auto hwTailLength = "hwTailLength";
constexpr auto hwVelocityLayers = "hwVelocityLayers";
constexpr auto hwVelocityBands = "hwVelocityBands";
constexpr auto hwMidiChannel = "hwMidiChannel";
constexpr auto hwAutoNormalize = "hwAutoNormalize";
constexpr auto hwAutoTrim = "hwAutoTrim";
constexpr auto hwAutoLoop = "hwAutoLoop";
constexpr auto hwFaithfulCaptureVersion = "hwFaithfulCaptureVersion";
constexpr auto hwInstrumentName = "hwInstrumentName";
constexpr auto hwInputDeviceName = "hwInputDeviceName";
constexpr auto hwPhysicalInputLeft = "hwPhysicalInputLeft";
constexpr auto hwInputPair = "hwInputPair";
constexpr auto showStartScreen = "showStartScreen";
constexpr auto sampleFormatTarget = "sampleFormatTarget";
constexpr auto sampleFormatBits = "sampleFormatBits";
constexpr auto sampleFormatRate = "sampleFormatRate";
constexpr auto exportFillWholeKeyboard = "exportFillWholeKeyboard";
constexpr auto libraryFavorites = "libraryFavorites";
constexpr auto libraryRecent = "libraryRecent";

// Each kind of folder has its own key, so choosing a project does not move the place where the
// import chooser opens. There is no default label, so a compiler can warn when a new enumerator
// has no key.
const char* of (RememberedFolder which)
{
    switch (which)
    {
        case RememberedFolder::vst3: return "lastVst3Folder";
        case RememberedFolder::effect: return "lastEffectFolder";
        case RememberedFolder::import: return "lastImportFolder";
        case RememberedFolder::nki: return "lastNkiFolder";
        case RememberedFolder::project: return "lastProjectFolder";
        case RememberedFolder::newProject: return "lastNewProjectFolder";
    }

    // Reached only by a value outside the named enumerators.
    return "";
}
} // namespace key

/** Settings of versions before this one had hardware takes normalised and trimmed unless told otherwise. */
constexpr int faithfulCaptureVersion = 1;

constexpr auto defaultInstrumentName = "HardwareInstrument";

// Applies to changes that no setter saves itself: JUCE writes them this long after a change.
constexpr int saveDelayMs = 3000;

// The fallback stands in for a missing key only. Text that is not a number reads as 0 and is then
// clamped, so a damaged interval becomes 1, and a stored MIDI channel of 99 becomes 16.
int clampedInt (const juce::PropertiesFile& properties, const char* name, int fallback, int lowest, int highest)
{
    return std::clamp (properties.getIntValue (name, fallback), lowest, highest);
}

/** A damaged value that is no finite number is taken as missing. */
double clampedDouble (const juce::PropertiesFile& properties, const char* name, double fallback, double lowest,
                      double highest)
{
    // Clamping alone would let a NaN through, because each comparison with it is false.
    const auto value = properties.getDoubleValue (name, fallback);
    return std::isfinite (value) ? std::clamp (value, lowest, highest) : fallback;
}

// Reads items of the form low-high@capture: "1-64@32" gives 1, 64 and 32. Without the "@" part the
// capture velocity is 0. The numbers are not checked here; parseVelocityBands passes the result on
// to be sanitized.
juce::Array<VelocityBand> parsedBandItems (const juce::StringArray& items)
{
    juce::Array<VelocityBand> bands;

    for (const auto& item : items)
    {
        const auto dash = item.indexOfChar ('-');

        // Catches an item without a dash (-1) and one that begins with it (0). A single such item
        // discards the whole list, so that the remaining bands do not move to other layers.
        if (dash < 1)
            return {};

        const auto rest = item.substring (dash + 1);
        bands.add ({ item.substring (0, dash).getIntValue(),
                     rest.upToFirstOccurrenceOf ("@", false, false).getIntValue(),
                     rest.contains ("@") ? rest.fromFirstOccurrenceOf ("@", false, false).getIntValue() : 0 });
    }

    return bands;
}

bool isBlank (const juce::String& item)
{
    return item.trim().isEmpty();
}
} // namespace

WorkstationSettings::WorkstationSettings() : WorkstationSettings (defaultFile()) {}

// JUCE loads the file here, so the getters can be used straight away. A file that does not exist
// yet leaves the set empty, and each getter then gives its default.
WorkstationSettings::WorkstationSettings (const juce::File& file) : properties (file, fileOptions()) {}

juce::File WorkstationSettings::defaultFile()
{
    const auto options = fileOptions();
    // The name is taken from the same options the file is opened with, which gives
    // "QeloZevurav.settings".
    return applicationDataFolder().getChildFile (options.applicationName + options.filenameSuffix);
}

juce::PropertiesFile::Options WorkstationSettings::fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QeloZevurav";
    options.filenameSuffix = ".settings";
    options.folderName = applicationName;
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = saveDelayMs;
    return options;
}

Language WorkstationSettings::uiLanguage() const
{
    // A missing value counts as 1, so the first start is in Czech. Any other number means English.
    return properties.getIntValue (key::uiLanguage, 1) == 1 ? Language::czech : Language::english;
}

juce::Result WorkstationSettings::setUiLanguage (Language language)
{
    // The enumerator's number goes into the file and uiLanguage compares it with 1, so the
    // numbering of Language is part of the file format.
    properties.setValue (key::uiLanguage, static_cast<int> (language));
    return saveAtOnce();
}

bool WorkstationSettings::captureSourceHardware() const
{
    return properties.getBoolValue (key::captureSourceHardware, false);
}

juce::Result WorkstationSettings::setCaptureSourceHardware (bool hardware)
{
    properties.setValue (key::captureSourceHardware, hardware);
    return saveAtOnce();
}

bool WorkstationSettings::fastRender() const
{
    return properties.getBoolValue (key::fastRender, true);
}

// Returns nothing because it does not write to disk itself; the delayed save picks the change up.
void WorkstationSettings::setFastRender (bool on)
{
    properties.setValue (key::fastRender, on);
}

// Not const, since the first read of an older file also changes settings. The fallbacks for the
// numbers are the values of a fresh HardwareCaptureSettings.
HardwareCaptureSettings WorkstationSettings::readHardwareCapture()
{
    HardwareCaptureSettings form;
    form.startNote = clampedInt (properties, key::hwStartNote, form.startNote, 0, 127);
    form.endNote = clampedInt (properties, key::hwEndNote, form.endNote, 0, 127);
    form.interval = clampedInt (properties, key::hwInterval, form.interval, 1, 12);
    form.noteLengthSeconds = clampedDouble (properties, key::hwNoteLength, form.noteLengthSeconds, 0.1, 12.0);
    form.tailSeconds = clampedDouble (properties, key::hwTailLength, form.tailSeconds, 0.0, 12.0);
    form.velocityLayers = clampedInt (properties, key::hwVelocityLayers, form.velocityLayers, 1, maxVelocityLayers);
    // Needs the layer count from the line above: a stored list with a different number of bands is
    // replaced by even ones.
    form.velocityBands = parseVelocityBands (properties.getValue (key::hwVelocityBands), form.velocityLayers);
    form.midiChannel = clampedInt (properties, key::hwMidiChannel, form.midiChannel, 1, 16);
    form.autoNormalize = properties.getBoolValue (key::hwAutoNormalize, false);
    form.autoTrim = properties.getBoolValue (key::hwAutoTrim, false);
    form.autoLoop = properties.getBoolValue (key::hwAutoLoop, false);

    // Must follow the reads above, or they would bring the old values back. A missing version
    // reads as 0, below 1, so both switches go off once, in the form and in the file. With version
    // 1 stored, later choices are kept; autoLoop is not touched.
    if (properties.getIntValue (key::hwFaithfulCaptureVersion, 0) < faithfulCaptureVersion)
    {
        form.autoNormalize = false;
        form.autoTrim = false;
        properties.setValue (key::hwAutoNormalize, false);
        properties.setValue (key::hwAutoTrim, false);
        properties.setValue (key::hwFaithfulCaptureVersion, faithfulCaptureVersion);
    }

    if (const auto name = properties.getValue (key::hwInstrumentName); name.isNotEmpty())
        form.instrumentName = name;
    else
        form.instrumentName = defaultInstrumentName;

    return form;
}

// Sets all the values before the one save, so the form causes a single write. Most numbers go in
// as given, since readHardwareCapture limits them on the way back.
juce::Result WorkstationSettings::storeHardwareCapture (const HardwareCaptureSettings& form)
{
    properties.setValue (key::hwStartNote, form.startNote);
    properties.setValue (key::hwEndNote, form.endNote);
    properties.setValue (key::hwInterval, form.interval);
    properties.setValue (key::hwNoteLength, form.noteLengthSeconds);
    properties.setValue (key::hwTailLength, form.tailSeconds);
    properties.setValue (key::hwVelocityLayers, std::max (1, form.velocityLayers));
    properties.setValue (key::hwVelocityBands, formatVelocityBands (form.velocityBands));
    properties.setValue (key::hwMidiChannel, std::clamp (form.midiChannel, 1, 16));
    properties.setValue (key::hwAutoNormalize, form.autoNormalize);
    properties.setValue (key::hwAutoTrim, form.autoTrim);
    properties.setValue (key::hwAutoLoop, form.autoLoop);
    // A name of spaces only is stored as empty, which the next read turns into the default name.
    properties.setValue (key::hwInstrumentName, form.instrumentName.trim());
    return saveAtOnce();
}

HardwareInputChoice WorkstationSettings::hardwareInput() const
{
    // A channel of -1 means that no input has been chosen.
    return { properties.getValue (key::hwInputDeviceName), properties.getIntValue (key::hwPhysicalInputLeft, -1) };
}

juce::Result WorkstationSettings::storeHardwareInput (const juce::String& deviceName, int firstPhysicalChannel,
                                                      int activeInputIndex)
{
    properties.setValue (key::hwInputPair, activeInputIndex);
    properties.setValue (key::hwPhysicalInputLeft, firstPhysicalChannel);
    properties.setValue (key::hwInputDeviceName, deviceName);
    return saveAtOnce();
}

void WorkstationSettings::clearHardwareInput()
{
    // Only the channel is reset, to the same -1 that a missing key gives. The device name stays
    // stored, and the write is left to the delayed save.
    properties.setValue (key::hwPhysicalInputLeft, -1);
}

bool WorkstationSettings::showStartScreen() const
{
    return properties.getBoolValue (key::showStartScreen, true);
}

juce::Result WorkstationSettings::setShowStartScreen (bool show)
{
    properties.setValue (key::showStartScreen, show);
    return saveAtOnce();
}

SampleFormatChoice WorkstationSettings::sampleFormat() const
{
    // A fresh object supplies the defaults, so they are defined in one place. Stored numbers come
    // back without a range check.
    const SampleFormatChoice defaults;
    return { properties.getIntValue (key::sampleFormatTarget, defaults.target),
             properties.getIntValue (key::sampleFormatBits, defaults.bits),
             properties.getIntValue (key::sampleFormatRate, defaults.rate) };
}

juce::Result WorkstationSettings::storeSampleFormat (const SampleFormatChoice& format)
{
    properties.setValue (key::sampleFormatTarget, format.target);
    properties.setValue (key::sampleFormatBits, format.bits);
    properties.setValue (key::sampleFormatRate, format.rate);
    return saveAtOnce();
}

bool WorkstationSettings::exportFillsWholeKeyboard() const
{
    return properties.getBoolValue (key::exportFillWholeKeyboard, true);
}

juce::Result WorkstationSettings::setExportFillsWholeKeyboard (bool fill)
{
    properties.setValue (key::exportFillWholeKeyboard, fill);
    return saveAtOnce();
}

juce::StringArray WorkstationSettings::libraryFavorites() const
{
    return parseFolderList (properties.getValue (key::libraryFavorites));
}

juce::Result WorkstationSettings::storeLibraryFavorites (const juce::StringArray& folders)
{
    properties.setValue (key::libraryFavorites, formatFolderList (folders));
    return saveAtOnce();
}

juce::StringArray WorkstationSettings::libraryRecent() const
{
    return parseFolderList (properties.getValue (key::libraryRecent));
}

juce::Result WorkstationSettings::storeLibraryRecent (const juce::StringArray& folders)
{
    auto newest = folders;
    // Keeps the front of the list, so callers have to pass the newest folder first. JUCE limits
    // the range to what exists: with a limit of 5, seven folders lose the last two and three
    // folders lose none.
    newest.removeRange (maxRecentLibraryFolders, newest.size());
    properties.setValue (key::libraryRecent, formatFolderList (newest));
    return saveAtOnce();
}

// Checks the disk on each call. A stored folder that is gone, perhaps on an unplugged drive, is
// passed over but not erased, so it counts again once it is back.
juce::File WorkstationSettings::getRememberedFolder (RememberedFolder which) const
{
    if (const auto stored = fileFromStoredPath (properties.getValue (key::of (which))); stored.isDirectory())
        return stored;

    const auto documents = userFolder (platform::UserFolder::documents);

    switch (which)
    {
        case RememberedFolder::vst3:
        case RememberedFolder::effect: return defaultVst3Folder();
        // This folder is returned whether or not it exists; nothing here creates it.
        case RememberedFolder::newProject: return documents.getChildFile ("QELO Projects");
        case RememberedFolder::import:
        case RememberedFolder::nki:
        case RememberedFolder::project: break;
    }

    return documents;
}

juce::Result WorkstationSettings::rememberFolder (RememberedFolder which, const juce::File& fileOrFolder)
{
    // A VST3 bundle is a folder on disk but one plug-in to the user: its chooser reopens beside it, not inside.
    const auto isPluginBundle = (which == RememberedFolder::vst3 || which == RememberedFolder::effect)
                                && fileOrFolder.hasFileExtension ("vst3");
    // A file stands for the folder it lies in, even if the file itself has not been written yet. A
    // bundle /Plugins/Foo.vst3 is remembered as /Plugins.
    const auto folder =
        fileOrFolder.isDirectory() && ! isPluginBundle ? fileOrFolder : fileOrFolder.getParentDirectory();

    // A cancelled chooser typically gives an empty File. That and a missing folder count as
    // success and leave the earlier memory in place.
    if (fileOrFolder == juce::File() || ! folder.isDirectory())
        return juce::Result::ok();

    properties.setValue (key::of (which), folder.getFullPathName());
    return saveAtOnce();
}

// Takes the first standard folder that exists, in the platform's order. If none does, it climbs
// from the first one to the nearest existing parent, so that a chooser still opens close by.
juce::File WorkstationSettings::defaultVst3Folder()
{
    const auto standard = platform::defaultVst3Folders();

    for (const auto& folder : standard)
        if (const auto file = toFile (folder); file.isDirectory())
            return file;

    if (standard.empty())
        return {};

    auto above = toFile (standard.front()).getParentDirectory();

    // The parent of a root is the root itself. The second condition stops the climb there, which
    // would otherwise never end on a drive that is not present.
    while (! above.isDirectory() && above != above.getParentDirectory())
        above = above.getParentDirectory();

    return above;
}

juce::Result WorkstationSettings::save()
{
    if (properties.save())
        return juce::Result::ok();

    return juce::Result::fail ("Could not save the settings to " + properties.getFile().getFullPathName() + ".");
}

juce::Result WorkstationSettings::saveAtOnce()
{
    // JUCE marks the file as changed only when a value really differs, so storing the same value
    // again costs no disk access.
    return properties.needsToBeSaved() ? save() : juce::Result::ok();
}

// Two bands become, for example, "1-64@32;65-127@96". No bands give an empty text, which
// parseVelocityBands answers with even bands.
juce::String WorkstationSettings::formatVelocityBands (const juce::Array<VelocityBand>& bands)
{
    juce::StringArray items;

    for (const auto& band : bands)
        items.add (juce::String (band.low) + "-" + juce::String (band.high) + "@"
                   + juce::String (band.captureVelocity));

    return items.joinIntoString (";");
}

juce::Array<VelocityBand> WorkstationSettings::parseVelocityBands (const juce::String& text, int layers)
{
    // The limit comes before the comparison, so a layer count of 0 is treated as 1 and the result
    // is never asked for zero bands.
    const auto count = std::clamp (layers, 1, maxVelocityLayers);
    juce::StringArray items;
    items.addTokens (text, ";", "");

    if (items.size() != count)
        return makeEvenVelocityBands (count);

    return sanitizeVelocityBands (parsedBandItems (items), count);
}

juce::String WorkstationSettings::formatFolderList (const juce::StringArray& folders)
{
    // A semicolon is allowed in a folder name but is also the separator, and "/a;b" would come
    // back as two folders. One such name switches the whole list to JSON; other lists stay in the
    // plain form.
    const auto needsQuoting = std::any_of (folders.begin(), folders.end(),
                                           [] (const juce::String& folder) { return folder.containsChar (';'); });

    if (! needsQuoting)
        return folders.joinIntoString (";");

    juce::Array<juce::var> list;

    for (const auto& folder : folders)
        list.add (folder);

    return juce::JSON::toString (juce::var (list), true);
}

juce::StringArray WorkstationSettings::parseFolderList (const juce::String& text)
{
    juce::StringArray folders;

    // A full path never starts with a bracket, so a list in this form is always a JSON array.
    if (text.startsWithChar ('['))
    {
        // The variable has to outlive the loop, since `list` points into it. Text that is not
        // valid JSON yields no array, and so an empty list.
        const auto parsed = juce::JSON::parse (text);

        if (const auto* list = parsed.getArray())
            for (const auto& item : *list)
                if (item.isString() && ! isBlank (item.toString()))
                    folders.add (item.toString());

        // Returning here keeps the JSON text away from the split below, which would cut it at the
        // semicolons it was chosen to protect.
        return folders;
    }

    folders.addTokens (text, ";", "");
    // Drops the blanks left by doubled or trailing separators: "/a;;/b" gives two folders.
    folders.strings.removeIf (isBlank);
    return folders;
}
} // namespace qelo
