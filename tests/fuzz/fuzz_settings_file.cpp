// The settings file may hold anything a user or another program left in it:
// reading it must keep every byte it does not change, a key that is set must
// read back as set, and a record written and read again must stay the same.
#include "core/settings/ini_file.h"
#include "core/settings/paths.h"
#include "core/settings/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace rabesko;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini(text);
    if (ini.Text() != text)
        std::abort();

    const Settings read = ReadSettings(ini, "/opt/rabesko/");
    const WindowSettings window = ReadWindowSettings(ini, 640, 480);
    if (window.Left > 640 || window.Top > 480)
        std::abort();

    // Writing the record into the same text and reading it back gives the
    // record again, except what a save normalises (the directories).
    WriteSettings(ini, read, window);
    Settings expected = read;
    expected.Environment.NifTerm =
        NormalizeDirectory(read.Environment.NifTerm, DirectoryMode::ForStorage);
    expected.Setting.DefaultDirectory =
        NormalizeDirectory(read.Setting.DefaultDirectory, DirectoryMode::ForStorage);
    const Settings again = ReadSettings(IniFile(ini.Text()), "/opt/rabesko/");
    if (expected.Environment.NifTerm == "$$$")
        expected.Environment.NifTerm = "/opt/rabesko/";
    if (!(again == expected))
        std::abort();

    // Any single-line value reads back exactly.
    const std::string value = text.substr(0, text.find('\n'));
    ini.Set("Setting", "LastOpen", value);
    if (IniFile(ini.Text()).Get("Setting", "LastOpen") != value)
        std::abort();
    return 0;
}
