/*
 * Checks how ParseCommandLine turns arguments into an action, a file to open and options passed on
 * to Qt, and how bad options become an Error action with a message. Parse adds a program name in
 * front, so each case lists only the user's arguments. Table rows run through one loop that labels
 * failures with the arguments.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rabesko {
namespace {

CommandLine Parse(std::vector<const char*> args)
{
    // The parser treats the first entry as the program name, so the empty case expects no file
    // rather than "rabesko".
    args.insert(args.begin(), "rabesko");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

using Action = CommandLine::Action;

struct Case
{
    std::vector<const char*> args;
    Action action;
    std::string file;
    std::vector<std::string> qtOptions;
};

TEST(CommandLine, FileOptionsAndQtOptions)
{
    // Each row gives arguments, expected action, file and Qt options, and none may set an error.
    // Arguments after the file are ignored. "--" makes the next argument a file even if it looks
    // like an option. "--help" and "--version" win over later arguments and drop earlier Qt
    // options.
    const Case cases[] = {
        {{}, Action::Run, "", {}},
        {{"a.txt"}, Action::Run, "a.txt", {}},
        {{""}, Action::Run, "", {}},
        {{"/x/99123101.stx", "more", "--help"}, Action::Run, "/x/99123101.stx", {}},
        // A file whose name starts with "-", and "--" itself as a name.
        {{"--", "-a.txt"}, Action::Run, "-a.txt", {}},
        {{"--", "--"}, Action::Run, "--", {}},
        {{"--", "--help"}, Action::Run, "--help", {}},
        {{"-"}, Action::Run, "-", {}},
        {{"--help"}, Action::Help, "", {}},
        {{"--version", "a.txt"}, Action::Version, "", {}},
        {{"-platform", "xcb", "--version"}, Action::Version, "", {}},
        {{"--version", "--bogus"}, Action::Version, "", {}},
        // Qt's options reach it with their values; a value that looks like an
        // option is still the value.
        {{"-platform", "offscreen", "-display", ":5", "-style", "fusion", "b"},
         Action::Run,
         "b",
         {"-platform", "offscreen", "-display", ":5", "-style", "fusion"}},
        {{"-display", "-x", "--", "-y"}, Action::Run, "-y", {"-display", "-x"}},
        // Once the file has come, Qt's options are file names no more.
        {{"a", "-platform", "offscreen"}, Action::Run, "a", {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* arg : c.args)
            trace += std::string(arg) + " ";
        SCOPED_TRACE(trace);
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.qtOptions, c.qtOptions);
        EXPECT_EQ(line.error, "");
    }
    // Besides being forwarded, the values of "-display" and "-platform" are kept in their own
    // fields, verbatim, including the ";".
    const CommandLine line = Parse({"-display", ":7", "-platform", "xcb;wayland"});
    EXPECT_EQ(line.display, ":7");
    EXPECT_EQ(line.platform, "xcb;wayland");
}

TEST(CommandLine, ErrorsNameTheOption)
{
    // An empty expected message means parsing succeeds. An unknown option after the file, as in
    // the last row, is not an error.
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{"-x"}, "unknown option '-x'"},
        {{"--verbose", "a.txt"}, "unknown option '--verbose'"},
        {{"-help"}, "unknown option '-help'"},
        {{"--platform", "xcb"}, "unknown option '--platform'"},
        {{"-platform"}, "option '-platform' needs a value"},
        {{"-display", ""}, "option '-display' needs a value"},
        {{"a.txt", "-x"}, ""},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(error);
        const CommandLine line = Parse(args);
        // The action must be Error exactly when a message is expected, so a message never comes
        // with Run.
        EXPECT_EQ(line.action, error.empty() ? Action::Run : Action::Error);
        EXPECT_EQ(line.error, error);
    }
}

} // namespace
} // namespace rabesko
