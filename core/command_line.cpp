/*
 * Walks argv once, left to right: options are read up to "--" or the first argument that is not an
 * option. The first --help or --version returns at once. The three Qt options that take a value
 * are kept for Qt, and any other option fails with an error. The argument after the options, if
 * there is one, becomes the file.
 */
#include "core/command_line.h"

#include "core/message_text.h"
#include "core/messages.h"

#include <string_view>
#include <utility>

namespace rabesko {

namespace {

// The texts are ASCII, so their Shift_JIS form is the same.
CommandLine Failed(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    int i = 1;
    for (; i < argc; ++i) {
        // A null argv entry reads as empty, which is shorter than 2 bytes and so ends the options;
        // a lone "-" ends them the same way and becomes the file.
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg.size() < 2 || arg.front() != '-')
            break;
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help" || arg == "--version") {
            // The first of them decides; nothing else is looked at.
            CommandLine shown;
            shown.action =
                arg == "--help" ? CommandLine::Action::Help : CommandLine::Action::Version;
            return shown;
        }
        if (arg == "-platform" || arg == "-display" || arg == "-style") {
            // The value must exist and be non-empty, so "-display" as the last argument, or
            // followed by "", fails instead of taking nothing.
            if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0')
                return Failed(ComposeMessage(msg::kOptionNeedsValue, {arg}));
            const std::string value = argv[++i];
            if (arg == "-platform")
                line.platform = value;
            else if (arg == "-display")
                line.display = value;
            // Option and value go in as two entries, e.g. "-display", ":1", just as Qt would see
            // them on its own command line.
            line.qtOptions.emplace_back(arg);
            line.qtOptions.push_back(value);
            continue;
        }
        return Failed(ComposeMessage(msg::kUnknownOption, {arg}));
    }
    // At this point i points past the options and past any "--", so "-- -x" makes "-x" the file.
    if (i < argc && argv[i] != nullptr)
        line.file = argv[i];
    return line;
}

} // namespace rabesko
