#pragma once

#include <string_view>

/** All that passes between the program and its probe worker.

    The worker's one argument is the full path of a VST3. On success it prints the marker, a line break
    and the plug-in's description as UTF-8 XML. The plug-in may have printed anything before that.
*/
namespace qelo::worker
{
inline constexpr const char* programName = "QeloZevuravPluginWorker";
inline constexpr std::string_view marker = "QELO_XML_BEGIN";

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
