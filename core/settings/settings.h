// The one program-wide settings record.  Sections and keys are those of the
// settings file; each field is named by its key.  Strings are Shift_JIS bytes.
// Defaults come from Settings::Defaults(); reading and writing the file is in
// settings_file.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rabesko {

// Section Window: not part of the record; applied to the main frame at load and
// read back from it at save.
struct WindowSettings
{
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Width = 640;
    std::int16_t Height = 400;
    bool Maximize = false;
    bool ToolBar = true;
    bool StatusBar = true;
    std::string FontName = "FixedSys";
    std::int16_t FontSize = 10;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The most bytes a string setting holds: longer strings are cut when read,
// and the options dialog takes no more.
inline constexpr std::size_t kSettingBytes = 255;

// `value` cut to kSettingBytes without splitting a character.
std::string_view CutToSettingBytes(std::string_view value);

// The stored default of the first three tool entries; replaced after loading
// by the built-in tools (ApplyToolDefaults, settings_file.h).
inline constexpr std::string_view kToolDefaultMarker = "$$$QWZ58120$$$";

struct Settings
{
    struct ChildWindowSection
    {
        std::uint16_t Width = 625;
        std::uint16_t Hieght = 280; // the key is spelled this way in the file
        bool Maximize = true;
        bool Ruler = true;
        std::uint8_t Coerce = 1; // 0 never, 1 new windows, 2 every activation

        friend bool operator==(const ChildWindowSection&, const ChildWindowSection&) = default;
    } ChildWindow;

    struct EnvironmentSection
    {
        std::string NifTerm;   // NifTerm's log directory, as read
        bool AutoForm = false; // kept and edited only
        bool AutoCheck = true;
        bool AutoDeactive = false;
        bool BackUp = false;
        std::string Quotation = ">";
        bool WidthDialog = false; // kept and edited only
        std::uint8_t Width = 72;
        std::uint8_t Kinsoku = 0; // kept and edited only
        std::string Kinsoku1;     // kept and edited only
        std::string Kinsoku2;     // kept and edited only
        bool AutoSelect = false;
        bool IndentDialog = true;
        std::uint8_t Indent = 4;
        bool Check80Bytes = true;
        bool Check300Lines = false;
        bool CheckTabCode = true;
        bool CheckLineTop = true;
        bool CheckCompatible = true;
        std::string UnCompatible;
        std::uint8_t ButtonSize = 0; // 0 big, 1 small
        bool Recovery = true;        // recovery copies of unsaved changes
        bool LiveCheck = true;       // the check's findings marked while typing

        friend bool operator==(const EnvironmentSection&, const EnvironmentSection&) = default;
    } Environment;

    struct CommandSection
    {
        bool ToolBarNew = false, PopUpNew = false;
        bool ToolBarReserved = true, PopUpReserved = false;
        bool ToolBarOpen = false, PopUpOpen = false;
        bool ToolBarClose = true, PopUpClose = false;
        bool ToolBarSave = true, PopUpSave = false;
        bool ToolBarSaveAs = false, PopUpSaveAs = false;
        bool ToolBarCheck = true, PopUpCheck = false;
        bool ToolBarExit = false, PopUpExit = false;
        bool ToolBarUndo = true, PopUpUndo = true;
        bool ToolBarCut = true, PopUpCut = true;
        bool ToolBarCopy = true, PopUpCopy = true;
        bool ToolBarPaste = true, PopUpPaste = true;
        bool ToolBarQuotat = true, PopUpQuotat = true;
        bool ToolBarForm = true, PopUpForm = false;
        bool ToolBarLeft = false, PopUpLeft = false;
        bool ToolBarCenter = false, PopUpCenter = false;
        bool ToolBarRight = true, PopUpRight = false;
        bool ToolBarIndent = false, PopUpIndent = false;
        bool ToolBarAll = true, PopUpAll = true;
        bool ToolBarHelp = true;

        friend bool operator==(const CommandSection&, const CommandSection&) = default;
    } Command;

    struct ToolsSection
    {
        // AppName[n-1] and AppFile[n-1] are the keys AppNameN and AppFileN.
        std::array<std::string, 6> AppName;
        std::array<std::string, 6> AppFile;

        friend bool operator==(const ToolsSection&, const ToolsSection&) = default;
    } Tools;

    struct SettingSection
    {
        std::uint8_t BigButtonSize = 34;
        std::uint8_t SmallButtonSize = 26;
        std::uint16_t StatusBarEnd = 0;
        std::string DefaultDirectory;
        bool SaveAsInfo = true;
        std::int8_t ReserveDelay = 15;
        bool DelayTest = false;

        friend bool operator==(const SettingSection&, const SettingSection&) = default;
    } Setting;

    // The record as a first run without a settings file has it, before the
    // values derived at load (NifTerm's "$$$", the tool defaults) are applied.
    static Settings Defaults();

    friend bool operator==(const Settings&, const Settings&) = default;
};

} // namespace rabesko
