/*
 * Checks the settings record against INI text: the defaults, how ReadSettings parses integers,
 * booleans and strings into fields of fixed width and sign, how NifTerm and the tool entries get
 * their fallbacks, how window positions are checked against the screen, and how WriteSettings
 * stores the record so that ReadSettings gives it back. Read wraps ReadSettings with a fixed
 * program folder, so a "$$$" NifTerm always resolves to kProgramDir. The tests share no state:
 * each builds its own IniFile or Settings.
 */
#include "core/settings/settings.h"

#include "core/settings/ini_file.h"
#include "core/settings/paths.h"
#include "core/settings/settings_file.h"
#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace rabesko {
namespace {

// The program folder passed to ReadSettings; a NifTerm key that is missing or equal to "$$$"
// resolves to it.
const std::string kProgramDir = "/opt/rabesko/bin/";

Settings Read(const std::string& text)
{
    return ReadSettings(IniFile(text), kProgramDir);
}

TEST(SettingsDefaults, JapaneseTextsAndCodes)
{
    const Settings s = Settings::Defaults();
    EXPECT_EQ(s.Environment.Quotation, ">");
    EXPECT_EQ(s.Environment.NifTerm, "$$$");
    // Kinsoku1 mixes double-byte and single-byte codes, so its size counts bytes, not characters.
    EXPECT_EQ(s.Environment.Kinsoku1.size(), 90u);
    EXPECT_EQ(s.Environment.Kinsoku1.substr(0, 6), "\x81\x41\x81\x42\x81\x4A"); // 、。゛
    EXPECT_EQ(s.Environment.Kinsoku1.substr(72), "\xA1\xA4\xDE\xDF)]}\xA3\xA7\xA8\xA9\xAA\xAB"
                                                 "\xAC\xAD\xAE\xAF\xB0");
    EXPECT_EQ(s.Environment.Kinsoku2, "\x81\x69\x81\x6B\x81\x6D\x81\x6F\x81\x71\x81\x73\x81\x75"
                                      "\x81\x77\x81\x79([{\xA2");
    // Only the first three tool entries hold the marker that ApplyToolDefaults later replaces;
    // entries four to six start empty.
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(s.Tools.AppName[n], n < 3 ? std::string(kToolDefaultMarker) : "");
        EXPECT_EQ(s.Tools.AppFile[n], n < 3 ? std::string(kToolDefaultMarker) : "");
    }
    EXPECT_EQ(s.Setting.ReserveDelay, 15);
    EXPECT_EQ(s.ChildWindow.Hieght, 280);
}

TEST(SettingsDefaults, MachineDependentCharactersAreTheNecRowInCodeOrder)
{
    const std::string& u = Settings::Defaults().Environment.UnCompatible;
    // 166 bytes make 83 two-byte codes. Each has lead byte 0x87 and a strictly rising trail byte,
    // so the row holds no duplicates and stays in code order.
    ASSERT_EQ(u.size(), 166u);
    int previous = 0;
    for (std::size_t i = 0; i < u.size(); i += 2) {
        EXPECT_EQ(static_cast<unsigned char>(u[i]), 0x87);
        const int trail = static_cast<unsigned char>(u[i + 1]);
        EXPECT_GT(trail, previous);
        EXPECT_LE(trail, 0x9C);
        previous = trail;
    }
    // Read as characters, with the selectors that mark a second code dropped.
    std::u16string shown;
    for (char16_t c : DecodeSjis(u))
        if (c != u'\uFE01' && c != u'\uFE02')
            shown += c;
    EXPECT_EQ(shown, u"①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ㍉㌔㌢㍍㌘㌧㌃㌶㍑㍗㌍㌦㌣㌫㍊㌻"
                     u"㎜㎝㎞㎎㎏㏄㎡㍻〝〟№㏍℡㊤㊥㊦㊧㊨㈱㈲㈹㍾㍽㍼≒≡∫∮∑√⊥∠∟⊿∵∩∪");
}

// One Width value and what ReadSettings makes of it.
struct IntegerCase
{
    const char* value; // nullptr: the key is missing
    int expected;
};

TEST(SettingsRead, IntegersAsTheFileWritesThem)
{
    // Environment/Width: unsigned 8-bit, default 72.
    const IntegerCase cases[] = {
        {"48", 48},          {"0x30", 48},
        {"0X30", 48},        {"$30", 48},
        {"$3a", 58},         {"$3A", 58},
        {"300", 44},         {"-1", 255},
        {"+5", 5},           {"  48\t", 48},
        {"\"48\"", 48},      {"048", 48},
        {"abc", 72},         {"", 72},
        {nullptr, 72},       {"4 8", 72},
        {"48x", 72},         {"$", 72},
        {"0x", 72},          {"-", 72},
        {"-0x10", 72},       {"$-1", 72},
        {"1.5", 72},         {"$FFFFFFFF", 255},
        {"$100000000", 72},  {"2147483647", 255},
        {"2147483648", 72},  {"-2147483648", 0},
        {"-2147483649", 72},
    };
    // A value is read as a 32-bit integer in decimal, 0x hex or $ hex, then cut to the field's 8
    // bits. "300" gives 300 - 256 = 44, "-1" and "$FFFFFFFF" give 255, and "-2147483648" gives its
    // low byte, 0. Text that does not parse whole, a sign before hex, or a value that overflows 32
    // bits such as "2147483648" or "$100000000" leaves the default 72. Blanks and quotes around
    // the value are dropped first.
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // A missing value writes no text at all, so neither the section nor the key exists.
        const std::string text =
            c.value ? std::string("[Environment]\r\nWidth=") + c.value + "\r\n" : "";
        EXPECT_EQ(Read(text).Environment.Width, c.expected);
    }
}

TEST(SettingsRead, FieldWidthsAndSigns)
{
    // Each field keeps only its own width and sign. ReserveDelay=200 is a signed byte, 200 - 256 =
    // -56. StatusBarEnd=70000 is 16 bits, 70000 - 65536 = 4464. BigButtonSize=-2 is an unsigned
    // byte, 254. Width=-1 is unsigned 16 bits, 65535. Hieght=$10000 becomes 0, and Indent=0x104
    // becomes 4.
    const Settings s = Read("[Setting]\r\nReserveDelay=200\r\nStatusBarEnd=70000\r\n"
                            "BigButtonSize=-2\r\n"
                            "[ChildWindow]\r\nWidth=-1\r\nHeight=1\r\nHieght=$10000\r\n"
                            "[Environment]\r\nIndent=0x104\r\n");
    EXPECT_EQ(s.Setting.ReserveDelay, -56);
    EXPECT_EQ(s.Setting.StatusBarEnd, 70000 - 65536);
    EXPECT_EQ(s.Setting.BigButtonSize, 254);
    EXPECT_EQ(s.ChildWindow.Width, 65535);
    EXPECT_EQ(s.ChildWindow.Hieght, 0); // only the key spelled "Hieght" counts
    EXPECT_EQ(s.Environment.Indent, 4);
}

TEST(SettingsRead, Booleans)
{
    struct Case
    {
        const char* value;
        bool backUp;    // default false
        bool autoCheck; // default true
    };
    // A value that parses as a nonzero integer is true and one that parses as zero is false. Text
    // that does not parse, such as "yes", "true" or an empty value, keeps each field's own
    // default.
    const Case cases[] = {
        {"1", true, true},    {"2", true, true},    {"-1", true, true},
        {"0", false, false},  {"yes", false, true}, {"", false, true},
        {"$0", false, false}, {"0x10", true, true}, {"true", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Settings s = Read(std::string("[Environment]\r\nBackUp=") + c.value +
                                "\r\nAutoCheck=" + c.value + "\r\n");
        EXPECT_EQ(s.Environment.BackUp, c.backUp);
        EXPECT_EQ(s.Environment.AutoCheck, c.autoCheck);
    }
}

// Files written before recovery copies and the live check existed turn
// both on; each can be turned off on its own.
TEST(SettingsRead, RecoveryAndLiveCheckAreOnUnlessTurnedOff)
{
    const struct
    {
        const char* text;
        bool recovery;
        bool liveCheck;
    } cases[] = {
        {"", true, true},
        {"[Environment]\r\nBackUp=1\r\n", true, true},
        {"[Environment]\r\nRecovery=0\r\n", false, true},
        {"[Environment]\r\nLiveCheck=0\r\n", true, false},
        {"[Environment]\r\nRecovery=0\r\nLiveCheck=0\r\n", false, false},
    };
    // An empty text is a file without either key; BackUp=1 changes neither field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Settings s = Read(c.text);
        EXPECT_EQ(s.Environment.Recovery, c.recovery);
        EXPECT_EQ(s.Environment.LiveCheck, c.liveCheck);
    }
}

TEST(SettingsRead, StringsAreCutTo255BytesOnACharacterBoundary)
{
    const std::string ascii(300, 'a');
    // Plain single-byte text is cut to exactly its first 255 bytes.
    EXPECT_EQ(Read("[Environment]\r\nQuotation=" + ascii + "\r\n").Environment.Quotation,
              ascii.substr(0, 255));
    // 254 bytes and then a double-byte character: the character is not split.
    const std::string split = std::string(254, 'a') + "\x82\xA0" + "b";
    EXPECT_EQ(Read("[Environment]\r\nQuotation=" + split + "\r\n").Environment.Quotation,
              std::string(254, 'a'));
}

TEST(SettingsRead, NifTermDirectory)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Only an absent key, or one exactly equal to "$$$", falls back to the program folder. An
    // empty value stays empty, and any other value, even "$$$/", is kept byte for byte.
    const Case cases[] = {
        {"missing", "", kProgramDir},
        {"$$$", "[Environment]\r\nNifTerm=$$$\r\n", kProgramDir},
        {"present but empty", "[Environment]\r\nNifTerm=\r\n", ""},
        {"kept as read", "[Environment]\r\nNifTerm=/Home/NifTerm/\r\n", "/Home/NifTerm/"},
        {"$$$ only when exact", "[Environment]\r\nNifTerm=$$$/\r\n", "$$$/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.text).Environment.NifTerm, c.expected);
    }
}

TEST(SettingsRead, ToolDefaultsOnlyForMissingEntries)
{
    // Index 0 has no keys and takes both defaults. Index 1 has both keys present but empty, so it
    // stays empty. At index 2 AppFile3 is given but AppName3 is missing, so only the name takes
    // its default. Indexes 3 to 5 have no defaults to take.
    Settings s = Read("[Tools]\r\nAppName2=\r\nAppFile2=\r\nAppName5=mine\r\nAppFile5=ls %1\r\n"
                      "AppFile3=/Tools/View %1\r\n");
    ApplyToolDefaults(s.Tools);
    EXPECT_EQ(s.Tools.AppName[0], Sjis("&1 電卓&&関数電卓"));
    EXPECT_EQ(s.Tools.AppFile[0], "xcalc");
    EXPECT_EQ(s.Tools.AppName[1], "");
    EXPECT_EQ(s.Tools.AppFile[1], "");
    EXPECT_EQ(s.Tools.AppName[2], Sjis("FA&Q集"));
    EXPECT_EQ(s.Tools.AppFile[2], "/Tools/View %1");
    EXPECT_EQ(s.Tools.AppName[3], "");
    EXPECT_EQ(s.Tools.AppName[4], "mine");
    EXPECT_EQ(s.Tools.AppFile[4], "ls %1");

    // Fresh defaults hold the marker in all of the first three entries, so each is replaced.
    Settings fresh = Settings::Defaults();
    ApplyToolDefaults(fresh.Tools);
    EXPECT_EQ(fresh.Tools.AppName[1], Sjis("メモ帳へ渡す(&M)"));
    EXPECT_EQ(fresh.Tools.AppFile[1], "xdg-open %1");
    // The FAQ page installed beside the program: share/rabesko/ next to its folder.
    std::string exe = NativeExecutableDirectory();
    // Drops the trailing "/" so that rfind finds the parent folder: for "/usr/bin/" the prefix is
    // "/usr/", giving "/usr/share/rabesko/faq.html".
    exe.pop_back();
    const std::string prefix = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_EQ(fresh.Tools.AppFile[2], "xdg-open " + prefix + "share/rabesko/faq.html");
    EXPECT_EQ(FaqToolCommandLine(), fresh.Tools.AppFile[2]);
}

TEST(SettingsRead, WindowPositionBeyondTheScreenStartsAtZero)
{
    struct Case
    {
        const char* left;
        const char* top;
        int expectedLeft;
        int expectedTop;
    };
    // The screen is 640 by 480. A coordinate up to the screen size, or a negative one, is kept,
    // and one past it becomes 0. "65535" is narrowed to a signed 16-bit value, -1, and then kept.
    const Case cases[] = {
        {"5000", "5000", 0, 0}, {"-50", "-20", -50, -20}, {"640", "480", 640, 480},
        {"641", "481", 0, 0},   {"600", "470", 600, 470}, {"65535", "0", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "," + c.top);
        const WindowSettings w = ReadWindowSettings(
            IniFile(std::string("[Window]\r\nLeft=") + c.left + "\r\nTop=" + c.top + "\r\n"), 640,
            480);
        EXPECT_EQ(w.Left, c.expectedLeft);
        EXPECT_EQ(w.Top, c.expectedTop);
    }
    // With no [Window] section, every field keeps the WindowSettings default.
    EXPECT_EQ(ReadWindowSettings(IniFile(""), 640, 480), WindowSettings());
}

TEST(SettingsWrite, ValuesAsHeld)
{
    Settings s = Settings::Defaults();
    s.Environment.BackUp = true;
    s.Setting.ReserveDelay = -56;
    s.Setting.StatusBarEnd = 65535;
    s.Environment.NifTerm = "/Home/NifTerm/";
    s.Setting.DefaultDirectory = "/data/\x83\x5C/";
    s.Tools.AppFile[0] = "/Tools/VIEW %1";
    IniFile ini;
    WriteSettings(ini, s, WindowSettings());
    // Integers are written in decimal with their sign and booleans as "1", and directories lose
    // their trailing "/". LastOpen is not part of the record and is not written.
    EXPECT_EQ(ini.Get("Environment", "BackUp"), "1");
    EXPECT_EQ(ini.Get("Setting", "ReserveDelay"), "-56");
    EXPECT_EQ(ini.Get("Setting", "StatusBarEnd"), "65535");
    EXPECT_EQ(ini.Get("Environment", "NifTerm"), "/Home/NifTerm");
    EXPECT_EQ(ini.Get("Setting", "DefaultDirectory"), "/data/\x83\x5C");
    EXPECT_EQ(ini.Get("Tools", "AppFile1"), "/Tools/VIEW %1");
    EXPECT_EQ(ini.Get("Setting", "LastOpen"), std::nullopt);

    // A lone "/" keeps its slash, because stripping it would leave an empty value, which reads
    // back as an empty NifTerm.
    s.Environment.NifTerm = "/";
    WriteSettings(ini, s, WindowSettings());
    EXPECT_EQ(ini.Get("Environment", "NifTerm"), "/");
}

TEST(SettingsWrite, ReadBackGivesTheSameRecord)
{
    Settings s = Settings::Defaults();
    s.ChildWindow = {800, 600, false, false, 2};
    s.Environment.NifTerm = "/home/\x83\x5C/NifTerm";
    s.Environment.AutoForm = true;
    s.Environment.AutoCheck = false;
    s.Environment.Quotation = "> "; // the blank must survive
    s.Environment.Width = 255;
    s.Environment.Kinsoku = 2;
    s.Environment.Kinsoku1 = "\"quoted\"";
    s.Environment.Kinsoku2 = "";
    s.Environment.UnCompatible = " \x87\x40 ";
    s.Environment.ButtonSize = 1;
    s.Command.ToolBarNew = true;
    s.Command.PopUpExit = true;
    s.Command.ToolBarHelp = false;
    s.Tools.AppName = {"a", "", "&&c", "d", "e", "f"};
    s.Tools.AppFile = {"\"/opt/my tool\" %1", "", "x", "y", "z", "w %2 %3"};
    s.Setting = {1, 2, 3, "/Dir", false, -128, true};

    IniFile ini;
    WriteSettings(ini, s, WindowSettings());
    // Every field must survive the round trip, including blanks at the ends of a value, quotes
    // inside one, empty values, tool entries with several arguments, and a negative signed byte.
    EXPECT_EQ(ReadSettings(IniFile(ini.Text()), kProgramDir), s);
}

TEST(SettingsWrite, MaximisedFrameKeepsItsNormalPlace)
{
    const std::string before = "[Window]\r\nLeft=-50\r\nTop=20\r\nWidth=700\r\nHeight=500\r\n"
                               "Maximize=0\r\n";
    WindowSettings frame;
    frame.Maximize = true;
    frame.Left = 0;
    frame.Width = 1920;
    frame.ToolBar = false;
    IniFile ini(before);
    // The frame is maximised, so the normal Left, Top, Width and Height already in the file are
    // left as they were, and only the flags come from the frame.
    WriteSettings(ini, Settings::Defaults(), frame);
    const WindowSettings read = ReadWindowSettings(IniFile(ini.Text()), 1920, 1080);
    EXPECT_EQ(read.Left, -50);
    EXPECT_EQ(read.Top, 20);
    EXPECT_EQ(read.Width, 700);
    EXPECT_EQ(read.Height, 500);
    EXPECT_TRUE(read.Maximize);
    EXPECT_FALSE(read.ToolBar);

    // When not maximised, every frame field is written and reads back unchanged, including Left 0
    // and Width 1920 on a 1920-wide screen.
    frame.Maximize = false;
    WriteSettings(ini, Settings::Defaults(), frame);
    EXPECT_EQ(ReadWindowSettings(IniFile(ini.Text()), 1920, 1080), frame);
}

} // namespace
} // namespace rabesko
