// What the command line asks for, decided before Qt sees it, so that Qt takes
// none of its arguments for its own: a file name that starts with "-" follows
// "--", and only the few options of Qt's that users give reach it.
#pragma once

#include <string>
#include <vector>

namespace rabesko {

struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Error, // `error` says what is wrong (an English text)
    };
    Action action = Action::Run;
    // The file to open, as given; empty for none.
    std::string file;
    // Qt's options with their values, in the order given, for the application
    // object's command line.
    std::vector<std::string> qtOptions;
    // The values of -platform and -display; empty when not given.
    std::string platform;
    std::string display;
    std::string error;
};

// Options come first, up to "--" or the first argument that is not one (a
// lone "-" is a file name); the argument after them is the file, and any
// further ones are ignored.
CommandLine ParseCommandLine(int argc, const char* const* argv);

} // namespace rabesko
