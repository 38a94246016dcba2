// The last step of a benchmark's child process: becomes `command` (searched
// on the PATH), or ends with 127 when that cannot be run.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace rabesko::bench {

[[noreturn]] inline void ExecCommand(const std::vector<std::string>& command)
{
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::_Exit(127);
}

} // namespace rabesko::bench
