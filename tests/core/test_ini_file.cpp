/*
 * Tests IniFile, which holds the text of an INI file: Get reads a value by section and key, Set
 * changes or adds one, and Text gives the whole text back. The Get table fixes the reading rules:
 * names match without case, blanks are trimmed, one pair of enclosing quotes is removed, and only
 * the first matching section and first matching key count. The Set tables fix where a write lands,
 * that untouched lines keep their bytes, and that each written value reads back equal through a
 * fresh parse of Text. Every case is built from a string, so no file is touched.
 */
#include "core/settings/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace rabesko {
namespace {

// One Get case: text is parsed, and expected is what Get must return for section and key, with
// nullopt where the key is absent; name labels failures through SCOPED_TRACE.
struct GetCase
{
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniFileGet, ReadsAsTheProfileFunctionsDid)
{
    // Several cases read in pairs. "only one pair" shows quotes are stripped once, so doubled
    // quotes leave one pair. "first of two sections" shows a repeated section is not merged, since
    // B in the second [Env] is not found.
    const GetCase cases[] = {
        {"plain", "[Env]\r\nWidth=72\r\n", "Env", "Width", "72"},
        {"section and key without case", "[ENV]\r\nwidth=72\r\n", "env", "WIDTH", "72"},
        {"blanks around the key", "[Env]\r\n  Width \t=72\r\n", "Env", "Width", "72"},
        {"blanks around the section", "  [ Env ]  \r\nWidth=1\r\n", "Env", "Width", "1"},
        {"blanks and tabs around the value", "[Env]\r\nWidth= \t72 \t\r\n", "Env", "Width", "72"},
        {"blanks inside kept", "[Env]\r\nQ=a  b\r\n", "Env", "Q", "a  b"},
        {"one pair of quotes removed", "[Env]\r\nQ=\"> \"\r\n", "Env", "Q", "> "},
        {"only one pair", "[Env]\r\nQ=\"\"x\"\"\r\n", "Env", "Q", "\"x\""},
        {"quotes after trimming", "[Env]\r\nQ=  \"a\"  \r\n", "Env", "Q", "a"},
        {"unmatched quote kept", "[Env]\r\nQ=\"a\r\n", "Env", "Q", "\"a"},
        {"single quote alone kept", "[Env]\r\nQ=\"\r\n", "Env", "Q", "\""},
        {"empty value", "[Env]\r\nQ=\r\n", "Env", "Q", ""},
        {"value holding =", "[Env]\r\nQ=a=b\r\n", "Env", "Q", "a=b"},
        {"LF-only lines", "[Env]\nA=1\nB=2\n", "Env", "B", "2"},
        {"last line without line end", "[Env]\r\nA=1", "Env", "A", "1"},
        {"first of two keys", "[Env]\r\nA=1\r\nA=2\r\n", "Env", "A", "1"},
        {"first of two sections", "[Env]\r\nA=1\r\n[Env]\r\nA=2\r\nB=3\r\n", "Env", "B",
         std::nullopt},
        {"key of another section", "[One]\r\nA=1\r\n[Two]\r\n", "Two", "A", std::nullopt},
        {"key before any section", "A=1\r\n[Env]\r\n", "Env", "A", std::nullopt},
        {"missing section", "[Env]\r\nA=1\r\n", "Other", "A", std::nullopt},
        {"line without =", "[Env]\r\nA\r\n", "Env", "A", std::nullopt},
        // The second byte of a double-byte character is no letter to fold.
        {"double-byte names byte for byte", "[\x83\x41]\r\nK=1\r\n", "\x83\x61", "K", std::nullopt},
        {"double-byte names match", "[\x83\x41x]\r\nK=1\r\n", "\x83\x41X", "k", "1"},
        {"Shift_JIS value whole", "[Env]\r\nK=\x83\x5C\x82\xA0\r\n", "Env", "K",
         "\x83\x5C\x82\xA0"},
        {"empty file", "", "Env", "A", std::nullopt},
    };
    for (const GetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh IniFile per case keeps state from carrying over, and comparing optionals tells
        // an empty value ("empty value") apart from a missing key ("line without =").
        EXPECT_EQ(IniFile(c.text).Get(c.section, c.key), c.expected);
    }
}

// One Set case: before is parsed, value is set at section and key, and Text must then equal after
// byte for byte.
struct SetCase
{
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

TEST(IniFileSet, ChangesOnlyWhatItMust)
{
    // A new key goes right after the section's last key line, so blank lines and a comment before
    // the next section stay below it. A missing section is appended at the end with CR LF, after
    // giving an unterminated last line its line end. A replaced line keeps its key spelling, the
    // blanks before = and its own line end, but not the blanks after it: "  wIdTh = 1 " becomes "
    // wIdTh =72".
    const SetCase cases[] = {
        {"replaced in place", "; top\r\n[Env]\r\nA=1\r\nB=2\r\nC=3\r\n", "env", "b", "9",
         "; top\r\n[Env]\r\nA=1\r\nB=9\r\nC=3\r\n"},
        {"key keeps its spelling", "[Env]\r\n  wIdTh = 1 \r\n", "Env", "Width", "72",
         "[Env]\r\n  wIdTh =72\r\n"},
        {"new key after the last key, before blank lines",
         "[One]\r\nA=1\r\n\r\n\r\n[Two]\r\nX=1\r\n", "One", "B", "2",
         "[One]\r\nA=1\r\nB=2\r\n\r\n\r\n[Two]\r\nX=1\r\n"},
        {"new key before a comment that leads the next section",
         "[One]\r\nA=1\r\n; the second\r\n[Two]\r\n", "One", "B", "2",
         "[One]\r\nA=1\r\nB=2\r\n; the second\r\n[Two]\r\n"},
        {"new key in a section without keys", "[One]\r\n\r\n[Two]\r\n", "One", "B", "2",
         "[One]\r\nB=2\r\n\r\n[Two]\r\n"},
        {"new section at the end", "[One]\r\nA=1\r\n", "Two", "B", "2",
         "[One]\r\nA=1\r\n[Two]\r\nB=2\r\n"},
        {"into an empty file", "", "Setting", "LastOpen", "x", "[Setting]\r\nLastOpen=x\r\n"},
        {"a last line without line end gets one", "[One]\r\nA=1", "Two", "B", "2",
         "[One]\r\nA=1\r\n[Two]\r\nB=2\r\n"},
        {"after a last key without line end", "[One]\r\nA=1", "One", "B", "2",
         "[One]\r\nA=1\r\nB=2\r\n"},
        {"LF lines kept, new line CR LF", "[One]\nA=1\n", "One", "B", "2", "[One]\nA=1\nB=2\r\n"},
        {"replaced LF line keeps LF", "[One]\nA=1\nZ=0\n", "One", "A", "5", "[One]\nA=5\nZ=0\n"},
        {"unknown lines kept", "[One]\r\n;c\r\n garbage \r\nA=1\r\n[X]\r\nq=w\r\n", "One", "A", "2",
         "[One]\r\n;c\r\n garbage \r\nA=2\r\n[X]\r\nq=w\r\n"},
        {"value written as held", "[One]\r\n", "One", "A", "a  \"b\" c",
         "[One]\r\nA=a  \"b\" c\r\n"},
        {"trailing blank protected by quotes", "[One]\r\n", "One", "Q", "> ",
         "[One]\r\nQ=\"> \"\r\n"},
        {"enclosing quotes protected", "[One]\r\n", "One", "Q", "\"x\"",
         "[One]\r\nQ=\"\"x\"\"\r\n"},
        {"empty value", "[One]\r\nA=1\r\n", "One", "A", "", "[One]\r\nA=\r\n"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(c.before);
        ini.Set(c.section, c.key, c.value);
        EXPECT_EQ(ini.Text(), c.after);
        // Reading back ties Set's quoting to Get's unquoting: "> " is written inside quotes
        // because Get trims blanks, and "\"x\"" gets a second pair because Get strips one.
        EXPECT_EQ(ini.Get(c.section, c.key), c.value);
    }
}

TEST(IniFileSet, ValuesReadBackAsWritten)
{
    const std::string values[] = {
        "",    " ",        "\t", "> ",  " lead",           "\"",   "\"\"", "\"a\"", "\"a", "a\"",
        "x y", "\x83\x5C", "=",  "[S]", "; not a comment", "a\rb", "a\r",  "\r",    " \r"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // The text Set wrote is parsed by a new IniFile, so the check covers the written bytes and
        // not any state Set kept. The list holds values Get would otherwise alter: leading or
        // trailing blanks, quotes, =, text shaped like a section or a comment, and lone CRs, which
        // must come back unchanged rather than be refused.
        IniFile ini;
        ini.Set("S", "K", value);
        EXPECT_EQ(IniFile(ini.Text()).Get("S", "K"), value);
    }
}

TEST(IniFileSet, RefusesLineBreaksThatWouldBecomeLines)
{
    IniFile ini("[Setting]\r\n");
    // A value with LF would otherwise add an [Environment] section with its own key; a CR or LF in
    // the key or the section name is refused as well.
    EXPECT_THROW(ini.Set("Setting", "LastOpen", "a\n[Environment]\nNifTerm=/x"),
                 std::invalid_argument);
    EXPECT_THROW(ini.Set("Setting", "Last\rOpen", "a"), std::invalid_argument);
    EXPECT_THROW(ini.Set("Set\nting", "LastOpen", "a"), std::invalid_argument);
    // Each refused call must leave the text exactly as it was.
    EXPECT_EQ(ini.Text(), "[Setting]\r\n");
}

TEST(IniFileText, UntouchedTextComesBackByteForByte)
{
    // Holds leading non-ASCII bytes, a comment, a blank line, blanks around =, a line without =,
    // mixed CR LF and LF ends, a blank-only line and an unterminated last line; with no Set call,
    // all of it must come back unchanged.
    const std::string text =
        "\xEF\xBB\xBF; odd\r\n\r\n[A]\r\nk = v \r\n\tx\r\n[B]\nz=1\r\n \r\nlast";
    EXPECT_EQ(IniFile(text).Text(), text);
}

} // namespace
} // namespace rabesko
