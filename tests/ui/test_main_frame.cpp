/*
 * Drives the main frame, THakelClass, built by ShownFrame, by Create from a settings file, or
 * directly, and checks its menus, tool bar, status bar, view toggles, font command, settings file
 * and startup file. FakeDocument stands in for a document child of the MDI client area and logs
 * each forwarded command, so tests can see which child an item, button or function key reached.
 * AddOtherChild adds a child that is no document, to show that commands pass it by. Enabled and
 * checked menu states are refreshed on each menu's aboutToShow, so tests emit that signal before
 * reading them. SetDialogsForTesting replaces the font and open dialogs, and RecordedPrompts
 * installed through PromptsOverride captures message boxes.
 */
#include "core/settings/settings_file.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/frame/document_font.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"

#include "frame_fixture.h"
#include "text_literals.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

using namespace rabesko;
using test::FramePlace;
using test::ShownFrame;
using test::U;

namespace {

// A document window that records what the frame asks of it.
class FakeDocument : public QWidget, public DocumentWindow
{
public:
    // Each forwarded command is logged in arrival order under the short code of its menu item,
    // alongside "ruler on", "ruler off", "font" and "close?".
    std::vector<std::string> calls;
    // ShownTemplate reports this value, and the template menu test sets it to choose which item
    // should be checked.
    TemplateKind kind = TemplateKind::Plain;
    // RulerShown reports this value and ShowRuler updates it. Two ruler toggles therefore log
    // "ruler off" and then "ruler on".
    bool ruler = true;
    // This is FormCloseQuery's answer; false makes the frame's exit stop at this document.
    bool mayClose = true;

    void menuFSClick() override { calls.push_back("FS"); }
    void menuFAClick() override { calls.push_back("FA"); }
    void menuFCClick() override { calls.push_back("FC"); }
    void menuEUClick() override { calls.push_back("EU"); }
    void menuETClick() override { calls.push_back("ET"); }
    void menuECClick() override { calls.push_back("EC"); }
    void menuEPClick() override { calls.push_back("EP"); }
    void menuEQClick() override { calls.push_back("EQ"); }
    void menuEFClick() override { calls.push_back("EF"); }
    void menuELClick() override { calls.push_back("EL"); }
    void menuEEClick() override { calls.push_back("EE"); }
    void menuERClick() override { calls.push_back("ER"); }
    void menuEIClick() override { calls.push_back("EI"); }
    void menuEAClick() override { calls.push_back("EA"); }
    void menuVMRClick() override { calls.push_back("VMR"); }
    void menuVMMClick() override { calls.push_back("VMM"); }
    void menuVMHClick() override { calls.push_back("VMH"); }
    void menuVMNClick() override { calls.push_back("VMN"); }
    TemplateKind ShownTemplate() const override { return kind; }
    bool RulerShown() const override { return ruler; }
    void ShowRuler(bool shown) override
    {
        ruler = shown;
        calls.push_back(shown ? "ruler on" : "ruler off");
    }
    void FontChange() override { calls.push_back("font"); }
    bool FormCloseQuery() override
    {
        calls.push_back("close?");
        return mayClose;
    }
};

// Message boxes answered and recorded in the test.
class RecordedPrompts final : public UserPrompts
{
public:
    struct Box
    {
        QString caption;
        QString text;
        MessageIcon icon;
    };
    std::vector<Box> boxes;

    // Every box is answered Ok, whatever the buttons, so a test sees only the caption, text and
    // icon that were asked for.
    MessageAnswer Show(QWidget*, const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons) override
    {
        boxes.push_back({caption, text, icon});
        return MessageAnswer::Ok;
    }
};

// The defaults without the built-in tools, which only loading the settings
// file puts in place.
Settings WithoutTools()
{
    Settings settings = Settings::Defaults();
    // With no tools, the six tool items and their separator stay hidden, and the menu lists in
    // menuItems match.
    settings.Tools = {};
    return settings;
}

// The new document's sub-window is made active, because the frame forwards commands only to the
// active sub-window.
FakeDocument* AddDocument(THakelClass& frame)
{
    auto* doc = new FakeDocument;
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(doc);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return doc;
}

// A child window that is no document, as the child-window standard window.
QMdiSubWindow* AddOtherChild(THakelClass& frame)
{
    auto* widget = new QWidget;
    // The title matches the child-window standard window, so the frame sees it as a child that is
    // no document.
    widget->setWindowTitle(U("《子窓の基準》"));
    QMdiSubWindow* sub = frame.ClientArea()->addSubWindow(widget);
    sub->show();
    frame.ClientArea()->setActiveSubWindow(sub);
    return sub;
}

QRect Geometry(const QWidget* w)
{
    return w->geometry();
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs these slots in this order, each on a fresh frame.
    void menuTitles();
    void menuItems_data();
    void menuItems();
    void toolItemsHiddenUntilDefined();
    void toolBarButtons();
    void toolBarDefaultLayout();
    void toolBarSmallAndRearranged();
    void statusBarLayout_data();
    void statusBarLayout();
    void statusBarFollowsWidthAndFont();
    void fileMenuTakesButtonStates();
    void editMenuTakesButtonStates();
    void viewMenuWithoutDocument();
    void viewMenuWithOtherChild();
    void viewMenuWithDocument();
    void templateMenuChecksTheDocumentsKind_data();
    void templateMenuChecksTheDocumentsKind();
    void viewToggles();
    void indentCaptions();
    void documentCommandsWithoutDocument();
    void documentCommandsReachTheActiveDocument();
    void functionKeysWithoutDocument();
    void functionKeysReachTheDocument();
    void fontCommand();
    void fontCancelled();
    void windowSettingsRoundTrip();
    void closeRefusedByADocumentWritesNothing();
    void closeSavesSettings();
    void startIsRecordedInTheSettingsFile();
    void openStartsInUploadFolder();
    void startupFileTriedOnce();
};

void TestMainFrame::menuTitles()
{
    auto frame = ShownFrame();
    const QList<QAction*> titles = frame->menuBar()->actions();
    QStringList texts;
    for (const QAction* a : titles)
        texts << a->text();
    QCOMPARE(texts, (QStringList{U("ﾌｧｲﾙ(&F)"), U("編集(&E)"), U("表示(&V)"), U("ｵﾌﾟｼｮﾝ(&O)"),
                                 U("ｳｲﾝﾄﾞｳ(&W)"), U("&?")}));
    // The template menu is a submenu of View, so its title is checked on its own.
    QCOMPARE(frame->Menus().menuVM->title(), U("テンプレート(&M)"));
    // The caption is the program name alone, with no document named.
    QCOMPARE(frame->windowTitle(), U("Rabesko"));
}

// Every item of a menu in order, separators as "-".
static QStringList Items(const QMenu* menu)
{
    // Hidden actions are skipped, so tool items that are not defined leave no trace. Each visible
    // entry is the text, a bar, then the shortcut text, which is empty when there is no shortcut.
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            items << QStringLiteral("-");
        else
            items << a->text() + QLatin1Char('|') + a->shortcut().toString();
    }
    return items;
}

void TestMainFrame::menuItems_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QStringList>("items");
    // The menu column indexes the array in menuItems, ordered F, E, V, O, W, H, VM. That is why
    // Options is 3 and Template is 6.
    QTest::newRow("File") << 0
                          << QStringList{U("新規作成(&N)...|Ctrl+N"),
                                         U("予約を開く(&R)...|"),
                                         U("開く(&O)...|Ctrl+O"),
                                         U("-"),
                                         U("上書き保存(&S)|Ctrl+S"),
                                         U("閉じる(&Z)|"),
                                         U("チェック(&C)|"),
                                         U("名前を付けて保存(&A)...|"),
                                         U("-"),
                                         U("終了(&X)|")};
    QTest::newRow("Edit") << 1
                          << QStringList{U("元に戻す(&U)|Ctrl+Z"),
                                         U("-"),
                                         U("切り取り(&T)|Ctrl+X"),
                                         U("コピー(&C)|Ctrl+C"),
                                         U("貼り付け(&P)|Ctrl+V"),
                                         U("引用符付き貼り付け(&Q)|Ctrl+B"),
                                         U("-"),
                                         U("整形(&F)|F5"),
                                         U("左揃え(&L)|"),
                                         U("中央揃え(&E)|"),
                                         U("右揃え(&R)|"),
                                         U("段下げ(&I)|Ctrl+I"),
                                         U("-"),
                                         U("すべてを選択(&A)|Ctrl+A")};
    QTest::newRow("View") << 2
                          << QStringList{U("ツールバー(&T)|"),
                                         U("ルーラー(&R)|"),
                                         U("ステータスバー(&S)|"),
                                         U("チェック結果の表示|"),
                                         U("-"),
                                         U("テンプレート(&M)|")};
    QTest::newRow("Template") << 6
                              << QStringList{U("会議室／ﾊﾟﾃｨｵ(&R)|F6"), U("メール(&M)|F7"),
                                             U("HP／掲示板(&H)|F8"), U("-"), U("なし(&N)|F9")};
    QTest::newRow("Options") << 3
                             << QStringList{U("動作環境(&E)...|"),
                                            U("整形(&F)...|"),
                                            U("チェック(&C)...|"),
                                            U("ツールバー(&T)...|"),
                                            U("ポップアップ(&P)...|"),
                                            U("外部ツール(&O)...|"),
                                            U("-"),
                                            U("子窓の基準(&R)...|"),
                                            U("フォント(&N)...|")};
    QTest::newRow("Window") << 4 << QStringList{U("NifTermに切り替え(&N)|F2"),
                                                U("-"),
                                                U("重ねて表示(&C)|"),
                                                U("並べて表示(&T)|"),
                                                U("アイコンの整列(&A)|"),
                                                U("すべてのウインドウを閉じる(&X)|")};
    QTest::newRow("Help") << 5
                          << QStringList{U("目次(&C)|F1"), U("Windowsの一般的キー操作(&K)|"),
                                         U("-"), U("バージョン情報(&A)...|")};
}

void TestMainFrame::menuItems()
{
    QFETCH(int, menu);
    QFETCH(QStringList, items);
    auto frame = ShownFrame(WithoutTools());
    const MainMenuItems& m = frame->Menus();
    // The order here must match the menu indices given in menuItems_data.
    const QMenu* menus[] = {m.menuF, m.menuE, m.menuV, m.menuO, m.menuW, m.menuH, m.menuVM};
    QCOMPARE(Items(menus[menu]), items);
}

void TestMainFrame::toolItemsHiddenUntilDefined()
{
    auto frame = ShownFrame(WithoutTools());
    const MainMenuItems& m = frame->Menus();
    QVERIFY(!m.toolsSeparator->isVisible());
    // The six tool items carry Ctrl+1 to Ctrl+6 even while hidden; for example, i = 0 expects
    // Ctrl+1.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(!m.menuR[i]->isVisible());
        QCOMPARE(m.menuR[i]->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
    }
}

void TestMainFrame::toolBarButtons()
{
    auto frame = ShownFrame();
    // The hints are indexed by button number minus one.
    const char* const hints[] = {"新規作成", "予約を開く", "開く",
                                 "予約",     "上書き保存", "予約キャンセル",
                                 "閉じる",   "チェック",   "名前を付けて保存",
                                 "終了",     "元に戻す",   "切り取り",
                                 "コピー",   "貼り付け",   "引用符付き貼り付け",
                                 "整形",     "左揃え",     "中央揃え",
                                 "右揃え",   "段下げ",     "すべてを選択",
                                 "ヘルプ"};
    // Every button shows a glyph of its own from the sheet: none blank, no
    // two alike.
    QList<QImage> glyphs;
    for (int n = 1; n <= 22; ++n) {
        QToolButton* b = frame->SpeedButton(n);
        QCOMPARE(b->objectName(), QStringLiteral("SpeedButton%1").arg(n));
        QCOMPARE(b->toolTip(), U(hints[n - 1]));
        // With no document, only new, open reservation, open, exit and help are enabled.
        const bool enabledAtStart = n == 1 || n == 2 || n == 3 || n == 10 || n == 22;
        QCOMPARE(b->isEnabled(), enabledAtStart);
        QVERIFY(!b->icon().isNull());
        const QImage glyph = b->icon().pixmap(20, 20).toImage();
        QVERIFY2(!glyph.isNull(), "glyph missing from the resources");
        QCOMPARE(glyph.size(), QSize(20, 20));
        bool drawn = false;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x)
                drawn = drawn || qAlpha(glyph.pixel(x, y)) != 0;
        }
        QVERIFY2(drawn, qPrintable(QStringLiteral("SpeedButton%1 is blank").arg(n)));
        // QImage compares pixel data, so two buttons drawing the same image fail here.
        QVERIFY2(!glyphs.contains(glyph),
                 qPrintable(QStringLiteral("SpeedButton%1 repeats a glyph").arg(n)));
        glyphs.append(glyph);
    }
    QLabel* image = frame->StatusBar().Image1;
    // The status icon is a 32 by 32 pixmap.
    QVERIFY(image->pixmap().size() == QSize(32, 32));
}

void TestMainFrame::toolBarDefaultLayout()
{
    auto frame = ShownFrame();
    // The default button size gives a 42-pixel panel.
    QCOMPARE(frame->ToolBarPanel()->height(), 42);
    // These pairs give the left edge of each visible button; any number missing from the list must
    // be hidden. Within a group, 35-wide buttons step by 34, and a group gap makes the step 46, as
    // from 122 for button 8 to 168 for button 11. Buttons 4 and 5 share 54, and 6 and 7 share 88.
    const std::vector<std::pair<int, int>> lefts = {
        {2, 8},    {4, 54},   {5, 54},   {6, 88},   {7, 88},   {8, 122},  {11, 168}, {12, 202},
        {13, 236}, {14, 270}, {15, 304}, {16, 350}, {19, 384}, {21, 418}, {22, 464}};
    for (int n = 1; n <= 22; ++n) {
        QToolButton* b = frame->SpeedButton(n);
        auto it = std::find_if(lefts.begin(), lefts.end(), [n](auto p) { return p.first == n; });
        if (it == lefts.end()) {
            QVERIFY2(b->isHidden(), qPrintable(b->objectName()));
            continue;
        }
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        QCOMPARE(Geometry(b), QRect(it->second, 5, 35, 34));
    }
    // Until a document chooses, the save and close faces lie over reserve and
    // cancel reservation.
    QVERIFY(frame->ToolBarPanel()->childAt(54 + 17, 5 + 17) == frame->SpeedButton(5));
    QVERIFY(frame->ToolBarPanel()->childAt(88 + 17, 5 + 17) == frame->SpeedButton(7));
}

void TestMainFrame::toolBarSmallAndRearranged()
{
    auto frame = ShownFrame();
    // A document shows the reservation faces: the others leave the row.
    frame->SpeedButton(5)->move(frame->SpeedButton(5)->x(), kToolButtonHiddenTop);
    frame->SpeedButton(7)->move(frame->SpeedButton(7)->x(), kToolButtonHiddenTop);
    // ButtonSize 1 makes 27 by 26 buttons on a 34-pixel panel, and ToolBarNew brings button 1 into
    // the row.
    frame->settings().Environment.ButtonSize = 1;
    frame->settings().Command.ToolBarNew = true;
    // The changed settings take effect only when ArrangeToolBar is called.
    frame->ArrangeToolBar();

    QCOMPARE(frame->ToolBarPanel()->height(), 34);
    QCOMPARE(Geometry(frame->SpeedButton(1)), QRect(8, 5, 27, 26));
    QCOMPARE(Geometry(frame->SpeedButton(2)), QRect(34, 5, 27, 26));
    // In the small size, the step is 26 within a group and 34 across a gap, as from 34 for button
    // 2 to 68 for button 4.
    QCOMPARE(Geometry(frame->SpeedButton(4)), QRect(68, 5, 27, 26));
    // A face at the hidden top still takes its column's x, so it returns to the right place.
    QCOMPARE(Geometry(frame->SpeedButton(5)), QRect(68, kToolButtonHiddenTop, 27, 26));
    QCOMPARE(Geometry(frame->SpeedButton(6)), QRect(94, 5, 27, 26));
    QCOMPARE(Geometry(frame->SpeedButton(7)), QRect(94, kToolButtonHiddenTop, 27, 26));

    // A hidden button keeps its place.
    const QRect help = Geometry(frame->SpeedButton(22));
    frame->settings().Command.ToolBarHelp = false;
    frame->ArrangeToolBar();
    QVERIFY(frame->SpeedButton(22)->isHidden());
    QCOMPARE(Geometry(frame->SpeedButton(22)), help);
}

void TestMainFrame::statusBarLayout_data()
{
    QTest::addColumn<int>("statusBarEnd");
    // The three rows show that overlap equals 14 minus StatusBarEnd. An end of 14 makes the Caps
    // Lock panel meet the icon, and 30 leaves a 16-pixel gap.
    QTest::addColumn<int>("overlap"); // how far the Caps Lock panel reaches into the icon
    QTest::newRow("0") << 0 << 14;
    QTest::newRow("14") << 14 << 0;
    QTest::newRow("30") << 30 << -16;
}

void TestMainFrame::statusBarLayout()
{
    QFETCH(int, statusBarEnd);
    QFETCH(int, overlap);
    Settings settings = Settings::Defaults();
    settings.Setting.StatusBarEnd = static_cast<std::uint16_t>(statusBarEnd);
    auto frame = ShownFrame(settings);
    const StatusBarPanels& s = frame->StatusBar();
    // The document font's character cell sizes the bar and every panel.
    const QSize cell = CharacterCell(frame->DocumentFont());
    QVERIFY(cell.width() > 0 && cell.height() > 0);

    QCOMPARE(s.Panel2->width(), frame->centralWidget()->width());
    // The bar is the cell height plus 6, and the panels are the cell height plus 4 at y = 2.
    QCOMPARE(s.Panel2->height(), cell.height() + 6);
    // The icon sits in the bar's bottom right corner, 32 pixels square.
    QCOMPARE(s.Image1->geometry(), QRect(s.Panel2->width() - 32, s.Panel2->height() - 32, 32, 32));
    QCOMPARE(s.Panel8->geometry().right() + 1 - s.Image1->x(), overlap);

    const int h = cell.height() + 4;
    const int w = cell.width();
    // The panel widths count character cells plus 2. For example, an 8-pixel cell makes Panel6 9 *
    // 8 + 2 = 74 wide.
    QCOMPARE(s.Panel8->size(), QSize(4 * w + 2, h));
    QCOMPARE(s.Panel7->size(), QSize(4 * w + 2, h));
    QCOMPARE(s.Panel6->size(), QSize(9 * w + 2, h));
    QCOMPARE(s.Panel5->size(), QSize(8 * w + 2, h));
    QCOMPARE(s.Panel9->size(), QSize(5 * w + 2, h));
    // Left to right, two pixels apart, the status text from the left edge.
    const QLabel* order[] = {s.Panel4, s.Panel9, s.Panel5, s.Panel6, s.Panel7, s.Panel8};
    QCOMPARE(s.Panel4->pos(), QPoint(0, 2));
    for (int i = 1; i < 6; ++i) {
        QCOMPARE(order[i]->y(), 2);
        QCOMPARE(order[i]->x() - (order[i - 1]->geometry().right() + 1), 2);
    }
    // The panels lie in front of the icon.
    if (overlap > 0)
        QVERIFY(s.Panel2->childAt(s.Image1->x() + 1, s.Panel8->y() + 5) == s.Panel8);
}

void TestMainFrame::statusBarFollowsWidthAndFont()
{
    auto frame = ShownFrame();
    const StatusBarPanels& s = frame->StatusBar();
    const int iconLeft = s.Image1->x();
    const int textWidth = s.Panel4->width();
    frame->resize(frame->width() + 100, frame->height());
    // QTRY waits for the layout that follows the resize. The whole 100 pixels go to the status
    // text panel, while the icon moves right by 100.
    QTRY_COMPARE(s.Image1->x(), iconLeft + 100);
    QCOMPARE(s.Panel4->width(), textWidth + 100);

    // A larger font: a higher bar, wider panels, less room for the text.
    const QSize before = CharacterCell(frame->DocumentFont());
    const int lineCount = s.Panel6->width();
    QFont big = frame->DocumentFont();
    big.setPointSize(28);
    // The font dialog is replaced by one that returns the 28-point font. The empty second member
    // leaves the open dialog as it is.
    frame->SetDialogsForTesting({[&](QWidget*, const QFont&) { return std::optional(big); }, {}});
    frame->menuONClick();
    const QSize after = CharacterCell(frame->DocumentFont());
    QVERIFY(after.height() > before.height());
    QVERIFY(after.width() > before.width());
    QCOMPARE(s.Panel2->height(), after.height() + 6);
    QCOMPARE(s.Panel6->width(), 9 * after.width() + 2);
    QVERIFY(s.Panel6->width() > lineCount);
    // Panel4 starts at x 0, so ending 2 pixels before Panel9 means its width is Panel9's x minus
    // 2. It shrinks as the other panels widen.
    QCOMPARE(s.Panel4->width(), s.Panel9->x() - 2);
    QCOMPARE(s.Panel4->font(), frame->DocumentFont());
}

void TestMainFrame::fileMenuTakesButtonStates()
{
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    // Buttons as a document window leaves them; the menu follows on opening.
    frame->SpeedButton(1)->setEnabled(false);
    frame->SpeedButton(6)->setEnabled(true);
    frame->SpeedButton(8)->setEnabled(true);
    frame->SpeedButton(9)->setEnabled(false);
    frame->SpeedButton(10)->setEnabled(false);
    emit m.menuF->aboutToShow();
    QVERIFY(!m.menuFN->isEnabled());
    QVERIFY(m.menuFR->isEnabled());
    QVERIFY(m.menuFO->isEnabled());
    QVERIFY(m.menuFZ->isEnabled());
    QVERIFY(m.menuFC->isEnabled());
    QVERIFY(!m.menuFA->isEnabled());
    QVERIFY(!m.menuFX->isEnabled());

    // The close item follows the cancel-reservation face, not the close face.
    frame->SpeedButton(6)->setEnabled(false);
    frame->SpeedButton(7)->setEnabled(true);
    emit m.menuF->aboutToShow();
    QVERIFY(!m.menuFZ->isEnabled());
    // The save item is left to the idle refresh.
    m.menuFS->setEnabled(true);
    emit m.menuF->aboutToShow();
    QVERIFY(m.menuFS->isEnabled());
}

void TestMainFrame::editMenuTakesButtonStates()
{
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    // Buttons 17 and 19 drive left and right alignment. Button 18 stays disabled as at start, so
    // centre alignment is disabled.
    frame->SpeedButton(17)->setEnabled(true);
    frame->SpeedButton(19)->setEnabled(true);
    emit m.menuE->aboutToShow();
    QVERIFY(m.menuEL->isEnabled());
    QVERIFY(!m.menuEE->isEnabled());
    QVERIFY(m.menuER->isEnabled());
    frame->SpeedButton(17)->setEnabled(false);
    emit m.menuE->aboutToShow();
    QVERIFY(!m.menuEL->isEnabled());
}

void TestMainFrame::viewMenuWithoutDocument()
{
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    emit m.menuV->aboutToShow();
    // The tool bar and status bar items are checked from the frame's shown bars. The ruler item
    // and template submenu need a document.
    QVERIFY(m.menuVT->isChecked());
    QVERIFY(m.menuVS->isChecked());
    QVERIFY(!m.menuVR->isEnabled());
    QVERIFY(!m.menuVR->isChecked());
    QVERIFY(!m.menuVM->menuAction()->isEnabled());
}

void TestMainFrame::viewMenuWithOtherChild()
{
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    AddDocument(*frame);
    // The other child is now active, so the frame treats the view menu as if there were no
    // document.
    AddOtherChild(*frame);
    emit m.menuV->aboutToShow();
    QVERIFY(!m.menuVR->isEnabled());
    QVERIFY(!m.menuVR->isChecked());
    QVERIFY(!m.menuVM->menuAction()->isEnabled());
}

void TestMainFrame::viewMenuWithDocument()
{
    WindowSettings window = FramePlace(10, 20, 640, 400);
    // A frame built with its tool bar off shows the tool bar item unchecked.
    window.ToolBar = false;
    auto frame = ShownFrame(Settings::Defaults(), window);
    const MainMenuItems& m = frame->Menus();
    FakeDocument* doc = AddDocument(*frame);
    emit m.menuV->aboutToShow();
    QVERIFY(!m.menuVT->isChecked());
    QVERIFY(m.menuVS->isChecked());
    QVERIFY(m.menuVR->isEnabled());
    QVERIFY(m.menuVR->isChecked());
    QVERIFY(m.menuVM->menuAction()->isEnabled());
    // The ruler's checked state is read from RulerShown at each opening, not kept from before.
    doc->ruler = false;
    emit m.menuV->aboutToShow();
    QVERIFY(!m.menuVR->isChecked());
}

void TestMainFrame::templateMenuChecksTheDocumentsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("checked"); // 0 forum, 1 mail, 2 web board, 3 none
    QTest::newRow("Forum") << int(TemplateKind::Forum) << 0;
    QTest::newRow("Mail") << int(TemplateKind::Mail) << 1;
    QTest::newRow("WebBoard") << int(TemplateKind::WebBoard) << 2;
    QTest::newRow("Plain") << int(TemplateKind::Plain) << 3;
}

void TestMainFrame::templateMenuChecksTheDocumentsKind()
{
    QFETCH(int, kind);
    QFETCH(int, checked);
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    FakeDocument* doc = AddDocument(*frame);
    doc->kind = static_cast<TemplateKind>(kind);
    // All four items are checked first, so the test proves aboutToShow clears the others instead
    // of only checking one.
    for (QAction* a : {m.menuVMR, m.menuVMM, m.menuVMH, m.menuVMN})
        a->setChecked(true);
    emit m.menuVM->aboutToShow();
    const QAction* items[] = {m.menuVMR, m.menuVMM, m.menuVMH, m.menuVMN};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(items[i]->isChecked(), i == checked);
}

void TestMainFrame::viewToggles()
{
    auto frame = ShownFrame();
    const MainMenuItems& m = frame->Menus();
    QMdiArea* area = frame->ClientArea();
    const int areaHeight = area->height();
    const int toolBarHeight = frame->ToolBarPanel()->height();

    m.menuVT->trigger();
    // Hiding the tool bar hands its height to the client area. QTRY waits for the deferred layout.
    QTRY_VERIFY(frame->ToolBarPanel()->isHidden());
    QTRY_COMPARE(area->height(), areaHeight + toolBarHeight);
    m.menuVT->trigger();
    QTRY_VERIFY(frame->ToolBarPanel()->isVisible());
    QTRY_COMPARE(area->height(), areaHeight);

    QWidget* bar = frame->StatusBar().Panel2;
    const int barHeight = bar->height();
    m.menuVS->trigger();
    QVERIFY(bar->isHidden());
    QTRY_COMPARE(area->height(), areaHeight + barHeight);
    // The status bar item is unchecked on the next opening, because the bar is hidden.
    emit m.menuV->aboutToShow();
    QVERIFY(!m.menuVS->isChecked());

    // Shown again, it is laid out for the width it has now.
    frame->resize(frame->width() + 60, frame->height());
    m.menuVS->trigger();
    QTRY_VERIFY(bar->isVisible());
    // The bar is laid out again for the wider frame on showing, with the icon at its right edge,
    // 32 pixels in.
    QTRY_COMPARE(frame->StatusBar().Image1->x(), bar->width() - 32);
    QCOMPARE(frame->StatusBar().Panel4->width(), frame->StatusBar().Panel9->x() - 2);

    // The ruler item acts on the active document only.
    frame->menuVRClick();
    FakeDocument* doc = AddDocument(*frame);
    // The ruler item is enabled only at menu opening, and a trigger on a disabled action does
    // nothing. Each trigger is therefore preceded by aboutToShow, and the two triggers turn the
    // ruler off and then on.
    emit m.menuV->aboutToShow();
    m.menuVR->trigger();
    emit m.menuV->aboutToShow();
    m.menuVR->trigger();
    QCOMPARE(doc->calls, (std::vector<std::string>{"ruler off", "ruler on"}));
}

void TestMainFrame::indentCaptions()
{
    Settings settings = Settings::Defaults();
    // With the indent dialog off, captions show the fixed byte count.
    settings.Environment.IndentDialog = false;
    settings.Environment.Indent = 4;
    auto frame = ShownFrame(settings);
    QCOMPARE(frame->Menus().menuEI->text(), U("段下げ(&I) [4ﾊﾞｲﾄ]"));
    QCOMPARE(frame->SpeedButton(20)->toolTip(), U("段下げ [4ﾊﾞｲﾄ]"));

    frame->settings().Environment.Indent = 12;
    // Captions follow the settings only after UpdateIndentCaptions is called.
    frame->UpdateIndentCaptions();
    QCOMPARE(frame->Menus().menuEI->text(), U("段下げ(&I) [12ﾊﾞｲﾄ]"));
    QCOMPARE(frame->SpeedButton(20)->toolTip(), U("段下げ [12ﾊﾞｲﾄ]"));

    frame->settings().Environment.IndentDialog = true;
    frame->UpdateIndentCaptions();
    QCOMPARE(frame->Menus().menuEI->text(), U("段下げ(&I)"));
    QCOMPARE(frame->SpeedButton(20)->toolTip(), U("段下げ"));
    QCOMPARE(frame->Menus().menuEI->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
}

// Every document command, by menu item and by button.
static void RunEveryDocumentCommand(THakelClass& frame)
{
    const MainMenuItems& m = frame.Menus();
    for (QAction* a : {m.menuFS, m.menuFC, m.menuFA, m.menuEU, m.menuET, m.menuEC, m.menuEP,
                       m.menuEQ, m.menuEF, m.menuEL, m.menuEE, m.menuER, m.menuEI, m.menuEA,
                       m.menuVMR, m.menuVMM, m.menuVMH, m.menuVMN}) {
        // Each action is enabled first, because triggering a disabled action does nothing.
        a->setEnabled(true);
        a->trigger();
    }
    // Each button forwards the command of the matching item. Reserve (4) and save (5) both send
    // "FS", 8 and 9 send check and save as, and 11 to 21 send the edit commands in menu order.
    for (int n : {4, 5, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
        frame.SpeedButton(n)->setEnabled(true);
        frame.SpeedButton(n)->click();
    }
}

void TestMainFrame::documentCommandsWithoutDocument()
{
    auto frame = ShownFrame();
    RunEveryDocumentCommand(*frame);
    // The close item and the cancel-reservation button are also tried. With no document, neither
    // closes anything, and the frame stays up.
    frame->Menus().menuFZ->trigger();
    frame->SpeedButton(6)->setEnabled(true);
    frame->SpeedButton(6)->click();
    QVERIFY(frame->isVisible());

    // Only the child-window standard window: still nothing, and it stays open.
    QMdiSubWindow* other = AddOtherChild(*frame);
    RunEveryDocumentCommand(*frame);
    frame->Menus().menuFZ->trigger();
    QVERIFY(other->isVisible());
    // The close item leaves a child that is no document open.
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 1);
}

void TestMainFrame::documentCommandsReachTheActiveDocument()
{
    auto frame = ShownFrame();
    FakeDocument* first = AddDocument(*frame);
    FakeDocument* second = AddDocument(*frame);
    RunEveryDocumentCommand(*frame);
    // Commands reach only the active document, the second one added, and the first one logs
    // nothing.
    QVERIFY(first->calls.empty());
    const std::vector<std::string> expected = {
        "FS", "FC", "FA", "EU",  "ET",  "EC",  "EP",  "EQ", "EF", "EL", "EE",
        "ER", "EI", "EA", "VMR", "VMM", "VMH", "VMN", "FS", "FS", "FC", "FA",
        "EU", "ET", "EC", "EP",  "EQ",  "EF",  "EL",  "EE", "ER", "EI", "EA"};
    // The 18 menu commands are followed by the 15 buttons' commands, 33 entries in all.
    QCOMPARE(second->calls, expected);

    // Close goes through the window's own closing.
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 2);
    frame->Menus().menuFZ->trigger();
    // Closing removes the sub-window once the window's own close has run. QTRY waits for it.
    QTRY_COMPARE(frame->ClientArea()->subWindowList().size(), 1);
}

void TestMainFrame::functionKeysWithoutDocument()
{
    auto frame = ShownFrame();
    frame->activateWindow();
    // Keys are sent to the frame, so it must be the active window before they arrive.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
        QTest::keyClick(frame.get(), key);
    QVERIFY(frame->isVisible());
    // With no document, F6 to F9 open nothing and do not close the frame.
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 0);
    AddOtherChild(*frame);
    QTest::keyClick(frame.get(), Qt::Key_F6);
    // With only the other child, F6 neither closes it nor adds a window.
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 1);
}

void TestMainFrame::functionKeysReachTheDocument()
{
    auto frame = ShownFrame();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    FakeDocument* doc = AddDocument(*frame);
    // The template menu is disabled whenever no document is active; its keys
    // work regardless.
    frame->Menus().menuVM->menuAction()->setEnabled(false);
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
        QTest::keyClick(frame.get(), key);
    QCOMPARE(doc->calls, (std::vector<std::string>{"VMR", "VMM", "VMH", "VMN"}));
}

void TestMainFrame::fontCommand()
{
    auto frame = ShownFrame();
    FakeDocument* doc = AddDocument(*frame);
    QFont initial;
    // The packaged fallback family is chosen, so the result does not depend on installed fonts.
    QFont chosen(QString::fromLatin1(kFallbackFontFamily));
    chosen.setPointSize(13);
    chosen.setBold(true);
    frame->SetDialogsForTesting({[&](QWidget*, const QFont& font) {
                                     initial = font;
                                     return std::optional(chosen);
                                 },
                                 {}});
    frame->menuONClick();

    // The dialog started on the stored size.
    QCOMPARE(initial.pointSize(), 10);
    const QFont& font = frame->DocumentFont();
    QCOMPARE(font.families().value(0), QString::fromLatin1(kFallbackFontFamily));
    QVERIFY(font.bold());
    // The chosen point size is applied as an even pixel size.
    QCOMPARE(font.pixelSize() % 2, 0);
    // The active document is told of the change once.
    QCOMPARE(doc->calls, (std::vector<std::string>{"font"}));
    // Name and size are kept for the settings file; the style is not.
    const WindowSettings saved = frame->CurrentWindowSettings();
    QCOMPARE(saved.FontName, std::string(kFallbackFontFamily));
    QCOMPARE(saved.FontSize, std::int16_t(13));
}

void TestMainFrame::fontCancelled()
{
    auto frame = ShownFrame();
    FakeDocument* doc = AddDocument(*frame);
    const QFont before = frame->DocumentFont();
    frame->SetDialogsForTesting(
        {[](QWidget*, const QFont&) { return std::optional<QFont>(); }, {}});
    frame->menuONClick();
    QCOMPARE(frame->DocumentFont(), before);
    QVERIFY(doc->calls.empty());
    // Cancelling leaves the stored name "FixedSys" even though the shown font is the fallback.
    QCOMPARE(frame->CurrentWindowSettings().FontName, std::string("FixedSys"));

    // A family the settings file cannot hold is refused and changes nothing.
    RecordedPrompts prompts;
    PromptsOverride use(prompts);
    QFont odd(QString::fromUtf8("Font \xF0\x9F\x98\x80"));
    frame->SetDialogsForTesting({[&](QWidget*, const QFont&) { return std::optional(odd); }, {}});
    frame->menuONClick();
    // One error box, captioned for the font command, reports the refusal.
    QCOMPARE(prompts.boxes.size(), std::size_t(1));
    QCOMPARE(prompts.boxes[0].caption, U("Rabesko - フォント"));
    QCOMPARE(prompts.boxes[0].icon, MessageIcon::Error);
    QCOMPARE(frame->DocumentFont(), before);
    QVERIFY(doc->calls.empty());
}

void TestMainFrame::windowSettingsRoundTrip()
{
    WindowSettings window = FramePlace(10, 20, 700, 500);
    window.StatusBar = false;
    window.FontName = "FixedSys";
    window.FontSize = 12;
    // The frame is built directly and never shown, which is enough to read its settings back.
    THakelClass frame(Settings::Defaults(), window);
    const WindowSettings got = frame.CurrentWindowSettings();
    QCOMPARE(got.Left, window.Left);
    QCOMPARE(got.Top, window.Top);
    QCOMPARE(got.Width, window.Width);
    QCOMPARE(got.Height, window.Height);
    QVERIFY(!got.Maximize);
    QVERIFY(got.ToolBar);
    QVERIFY(!got.StatusBar);
    QCOMPARE(got.FontName, window.FontName);
    QCOMPARE(got.FontSize, window.FontSize);
    // An absent family falls back to the packaged one, at an even pixel size;
    // the font names the fallback alone, so that Qt does not look for the
    // absent family again on every use.
    const QString fallback = QString::fromLatin1(kFallbackFontFamily);
    QCOMPARE(frame.DocumentFont().families(), QStringList{fallback});
    QCOMPARE(QFontInfo(frame.DocumentFont()).family(), fallback);
    QCOMPARE(frame.DocumentFont().pixelSize() % 2, 0);
    // An installed family (packaged with the fallback) is the one used.
    window.FontName = "BIZ UDPGothic";
    THakelClass installed(Settings::Defaults(), window);
    // The installed family comes first, with the fallback after it in the family list.
    QCOMPARE(installed.DocumentFont().families(), (QStringList{U("BIZ UDPGothic"), fallback}));
    QCOMPARE(QFontInfo(installed.DocumentFont()).family(), U("BIZ UDPGothic"));
    QCOMPARE(installed.CurrentWindowSettings().FontName, std::string("BIZ UDPGothic"));

    window.Maximize = true;
    // A maximised setting is reported back unchanged.
    THakelClass maximised(Settings::Defaults(), window);
    QVERIFY(maximised.CurrentWindowSettings().Maximize);
}

void TestMainFrame::closeRefusedByADocumentWritesNothing()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Rabesko.ini"));
    // The settings file lives in a temporary folder, given with a trailing slash as its second
    // argument.
    const SettingsFile file(QFile::encodeName(ini).toStdString(),
                            QFile::encodeName(dir.path() + QLatin1Char('/')).toStdString());
    auto frame = ShownFrame();
    frame->SetSettingsFile(&file);
    FakeDocument* kept = AddDocument(*frame);
    FakeDocument* refusing = AddDocument(*frame);
    kept->mayClose = true;
    refusing->mayClose = false;

    // Exiting asks each document's FormCloseQuery, topmost first, and stops at the first refusal.
    frame->Menus().menuFX->trigger();
    QVERIFY(frame->isVisible());
    // A refused exit leaves the frame open and writes no settings file.
    QVERIFY(!QFile::exists(ini));
    // The topmost was asked first and refused; the other was not closed.
    QCOMPARE(refusing->calls, (std::vector<std::string>{"close?"}));
    QCOMPARE(frame->ClientArea()->subWindowList().size(), 2);
}

void TestMainFrame::closeSavesSettings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Rabesko.ini"));
    const SettingsFile file(QFile::encodeName(ini).toStdString(),
                            QFile::encodeName(dir.path() + QLatin1Char('/')).toStdString());
    auto frame = ShownFrame();
    frame->SetSettingsFile(&file);
    AddDocument(*frame);
    // The indent change and the hidden tool bar must both reach the file when the frame closes.
    frame->settings().Environment.Indent = 9;
    frame->Menus().menuVT->trigger();
    QVERIFY(frame->close());
    QVERIFY(QFile::exists(ini));

    const WindowSettings window = FramePlace(10, 20, 640, 400);
    // Create reads the file written on close into a new frame.
    auto reread = THakelClass::Create(file, SystemClock());
    QCOMPARE(reread->settings().Environment.Indent, std::uint8_t(9));
    QVERIFY(!reread->CurrentWindowSettings().ToolBar);
    // ShownFrame's frame is expected at the 640 width that FramePlace gives here.
    QCOMPARE(reread->CurrentWindowSettings().Width, window.Width);
}

// The frame records its start in the settings file while it is built: the
// keys read are those of the file before, the file gets the start's time,
// and a file that cannot be written is reported once.
void TestMainFrame::startIsRecordedInTheSettingsFile()
{
    class StoppedClock final : public Clock
    {
    public:
        // A fixed time makes the LastOpen text predictable through DateTimeText.
        std::time_t Now() const override { return 1'700'000'000; }
    } clock;
    RecordedPrompts prompts;
    PromptsOverride use(prompts);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Rabesko.ini"));
    {
        QFile written(ini);
        QVERIFY(written.open(QIODevice::WriteOnly));
        // The settings file is written before Create, with CRLF line ends, so the kept key can be
        // matched exactly afterwards.
        QVERIFY(written.write("[Environment]\r\nIndent=7\r\n") > 0);
    }
    const std::string folder = QFile::encodeName(dir.path() + QLatin1Char('/')).toStdString();
    const SettingsFile file(QFile::encodeName(ini).toStdString(), folder);
    auto frame = THakelClass::Create(file, clock);
    // The indent read comes from the file as it was before the start was recorded.
    QCOMPARE(frame->settings().Environment.Indent, std::uint8_t(7));
    QFile read(ini);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray text = read.readAll();
    // Recording the start keeps the existing key and adds LastOpen with the clock's time.
    QVERIFY(text.contains("Indent=7\r\n"));
    QVERIFY(
        text.contains("LastOpen=" + QByteArray::fromStdString(DateTimeText(clock.Now())) + "\r\n"));
    QVERIFY(prompts.boxes.empty());

    // A folder in the file's place: defaults, and the one report.
    const QString blocked = dir.filePath(QStringLiteral("Blocked.ini"));
    // A directory at the file's path makes writing fail.
    QVERIFY(QDir().mkdir(blocked));
    const SettingsFile unwritable(QFile::encodeName(blocked).toStdString(), folder);
    auto second = THakelClass::Create(unwritable, clock);
    QCOMPARE(second->settings().Environment.Indent, Settings::Defaults().Environment.Indent);
    QCOMPARE(prompts.boxes.size(), std::size_t{1});
    // The single report names the path that could not be written.
    QCOMPARE(prompts.boxes[0].text, blocked + U(" に書き込めません"));
    QCOMPARE(prompts.boxes[0].icon, MessageIcon::Error);
}

void TestMainFrame::openStartsInUploadFolder()
{
    RecordedPrompts prompts;
    PromptsOverride use(prompts);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString root = temp.path() + U("/");
    const std::string nativeRoot = QFile::encodeName(root).toStdString();
    Settings settings = Settings::Defaults();
    // NifTerm points into the temporary root. The stored default directory becomes that folder
    // plus "UPLOAD".
    settings.Environment.NifTerm = nativeRoot + "nifterm/";
    auto frame = ShownFrame(settings);
    QString startedIn;
    QString filter;
    QString answer;
    frame->SetDialogsForTesting({{}, [&](QWidget*, const QString& directory, const QString& f) {
                                     startedIn = directory;
                                     filter = f;
                                     return answer;
                                 }});

    // A fresh account: the log folder is not there yet, so the dialog starts in
    // the folder above it, and nothing is created.
    frame->menuFOClick(); // cancelled
    QCOMPARE(startedIn, root);
    QVERIFY(filter.startsWith(U("ﾃｷｽﾄﾌｧｲﾙ(*.stx *.txt);;")));
    QCOMPARE(frame->settings().Setting.DefaultDirectory, nativeRoot + "nifterm/UPLOAD");
    // Opening creates no NifTerm folder.
    QVERIFY(!QFileInfo::exists(root + U("nifterm")));

    QVERIFY(QDir().mkpath(root + U("nifterm/UPLOAD")));
    frame->menuFOClick();
    QCOMPARE(startedIn, root + U("nifterm/UPLOAD"));

    // The chosen file does not exist: its folder is still kept, and the
    // failed open is reported.
    QVERIFY(QDir().mkpath(root + U("other")));
    // The file does not exist, yet its folder is stored with a trailing slash and one box reports
    // the failed open.
    answer = root + U("other/99123101.stx");
    frame->menuFOClick();
    QCOMPARE(frame->settings().Setting.DefaultDirectory, nativeRoot + "other/");
    QCOMPARE(prompts.boxes.size(), std::size_t(1));
    frame->menuFOClick();
    // The next open starts in the stored folder.
    QCOMPARE(startedIn, root + U("other/"));

    // A folder the settings file cannot hold is refused before anything opens.
    prompts.boxes.clear();
    answer = QString::fromUtf8("/tmp/\xF0\x9F\x98\x80/a.stx");
    // The folder is refused before opening: one box captioned for the open command, starting with
    // the path, and the stored folder unchanged.
    frame->menuFOClick();
    QCOMPARE(prompts.boxes.size(), std::size_t(1));
    QCOMPARE(prompts.boxes[0].caption, U("Rabesko - 開く"));
    QVERIFY(prompts.boxes[0].text.startsWith(answer));
    QCOMPARE(frame->settings().Setting.DefaultDirectory, nativeRoot + "other/");
}

void TestMainFrame::startupFileTriedOnce()
{
    RecordedPrompts prompts;
    PromptsOverride use(prompts);
    THakelClass frame(Settings::Defaults(), FramePlace(10, 20, 640, 400));
    // The startup file is set before showing and tried when the frame becomes active.
    frame.SetStartupFile("/tmp/none.stx");
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // The startup file is cleared after the attempt, so it is not tried again.
    QTRY_VERIFY(frame.StartupFile().empty());
    // The missing file is reported once, and never again on a later activation.
    QTRY_COMPARE(prompts.boxes.size(), std::size_t(1));
    frame.clearFocus();
    frame.activateWindow();
    // After a second activation and a short wait, no second box has appeared.
    QTest::qWait(50);
    QCOMPARE(prompts.boxes.size(), std::size_t(1));
}

QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
