// The main frame: menus, toolbar, status bar and the client area that holds
// the document windows.  Commands that concern a document go to the active
// document window; the others act on the frame or open a dialog.
#pragma once

#include "core/message/message_document.h"
#include "core/message/open_file_registry.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "ui/frame/document_frame.h"
#include "ui/frame/main_menu_items.h"
#include "ui/frame/status_bar_panels.h"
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

class QMdiArea;
class QToolButton;

namespace rabesko {

class AppIdle;
class DocumentWindow;
class FrameRecovery;

// The frame's standard dialogs; tests put answers in their place.
struct FrameDialogs
{
    // The font dialog: the chosen font, or nothing when cancelled.
    std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)> chooseFont;
    // The open dialog: the chosen file, or an empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& directory, const QString& filter)>
        chooseFile;
};

class THakelClass : public QMainWindow, public FrameWindow, public DocumentFrame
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

    QWidget* FrameWidget() override { return this; }
    Settings& settings() override { return settings_; }
    const Settings& settings() const override { return settings_; }
    std::uint8_t FileClockOffset() const override { return fileClockOffset_; }
    void SetFileClockOffset(std::uint8_t offset) { fileClockOffset_ = offset; }
    OpenFileRegistry& Registry() override { return registry_; }
    UntitledCounter& untitledCounter() override { return untitledCounter_; }

    // The font of the document windows and of the status bar.
    const QFont& DocumentFont() const override { return documentFont_; }

    // The one-shot marker by which a new document window knows to take the
    // standard size.
    void SetNewWindowMarker() override { newWindowMarker_ = true; }
    bool TakeNewWindowMarker() override { return std::exchange(newWindowMarker_, false); }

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
    FrameRecovery* Recovery() const override { return recovery_; }
    // The options changed: every document window applies them.
    void ApplyOptionsToDocuments();

    QMdiArea* ClientArea() const override { return mdiArea_; }
    // The active child window when it is a document window, else null.
    DocumentWindow* ActiveDocument() const;

    const MainMenuItems& Menus() const override { return menus_; }
    QWidget* ToolBarPanel() const { return panel1_; } // Panel1
    // SpeedButton1 to SpeedButton22 (n from 1).
    QToolButton* SpeedButton(int n) const override;
    const StatusBarPanels& StatusBar() const override { return status_; }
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
    void menuFNRClick() override;
    void menuFNMClick() override;
    void menuFNHClick() override;
    void menuFRClick();
    void menuFRRClick() override;
    void menuFRAClick() override;
    void menuFOClick() override;
    void menuFSClick();
    void menuFZClick() override;
    void menuFCClick() override;
    void menuFAClick();
    void menuFXClick() override;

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
    void menuWNClick() override;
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
