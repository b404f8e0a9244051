#pragma once

#include <string_view>

/** All that passes between the program and its probe worker.

    The worker's one argument is the full path of a VST3. On success it prints the marker, a line break
    and, as UTF-8 XML, one element `classListTag` that holds a JUCE plug-in description ("PLUGIN") for
    every processor class of the file, in the file's order. Older workers printed one "PLUGIN" alone,
    which the reader still takes. The plug-in may have printed anything before the marker.
*/
namespace qelo::worker
{
inline constexpr const char* programName = "QeloZevuravPluginWorker";
inline constexpr std::string_view marker = "QELO_XML_BEGIN";
inline constexpr const char* classListTag = "PLUGINS";

/** Any other code means that the plug-in crashed the worker. */
enum ExitCode
{
    described = 0,
    notOneArgument = 10,
    noFormat = 11,
    noPluginInFile = 12,
    noXml = 13
};
} // namespace qelo::worker
