#pragma once

#include "look/Language.h"
#include "model/VelocityBands.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qelo
{
/** The folders that the file choosers start in, remembered from one run to the next. */
enum class RememberedFolder
{
    vst3,      ///< VST3 instrument files.
    effect,    ///< Effect plug-in files.
    import,    ///< Files to import.
    nki,       ///< Kontakt instruments.
    project,   ///< Projects to open.
    newProject ///< The parent of a new project.
};

/** The hardware capture form, as stored. */
struct HardwareCaptureSettings
{
    int startNote = 36;
    int endNote = 84;
    int interval = 3; ///< Semitones from one captured key to the next.
    double noteLengthSeconds = 1.6;
    double tailSeconds = 0.85; ///< Recorded after the note-off.
    int velocityLayers = 4;
    juce::Array<VelocityBand> velocityBands = makeEvenVelocityBands (4);
    int midiChannel = 1;
    bool autoNormalize = false;
    bool autoTrim = false;
    bool autoLoop = false;
    juce::String instrumentName { "HardwareInstrument" };
};

/** The stereo input pair last chosen for hardware captures. */
struct HardwareInputChoice
{
    juce::String deviceName;       ///< The audio device on which it was chosen.
    int firstPhysicalChannel = -1; ///< -1 for none.
};

/** The start screen's choice of sample format. */
struct SampleFormatChoice
{
    int target = 1; ///< 1..6, or 99 for a format of the user's own.
    int bits = 24;
    int rate = 0; ///< Hz; 0 for the rate at which the audio device runs.
};

/** The user's preferences, kept in one properties file: the language, the capture source and the hardware
    form, fast render, the start screen's choices, an export option, the library's folder lists and the
    folders that the file choosers remember. Every reader gives the stored value within its range, or the
    default when the value is missing or damaged; a missing or unreadable file reads as an empty one.

    Writers that say so return whether the file could be saved at once; the others are saved a few
    seconds later, or when this object dies. Message thread only. */
class WorkstationSettings
{
public:
    /** The user's own settings file. */
    WorkstationSettings();

    /** The settings kept in `file`. */
    explicit WorkstationSettings (const juce::File& file);

    /** QeloZevurav.settings in the application data folder. */
    static juce::File defaultFile();

    static juce::PropertiesFile::Options fileOptions();

    juce::File getFile() const { return properties.getFile(); }

    //==============================================================================
    /** Czech unless English was chosen: only a stored 1 is Czech, but a missing value is 1. */
    Language uiLanguage() const;
    juce::Result setUiLanguage (Language language);

    bool captureSourceHardware() const;
    juce::Result setCaptureSourceHardware (bool hardware);

    bool fastRender() const;
    void setFastRender (bool on);

    /** The hardware form, clamped to what it can show. Settings of a version that processed hardware
        takes unasked have AUTO NORMALIZE and AUTO TRIM switched off once, here. */
    HardwareCaptureSettings readHardwareCapture();
    juce::Result storeHardwareCapture (const HardwareCaptureSettings& form);

    HardwareInputChoice hardwareInput() const;

    /** `activeInputIndex` is where the pair starts among the device's active inputs; it is kept with the
        pair but never read back. */
    juce::Result storeHardwareInput (const juce::String& deviceName, int firstPhysicalChannel, int activeInputIndex);

    /** The user chose no pair. */
    void clearHardwareInput();

    bool showStartScreen() const;
    juce::Result setShowStartScreen (bool show);

    SampleFormatChoice sampleFormat() const;
    juce::Result storeSampleFormat (const SampleFormatChoice& format);

    /** Whether an export stretches its zones so that every key of the keyboard plays. */
    bool exportFillsWholeKeyboard() const;
    juce::Result setExportFillsWholeKeyboard (bool fill);

    /** The library's favourite folders, in the order in which they were added. */
    juce::StringArray libraryFavorites() const;
    juce::Result storeLibraryFavorites (const juce::StringArray& folders);

    /** The library's recently opened folders, newest first; at most `maxRecentLibraryFolders` are kept. */
    juce::StringArray libraryRecent() const;
    juce::Result storeLibraryRecent (const juce::StringArray& folders);

    static constexpr int maxRecentLibraryFolders = 8;

    //==============================================================================
    /** The remembered folder when it still exists, else where that chooser starts by default. */
    juce::File getRememberedFolder (RememberedFolder which) const;

    /** Remembers the folder itself, or the folder of a file or of a plug-in bundle. Nothing is stored when it
        does not exist. */
    juce::Result rememberFolder (RememberedFolder which, const juce::File& fileOrFolder);

    /** The first of the system's standard VST3 folders that exists, else the nearest existing folder
        above the first of them. */
    static juce::File defaultVst3Folder();

    /** Writes whatever is not yet saved. */
    juce::Result save();

    //==============================================================================
    /** "low-high@strike" per layer, joined by ";". */
    static juce::String formatVelocityBands (const juce::Array<VelocityBand>& bands);

    /** The stored bands of `layers` layers, made valid; the even split when the text does not hold
        exactly that many well-formed items. */
    static juce::Array<VelocityBand> parseVelocityBands (const juce::String& text, int layers);

    /** Paths joined by ";". A list with a path that itself holds a ";" is stored as a JSON array. */
    static juce::String formatFolderList (const juce::StringArray& folders);
    static juce::StringArray parseFolderList (const juce::String& text);

private:
    juce::Result saveAtOnce();

    juce::PropertiesFile properties;

    JUCE_DECLARE_NON_COPYABLE (WorkstationSettings)
};
} // namespace qelo
