// The menu bar of the main frame, and the states its menus take when they
// open.
#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace rabesko {

namespace {

// The caption goes through UiText, so an ampersand in the literal still marks the menu's access
// letter.
QMenu* AddMenu(QMenuBar* bar, const char* caption)
{
    return bar->addMenu(UiText(caption));
}

// The default is an empty key sequence, so an item without a shortcut keeps none; only a given key
// is set.
QAction* AddItem(QMenu* menu, const char* caption, QKeySequence shortcut = {})
{
    QAction* action = menu->addAction(UiText(caption));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

// Fills menus_ with six top-level menus and the template submenu. It must run before
// UpdateToolsMenu and UpdateIndentCaptions, which the constructor calls next and which read these
// items. Each item's triggered signal goes to the handler of matching name. Each menu's
// aboutToShow goes to a menuXClick method that refreshes the states when the menu opens.
void THakelClass::CreateMenus()
{
    QMenuBar* bar = menuBar();
    MainMenuItems& m = menus_;
    // Only for handlers without arguments; the options pages and the external tools need their own
    // lambdas to pass an index.
    auto on = [this](QAction* action, void (THakelClass::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };

    m.menuF = AddMenu(bar, "ﾌｧｲﾙ(&F)");
    m.menuFN = AddItem(m.menuF, "新規作成(&N)...", QKeySequence(Qt::CTRL | Qt::Key_N));
    m.menuFR = AddItem(m.menuF, "予約を開く(&R)...");
    m.menuFO = AddItem(m.menuF, "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    m.menuF->addSeparator();
    m.menuFS = AddItem(m.menuF, "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S));
    m.menuFZ = AddItem(m.menuF, "閉じる(&Z)");
    m.menuFC = AddItem(m.menuF, "チェック(&C)");
    m.menuFA = AddItem(m.menuF, "名前を付けて保存(&A)...");
    m.menuF->addSeparator();
    m.menuFX = AddItem(m.menuF, "終了(&X)");
    on(m.menuFN, &THakelClass::menuFNClick);
    on(m.menuFR, &THakelClass::menuFRClick);
    on(m.menuFO, &THakelClass::menuFOClick);
    on(m.menuFS, &THakelClass::menuFSClick);
    on(m.menuFZ, &THakelClass::menuFZClick);
    on(m.menuFC, &THakelClass::menuFCClick);
    on(m.menuFA, &THakelClass::menuFAClick);
    on(m.menuFX, &THakelClass::menuFXClick);
    // Opening the File menu copies each item's enabled state from its toolbar button.
    connect(m.menuF, &QMenu::aboutToShow, this, &THakelClass::menuFClick);

    m.menuE = AddMenu(bar, "編集(&E)");
    m.menuEU = AddItem(m.menuE, "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z));
    m.menuE->addSeparator();
    m.menuET = AddItem(m.menuE, "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X));
    m.menuEC = AddItem(m.menuE, "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C));
    m.menuEP = AddItem(m.menuE, "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V));
    m.menuEQ = AddItem(m.menuE, "引用符付き貼り付け(&Q)", QKeySequence(Qt::CTRL | Qt::Key_B));
    m.menuE->addSeparator();
    m.menuEF = AddItem(m.menuE, "整形(&F)", QKeySequence(Qt::Key_F5));
    m.menuEL = AddItem(m.menuE, "左揃え(&L)");
    m.menuEE = AddItem(m.menuE, "中央揃え(&E)");
    m.menuER = AddItem(m.menuE, "右揃え(&R)");
    m.menuEI = AddItem(m.menuE, "段下げ(&I)", QKeySequence(Qt::CTRL | Qt::Key_I));
    m.menuE->addSeparator();
    m.menuEA = AddItem(m.menuE, "すべてを選択(&A)", QKeySequence(Qt::CTRL | Qt::Key_A));
    on(m.menuEU, &THakelClass::menuEUClick);
    on(m.menuET, &THakelClass::menuETClick);
    on(m.menuEC, &THakelClass::menuECClick);
    on(m.menuEP, &THakelClass::menuEPClick);
    on(m.menuEQ, &THakelClass::menuEQClick);
    on(m.menuEF, &THakelClass::menuEFClick);
    on(m.menuEL, &THakelClass::menuELClick);
    on(m.menuEE, &THakelClass::menuEEClick);
    on(m.menuER, &THakelClass::menuERClick);
    on(m.menuEI, &THakelClass::menuEIClick);
    on(m.menuEA, &THakelClass::menuEAClick);
    connect(m.menuE, &QMenu::aboutToShow, this, &THakelClass::menuEClick);
    // Like their buttons, disabled until a document window is active.
    m.menuFS->setEnabled(false);
    for (QAction* a : {m.menuEU, m.menuET, m.menuEC, m.menuEP, m.menuEQ, m.menuEF, m.menuEL,
                       m.menuEE, m.menuER, m.menuEI, m.menuEA})
        a->setEnabled(false);

    m.menuV = AddMenu(bar, "表示(&V)");
    m.menuVT = AddItem(m.menuV, "ツールバー(&T)");
    m.menuVR = AddItem(m.menuV, "ルーラー(&R)");
    m.menuVS = AddItem(m.menuV, "ステータスバー(&S)");
    // Its check mark is not kept here: menuVClick sets it from Environment.LiveCheck each time the
    // View menu opens.
    m.menuVC = AddItem(m.menuV, "チェック結果の表示");
    for (QAction* a : {m.menuVT, m.menuVR, m.menuVS, m.menuVC})
        a->setCheckable(true);
    m.menuV->addSeparator();
    m.menuVM = m.menuV->addMenu(UiText("テンプレート(&M)"));
    m.menuVMR = AddItem(m.menuVM, "会議室／ﾊﾟﾃｨｵ(&R)", QKeySequence(Qt::Key_F6));
    m.menuVMM = AddItem(m.menuVM, "メール(&M)", QKeySequence(Qt::Key_F7));
    m.menuVMH = AddItem(m.menuVM, "HP／掲示板(&H)", QKeySequence(Qt::Key_F8));
    m.menuVM->addSeparator();
    m.menuVMN = AddItem(m.menuVM, "なし(&N)", QKeySequence(Qt::Key_F9));
    for (QAction* a : {m.menuVMR, m.menuVMM, m.menuVMH, m.menuVMN})
        a->setCheckable(true);
    // The submenu starts disabled; menuVClick enables it when the View menu opens with a document
    // window active.
    m.menuVM->menuAction()->setEnabled(false);
    // F6 to F9 reach the document whatever state the submenu is in; Qt would
    // ignore the keys of a disabled submenu's items.
    addActions({m.menuVMR, m.menuVMM, m.menuVMH, m.menuVMN});
    on(m.menuVT, &THakelClass::menuVTClick);
    on(m.menuVR, &THakelClass::menuVRClick);
    on(m.menuVS, &THakelClass::menuVSClick);
    on(m.menuVC, &THakelClass::menuVCClick);
    on(m.menuVMR, &THakelClass::menuVMRClick);
    on(m.menuVMM, &THakelClass::menuVMMClick);
    on(m.menuVMH, &THakelClass::menuVMHClick);
    on(m.menuVMN, &THakelClass::menuVMNClick);
    connect(m.menuV, &QMenu::aboutToShow, this, &THakelClass::menuVClick);
    connect(m.menuVM, &QMenu::aboutToShow, this, &THakelClass::menuVMClick);

    m.menuO = AddMenu(bar, "ｵﾌﾟｼｮﾝ(&O)");
    // The captions are in OptionsPage order, so the index cast below names the tab. For example, i
    // = 3 gives OptionsPage::ToolBar for "ツールバー(&T)...". The array holds six captions, as many as
    // menuOE.
    const char* const pages[] = {"動作環境(&E)...",   "整形(&F)...",         "チェック(&C)...",
                                 "ツールバー(&T)...", "ポップアップ(&P)...", "外部ツール(&O)..."};
    for (std::size_t i = 0; i < m.menuOE.size(); ++i) {
        m.menuOE[i] = AddItem(m.menuO, pages[i]);
        const auto page = static_cast<OptionsPage>(i);
        // The page is captured by value, so each item keeps its own tab after the loop ends.
        connect(m.menuOE[i], &QAction::triggered, this, [this, page] { menuOEClick(page); });
    }
    m.menuO->addSeparator();
    m.menuOR = AddItem(m.menuO, "子窓の基準(&R)...");
    m.menuON = AddItem(m.menuO, "フォント(&N)...");
    on(m.menuOR, &THakelClass::menuORClick);
    on(m.menuON, &THakelClass::menuONClick);

    m.menuW = AddMenu(bar, "ｳｲﾝﾄﾞｳ(&W)");
    m.menuWN = AddItem(m.menuW, "NifTermに切り替え(&N)", QKeySequence(Qt::Key_F2));
    m.menuW->addSeparator();
    m.menuWC = AddItem(m.menuW, "重ねて表示(&C)");
    m.menuWT = AddItem(m.menuW, "並べて表示(&T)");
    m.menuWA = AddItem(m.menuW, "アイコンの整列(&A)");
    m.menuWX = AddItem(m.menuW, "すべてのウインドウを閉じる(&X)");
    on(m.menuWN, &THakelClass::menuWNClick);
    on(m.menuWC, &THakelClass::menuWCClick);
    on(m.menuWT, &THakelClass::menuWTClick);
    on(m.menuWA, &THakelClass::menuWAClick);
    on(m.menuWX, &THakelClass::menuWXClick);
    connect(m.menuW, &QMenu::aboutToShow, this, &THakelClass::menuWClick);

    // The Help menu's caption is a bare question mark, which is also its access letter.
    m.menuH = AddMenu(bar, "&?");
    m.menuHC = AddItem(m.menuH, "目次(&C)", QKeySequence(Qt::Key_F1));
    m.menuHK = AddItem(m.menuH, "Windowsの一般的キー操作(&K)");
    m.menuH->addSeparator();
    m.menuHA = AddItem(m.menuH, "バージョン情報(&A)...");
    on(m.menuHC, &THakelClass::menuHCClick);
    on(m.menuHK, &THakelClass::menuHKClick);
    on(m.menuHA, &THakelClass::menuHAClick);
    // The tool items take their captions when tools are defined; until then
    // they and their separator stay hidden, and so do their shortcuts.
    m.toolsSeparator = m.menuH->addSeparator();
    m.toolsSeparator->setVisible(false);
    for (std::size_t i = 0; i < m.menuR.size(); ++i) {
        const int tool = static_cast<int>(i);
        m.menuR[i] = m.menuH->addAction(QString());
        // The shortcut is derived from the tool's index by adding to Qt::Key_1, whose codes for
        // the digits are consecutive. For example, tool 0 gives Ctrl+1 and tool 5 gives Ctrl+6.
        m.menuR[i]->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + tool)));
        m.menuR[i]->setVisible(false);
        // The tool's zero-based index goes to menuR1Click, not the digit of its shortcut.
        connect(m.menuR[i], &QAction::triggered, this, [this, tool] { menuR1Click(tool); });
    }
}

// Each File item mirrors one toolbar button. New follows button 1, Reservation 2, Open 3, Close 6,
// Check 8, Save As 9 and Exit 10. The Save item menuFS is not set here.
void THakelClass::menuFClick()
{
    const MainMenuItems& m = menus_;
    m.menuFN->setEnabled(SpeedButton(1)->isEnabled());
    m.menuFR->setEnabled(SpeedButton(2)->isEnabled());
    m.menuFO->setEnabled(SpeedButton(3)->isEnabled());
    m.menuFZ->setEnabled(SpeedButton(6)->isEnabled());
    m.menuFC->setEnabled(SpeedButton(8)->isEnabled());
    m.menuFA->setEnabled(SpeedButton(9)->isEnabled());
    m.menuFX->setEnabled(SpeedButton(10)->isEnabled());
}

// Only the three alignment items follow buttons 17 to 19 here; the other Edit items keep the
// states set elsewhere.
void THakelClass::menuEClick()
{
    menus_.menuEL->setEnabled(SpeedButton(17)->isEnabled());
    menus_.menuEE->setEnabled(SpeedButton(18)->isEnabled());
    menus_.menuER->setEnabled(SpeedButton(19)->isEnabled());
}

// The toolbar and status bar marks follow whether their panels are hidden, so they stay right
// after any change of visibility. The live-check mark follows the setting.
void THakelClass::menuVClick()
{
    const MainMenuItems& m = menus_;
    m.menuVT->setChecked(!panel1_->isHidden());
    m.menuVS->setChecked(!status_.Panel2->isHidden());
    m.menuVC->setChecked(settings_.Environment.LiveCheck);
    // The ruler item and the template submenu are enabled only when the current child is a
    // document window.
    const DocumentWindow* doc = ActiveDocument();
    m.menuVR->setEnabled(doc != nullptr);
    m.menuVM->menuAction()->setEnabled(doc != nullptr);
    // With no document window the ruler item is unchecked as well as disabled.
    m.menuVR->setChecked(doc != nullptr && doc->RulerShown());
}

// The template item whose kind equals the document's ShownTemplate is checked. With no document
// window every item is unchecked.
void THakelClass::menuVMClick()
{
    const DocumentWindow* doc = ActiveDocument();
    const MainMenuItems& m = menus_;
    const std::pair<QAction*, TemplateKind> items[] = {{m.menuVMR, TemplateKind::Forum},
                                                       {m.menuVMM, TemplateKind::Mail},
                                                       {m.menuVMH, TemplateKind::WebBoard},
                                                       {m.menuVMN, TemplateKind::Plain}};
    // The pairs tie each item to its TemplateKind, so menuVMN stands for TemplateKind::Plain.
    for (const auto& [action, kind] : items)
        action->setChecked(doc != nullptr && doc->ShownTemplate() == kind);
}

// Sets the Indent item's caption and the tooltip of button 20 from the Environment section. It
// must run again after that section changes, since nothing here follows the settings by itself.
void THakelClass::UpdateIndentCaptions()
{
    const Settings::EnvironmentSection& env = settings_.Environment;
    // With IndentDialog set, both captions carry no width.
    if (env.IndentDialog) {
        menus_.menuEI->setText(UiText("段下げ(&I)"));
        SpeedButton(20)->setToolTip(UiText("段下げ"));
        return;
    }
    // Without the dialog, the width shows in bytes. For example, Indent = 4 gives "段下げ(&I)
    // [4ﾊﾞｲﾄ]" on the menu, and the same text without the access letter on the button.
    const QString width = QString::number(env.Indent);
    menus_.menuEI->setText(UiText("段下げ(&I) [%1ﾊﾞｲﾄ]").arg(width));
    SpeedButton(20)->setToolTip(UiText("段下げ [%1ﾊﾞｲﾄ]").arg(width));
}

} // namespace rabesko
