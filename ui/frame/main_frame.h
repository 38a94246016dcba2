// The main frame: menus, toolbar, status bar and the client area that holds
// the document windows.  Commands that concern a document go to the active
// document window; the others act on the frame or open a dialog.
#pragma once

#include "core/message/message_document.h"
#include "core/message/open_file_registry.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "ui/window_rules/toolbar_layout.h"

#include <QFont>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;

namespace rabesko {

class AppIdle;
class DocumentWindow;
class FrameRecovery;

// The six items of the first group of the Options menu, in menu order; each
// opens the options dialog on its own tab.
enum class OptionsPage
{
    Environment,
    Format,
    Check,
    ToolBar,
    PopUp,
    Tools
};

struct MainMenuItems
{
    QMenu* menuF = nullptr;
    QAction *menuFN = nullptr, *menuFR = nullptr, *menuFO = nullptr, *menuFS = nullptr,
            *menuFZ = nullptr, *menuFC = nullptr, *menuFA = nullptr, *menuFX = nullptr;

    QMenu* menuE = nullptr;
    QAction *menuEU = nullptr, *menuET = nullptr, *menuEC = nullptr, *menuEP = nullptr,
            *menuEQ = nullptr, *menuEF = nullptr, *menuEL = nullptr, *menuEE = nullptr,
            *menuER = nullptr, *menuEI = nullptr, *menuEA = nullptr;

    QMenu* menuV = nullptr;
    QAction *menuVT = nullptr, *menuVR = nullptr, *menuVS = nullptr;
    QAction* menuVC = nullptr; // the check's marks while typing
    QMenu* menuVM = nullptr;
    QAction *menuVMR = nullptr, *menuVMM = nullptr, *menuVMH = nullptr, *menuVMN = nullptr;

    QMenu* menuO = nullptr;
    std::array<QAction*, 6> menuOE{}; // indexed by OptionsPage
    QAction *menuOR = nullptr, *menuON = nullptr;

    QMenu* menuW = nullptr;
    QAction *menuWN = nullptr, *menuWC = nullptr, *menuWT = nullptr, *menuWA = nullptr,
            *menuWX = nullptr;

    QMenu* menuH = nullptr;
    QAction *menuHC = nullptr, *menuHK = nullptr, *menuHA = nullptr;
    // The separator in front of the external tools and the six tool items
    // (Ctrl+1 to Ctrl+6), hidden until tools are defined.
    QAction* toolsSeparator = nullptr;
    std::array<QAction*, 6> menuR{};
};

struct StatusBarPanels
{
    QWidget* Panel2 = nullptr; // the bar itself
    QLabel* Panel4 = nullptr;  // status text
    QLabel* Panel9 = nullptr;  // modified marker
    QLabel* Panel5 = nullptr;  // caret position
    QLabel* Panel6 = nullptr;  // line count
    QLabel* Panel7 = nullptr;  // Num Lock
    QLabel* Panel8 = nullptr;  // Caps Lock
    QLabel* Image1 = nullptr;  // icon
};

// The frame's standard dialogs; tests put answers in their place.
struct FrameDialogs
{
    // The font dialog: the chosen font, or nothing when cancelled.
    std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)> chooseFont;
    // The open dialog: the chosen file, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& directory, const QString& filter)>
        chooseFile;
};

class THakelClass : public QMainWindow, public FrameWindow
{
    Q_OBJECT

public:
    // The frame with a record already loaded and the Window section to apply.
    THakelClass(Settings settings, const WindowSettings& window, QWidget* parent = nullptr);
    ~THakelClass() override;

    // The frame for the program: the settings read from `file`, which also
    // receives them when the frame closes.  A failed write at start-up is
    // reported once and start-up goes on.
    static std::unique_ptr<THakelClass> Create(const SettingsFile& file, const Clock& clock);

    // Where the settings go when the frame closes (none: they are not saved).
    void SetSettingsFile(const SettingsFile* file) { settingsFile_ = file; }

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    std::uint8_t FileClockOffset() const { return fileClockOffset_; }
    void SetFileClockOffset(std::uint8_t offset) { fileClockOffset_ = offset; }
    OpenFileRegistry& Registry() { return registry_; }
    UntitledCounter& untitledCounter() { return untitledCounter_; }

    // The font of the document windows and of the status bar.
    const QFont& DocumentFont() const { return documentFont_; }

    // The one-shot marker by which a new document window knows to take the
    // standard size.
    void SetNewWindowMarker() { newWindowMarker_ = true; }
    bool TakeNewWindowMarker() { return std::exchange(newWindowMarker_, false); }

    // The file named on the command line: opened by OpenStartupFile, or else
    // at the frame's first activation.
    void SetStartupFile(std::string path) { startupFile_ = std::move(path); }
    const std::string& StartupFile() const { return startupFile_; }
    // Opens the start-up file, if it has not been tried yet.  Called once the
    // frame is shown and before its first paint, so that the first paint
    // shows the message.
    void OpenStartupFile();

    // Recovery copies in `folder` (the program: StateFolder()); a frame
    // without this call makes none (frame_recovery.cpp).
    void EnableRecovery(std::string folder);
    FrameRecovery* Recovery() const { return recovery_; }
    // The options changed: every document window applies them.
    void ApplyOptionsToDocuments();

    QMdiArea* ClientArea() const { return mdiArea_; }
    // The active child window when it is a document window, else null.
    DocumentWindow* ActiveDocument() const;

    const MainMenuItems& Menus() const { return menus_; }
    QWidget* ToolBarPanel() const { return panel1_; } // Panel1
    // SpeedButton1 to SpeedButton22 (n from 1).
    QToolButton* SpeedButton(int n) const;
    const StatusBarPanels& StatusBar() const { return status_; }
    // The idle refresh of the status panels and command states.
    AppIdle* Idle() const { return appIdle_; }

    // Lays out the toolbar from the Command section and the button sizes.
    void ArrangeToolBar();
    // The indent item's caption and button hint from Environment/Indent.
    void UpdateIndentCaptions();
    // Shows the external tools that are defined, each under its name, and
    // hides the others; the separator before them only when one is shown.
    void UpdateToolsMenu();
    // Lays out the status bar for the current width and DocumentFont.
    void FormResize();

    void SetDialogsForTesting(FrameDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // FrameWindow: the Window section of the settings file.
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    void ApplyWindowSettings(const WindowSettings& window) override;
    WindowSettings CurrentWindowSettings() const override;

public slots:
    // Opens a message file in a new document window (the Open command, the
    // start-up file, a hand-off from a second start).
    void OpenMessageFile(const std::string& path);

    // Menus opening
    void menuFClick();
    void menuEClick();
    void menuVClick();
    void menuVMClick();
    void menuWClick();

    // File
    void menuFNClick();
    void menuFNRClick();
    void menuFNMClick();
    void menuFNHClick();
    void menuFRClick();
    void menuFRRClick();
    void menuFRAClick();
    void menuFOClick();
    void menuFSClick();
    void menuFZClick();
    void menuFCClick();
    void menuFAClick();
    void menuFXClick();

    // Edit
    void menuEUClick();
    void menuETClick();
    void menuECClick();
    void menuEPClick();
    void menuEQClick();
    void menuEFClick();
    void menuELClick();
    void menuEEClick();
    void menuERClick();
    void menuEIClick();
    void menuEAClick();

    // View
    void menuVTClick();
    void menuVRClick();
    void menuVSClick();
    void menuVCClick();
    void menuVMRClick();
    void menuVMMClick();
    void menuVMHClick();
    void menuVMNClick();

    // Options
    void menuOEClick(rabesko::OptionsPage page);
    void menuORClick();
    void menuONClick();

    // Window
    void menuWNClick();
    void menuWCClick();
    void menuWTClick();
    void menuWAClick();
    void menuWXClick();

    // Help and the external tools (index 0 to 5)
    void menuHCClick();
    void menuHKClick();
    void menuHAClick();
    void menuR1Click(int tool);

signals:
    // Every document may close: the frame saves the settings and ends next.
    void closing();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void SetDocumentFont(const QFont& font);
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void RouteToDocument(void (DocumentWindow::*command)());

    Settings settings_;
    std::uint8_t fileClockOffset_ = 0;
    const SettingsFile* settingsFile_ = nullptr;
    OpenFileRegistry registry_;
    UntitledCounter untitledCounter_;
    std::string startupFile_;
    bool newWindowMarker_ = false;

    // The DocumentFont as stored: the family asked for (Shift_JIS) and its
    // size in points.  The style chosen in the font dialog lasts for the run.
    std::string fontName_;
    std::int16_t fontSize_ = 10;
    QFont documentFont_;

    QMdiArea* mdiArea_ = nullptr;
    MainMenuItems menus_;
    QWidget* panel1_ = nullptr;
    QWidget* bevel1_ = nullptr;
    std::array<QToolButton*, kToolButtonCount> speedButtons_{};
    StatusBarPanels status_;
    FrameDialogs dialogs_;
    AppIdle* appIdle_ = nullptr;        // a child object
    FrameRecovery* recovery_ = nullptr; // a child object, or none
};

} // namespace rabesko
