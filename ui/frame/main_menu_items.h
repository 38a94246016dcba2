// The items of the main frame's menu bar, by their names (menu + one letter
// per level), and the pages of the options dialog that the Options menu opens.
#pragma once

#include <array>

class QAction;
class QMenu;

namespace rabesko {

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

} // namespace rabesko
