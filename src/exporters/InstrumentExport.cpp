#include "exporters/InstrumentExport.h"

#include "core/Files.h"
#include "exporters/sf2/SoundFontWriter.h"
#include "exporters/sfz/SfzWriter.h"

namespace qelo
{
namespace
{
using sizeopt::Target;

const char* extensionOf (Target target)
{
    return target == Target::sfz ? ".sfz" : ".sf2";
}

/** A file under another format's extension would pass for what it is not. The user agreed to replace
    only the name that they gave, so a changed one is always new. */
juce::File fileToWrite (const ExportRequest& request)
{
    const auto& wanted = request.destination;

    if (wanted.hasFileExtension (extensionOf (request.target)))
        return wanted;

    const auto stem =
        wanted.hasFileExtension ("uvn;sfz;sf2") ? wanted.getFileNameWithoutExtension() : wanted.getFileName();
    return freeFileName (wanted.getParentDirectory(), stem, extensionOf (request.target));
}

ExportText successText (const ExportPlan& plan, Target target, const juce::File& file)
{
    const auto zones = juce::String (plan.zones.size());
    ExportText text { "Exported and verified: " + file.getFileName() + " (zones: " + zones + ").",
                      juce::String (u8"Exportováno a ověřeno: ") + file.getFileName() + u8" (počet zón: " + zones
                          + ")." };

    if (target == Target::yamahaUvn)
    {
        text.english += "\n\nThis is a SoundFont, not a .uvn file: Yamaha does not publish that format. "
                        "In Yamaha Expansion Manager, import it into a pack as a user voice, then install the pack on "
                        "the keyboard.";
        text.czech += juce::String (u8"\n\nJde o SoundFont, nikoli o soubor .uvn: tento formát Yamaha nezveřejňuje. "
                                    u8"V programu Yamaha Expansion Manager jej importujte do balíčku jako uživatelský "
                                    u8"hlas a balíček pak nainstalujte do nástroje.");
    }

    return text;
}

ExportFailure prepareAndWrite (const ExportRequest& request, const ExportControl& control, const juce::File& file,
                               ExportPlan& plan)
{
    if (auto failure = prepareExport (request, control, plan))
        return failure;

    if (file.isDirectory() || file.getParentDirectory().createDirectory().failed())
        return exportTexts::cannotWrite (file);

    if (request.target == Target::sfz)
        return writeSfzPackage (plan, file, control);

    return writeSoundFont (plan, request.target, file, control);
}
} // namespace

ExportResult exportInstrument (const ExportRequest& request, const ExportControl& control)
{
    if (request.destination == juce::File())
        return { .message = { "Choose where to save the export.", u8"Vyberte, kam export uložit." } };

    const auto file = fileToWrite (request);
    ExportPlan plan;

    try
    {
        if (const auto failure = prepareAndWrite (request, control, file, plan))
            return { .cancelled = *failure == exportTexts::cancelled(), .message = *failure };
    }
    catch (const std::bad_alloc&)
    {
        return { .message = { "There is not enough memory for this export.", u8"Pro tento export není dost paměti." } };
    }

    control.report (1.0);
    return {
        .ok = true, .message = successText (plan, request.target, file), .limitations = plan.limitations, .file = file
    };
}

juce::String suggestedExportName (const juce::String& instrumentName, Target target)
{
    const auto* purpose = target == Target::yamahaUvn ? " (SoundFont for Yamaha Expansion Manager)" : "";
    return legalFileName (instrumentName, "Qelo Instrument") + purpose + extensionOf (target);
}
} // namespace qelo
