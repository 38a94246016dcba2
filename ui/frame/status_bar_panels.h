// The panels of the main frame's status bar (Panel2), by their names.
#pragma once

class QLabel;
class QWidget;

namespace rabesko {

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

} // namespace rabesko
