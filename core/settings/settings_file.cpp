/*
 * Maps the settings record and the Window section to and from INI keys, and reads and replaces the
 * settings file on disk. ForEachField names each key once, and Reader and Writer are the visitors
 * it runs with, so loading and saving walk the same list. Every SettingsFile access first makes
 * the folder where allowed and takes a FileLock. It then reads the whole text and changes keys in
 * an IniFile, and a writing access replaces the file through ReplaceSettingsFile before the lock
 * is released. A missing file reads as empty text, so defaults apply; an unreadable one stops
 * every write.
 */
#include "core/settings/settings_file.h"

#include "core/errors.h"
#include "core/settings/file_io.h"
#include "core/settings/paths.h"
#include "core/settings/safe_write.h"
#include "core/text/codec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace rabesko {

namespace {

// An integer as the settings file writes it: an optional sign and decimal
// digits, or "$" (also "0x") and hexadecimal digits, as a 32-bit number.
std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    // buffer owns the rewritten "0x" text so that text, a view, can point at it for the rest of
    // the function.
    std::string buffer;
    // "0x1F" becomes "$1F", so both hexadecimal spellings share the loop below.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        buffer = "$";
        buffer += text.substr(2);
        text = buffer;
    }
    if (!text.empty() && text[0] == '$') {
        text.remove_prefix(1);
        // "$" or "0x" with no digits after it is not a number.
        if (text.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : text) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Checked after each digit, so a long hex string stops before the 64-bit value could
            // wrap; "$100000000" fails at its ninth digit.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // Hexadecimal covers the whole 32 bits: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is 2147483648 rather than 2147483647 so that "-2147483648" can pass; the sign
        // is applied only after the loop.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only a positive 2147483648 can reach this test and fail it; "-2147483648" has already become
    // -2147483648 just above.
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Marks the two fields that hold folder paths so that Writer picks its normalizing overload;
// Reader accepts the tag and ignores it.
struct DirectoryTag
{};

// Every key of the record in the order a save writes it.
template <class S, class V> void ForEachField(S& s, V&& v)
{
    // S is Settings for a read and const Settings for a save, so the same list yields writable or
    // read-only fields.
    auto& c = s.ChildWindow;
    v("ChildWindow", "Width", c.Width);
    v("ChildWindow", "Hieght", c.Hieght);
    v("ChildWindow", "Maximize", c.Maximize);
    v("ChildWindow", "Ruler", c.Ruler);
    v("ChildWindow", "Coerce", c.Coerce);

    auto& e = s.Environment;
    v("Environment", "NifTerm", e.NifTerm, DirectoryTag{});
    v("Environment", "AutoForm", e.AutoForm);
    v("Environment", "AutoCheck", e.AutoCheck);
    v("Environment", "AutoDeactive", e.AutoDeactive);
    v("Environment", "BackUp", e.BackUp);
    v("Environment", "Quotation", e.Quotation);
    v("Environment", "WidthDialog", e.WidthDialog);
    v("Environment", "Width", e.Width);
    v("Environment", "Kinsoku", e.Kinsoku);
    v("Environment", "Kinsoku1", e.Kinsoku1);
    v("Environment", "Kinsoku2", e.Kinsoku2);
    v("Environment", "AutoSelect", e.AutoSelect);
    v("Environment", "IndentDialog", e.IndentDialog);
    v("Environment", "Indent", e.Indent);
    v("Environment", "Check80Bytes", e.Check80Bytes);
    v("Environment", "Check300Lines", e.Check300Lines);
    v("Environment", "CheckTabCode", e.CheckTabCode);
    v("Environment", "CheckLineTop", e.CheckLineTop);
    v("Environment", "CheckCompatible", e.CheckCompatible);
    v("Environment", "UnCompatible", e.UnCompatible);
    v("Environment", "ButtonSize", e.ButtonSize);
    v("Environment", "Recovery", e.Recovery);
    v("Environment", "LiveCheck", e.LiveCheck);

    auto& m = s.Command;
    v("Command", "ToolBarNew", m.ToolBarNew);
    v("Command", "ToolBarReserved", m.ToolBarReserved);
    v("Command", "ToolBarOpen", m.ToolBarOpen);
    v("Command", "ToolBarSave", m.ToolBarSave);
    v("Command", "ToolBarClose", m.ToolBarClose);
    v("Command", "ToolBarCheck", m.ToolBarCheck);
    v("Command", "ToolBarSaveAs", m.ToolBarSaveAs);
    v("Command", "ToolBarExit", m.ToolBarExit);
    v("Command", "ToolBarUndo", m.ToolBarUndo);
    v("Command", "ToolBarCut", m.ToolBarCut);
    v("Command", "ToolBarCopy", m.ToolBarCopy);
    v("Command", "ToolBarPaste", m.ToolBarPaste);
    v("Command", "ToolBarQuotat", m.ToolBarQuotat);
    v("Command", "ToolBarForm", m.ToolBarForm);
    v("Command", "ToolBarLeft", m.ToolBarLeft);
    v("Command", "ToolBarCenter", m.ToolBarCenter);
    v("Command", "ToolBarRight", m.ToolBarRight);
    v("Command", "ToolBarIndent", m.ToolBarIndent);
    v("Command", "ToolBarAll", m.ToolBarAll);
    v("Command", "ToolBarHelp", m.ToolBarHelp);
    v("Command", "PopUpUndo", m.PopUpUndo);
    v("Command", "PopUpCut", m.PopUpCut);
    v("Command", "PopUpCopy", m.PopUpCopy);
    v("Command", "PopUpPaste", m.PopUpPaste);
    v("Command", "PopUpQuotat", m.PopUpQuotat);
    v("Command", "PopUpForm", m.PopUpForm);
    v("Command", "PopUpLeft", m.PopUpLeft);
    v("Command", "PopUpCenter", m.PopUpCenter);
    v("Command", "PopUpRight", m.PopUpRight);
    v("Command", "PopUpIndent", m.PopUpIndent);
    v("Command", "PopUpAll", m.PopUpAll);
    v("Command", "PopUpNew", m.PopUpNew);
    v("Command", "PopUpReserved", m.PopUpReserved);
    v("Command", "PopUpOpen", m.PopUpOpen);
    v("Command", "PopUpSave", m.PopUpSave);
    v("Command", "PopUpClose", m.PopUpClose);
    v("Command", "PopUpCheck", m.PopUpCheck);
    v("Command", "PopUpSaveAs", m.PopUpSaveAs);
    v("Command", "PopUpExit", m.PopUpExit);

    static const char* const kAppName[] = {"AppName1", "AppName2", "AppName3",
                                           "AppName4", "AppName5", "AppName6"};
    static const char* const kAppFile[] = {"AppFile1", "AppFile2", "AppFile3",
                                           "AppFile4", "AppFile5", "AppFile6"};
    // The Tools keys alternate name and file for each entry: AppName1, AppFile1, AppName2, and so
    // on up to 6.
    for (std::size_t n = 0; n < 6; ++n) {
        v("Tools", kAppName[n], s.Tools.AppName[n]);
        v("Tools", kAppFile[n], s.Tools.AppFile[n]);
    }

    auto& t = s.Setting;
    v("Setting", "BigButtonSize", t.BigButtonSize);
    v("Setting", "SmallButtonSize", t.SmallButtonSize);
    v("Setting", "StatusBarEnd", t.StatusBarEnd);
    v("Setting", "DefaultDirectory", t.DefaultDirectory, DirectoryTag{});
    v("Setting", "SaveAsInfo", t.SaveAsInfo);
    v("Setting", "ReserveDelay", t.ReserveDelay);
    v("Setting", "DelayTest", t.DelayTest);
}

class Reader
{
public:
    explicit Reader(const IniFile& ini) : ini_(ini) {}

    // Also serves the DirectoryTag fields: a folder is read as stored and is normalized only on
    // the way out.
    void operator()(std::string_view section, std::string_view key, std::string& field,
                    DirectoryTag = {}) const
    {
        // A missing key leaves the field at its default; a present value is cut with
        // CutToSettingBytes like every other read.
        if (auto value = ini_.Get(section, key))
            field = CutToSettingBytes(*value);
    }
    void operator()(std::string_view section, std::string_view key, bool& field) const
    {
        // The current value is the fallback, so a missing or unparsable key keeps the default; any
        // nonzero number, such as "$FF" or "-1", reads as true. For a bool field this non-template
        // overload wins over the template below on an equally exact match.
        field = Integer(section, key, field ? 1 : 0) != 0;
    }
    template <class T>
    requires std::is_integral_v<T>
    void operator()(std::string_view section, std::string_view key, T& field) const
    {
        // A field narrower than 32 bits keeps the low bits of the number.
        field = static_cast<T>(static_cast<std::uint32_t>(Integer(section, key, field)));
    }

private:
    // Gives fallback both when the key is missing and when its cut text is not a 32-bit number for
    // ParseInteger.
    std::int32_t Integer(std::string_view section, std::string_view key,
                         std::int32_t fallback) const
    {
        const auto value = ini_.Get(section, key);
        if (!value)
            return fallback;
        return ParseInteger(CutToSettingBytes(*value)).value_or(fallback);
    }

    const IniFile& ini_;
};

class Writer
{
public:
    explicit Writer(IniFile& ini) : ini_(ini) {}

    void operator()(std::string_view section, std::string_view key, const std::string& field) const
    {
        ini_.Set(section, key, field);
    }
    void operator()(std::string_view section, std::string_view key, const std::string& field,
                    DirectoryTag) const
    {
        // Only the DirectoryTag fields go through NormalizeDirectory in ForStorage mode; plain
        // strings are written unchanged.
        ini_.Set(section, key, NormalizeDirectory(field, DirectoryMode::ForStorage));
    }
    void operator()(std::string_view section, std::string_view key, bool field) const
    {
        // Booleans are stored as "1" and "0", which the bool reader turns back through
        // ParseInteger.
        ini_.Set(section, key, field ? "1" : "0");
    }
    template <class T>
    requires std::is_integral_v<T>
    void operator()(std::string_view section, std::string_view key, T field) const
    {
        // Unsigned fields are written unsigned, signed ones with their sign.
        ini_.Set(section, key, std::to_string(field));
    }

private:
    // Writer and Reader hold references, so they must not outlive the IniFile they were built on.
    IniFile& ini_;
};

// --- the file under its lock

// Holds the exclusive lock on "<file>.lock" for one access.  Where no lock file
// can be opened (a read-only folder), the access goes on unlocked: it can only
// read there, or write the file in place.
class FileLock
{
public:
    explicit FileLock(const std::string& fileName)
    {
        // The lock file is created beside the settings file with mode 0666, subject to the umask,
        // and is left in place after the access.
        const std::string lockName = fileName + ".lock";
        fd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            fd_ = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        // Retries only when a signal interrupts the wait; any other failure lets the access go on
        // without the lock.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    // Copying is deleted so that only one object closes the descriptor and so releases the lock.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The file's text, "" when there is no file, nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& fileName)
{
    FileContents contents = ReadFileContents(fileName);
    if (contents.ok())
        return std::move(contents.bytes);
    // Only a missing file counts as empty; any other open or read failure gives nullopt, which
    // stops every write.
    if (contents.status == FileContents::Status::OpenFailed && contents.error == ENOENT)
        return std::string();
    return std::nullopt;
}

} // namespace

// --- the record and the INI text

Settings ReadSettings(const IniFile& ini, std::string_view programDirectory)
{
    // Starting from the defaults means any key the file lacks keeps its default value.
    Settings s = Settings::Defaults();
    ForEachField(s, Reader(ini));
    // Compared after every key is read, so it matches whether "$$$" came from the file or from
    // Defaults.
    if (s.Environment.NifTerm == "$$$")
        s.Environment.NifTerm = programDirectory;
    return s;
}

WindowSettings ReadWindowSettings(const IniFile& ini, int screenWidth, int screenHeight)
{
    WindowSettings w;
    const Reader read(ini);
    read("Window", "Left", w.Left);
    read("Window", "Top", w.Top);
    // Left and Top are checked right after they are read; a value equal to the screen size is
    // kept, and only one beyond it is reset. Example: Left 2000 on a 1920-wide screen becomes 0,
    // while negative values pass unchanged.
    if (w.Left > screenWidth)
        w.Left = 0;
    if (w.Top > screenHeight)
        w.Top = 0;
    read("Window", "Width", w.Width);
    read("Window", "Height", w.Height);
    read("Window", "Maximize", w.Maximize);
    read("Window", "ToolBar", w.ToolBar);
    read("Window", "StatusBar", w.StatusBar);
    read("Window", "FontName", w.FontName);
    read("Window", "FontSize", w.FontSize);
    return w;
}

void WriteSettings(IniFile& ini, const Settings& settings, const WindowSettings& window)
{
    const Writer write(ini);
    // Because the IniFile starts from the file's current text, skipping these keys here leaves
    // their earlier values in the saved file.
    if (window.Maximize) {
        write("Window", "Maximize", true);
    } else {
        write("Window", "Left", window.Left);
        write("Window", "Top", window.Top);
        write("Window", "Width", window.Width);
        write("Window", "Height", window.Height);
        write("Window", "Maximize", false);
    }
    write("Window", "ToolBar", window.ToolBar);
    write("Window", "StatusBar", window.StatusBar);
    write("Window", "FontName", window.FontName);
    write("Window", "FontSize", window.FontSize);
    // The record follows the Window section, using the same field list that ReadSettings reads
    // with.
    ForEachField(settings, write);
}

std::string FaqToolCommandLine()
{
    // When PathFromNative cannot convert the data folder's name, the fixed install path is used
    // instead.
    const std::string page =
        PathFromNative(NativeDataDirectory() + "faq.html").value_or("/usr/share/rabesko/faq.html");
    // A folder name with blanks stays one argument.
    const bool blank = page.find_first_of(" \t") != std::string::npos;
    // Example: "/opt/my app/faq.html" gives xdg-open "/opt/my app/faq.html", while a page without
    // blanks stays unquoted.
    return blank ? "xdg-open \"" + page + "\"" : "xdg-open " + page;
}

void ApplyToolDefaults(Settings::ToolsSection& tools)
{
    // What a Debian desktop with the package's recommendations has: xcalc
    // (x11-apps), the desktop's own choice of program through xdg-open
    // (xdg-utils), and the FAQ page installed with the program.
    static constexpr std::string_view kNames[3] = {"&1 電卓&&関数電卓", "メモ帳へ渡す(&M)",
                                                   "FA&Q集"}; // UTF-8
    // Only the third command line depends on where the program is installed.
    const std::string files[3] = {"xcalc", "xdg-open %1", FaqToolCommandLine()};
    for (std::size_t n = 0; n < 3; ++n) {
        // Name and command line are replaced separately, so a name the user changed stays even
        // when its command line still holds the marker.
        if (tools.AppName[n] == kToolDefaultMarker)
            tools.AppName[n] = Sjis(kNames[n]);
        if (tools.AppFile[n] == kToolDefaultMarker)
            tools.AppFile[n] = files[n];
    }
}

std::uint8_t MeasureFileClockOffset(const std::string& nativeFileName, const Clock& clock)
{
    // Stays all ones when stat fails, which the subtraction below treats as -1.
    std::uint32_t fileTime = 0xFFFFFFFFu;
    struct stat st
    {};
    if (::stat(nativeFileName.c_str(), &st) == 0)
        fileTime = PackDosDateTime(st.st_mtime);
    const std::uint32_t now = PackDosDateTime(clock.Now());
    // Unsigned subtraction wraps modulo 2^32, and the cast keeps the low byte. Example: now
    // 0x5A213C05 and file 0x5A213C03 give 2; with no file, now - 0xFFFFFFFF equals now + 1, so the
    // result is the low byte of now plus one.
    return static_cast<std::uint8_t>(now - fileTime);
}

std::string DateTimeText(std::time_t moment)
{
    std::tm local{};
    // A time that localtime_r cannot convert gives an empty string.
    if (localtime_r(&moment, &local) == nullptr)
        return {};
    char text[64];
    // Hours are not padded but minutes and seconds are; snprintf truncates at 64 bytes rather than
    // overrunning text.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// --- the file

namespace {

// The settings file's own temporary name, so that those a killed process left
// can be told from anything else in the folder.
constexpr std::string_view kSettingsTempStem = "rabesko-settings";

// Run under the file's lock: no other writer's temporary file is in flight.
void ReplaceSettingsFile(const std::string& fileName, std::string_view text,
                         std::string_view shownPath)
{
    // Leftover temporary files are cleared before each write, so one left by a killed process
    // lasts only until the next writing access.
    RemoveStaleTempFiles(fileName, kSettingsTempStem);
    SafeWriteFile(fileName, text, shownPath, kSettingsTempStem);
}

} // namespace

SettingsLocation LocateSettingsFile(const std::string& nativeExecutableDirectory)
{
    static constexpr const char* kName = "Rabesko.ini";
    if (!nativeExecutableDirectory.empty()) {
        const std::string beside = nativeExecutableDirectory + kName;
        struct stat st
        {};
        // The file beside the executable is used only when it is a regular file that access
        // reports writable for the real user; a read-only copy falls through to the configuration
        // folder.
        if (::stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(beside.c_str(), W_OK) == 0) {
            return {beside, PathFromNative(nativeExecutableDirectory).value_or(std::string())};
        }
    }
    const std::string config = NativeUserConfigDirectory();
    if (config.empty()) // no home folder: beside the executable, whatever comes of it
        return {nativeExecutableDirectory + kName,
                PathFromNative(nativeExecutableDirectory).value_or(std::string())};
    // "$$$" becomes the default log folder, or else the executable's folder, or "" when neither
    // name can be converted.
    std::optional<std::string> logDirectory = PathFromNative(NativeDefaultLogDirectory());
    if (!logDirectory)
        logDirectory = PathFromNative(nativeExecutableDirectory);
    // Only this return sets makeFolder, so only a file in the configuration folder ever makes its
    // folder.
    return {config + kName, logDirectory.value_or(std::string()), true};
}

SettingsFile::SettingsFile() : SettingsFile(LocateSettingsFile(NativeExecutableDirectory())) {}

SettingsFile::SettingsFile(const SettingsLocation& location)
    : SettingsFile(location.fileName, location.programDirectory)
{
    // The two-string constructor leaves makeFolder_ false, so it is set here after delegating.
    makeFolder_ = location.makeFolder;
}

void SettingsFile::MakeFolder() const
{
    // Failure shows later as the file that cannot be written.
    const std::size_t slash = fileName_.rfind('/');
    // slash > 0 skips a file directly under "/" as well as a name without a folder part.
    if (makeFolder_ && slash != std::string::npos && slash > 0)
        MakeDirectories(fileName_.substr(0, slash));
}

SettingsFile::SettingsFile(std::string nativeFileName, std::string programDirectory)
    : fileName_(std::move(nativeFileName)), programDirectory_(std::move(programDirectory))
{}

std::string SettingsFile::ShownPath() const
{
    // A name Shift_JIS cannot hold is shown with its bytes as they are.
    return PathFromNative(fileName_).value_or(fileName_);
}

SettingsLoadResult SettingsFile::Load(FrameWindow& frame, const Clock& clock) const
{
    SettingsLoadResult result;
    // Read takes and releases its own lock before RecordStart takes it again.
    result.settings = Read(frame);
    // Assigns only the StartRecord base of result, leaving settings as Read filled it.
    static_cast<StartRecord&>(result) = RecordStart(clock);
    return result;
}

Settings SettingsFile::Read(FrameWindow& frame) const
{
    Settings settings;
    WindowSettings window;
    {
        // The folder is made before locking because the lock file lives in it.
        MakeFolder();
        FileLock lock(fileName_);
        // An unreadable file is read like a missing one, as empty text, so the record falls back
        // to defaults instead of failing.
        const IniFile ini(ReadText(fileName_).value_or(std::string()));
        settings = ReadSettings(ini, programDirectory_);
        window = ReadWindowSettings(ini, frame.ScreenWidth(), frame.ScreenHeight());
    }
    // The inner block has released the lock by now, so the frame and the tool defaults are applied
    // without holding it.
    frame.ApplyWindowSettings(window);
    ApplyToolDefaults(settings.Tools);
    return settings;
}

StartRecord SettingsFile::RecordStart(const Clock& clock) const
{
    StartRecord record;
    MakeFolder();
    FileLock lock(fileName_);
    // Only PlatformError is turned into record.error; start-up goes on with it.
    try {
        const std::optional<std::string> text = ReadText(fileName_);
        // A file that cannot be read is not overwritten: its keys would be lost.
        if (!text)
            throw PlatformError(CannotWriteMessage(ShownPath()));
        IniFile ini(*text);
        // The same LastOpen key holds this date stamp or a file name from WriteLastOpen, whichever
        // was written last.
        ini.Set("Setting", "LastOpen", DateTimeText(clock.Now()));
        ReplaceSettingsFile(fileName_, ini.Text(), ShownPath());
    } catch (const PlatformError& e) {
        record.error = e.what();
    }
    // Measured while the lock is still held, so no other writer has touched the file; after a
    // failed write it measures the file as it was, or a missing one.
    record.fileClockOffset = MeasureFileClockOffset(fileName_, clock);
    return record;
}

void SettingsFile::Save(const Settings& settings, const FrameWindow& frame) const
{
    // Taken from the frame before locking, so the lock covers only the file work.
    const WindowSettings window = frame.CurrentWindowSettings();
    MakeFolder();
    FileLock lock(fileName_);
    // Building the IniFile from the existing text keeps every key and line that WriteSettings does
    // not set.
    const std::optional<std::string> text = ReadText(fileName_);
    if (!text)
        throw PlatformError(CannotWriteMessage(ShownPath()));
    IniFile ini(*text);
    try {
        // Every key is set in memory before anything is written, so a rejected value leaves the
        // file untouched.
        WriteSettings(ini, settings, window);
    } catch (const std::invalid_argument&) {
        throw PlatformError(CannotWriteMessage(ShownPath()));
    }
    ReplaceSettingsFile(fileName_, ini.Text(), ShownPath());
}

void SettingsFile::WriteLastOpen(std::string_view fileName) const
{
    MakeFolder();
    FileLock lock(fileName_);
    const std::optional<std::string> text = ReadText(fileName_);
    if (!text)
        throw PlatformError(CannotWriteMessage(ShownPath()));
    IniFile ini(*text);
    try {
        // As in Save, the key is set in memory first, so a rejected name leaves the file as it
        // was.
        ini.Set("Setting", "LastOpen", fileName);
    } catch (const std::invalid_argument&) {
        throw PlatformError(CannotWriteMessage(ShownPath()));
    }
    ReplaceSettingsFile(fileName_, ini.Text(), ShownPath());
}

std::string SettingsFile::ReadLastOpen() const
{
    // Unlike the writers it does not call MakeFolder; when the folder is missing, the lock file
    // cannot be opened, the read goes on unlocked and finds no file, giving "".
    FileLock lock(fileName_);
    const std::optional<std::string> text = ReadText(fileName_);
    if (!text)
        return {};
    // Not cut to kSettingBytes: the name is a full path and must reach the
    // running instance whole.
    return IniFile(*text).Get("Setting", "LastOpen").value_or(std::string());
}

} // namespace rabesko
