#pragma once

#include "exporters/ExportRequest.h"

namespace qelo
{
struct ExportResult
{
    bool ok = false;
    bool cancelled = false;
    ExportText message;
    std::vector<ExportText> limitations; ///< Every way in which the file differs from PLAY MODE, when `ok`.
    juce::File file;                     ///< What was written, when `ok`.
};

/** Writes the regions as an instrument. It is written beside its destination, read back, and only then
    moved into place: a failure or a cancel leaves nothing new and every earlier export as it was.
    Slow: for a background job. */
ExportResult exportInstrument (const ExportRequest& request, const ExportControl& control = {});

/** A legal file name, with its extension, to offer for the export. */
juce::String suggestedExportName (const juce::String& instrumentName, sizeopt::Target target);
} // namespace qelo
