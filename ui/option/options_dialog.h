// The options dialog: six pages over almost all of the settings record.  OK
// copies every control into the record and lets the frame show the new
// toolbar, tools menu and indent captions at once; Cancel, Esc and the close
// box change nothing.
#pragma once

#include "core/settings/settings.h"
#include "ui/option/file_browser.h"

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rabesko {

class WidthEdit;

// What OK asks of the main frame once the matching settings are stored, in
// this order.  An empty function is skipped.
struct OptionsEffects
{
    std::function<void()> updateIndentCaptions;
    std::function<void()> arrangeToolBar;
    std::function<void()> updateToolsMenu;
};

class THakelOClass : public QDialog
{
    Q_OBJECT
public:
    // The pages, in tab order; each Options menu item names one.
    static constexpr int kPageCount = 6;

    // Opens the dialog over `frame` on `page` (0 to 5), modally, and returns
    // once it has closed: true when OK stored the settings.
    static bool Execute(Settings& settings, OptionsEffects effects, QWidget* frame, int page);

    // The dialog filled from `settings`, placed over `frame` and turned to
    // `page`, not yet shown (Execute shows it; tests drive it directly).
    THakelOClass(Settings& settings, OptionsEffects effects, QWidget* frame, int page);
    ~THakelOClass() override;

    // The browse buttons ask this one (tests answer in the user's place).
    void SetFileBrowser(FileBrowser* browser) { browser_ = browser; }

    int CurrentPage() const;

    // Handlers.
    void FormCreate();
    void Button1Click(); // OK
    void Button2Click(); // cancel
    void Button3Click(); // help on the page shown
    void Button01Click();
    void Button61Click(int row); // row 0 to 5
    void Edit02Change();
    void Edit11Change();
    void Edit11Exit();
    void Edit14Exit();
    void CheckBox25Click();

private:
    template <typename Section> struct Flag
    {
        QCheckBox* box;
        bool Section::*flag;
    };
    using EnvironmentFlag = Flag<Settings::EnvironmentSection>;
    using CommandFlag = Flag<Settings::CommandSection>;

    QWidget* BuildPage0();
    QWidget* BuildPage1();
    QWidget* BuildPage2();
    QWidget* BuildPage3();
    QWidget* BuildPage4();
    QWidget* BuildPage5();
    QCheckBox* AddFlag(QWidget* parent, const char* name, const char* caption,
                       bool Settings::EnvironmentSection::*flag,
                       std::vector<EnvironmentFlag>& group);
    QCheckBox* AddFlag(QWidget* parent, const char* name, const char* caption,
                       bool Settings::CommandSection::*flag, std::vector<CommandFlag>& group);
    QLineEdit* AddText(QWidget* parent, const char* name);

    // Refuses OK, with its message, while a field holds what the settings
    // cannot take; the field is then shown with the offending text selected.
    bool FieldsAreStorable();
    void ShowField(QLineEdit* field);
    bool TakePath(const QString& chosen, std::string& path);
    bool PathFits(const std::string& text, const QString& chosen);

    Settings& settings_;
    OptionsEffects effects_;
    FileBrowser* browser_;
    bool loading_ = false;

    QTabWidget* notebook_ = nullptr;

    // Page 0
    QLineEdit* Edit01 = nullptr;
    QLineEdit* Edit02 = nullptr;
    std::vector<EnvironmentFlag> page0Flags_;
    // Page 1
    WidthEdit* Edit11 = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    WidthEdit* Edit14 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    // Page 2
    QCheckBox* CheckBox25 = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* Edit21 = nullptr;
    std::vector<EnvironmentFlag> page2Flags_;
    // Page 3
    std::vector<CommandFlag> toolBarFlags_;
    QComboBox* ComboBox41 = nullptr;
    // Page 4
    std::vector<CommandFlag> popUpFlags_;
    // Page 5
    std::array<QLineEdit*, 6> toolNames_{};
    std::array<QLineEdit*, 6> toolFiles_{};
};

} // namespace rabesko
