// The program's help: HTML topics built into the program, one per context
// number, shown in one non-modal window.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace rabesko {

namespace help_topic {
inline constexpr int kContents = 1000;
inline constexpr int kGeneralKeys = 2000;
inline constexpr int kOptionsFirst = 13000; // + 1000 x page index, up to 18000
inline constexpr int kChildWindowStandard = 19000;
inline constexpr int kSaveAsNotice = 33000;
} // namespace help_topic

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows `context` in the program's help window, creating the window on
    // first use (placed over `frame` when given) and bringing it to the front.
    // Opened while a modal dialog runs, it stays usable beside that dialog.
    static HelpWindow* ShowTopic(int context, QWidget* frame = nullptr);
    // The help window, or null while there is none.
    static HelpWindow* Instance();
    // Whether the program carries a page for `context`.
    static bool HasTopic(int context);

    // The topic on show (0 for a page reached by a link that is no topic).
    int CurrentTopic() const { return currentTopic_; }
    QTextBrowser* Browser() const { return browser_; }

    ~HelpWindow() override;

private:
    HelpWindow();
    void LoadTopic(int context);

    QTextBrowser* browser_ = nullptr;
    int currentTopic_ = 0;
};

} // namespace rabesko
