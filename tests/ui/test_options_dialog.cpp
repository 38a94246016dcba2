/*
 * Drives the options dialog THakelOClass through Qt Test. Each slot builds a Harness that owns a
 * Settings record, scripted prompts, a scripted file browser and recorded frame effects, then
 * works the dialog's widgets by object name and checks what OK, cancel or a warning left behind.
 * Widgets are found with Child, which stops the run when a name is missing. Input arrives as
 * synthetic key and focus events from Type, Retype and Leave, so that the dialog's own filters see
 * it. Flag check boxes are tabled in kFlags and fed to data-driven slots, and the last group opens
 * the dialog through a shown main frame's menu and inspects the frame after OK or Escape.
 */
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/text/codec.h"
#include "ui/common/qt_text.h"
#include "ui/frame/main_frame.h"
#include "ui/help/help_window.h"
#include "ui/option/options_dialog.h"

#include "frame_fixture.h"
#include "modal_driver.h"
#include "screen_corner.h"
#include "scripted_prompts.h"
#include "text_literals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <string>
#include <vector>

using namespace rabesko;
using rabesko::test::AskedPrompt;
using rabesko::test::ScriptedPrompts;
using rabesko::test::WhenModal;
using test::FramePlace;
using test::ShownFrame;
using test::U;

namespace {

// Looks the child up by object name anywhere beneath window. qFatal ends the whole run with the
// missing name rather than letting a null pointer crash a later call, so a renamed widget shows up
// here by its name.
template <typename T> T* Child(QWidget* window, const QString& name)
{
    auto* child = window->findChild<T*>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}

// Field, Box and Button only narrow Child to one widget type; the names are Latin-1 object names
// such as Edit11 or CheckBox25.
QLineEdit* Field(QWidget* window, const char* name)
{
    return Child<QLineEdit>(window, QString::fromLatin1(name));
}

QCheckBox* Box(QWidget* window, const char* name)
{
    return Child<QCheckBox>(window, QString::fromLatin1(name));
}

QPushButton* Button(QWidget* window, const char* name)
{
    return Child<QPushButton>(window, QString::fromLatin1(name));
}

// A record as a run has it once loaded.
Settings Loaded()
{
    // Starts from the defaults, sets the log directory that browseForTheLogDirectory expects as
    // the browser's starting folder, and runs ApplyToolDefaults on the tool rows. Every Harness
    // built from this record therefore carries the tool entries later slots read, for example the
    // second row's name and command.
    Settings s = Settings::Defaults();
    s.Environment.NifTerm = "/home/user/NifTerm";
    ApplyToolDefaults(s.Tools);
    return s;
}

// The file dialog, answered by the test; it records what it was asked.
class ScriptedBrowser final : public FileBrowser
{
public:
    std::deque<QString> answers;
    std::vector<FileChoice> asked;

    // Every request is recorded, answered or not, so a slot can check title, folder and filters
    // even of a cancelled choice. Answers are used front first; once they run out an empty QString
    // comes back, which the dialog treats as a cancel (browseForTheLogDirectory relies on this).
    QString ChooseFile(QWidget*, const FileChoice& choice) override
    {
        asked.push_back(choice);
        if (answers.empty())
            return {};
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// What OK asked of the frame, with the record as each request found it.
struct RecordedEffects
{
    // One frame request: its name, a copy of the whole record at that moment and whether the
    // dialog was still on screen, so staged application can be checked after OK has returned.
    struct Call
    {
        std::string name;
        Settings seen;
        bool dialogVisible;
    };
    std::vector<Call> calls;
    // Both pointers are filled in by Harness. settings must point at the record before any
    // callback fires; a null dialog simply reads as not visible.
    const Settings* settings = nullptr;
    QWidget* dialog = nullptr;

    OptionsEffects Effects()
    {
        // record makes one callback per name. Each copies *settings when it fires, not when it is
        // made, which is what lets okAppliesInOrder see the record half applied. The name is a
        // string literal, captured by pointer.
        auto record = [this](const char* name) {
            return [this, name] {
                calls.push_back({name, *settings, dialog != nullptr && dialog->isVisible()});
            };
        };
        // The three callbacks fill OptionsEffects in this order, and okAppliesInOrder checks that
        // they also fire in it.
        return {record("indent captions"), record("toolbar"), record("tools menu")};
    }
};

// The dialog with its prompts and file dialogs answered by the test.
struct Harness
{
    // Members are built in declaration order, so settings and prompts exist before promptsOverride
    // and dialog refer to them. dialog, declared last, is destroyed first, while the browser and
    // recorded effects it points at still exist.
    Settings settings;
    ScriptedPrompts prompts;
    // prompts records every message box the dialog asks for (caption, text, icon, buttons) in
    // asked; promptsOverride is built from it and lives exactly as long as the Harness.
    PromptsOverride promptsOverride{prompts};
    ScriptedBrowser browser;
    RecordedEffects effects;
    std::unique_ptr<THakelOClass> dialog;

    // The record is moved in and the dialog edits this copy, so h.settings is what OK stored; page
    // picks the notebook page shown first. effects.settings is set before the dialog exists and
    // effects.dialog right after, so no callback can meet a dangling pointer.
    explicit Harness(Settings initial = Loaded(), int page = 0) : settings(std::move(initial))
    {
        effects.settings = &settings;
        dialog = std::make_unique<THakelOClass>(settings, effects.Effects(), nullptr, page);
        effects.dialog = dialog.get();
        dialog->SetFileBrowser(&browser);
    }

    // Shown without a modal loop, so that keys reach the default button.
    void Show()
    {
        // Waiting until the window is exposed lets key clicks and focus changes reach real
        // widgets. Slots that never call Show still read and set widget values directly.
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QLineEdit* field(const char* name) { return Field(dialog.get(), name); }
    QCheckBox* box(const char* name) { return Box(dialog.get(), name); }
    QPushButton* button(const char* name) { return Button(dialog.get(), name); }
    // click() presses OK without moving the focus, so no focus-out fills an emptied width field
    // first; clickingOkLeavesTheFieldFirst uses a real mouse click to get that.
    void Ok() { button("Button1")->click(); }
};

// Sends only a FocusOut with the given reason while the focus stays where it was. The dialog tells
// a real leave (Tab by default) from a warning box or pop-up by this reason alone.
void Leave(QLineEdit* field, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(field, &out);
}

// Typing, one character at a time, as the keyboard or an input method's
// direct keys deliver it (QTest's own typing knows ASCII only).
void Type(QWidget* widget, const QString& typed)
{
    // Each character goes as a press and a release with Key_unknown and the character as event
    // text. QLineEdit inserts that text, and the dialog's key filters see full-width or accented
    // characters exactly as they see ASCII.
    for (QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void Retype(QLineEdit* field, const QString& typed)
{
    // Select-all and Backspace empty the field as a user would, so the dialog sees an empty text
    // first and then one change per typed character; the warning slots count prompts per change on
    // this.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    Type(field, typed);
}

// A check box, its caption and the flag it edits.
struct FlagCase
{
    // flag returns a reference, so the same entry both presets the flag in the initial record and
    // flips it in the expected one.
    const char* box;
    const char* caption;
    bool& (*flag)(Settings&);
};

// Captureless lambdas convert to the plain function pointer that flag needs; key names a bool
// member of the Environment section, and of Command in CMD_FLAG.
#define ENV_FLAG(box, caption, key)                                                                \
    FlagCase                                                                                       \
    {                                                                                              \
        box, caption, [](Settings& s) -> bool& { return s.Environment.key; }                       \
    }
#define CMD_FLAG(box, caption, key)                                                                \
    FlagCase                                                                                       \
    {                                                                                              \
        box, caption, [](Settings& s) -> bool& { return s.Command.key; }                           \
    }

// One row per check box with its exact caption, access keys included. eachBoxShowsAndEditsItsFlag
// and cancelEscapeAndCloseChangeNothing walk every row, so a box missing here goes untested.
// Toolbar and pop-up rows share captions but not box names or flags.
const FlagCase kFlags[] = {
    ENV_FLAG("CheckBox01", "保存前に自動的に整形する(&A)", AutoForm),
    ENV_FLAG("CheckBox02", "保存前に自動的にチェックする(&C)", AutoCheck),
    ENV_FLAG("CheckBox03", "予約後は強制的にNifTermをアクティブにする(&N)", AutoDeactive),
    ENV_FLAG("CheckBox04", "保存時にバックアップを作る(&B)", BackUp),
    ENV_FLAG("CheckBox05", "異常終了に備えて復元用のコピーを作る(&K)", Recovery),
    ENV_FLAG("CheckBox10", "整形時に折り返し幅を変更する(&F)", WidthDialog),
    ENV_FLAG("CheckBox11", "未選択時は全体を整形する(&A)", AutoSelect),
    ENV_FLAG("CheckBox12", "段下げ時に段下げ幅を変更する(&D)", IndentDialog),
    ENV_FLAG("CheckBox21", "80ﾊﾞｲﾄを超えた行がないか(&W)", Check80Bytes),
    ENV_FLAG("CheckBox22", "全体が300行を超えてないか(&V)", Check300Lines),
    ENV_FLAG("CheckBox23", "Tabが入ってないか(&T)", CheckTabCode),
    ENV_FLAG("CheckBox24", "行頭禁止記号を使ってないか(&L)", CheckLineTop),
    ENV_FLAG("CheckBox25", "機種依存文字を使ってないか(&M)", CheckCompatible),
    ENV_FLAG("CheckBox26", "入力中に問題の箇所を表示する(&I)", LiveCheck),
    CMD_FLAG("CheckBox401", "新規作成", ToolBarNew),
    CMD_FLAG("CheckBox402", "予約を開く", ToolBarReserved),
    CMD_FLAG("CheckBox403", "開く", ToolBarOpen),
    CMD_FLAG("CheckBox405", "上書き保存(予約)", ToolBarSave),
    CMD_FLAG("CheckBox404", "閉じる(予約ｷｬﾝｾﾙ)", ToolBarClose),
    CMD_FLAG("CheckBox407", "チェック", ToolBarCheck),
    CMD_FLAG("CheckBox406", "名前を付けて保存", ToolBarSaveAs),
    CMD_FLAG("CheckBox408", "終了", ToolBarExit),
    CMD_FLAG("CheckBox411", "元に戻す", ToolBarUndo),
    CMD_FLAG("CheckBox412", "切り取り", ToolBarCut),
    CMD_FLAG("CheckBox413", "コピー", ToolBarCopy),
    CMD_FLAG("CheckBox414", "貼り付け", ToolBarPaste),
    CMD_FLAG("CheckBox415", "引用符付貼付", ToolBarQuotat),
    CMD_FLAG("CheckBox416", "整形", ToolBarForm),
    CMD_FLAG("CheckBox417", "左揃え", ToolBarLeft),
    CMD_FLAG("CheckBox418", "中央揃え", ToolBarCenter),
    CMD_FLAG("CheckBox419", "右揃え", ToolBarRight),
    CMD_FLAG("CheckBox41A", "段下げ", ToolBarIndent),
    CMD_FLAG("CheckBox41B", "すべてを選択", ToolBarAll),
    CMD_FLAG("CheckBox41", "ヘルプ(&L)", ToolBarHelp),
    CMD_FLAG("CheckBox501", "新規作成", PopUpNew),
    CMD_FLAG("CheckBox502", "予約を開く", PopUpReserved),
    CMD_FLAG("CheckBox503", "開く", PopUpOpen),
    CMD_FLAG("CheckBox505", "上書き保存(予約)", PopUpSave),
    CMD_FLAG("CheckBox504", "閉じる(予約ｷｬﾝｾﾙ)", PopUpClose),
    CMD_FLAG("CheckBox507", "チェック", PopUpCheck),
    CMD_FLAG("CheckBox506", "名前を付けて保存", PopUpSaveAs),
    CMD_FLAG("CheckBox508", "終了", PopUpExit),
    CMD_FLAG("CheckBox511", "元に戻す", PopUpUndo),
    CMD_FLAG("CheckBox512", "切り取り", PopUpCut),
    CMD_FLAG("CheckBox513", "コピー", PopUpCopy),
    CMD_FLAG("CheckBox514", "貼り付け", PopUpPaste),
    CMD_FLAG("CheckBox515", "引用符付貼付", PopUpQuotat),
    CMD_FLAG("CheckBox516", "整形", PopUpForm),
    CMD_FLAG("CheckBox517", "左揃え", PopUpLeft),
    CMD_FLAG("CheckBox518", "中央揃え", PopUpCenter),
    CMD_FLAG("CheckBox519", "右揃え", PopUpRight),
    CMD_FLAG("CheckBox51A", "段下げ", PopUpIndent),
    CMD_FLAG("CheckBox51B", "すべてを選択", PopUpAll),
};

// Notes the frame's state at the moment the dialog disappears.
class HideWatcher : public QObject
{
public:
    // onHide runs during the Hide event, before the modal loop that showed the dialog returns, so
    // it sees the frame as OK left it.
    std::function<void()> onHide;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && onHide)
            onHide();
        // Returning false lets the hide go on normally; the filter only watches.
        return false;
    }
};

} // namespace

// FlagCase has to be a registered metatype to travel through QTest's data columns.
Q_DECLARE_METATYPE(FlagCase)

class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    // --- the window

    void windowCaptionSizeTabsAndButtons()
    {
        // The dialog has a fixed 546 by 333 size. The notebook takes the top 287 pixels (333 -
        // 46), and the three 129 by 30 buttons must lie wholly in the 46-pixel strip below it.
        Harness h;
        THakelOClass& d = *h.dialog;
        QCOMPARE(d.windowTitle(), U("ｵﾌﾟｼｮﾝ"));
        QCOMPARE(d.size(), QSize(546, 333));
        QCOMPARE(d.minimumSize(), QSize(546, 333));
        QCOMPARE(d.maximumSize(), QSize(546, 333));
        auto* notebook = Child<QTabWidget>(&d, QStringLiteral("TabbedNotebook1"));
        QCOMPARE(notebook->geometry(), QRect(0, 0, 546, 333 - 46));
        QStringList tabs;
        for (int i = 0; i < notebook->count(); ++i)
            tabs << notebook->tabText(i);
        QCOMPARE(tabs, (QStringList{U("動作環境"), U("整形"), U("ﾁｪｯｸ"), U("ﾂｰﾙﾊﾞｰ"),
                                    U("ﾎﾟｯﾌﾟｱｯﾌﾟ"), U("外部ﾂｰﾙ")}));
        const QStringList captions{U("&OK"), U("ｷｬﾝｾﾙ"), U("ﾍﾙﾌﾟ(&H)")};
        const char* const names[] = {"Button1", "Button2", "Button3"};
        for (int i = 0; i < 3; ++i) {
            QPushButton* b = h.button(names[i]);
            QCOMPARE(b->text(), captions[i]);
            QCOMPARE(b->size(), QSize(129, 30));
            QVERIFY(b->geometry().top() >= 333 - 46 && b->geometry().bottom() < 333);
        }
        // OK being the default button is what lets Return in a field press it, as
        // enterInAnEmptiedWidthFieldIsRefused does.
        QVERIFY(h.button("Button1")->isDefault());
    }

    void pageCaptionsAndLists()
    {
        Harness h;
        QWidget* d = h.dialog.get();
        // Button01 browses for the log directory; Button61 to Button66 browse for the six tool
        // rows, with access keys A to F.
        const std::pair<const char*, const char*> browse[] = {
            {"Button01", "参照(&R)..."}, {"Button61", "参照(&A)..."}, {"Button62", "参照(&B)..."},
            {"Button63", "参照(&C)..."}, {"Button64", "参照(&D)..."}, {"Button65", "参照(&E)..."},
            {"Button66", "参照(&F)..."}};
        for (const auto& [name, caption] : browse)
            QCOMPARE(h.button(name)->text(), U(caption));

        auto* rule = Child<QComboBox>(d, QStringLiteral("ComboBox11"));
        QCOMPARE(rule->count(), 3);
        QCOMPARE(rule->itemText(0), U("追い出し"));
        QCOMPARE(rule->itemText(1), U("ぶら下げ"));
        QCOMPARE(rule->itemText(2), U("追い出し+ぶら下げ"));
        auto* size = Child<QComboBox>(d, QStringLiteral("ComboBox41"));
        QCOMPARE(size->count(), 2);
        QCOMPARE(size->itemText(0), U("大"));
        QCOMPARE(size->itemText(1), U("小"));

        // Every label with an access key leads to its field.
        const std::pair<const char*, const char*> labels[] = {
            {"NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ(&L):", "Edit01"},
            {"引用符(&Q):", "Edit02"},
            {"折り返し幅(&W): ", "Edit11"},
            {"禁則処理(&K): ", "ComboBox11"},
            {"行頭禁止文字(&T): ", "Edit12"},
            {"行末禁止文字(&B): ", "Edit13"},
            {"段下げ幅(&I):", "Edit14"},
            {"機種依存文字(&C):", "Edit21"},
            {"ボタンの大きさ(&B):", "ComboBox41"},
            {"(&1)", "Edit610"},
            {"(&6)", "Edit660"}};
        // A label is found by its exact text, so trailing blanks in the table are part of the
        // caption; when several match, the last one found is checked, and its buddy must be the
        // named field.
        for (const auto& [text, buddy] : labels) {
            const QLabel* found = nullptr;
            for (const QLabel* label : d->findChildren<QLabel*>()) {
                if (label->text() == U(text))
                    found = label;
            }
            QVERIFY2(found, text);
            QVERIFY2(found->buddy() && found->buddy()->objectName() == QLatin1String(buddy), text);
        }
        for (const char* head : {"名　称", "ﾌﾟﾛｸﾞﾗﾑ", "ﾊﾞｲﾄ"}) {
            bool present = false;
            for (const QLabel* label : d->findChildren<QLabel*>())
                present = present || label->text() == U(head);
            QVERIFY2(present, head);
        }
        // The characters of the check are shown in a 16-pixel fixed-pitch font.
        const QFont font = h.field("Edit21")->font();
        QCOMPARE(font.pixelSize(), 16);
        QCOMPARE(font.styleHint(), QFont::TypeWriter);
        // The first and sixth tool rows' program fields use a fixed-pitch font and take no input
        // method, like the wrap width field below.
        for (const char* name : {"Edit611", "Edit661"}) {
            QCOMPARE(h.field(name)->font().styleHint(), QFont::TypeWriter);
            QCOMPARE(h.field(name)->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        }
        QCOMPARE(h.field("Edit11")->inputMethodQuery(Qt::ImEnabled).toBool(), false);
        // Both width fields hold two characters at most; keyFilter shows which typed keys reach
        // them at all.
        QCOMPARE(h.field("Edit11")->maxLength(), 2);
        QCOMPARE(h.field("Edit14")->maxLength(), 2);
    }

    // The pages with the most rows still show every check box whole, none
    // over another.
    void everyCheckBoxIsShownWhole()
    {
        Harness h;
        h.Show();
        auto* notebook = Child<QTabWidget>(h.dialog.get(), QStringLiteral("TabbedNotebook1"));
        for (int page = 0; page < notebook->count(); ++page) {
            notebook->setCurrentIndex(page);
            QWidget* shown = notebook->currentWidget();
            const QList<QCheckBox*> boxes = shown->findChildren<QCheckBox*>();
            for (QCheckBox* box : boxes) {
                // Each box's rectangle in the page's coordinates must lie inside the page and be
                // at least as tall as its size hint, so the caption is not cut. It must also meet
                // no other box on that page; the inner loop visits every pair twice.
                const QRect place(box->mapTo(shown, QPoint(0, 0)), box->size());
                QVERIFY2(shown->rect().contains(place), qPrintable(box->objectName()));
                QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->objectName()));
                for (QCheckBox* other : boxes) {
                    const QRect otherPlace(other->mapTo(shown, QPoint(0, 0)), other->size());
                    QVERIFY2(other == box || !place.intersects(otherPlace),
                             qPrintable(box->objectName()));
                }
            }
        }
    }

    void placedOverTheFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("position");
        // 100 + (800 - 546) / 2, 50 + (600 - 333) / 3
        QTest::newRow("wide frame") << QRect(100, 50, 800, 600) << QPoint(227, 139);
        // Divisions truncate toward zero: 100 + (-246 / 2), 50 + (-133 / 3);
        // the dialog then comes onto the screen.
        QTest::newRow("small frame") << QRect(100, 50, 300, 200) << QPoint(0, 6);
    }
    // The dialog is only built, never shown; its position is set at construction from the parent's
    // geometry. For the wide frame that gives 100 + 127 and 50 + 89; for the small one -23 becomes
    // 0 and 6 is kept.
    void placedOverTheFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, position);
        QWidget main;
        main.setGeometry(frame);
        Settings settings = Loaded();
        THakelOClass dialog(settings, {}, &main, 0);
        QCOMPARE(dialog.pos(), position);
    }

    // Over a frame at the screen's bottom right the dialog lies whole on the
    // screen, window frame included.
    void keptOnTheScreen()
    {
        // frameGeometry includes the window frame the system adds, so both checks only hold once
        // the window is exposed. The second check pins the dialog to the screen's bottom-right
        // corner rather than merely inside it.
        const QRect screen = test::AvailableScreen();
        test::FrameInTheCorner main({300, 100});
        Settings settings = Loaded();
        THakelOClass dialog(settings, {}, &main.widget, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(screen.contains(dialog.frameGeometry()));
        QCOMPARE(dialog.frameGeometry().bottomRight(), screen.bottomRight());
    }

    // --- filling and storing

    void eachBoxShowsAndEditsItsFlag_data()
    {
        QTest::addColumn<FlagCase>("flag");
        for (const FlagCase& f : kFlags)
            QTest::newRow(f.box) << f;
    }
    void eachBoxShowsAndEditsItsFlag()
    {
        QFETCH(FlagCase, flag);
        // Both starting values are tried, so a box wired to the wrong flag or inverted cannot
        // pass. The whole-record comparison below also catches a click that moves any other field.
        for (bool stored : {false, true}) {
            Settings initial = Loaded();
            flag.flag(initial) = stored;
            Settings expected = initial;
            flag.flag(expected) = !stored;

            Harness h(initial);
            QCheckBox* box = h.box(flag.box);
            QCOMPARE(box->text(), U(flag.caption));
            QCOMPARE(box->isChecked(), stored);
            box->click();
            h.Ok();
            QCOMPARE(h.dialog->result(), int(QDialog::Accepted));
            // Only this flag changed.
            QVERIFY(h.settings == expected);
        }
    }

    void fieldsShowTheirSettings()
    {
        Settings s = Loaded();
        s.Environment.NifTerm = "/home/User/NifTerm/";
        s.Environment.Quotation = Sjis("＃");
        s.Environment.Width = 75;
        s.Environment.Kinsoku = 2;
        s.Environment.Indent = 8;
        s.Environment.ButtonSize = 1;
        // Tool row n (counted from 0) shows its name in Edit6(n+1)0 and its command in
        // Edit6(n+1)1, so AppName[3] lands in Edit640 and AppFile[3] in Edit641.
        s.Tools.AppName[3] = Sjis("ビューア(&V)");
        s.Tools.AppFile[3] = "/usr/bin/less %1";
        Harness h(s);
        QWidget* d = h.dialog.get();
        // No case change, the trailing "/" dropped.
        QCOMPARE(h.field("Edit01")->text(), U("/home/User/NifTerm"));
        QCOMPARE(h.field("Edit02")->text(), U("＃"));
        QCOMPARE(h.field("Edit11")->text(), U("75"));
        // The label shows half the width in whole numbers: 75 / 2 = 37.
        QCOMPARE(Child<QLabel>(d, QStringLiteral("Label13"))->text(), U("(全角 37文字)"));
        // Kinsoku 2 and, below, ButtonSize 1 are used directly as list indexes.
        QCOMPARE(Child<QComboBox>(d, QStringLiteral("ComboBox11"))->currentIndex(), 2);
        QCOMPARE(h.field("Edit12")->text(), FromSjis(s.Environment.Kinsoku1));
        QCOMPARE(h.field("Edit13")->text(), FromSjis(s.Environment.Kinsoku2));
        QCOMPARE(h.field("Edit14")->text(), U("8"));
        QCOMPARE(h.field("Edit21")->text(), FromSjis(s.Environment.UnCompatible));
        QCOMPARE(Child<QComboBox>(d, QStringLiteral("ComboBox41"))->currentIndex(), 1);
        QCOMPARE(h.field("Edit610")->text(), U("&1 電卓&&関数電卓"));
        QCOMPARE(h.field("Edit640")->text(), U("ビューア(&V)"));
        QCOMPARE(h.field("Edit641")->text(), U("/usr/bin/less %1"));
        QCOMPARE(h.field("Edit660")->text(), QString());
        // Filling the fields from the record raises no prompt.
        QVERIFY(h.prompts.asked.empty());
    }

    void logDirectoryShownNormalised_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("trailing slash")
            << QByteArray("/home/u/NifTerm/") << QByteArray("/home/u/NifTerm");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("unchanged") << QByteArray("/srv/Log") << QByteArray("/srv/Log");
        // ソ is 0x83 0x5C: its second byte is no separator.
        QTest::newRow("double-byte end")
            << QByteArray("/home/\x83\x5C") << QByteArray("/home/\x83\x5C");
    }
    // OK converts the shown text back, so the normalised form replaces the stored one: the path
    // with a trailing slash comes back without it, while the root and the empty value stay as they
    // are.
    void logDirectoryShownNormalised()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shown);
        Settings s = Loaded();
        s.Environment.NifTerm = stored.toStdString();
        Harness h(s);
        QCOMPARE(h.field("Edit01")->text(), FromSjis(shown.toStdString()));
        // OK stores what is shown.
        h.Ok();
        QCOMPARE(QByteArray::fromStdString(h.settings.Environment.NifTerm), shown);
    }

    void openingAndConfirmingKeepsEverything()
    {
        // Texts with alternative codes (the NEC row of the check) and stray
        // bytes come back byte for byte.
        Settings s = Loaded();
        s.Environment.Kinsoku2 += "\x80\xFD";
        s.Environment.Quotation = "\x87\x90> ";
        s.Tools.AppFile[5] = "\xA0tool";
        Harness h(s);
        h.Ok();
        // Comparing the whole record also covers fields that no widget edits.
        QVERIFY(h.settings == s);
    }

    void fieldsAreStored()
    {
        Harness h;
        QWidget* d = h.dialog.get();
        h.field("Edit01")->setText(U("/srv/Nif Term/Log"));
        h.field("Edit02")->setText(U("| "));
        h.field("Edit11")->setText(U("70"));
        Child<QComboBox>(d, QStringLiteral("ComboBox11"))->setCurrentIndex(1);
        h.field("Edit12")->setText(U("。、"));
        h.field("Edit13")->setText(U("「"));
        h.field("Edit14")->setText(U("12"));
        h.field("Edit21")->setText(U("①②"));
        Child<QComboBox>(d, QStringLiteral("ComboBox41"))->setCurrentIndex(1);
        h.field("Edit650")->setText(U("計算(&K)"));
        h.field("Edit651")->setText(U("gnome-calculator"));
        h.field("Edit620")->clear();
        h.field("Edit621")->clear();
        h.Ok();
        const Settings::EnvironmentSection& env = h.settings.Environment;
        QCOMPARE(env.NifTerm, std::string("/srv/Nif Term/Log"));
        QCOMPARE(env.Quotation, std::string("| "));
        QCOMPARE(int(env.Width), 70);
        QCOMPARE(int(env.Kinsoku), 1);
        QCOMPARE(env.Kinsoku1, Sjis("。、"));
        QCOMPARE(env.Kinsoku2, Sjis("「"));
        QCOMPARE(int(env.Indent), 12);
        // The two typed characters are stored as their Shift_JIS bytes, four in all.
        QCOMPARE(env.UnCompatible, std::string("\x87\x40\x87\x41"));
        QCOMPARE(int(env.ButtonSize), 1);
        // Edit650 and Edit651 feed row index 4. The cleared Edit620 and Edit621 empty row index 1,
        // and OK does not put the defaults back.
        QCOMPARE(h.settings.Tools.AppName[4], Sjis("計算(&K)"));
        QCOMPARE(h.settings.Tools.AppFile[4], std::string("gnome-calculator"));
        // An emptied entry stays empty.
        QCOMPARE(h.settings.Tools.AppName[1], std::string());
        QCOMPARE(h.settings.Tools.AppFile[1], std::string());
    }

    void valuesTheListsDoNotHaveAreKept()
    {
        // A hand-edited file: a rule and a size the lists do not offer, a
        // width of three digits.
        Settings s = Loaded();
        s.Environment.Kinsoku = 7;
        s.Environment.ButtonSize = 3;
        s.Environment.Width = 200;
        Harness h(s);
        // A rule with no list entry leaves nothing selected (index -1), and OK keeps the stored 7
        // and 3 instead of writing an index back. The width shows all three digits, although
        // typing gives the field only two.
        QCOMPARE(Child<QComboBox>(h.dialog.get(), QStringLiteral("ComboBox11"))->currentIndex(),
                 -1);
        QCOMPARE(h.field("Edit11")->text(), U("200"));
        h.Ok();
        QVERIFY(h.settings == s);
    }

    void machineDependentFieldFollowsItsBox()
    {
        // CheckBox25 edits CheckCompatible. Label21 and Edit21 are enabled exactly while it is
        // ticked, both on opening and after each click. The second dialog starts from Loaded,
        // where the box is ticked.
        Settings s = Loaded();
        s.Environment.CheckCompatible = false;
        Harness h(s);
        QLabel* label = Child<QLabel>(h.dialog.get(), QStringLiteral("Label21"));
        QLineEdit* field = h.field("Edit21");
        QVERIFY(!label->isEnabled());
        QVERIFY(!field->isEnabled());
        h.box("CheckBox25")->click();
        QVERIFY(label->isEnabled());
        QVERIFY(field->isEnabled());
        h.box("CheckBox25")->click();
        QVERIFY(!label->isEnabled());
        QVERIFY(!field->isEnabled());

        Harness ticked;
        QVERIFY(Child<QLabel>(ticked.dialog.get(), QStringLiteral("Label21"))->isEnabled());
        QVERIFY(ticked.field("Edit21")->isEnabled());
    }

    // --- the warnings

    void quotationWarning()
    {
        Harness h;
        h.Show();
        QLineEdit* field = h.field("Edit02");
        // An ASCII '>' raises nothing. Retype passes through an empty text on the way, so an empty
        // field is no trigger either.
        Retype(field, U(">"));
        QVERIFY(h.prompts.asked.empty());

        Retype(field, U("＞"));
        QCOMPARE(h.prompts.asked.size(), std::size_t(1));
        const AskedPrompt& box = h.prompts.asked.back();
        QCOMPARE(box.caption, U("Rabesko - 引用符"));
        QCOMPARE(box.text, U("全角文字の「＞」は各種ログカッタを誤動作させるので\n"
                             "引用符としては使わない事をお薦めします。"));
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        // One per change while the field starts with it; the text stays.
        Type(field, U(" "));
        QCOMPARE(h.prompts.asked.size(), std::size_t(2));
        QCOMPARE(field->text(), U("＞ "));
        // With 'x' in front, the text no longer begins with the full-width mark, so the count
        // stays at 2.
        QTest::keyClick(field, Qt::Key_Home);
        Type(field, U("x"));
        QCOMPARE(field->text(), U("x＞ "));
        QCOMPARE(h.prompts.asked.size(), std::size_t(2));
        h.Ok();
        // The warning never blocks OK; the text with the mark is stored as typed.
        QCOMPARE(h.settings.Environment.Quotation, Sjis("x＞ "));
    }

    void noQuotationWarningWhileFilling()
    {
        Settings s = Loaded();
        s.Environment.Quotation = Sjis("＞");
        Harness h(s);
        QVERIFY(h.prompts.asked.empty());
    }

    void wrapWidthWarning_data()
    {
        // The first digit alone never warns. Of the finished values, 80 and 99 warn and 79 and 9
        // do not. The label shows half of each: 40, 39, 49 and 4.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("label");
        QTest::newRow("8 then 0") << "80" << 1 << U("(全角 40文字)");
        QTest::newRow("7 then 9") << "79" << 0 << U("(全角 39文字)");
        QTest::newRow("9 then 9") << "99" << 1 << U("(全角 49文字)");
        QTest::newRow("9 alone") << "9" << 0 << U("(全角 4文字)");
    }
    void wrapWidthWarning()
    {
        QFETCH(QString, typed);
        QFETCH(int, warnings);
        QFETCH(QString, label);
        Harness h;
        h.Show();
        QLineEdit* field = h.field("Edit11");
        // Only the first character goes in before the first check, so any warning is tied to the
        // value after the second digit.
        Retype(field, typed.left(1));
        QVERIFY(h.prompts.asked.empty());
        Type(field, typed.mid(1));
        QCOMPARE(int(h.prompts.asked.size()), warnings);
        if (warnings > 0) {
            const AskedPrompt& box = h.prompts.asked.back();
            QCOMPARE(box.caption, U("Rabesko - 折り返し幅"));
            QCOMPARE(
                box.text,
                U("折り返し幅は他の方から引用される事も考えて 70～76ﾊﾞｲﾄ程度をお薦めします。"));
            QCOMPARE(box.icon, MessageIcon::Warning);
        }
        QCOMPARE(Child<QLabel>(h.dialog.get(), QStringLiteral("Label13"))->text(), label);
        // The value stays.
        h.Ok();
        QCOMPARE(QString::number(h.settings.Environment.Width), typed);
    }

    void noWrapWidthWarningWhileFilling()
    {
        Settings s = Loaded();
        // Typed, a 99 would warn; loaded, it raises nothing, while the label still follows it: 99
        // / 2 = 49.
        s.Environment.Width = 99;
        Harness h(s);
        QVERIFY(h.prompts.asked.empty());
        QCOMPARE(Child<QLabel>(h.dialog.get(), QStringLiteral("Label13"))->text(),
                 U("(全角 49文字)"));
    }

    // --- the width fields

    void wrapWidthLabel_data()
    {
        // Whole-number halving turns 1 into 0, an empty field counts as 0, and the leading blank
        // does not stop ' 8' from giving 4.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("75") << "75" << U("(全角 37文字)");
        QTest::newRow("72") << "72" << U("(全角 36文字)");
        QTest::newRow("1") << "1" << U("(全角 0文字)");
        QTest::newRow("empty") << "" << U("(全角 0文字)");
        QTest::newRow("leading blank") << " 8" << U("(全角 4文字)");
    }
    void wrapWidthLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        Harness h;
        // setText on a dialog that was never shown is enough; the label follows each text change.
        h.field("Edit11")->setText(text);
        QCOMPARE(Child<QLabel>(h.dialog.get(), QStringLiteral("Label13"))->text(), label);
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("wrap width") << "Edit11";
        QTest::newRow("indent width") << "Edit14";
    }
    // Letters, a full-width sign and a minus are all refused, so the field stays empty. Backspace
    // is not filtered. A letter typed between two digits is dropped, leaving '37'.
    void keyFilter()
    {
        QFETCH(QString, field);
        Harness h;
        h.Show();
        QLineEdit* edit = h.field(field.toLatin1().constData());
        edit->setFocus();
        edit->clear();
        Type(edit, U("a"));
        Type(edit, U("＃"));
        Type(edit, U("-"));
        QCOMPARE(edit->text(), QString());
        Type(edit, U("4"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        Type(edit, U("3"));
        Type(edit, U("x"));
        Type(edit, U("7"));
        QCOMPARE(edit->text(), U("37"));
        // Two digits at most.
        Type(edit, U("1"));
        QCOMPARE(edit->text(), U("37"));
        // The space passes, as control characters do.
        edit->clear();
        Type(edit, U(" "));
        QCOMPARE(edit->text(), U(" "));
    }

    // A wrap width left empty or at a single zero is reset to 72, but '00' passes as typed. An
    // indent left empty becomes 0, and a zero indent is kept.
    void leavingTheWidthFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("wrap emptied") << "Edit11"
                                      << ""
                                      << "72";
        QTest::newRow("wrap zero") << "Edit11"
                                   << "0"
                                   << "72";
        QTest::newRow("wrap double zero") << "Edit11"
                                          << "00"
                                          << "00";
        QTest::newRow("wrap number") << "Edit11"
                                     << "65"
                                     << "65";
        QTest::newRow("indent emptied") << "Edit14"
                                        << ""
                                        << "0";
        QTest::newRow("indent zero") << "Edit14"
                                     << "0"
                                     << "0";
        QTest::newRow("indent number") << "Edit14"
                                       << "6"
                                       << "6";
    }
    // The two reasons that are no leave come first, to show they keep the text as typed; only the
    // Tab leave changes it. The label is then checked against half the result (72 gives 36, '00'
    // gives 0), and OK must store the same number.
    void leavingTheWidthFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        Harness h;
        QLineEdit* edit = h.field(field.toLatin1().constData());
        edit->setText(typed);
        // A warning box or a pop-up taking the focus is no leaving.
        Leave(edit, Qt::ActiveWindowFocusReason);
        Leave(edit, Qt::PopupFocusReason);
        QCOMPARE(edit->text(), typed);
        Leave(edit);
        QCOMPARE(edit->text(), after);
        if (field == QLatin1String("Edit11"))
            QCOMPARE(Child<QLabel>(h.dialog.get(), QStringLiteral("Label13"))->text(),
                     U("(全角 %1文字)").arg(after.toInt() / 2));
        h.Ok();
        QCOMPARE(int(field == QLatin1String("Edit11") ? h.settings.Environment.Width
                                                      : h.settings.Environment.Indent),
                 after.toInt());
    }

    void enterInAnEmptiedWidthFieldIsRefused_data()
    {
        // An empty field, a blank field or a digit followed by a blank holds no number to store.
        // Each row pairs its field with that field's own caption and message.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        const QString wrap = U("Rabesko - 折り返し幅");
        const QString wrapText = U("折り返し幅を数字で入力して下さい。");
        const QString indent = U("Rabesko - 段下げ幅");
        const QString indentText = U("段下げ幅を数字で入力して下さい。");
        QTest::newRow("wrap emptied") << "Edit11"
                                      << "" << wrap << wrapText;
        QTest::newRow("wrap blank") << "Edit11"
                                    << " " << wrap << wrapText;
        QTest::newRow("wrap blank after digit") << "Edit11"
                                                << "7 " << wrap << wrapText;
        QTest::newRow("indent emptied") << "Edit14"
                                        << "" << indent << indentText;
        QTest::newRow("indent blank") << "Edit14"
                                      << " " << indent << indentText;
    }
    void enterInAnEmptiedWidthFieldIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        Settings initial = Loaded();
        // Edits on other pages must not be stored either.
        Harness h(initial, 1);
        h.Show();
        // CheckBox01 and Edit02 lie outside page 1, which is the page shown; widgets off the
        // current page still take clicks and text.
        h.box("CheckBox01")->click();
        h.field("Edit02")->setText(U("# "));
        QLineEdit* edit = h.field(field.toLatin1().constData());
        edit->setFocus();
        edit->setText(text);
        // Return presses the default OK button. Unlike a Tab leave it does not fill the field in,
        // so OK meets the empty or blank text.
        QTest::keyClick(edit, Qt::Key_Return);

        // The refusal shows one error box. The dialog stays open and rejected, calls no frame
        // effect, stores none of the earlier edits, and keeps both page 1 and the text as typed.
        QCOMPARE(h.prompts.asked.size(), std::size_t(1));
        QCOMPARE(h.prompts.asked[0].caption, caption);
        QCOMPARE(h.prompts.asked[0].text, message);
        QCOMPARE(h.prompts.asked[0].icon, MessageIcon::Error);
        QVERIFY(h.dialog->isVisible());
        QCOMPARE(h.dialog->result(), int(QDialog::Rejected));
        QVERIFY(h.settings == initial);
        QVERIFY(h.effects.calls.empty());
        QCOMPARE(h.dialog->CurrentPage(), 1);
        QCOMPARE(edit->text(), text);

        // Mended, Enter confirms.
        edit->setText(QStringLiteral("9"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(h.dialog->result(), int(QDialog::Accepted));
        // The CheckBox01 click made before the refusal is now stored with the rest.
        QVERIFY(h.settings.Environment.AutoForm);
    }

    void clickingOkLeavesTheFieldFirst()
    {
        // The click takes the focus from the emptied field, which fills
        // itself in before OK reads it.
        Harness h(Loaded(), 1);
        h.Show();
        // The window must be active, not just exposed, or setFocus would not give the field the
        // real focus that the mouse click must then take away.
        QVERIFY(QTest::qWaitForWindowActive(h.dialog.get()));
        QLineEdit* edit = h.field("Edit11");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->clear();
        QTest::mouseClick(h.button("Button1"), Qt::LeftButton);
        QVERIFY(h.prompts.asked.empty());
        QCOMPARE(h.dialog->result(), int(QDialog::Accepted));
        // 72 is the value an emptied wrap width field takes on leaving, as in
        // leavingTheWidthFields.
        QCOMPARE(int(h.settings.Environment.Width), 72);
    }

    void refusedWidthFieldIsShownFromAnotherPage()
    {
        // Opened on page 5 while the emptied indent field lives on page 1; refusing OK turns the
        // notebook to page 1, so the error concerns a field that is in view.
        Harness h(Loaded(), 5);
        h.Show();
        h.field("Edit14")->setText(QString());
        h.Ok();
        QCOMPARE(h.prompts.asked.size(), std::size_t(1));
        QCOMPARE(h.dialog->CurrentPage(), 1);
        QVERIFY(h.dialog->isVisible());
    }

    // --- characters and lengths the settings cannot hold

    void typedCharacterShiftJisCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("page");
        QTest::newRow("log directory") << "Edit01" << 0;
        QTest::newRow("rule characters") << "Edit13" << 1;
        QTest::newRow("machine-dependent") << "Edit21" << 2;
        QTest::newRow("tool program") << "Edit631" << 5;
    }
    // The dialog opens on page 3 for the page-0 field and on page 0 for the others, so the refusal
    // must always turn the notebook to the field's page.
    void typedCharacterShiftJisCannotHoldIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(int, page);
        Settings initial = Loaded();
        Harness h(initial, page == 0 ? 3 : 0);
        h.Show();
        QLineEdit* edit = h.field(field.toLatin1().constData());
        // é (U+00E9) has no Shift_JIS code. It is set directly rather than typed, and the check
        // made on OK finds and refuses it.
        edit->setText(U("ab") + QChar(0x00E9) + U("cd"));
        h.Ok();
        QCOMPARE(h.prompts.asked.size(), std::size_t(1));
        QCOMPARE(h.prompts.asked[0].caption, U("Rabesko - ｵﾌﾟｼｮﾝ"));
        QCOMPARE(h.prompts.asked[0].text,
                 U("「") + QChar(0x00E9) +
                     U("」はShift_JISで表せない文字のため、設定できません。"));
        QCOMPARE(h.prompts.asked[0].icon, MessageIcon::Error);
        QVERIFY(h.dialog->isVisible());
        QCOMPARE(h.dialog->CurrentPage(), page);
        // The refused character is selected in its field, ready to be typed over. Nothing is
        // stored and no frame effect runs.
        QCOMPARE(edit->selectedText(), QString(QChar(0x00E9)));
        QVERIFY(h.settings == initial);
        QVERIFY(h.effects.calls.empty());
    }

    void textFieldsKeepTo255Bytes()
    {
        Harness h;
        h.Show();
        QLineEdit* edit = h.field("Edit21");
        edit->setFocus();
        edit->setText(QString(254, QLatin1Char('a')));
        edit->end(false);
        // 254 one-byte characters plus ①, which takes two bytes, would need 256, over the 255
        // limit, so ① is refused. 'b' brings the text to exactly 255, and then 'c' is refused.
        Type(edit, U("①"));
        QCOMPARE(edit->text().size(), 254);
        Type(edit, U("b"));
        QCOMPARE(edit->text(), QString(254, QLatin1Char('a')) + U("b"));
        Type(edit, U("c"));
        QCOMPARE(edit->text().size(), 255);
    }

    void longerTextAsLoadedStaysAndCanBeShortened()
    {
        // The program's own folder, taken when the key is missing, may be
        // longer than a setting could be typed.
        Settings s = Loaded();
        s.Environment.NifTerm = "/" + std::string(300, 'd');
        Harness h(s);
        h.Show();
        QLineEdit* edit = h.field("Edit01");
        QCOMPARE(edit->text().size(), 301);
        edit->setFocus();
        edit->end(false);
        // At 301 bytes no character may be added, yet Backspace still works. OK then stores the
        // shortened 300 bytes, although they are over 255, so loaded text is never cut.
        Type(edit, U("x"));
        QCOMPARE(edit->text().size(), 301);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text().size(), 300);
        h.Ok();
        QCOMPARE(h.settings.Environment.NifTerm, "/" + std::string(299, 'd'));
    }

    // --- browsing

    void browseForTheLogDirectory()
    {
        Harness h;
        // The folder of the chosen file becomes the directory. The request names the file to pick,
        // starts in the current directory and offers a single filter.
        h.browser.answers = {U("/mnt/Data/Nif Term/todolst2.dat")};
        h.button("Button01")->click();
        QCOMPARE(h.browser.asked.size(), std::size_t(1));
        const FileChoice& asked = h.browser.asked[0];
        QCOMPARE(asked.title, U("ﾛｸﾞﾃﾞｨﾚｸﾄﾘ参照：todolst2.datを選択して下さい。"));
        QCOMPARE(asked.fileName, U("todolst2.dat"));
        QCOMPARE(asked.directory, U("/home/user/NifTerm"));
        QCOMPARE(asked.filters.size(), std::size_t(1));
        QCOMPARE(asked.filters[0].description, U("NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ"));
        QCOMPARE(asked.filters[0].patterns, U("todolst2.dat"));
        QCOMPARE(h.field("Edit01")->text(), U("/mnt/Data/Nif Term"));
        QVERIFY(h.prompts.asked.empty());

        // The root keeps its "/".
        h.browser.answers = {U("/todolst2.dat")};
        h.button("Button01")->click();
        // The next browse starts in the folder chosen before; a file at the root leaves '/'.
        QCOMPARE(h.browser.asked[1].directory, U("/mnt/Data/Nif Term"));
        QCOMPARE(h.field("Edit01")->text(), U("/"));

        // Cancelled: nothing changes.
        h.button("Button01")->click();
        QCOMPARE(h.field("Edit01")->text(), U("/"));
        h.Ok();
        QCOMPARE(h.settings.Environment.NifTerm, std::string("/"));
    }

    void browsedPathsTheSettingsCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        // Two paths are refused: one holding é, which Shift_JIS cannot hold, and one whose folder
        // alone takes 261 bytes ('/' and 260 letters), over 255. Each is tried on the log
        // directory and on the second tool row.
        const QString unholdable = U("/home/caf") + QChar(0x00E9) + U("/todolst2.dat");
        const QString tooLong = U("/") + QString(260, QLatin1Char('d')) + U("/todolst2.dat");
        QTest::newRow("log directory, character")
            << "Button01"
            << "Edit01" << unholdable
            << unholdable + U(" はShift_JISで表せない文字を含むため、設定できません。");
        QTest::newRow("log directory, length")
            << "Button01"
            << "Edit01" << tooLong << tooLong + U(" は255ﾊﾞｲﾄを超えるため、設定できません。");
        QTest::newRow("tool, character")
            << "Button62"
            << "Edit621" << unholdable
            << unholdable + U(" はShift_JISで表せない文字を含むため、設定できません。");
        QTest::newRow("tool, length")
            << "Button62"
            << "Edit621" << tooLong << tooLong + U(" は255ﾊﾞｲﾄを超えるため、設定できません。");
    }
    void browsedPathsTheSettingsCannotHoldAreRefused()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        Harness h;
        const QString before = h.field(field.toLatin1().constData())->text();
        h.browser.answers = {chosen};
        h.button(button.toLatin1().constData())->click();
        QCOMPARE(h.prompts.asked.size(), std::size_t(1));
        QCOMPARE(h.prompts.asked[0].caption, U("Rabesko - 参照"));
        QCOMPARE(h.prompts.asked[0].text, message);
        QCOMPARE(h.prompts.asked[0].icon, MessageIcon::Error);
        // The field keeps its old text and the second tool row keeps its default name, whichever
        // button was used.
        QCOMPARE(h.field(field.toLatin1().constData())->text(), before);
        QCOMPARE(h.field("Edit620")->text(), U("メモ帳へ渡す(&M)"));
    }

    void browseForATool()
    {
        Settings s = Loaded();
        s.Tools.AppName[2] = Sjis("FA&Q集");
        s.Tools.AppFile[2] = "/usr/share/Doc/viewer --faq /tmp/";
        s.Tools.AppName[4] = "";
        s.Tools.AppFile[4] = "\"/opt/My Tools/old\" %1";
        Harness h(s);

        // Row 3 has a name: the chosen file, case and all, replaces the whole
        // line, arguments included.
        h.browser.answers = {U("/opt/Tools/View")};
        h.button("Button63")->click();
        const FileChoice& asked = h.browser.asked[0];
        QCOMPARE(asked.title, U("ﾂｰﾙ参照"));
        QCOMPARE(asked.fileName, QString());
        // The dialog starts in the folder of the old command line's first word, keeping the
        // trailing '/', and asks for no file name. Only the first filter has its flag set.
        QCOMPARE(asked.directory, U("/usr/share/Doc/"));
        QCOMPARE(asked.filters.size(), std::size_t(3));
        QCOMPARE(asked.filters[0], (FileFilter{U("実行ﾌｧｲﾙ"), U("*"), true}));
        QCOMPARE(asked.filters[1], (FileFilter{U("ｼｪﾙｽｸﾘﾌﾟﾄ(*.sh)"), U("*.sh"), false}));
        QCOMPARE(asked.filters[2], (FileFilter{U("全ﾌｧｲﾙ(*)"), U("*"), false}));
        QCOMPARE(h.field("Edit631")->text(), U("/opt/Tools/View"));
        QCOMPARE(h.field("Edit630")->text(), U("FA&Q集"));

        // Row 5 has none: it takes the file name; a path with blanks is
        // quoted so that it stays one program.
        h.browser.answers = {U("/opt/My Tools/Big Viewer")};
        h.button("Button65")->click();
        // The old command begins with a quoted path; the folder is taken from inside the quotes.
        QCOMPARE(h.browser.asked[1].directory, U("/opt/My Tools/"));
        QCOMPARE(h.field("Edit651")->text(), U("\"/opt/My Tools/Big Viewer\""));
        QCOMPARE(h.field("Edit650")->text(), U("Big Viewer"));

        // A command line without a folder starts the dialog nowhere in
        // particular; cancelling changes nothing.
        h.button("Button62")->click();
        // The default command of row index 1 has no folder, so the browser gets an empty
        // directory. With no answer left, the row keeps its command.
        QCOMPARE(h.browser.asked[2].directory, QString());
        QCOMPARE(h.field("Edit621")->text(), U("xdg-open %1"));
        QVERIFY(h.prompts.asked.empty());

        h.Ok();
        // OK stores the browsed rows 2 and 4, with the names their fields then held.
        QCOMPARE(h.settings.Tools.AppFile[2], std::string("/opt/Tools/View"));
        QCOMPARE(h.settings.Tools.AppName[4], std::string("Big Viewer"));
        QCOMPARE(h.settings.Tools.AppFile[4], std::string("\"/opt/My Tools/Big Viewer\""));
    }

    // --- OK, cancel, help

    void okAppliesInOrder()
    {
        Settings initial = Loaded();
        Harness h(initial);
        h.Show();
        // setChecked(false) clears IndentDialog and Edit14 sets Indent to 8. The clicks flip
        // Check80Bytes, ToolBarNew and PopUpUndo, and Edit661 fills AppFile[5], so every stage has
        // one change to be seen.
        h.box("CheckBox12")->setChecked(false);
        h.field("Edit14")->setText(U("8"));
        h.box("CheckBox21")->click();
        h.box("CheckBox401")->click();
        h.box("CheckBox511")->click();
        h.field("Edit661")->setText(U("xterm"));
        h.Ok();

        const auto& calls = h.effects.calls;
        // Exactly three calls, each made while the dialog is still visible and each seeing more of
        // the record than the one before, which shows that OK writes the record in stages between
        // the requests.
        QCOMPARE(calls.size(), std::size_t(3));
        QCOMPARE(calls[0].name, std::string("indent captions"));
        QCOMPARE(calls[1].name, std::string("toolbar"));
        QCOMPARE(calls[2].name, std::string("tools menu"));
        for (const auto& call : calls)
            QVERIFY(call.dialogVisible);
        // The indent captions see the indent settings, not yet the check.
        QCOMPARE(calls[0].seen.Environment.IndentDialog, false);
        QCOMPARE(int(calls[0].seen.Environment.Indent), 8);
        QCOMPARE(calls[0].seen.Environment.Check80Bytes, initial.Environment.Check80Bytes);
        // The toolbar sees its flags, not yet the pop-up's.
        QCOMPARE(calls[1].seen.Environment.Check80Bytes, !initial.Environment.Check80Bytes);
        QCOMPARE(calls[1].seen.Command.ToolBarNew, true);
        QCOMPARE(calls[1].seen.Command.PopUpUndo, initial.Command.PopUpUndo);
        QCOMPARE(calls[1].seen.Tools.AppFile[5], std::string());
        // The tools menu sees everything.
        QCOMPARE(calls[2].seen.Command.PopUpUndo, !initial.Command.PopUpUndo);
        QCOMPARE(calls[2].seen.Tools.AppFile[5], std::string("xterm"));
        QVERIFY(calls[2].seen == h.settings);
        QVERIFY(!h.dialog->isVisible());
        QCOMPARE(h.dialog->result(), int(QDialog::Accepted));
    }

    void cancelEscapeAndCloseChangeNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("Esc in a field") << 3;
    }
    void cancelEscapeAndCloseChangeNothing()
    {
        QFETCH(int, way);
        Settings initial = Loaded();
        Harness h(initial);
        h.Show();
        // Every flag box is flipped and several fields and a browse change text, including an
        // emptied indent field that OK would refuse.
        for (const FlagCase& f : kFlags)
            h.box(f.box)->click();
        h.field("Edit01")->setText(U("/elsewhere"));
        h.field("Edit11")->setText(U("60"));
        h.field("Edit14")->setText(U(""));
        h.field("Edit611")->setText(U("other"));
        h.browser.answers = {U("/opt/x/todolst2.dat")};
        h.button("Button01")->click();
        // In way 3, Escape goes to a focused line edit and must still reach the dialog and cancel
        // it.
        switch (way) {
        case 0:
            h.button("Button2")->click();
            break;
        case 1:
            QTest::keyClick(h.dialog.get(), Qt::Key_Escape);
            break;
        case 2:
            h.dialog->close();
            break;
        case 3:
            h.field("Edit11")->setFocus();
            QTest::keyClick(h.field("Edit11"), Qt::Key_Escape);
            break;
        }
        QVERIFY(!h.dialog->isVisible());
        QCOMPARE(h.dialog->result(), int(QDialog::Rejected));
        QVERIFY(h.settings == initial);
        QVERIFY(h.effects.calls.empty());
        // No prompt either: the emptied indent field is not checked on the way out.
        QVERIFY(h.prompts.asked.empty());
    }

    void helpShowsThePagesTopic_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("topic");
        // Topics step by 1000 from 13000: page 0 gives 13000 and page 5 gives 18000.
        for (int page = 0; page < 6; ++page)
            QTest::addRow("page %d", page) << page << 13000 + 1000 * page;
    }
    void helpShowsThePagesTopic()
    {
        QFETCH(int, page);
        QFETCH(int, topic);
        Harness h(Loaded(), page);
        h.button("Button3")->click();
        QVERIFY(HelpWindow::Instance());
        QCOMPARE(HelpWindow::Instance()->CurrentTopic(), topic);
        // Help leaves the dialog open and not accepted.
        QVERIFY(h.dialog->result() != QDialog::Accepted);
        // Help after turning to another page follows the page.
        Child<QTabWidget>(h.dialog.get(), QStringLiteral("TabbedNotebook1"))
            ->setCurrentIndex((page + 1) % 6);
        // Turning on from page 5 wraps to page 0, so the expected topic goes back to 13000.
        h.button("Button3")->click();
        QCOMPARE(HelpWindow::Instance()->CurrentTopic(), 13000 + 1000 * ((page + 1) % 6));
    }

    // --- from the main frame

    void eachMenuItemOpensItsPage()
    {
        const auto shown = ShownFrame(Loaded(), FramePlace(30, 40, 700, 500));
        THakelClass& frame = *shown;
        const QRect outer = frame.frameGeometry();
        for (int i = 0; i < 6; ++i) {
            int page = -1;
            QPoint position;
            bool modal = false;
            QSize outerSize;
            // The callback runs while the dialog is modal inside trigger(). It notes the page,
            // place, outer size and modality, then rejects the dialog so that trigger() can
            // return.
            WhenModal<THakelOClass>([&](THakelOClass* dialog) {
                page = dialog->CurrentPage();
                position = dialog->pos();
                outerSize = dialog->frameGeometry().size();
                modal = dialog->isModal();
                dialog->reject();
            });
            // menuOE[i] opens the dialog on page i.
            frame.Menus().menuOE[static_cast<std::size_t>(i)]->trigger();
            QCOMPARE(page, i);
            QVERIFY(modal);
            // Centred with its window frame.
            QCOMPARE(position, QPoint(outer.left() + (outer.width() - outerSize.width()) / 2,
                                      outer.top() + (outer.height() - outerSize.height()) / 3));
        }
        // Released when closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Flushing deferred deletes and then finding no dialog child shows that each dialog was
        // deleted later rather than kept under the frame.
        QVERIFY(frame.findChildren<THakelOClass*>().isEmpty());
    }

    void okFromTheFrameAppliesToolbarCaptionsAndToolsAtOnce()
    {
        const auto shown = ShownFrame(Loaded(), FramePlace(30, 40, 700, 500));
        THakelClass& frame = *shown;
        // Before the dialog, the first speed button is hidden, the indent caption carries no
        // width, and the action for tool row index 3 is hidden.
        QVERIFY(frame.SpeedButton(1)->isHidden());
        QCOMPARE(frame.Menus().menuEI->text(), U("段下げ(&I)"));

        QAction* tool4 = frame.Menus().menuR[3];
        QVERIFY(!tool4->isVisible());

        QString caption, hint, toolCaption;
        bool newButtonShown = false, toolShown = false;
        HideWatcher watcher;
        watcher.onHide = [&] {
            caption = frame.Menus().menuEI->text();
            hint = frame.SpeedButton(20)->toolTip();
            newButtonShown = !frame.SpeedButton(1)->isHidden();
            toolCaption = tool4->text();
            toolShown = tool4->isVisible();
        };
        // CheckBox401 sets ToolBarNew, which shows SpeedButton(1). Edit640 and Edit641 fill tool
        // row index 3, which menuR[3] then shows with the new name.
        WhenModal<THakelOClass>([&](THakelOClass* dialog) {
            dialog->installEventFilter(&watcher);
            Box(dialog, "CheckBox12")->setChecked(false);
            Field(dialog, "Edit14")->setText(U("8"));
            Box(dialog, "CheckBox401")->setChecked(true);
            Field(dialog, "Edit640")->setText(U("端末(&T)"));
            Field(dialog, "Edit641")->setText(U("xterm"));
            Button(dialog, "Button1")->click();
        });
        frame.Menus().menuOE[1]->trigger();

        // The indent menu caption and the speed button hint now carry the 8-byte width. All of
        // these values were read at the hide, so the frame had them before the dialog closed.
        QCOMPARE(caption, U("段下げ(&I) [8ﾊﾞｲﾄ]"));
        QCOMPARE(hint, U("段下げ [8ﾊﾞｲﾄ]"));
        QVERIFY(newButtonShown);
        QVERIFY(toolShown);
        QCOMPARE(toolCaption, U("端末(&T)"));
        QCOMPARE(frame.settings().Environment.IndentDialog, false);
        QCOMPARE(int(frame.settings().Environment.Indent), 8);
        QVERIFY(frame.settings().Command.ToolBarNew);
    }

    void cancelFromTheFrameChangesNothing()
    {
        const Settings initial = Loaded();
        const auto shown = ShownFrame(initial, FramePlace(30, 40, 700, 500));
        THakelClass& frame = *shown;
        WhenModal<THakelOClass>([&](THakelOClass* dialog) {
            Box(dialog, "CheckBox12")->setChecked(false);
            Box(dialog, "CheckBox401")->setChecked(true);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Escape drops both edits: the frame's record, its first speed button and the indent
        // caption stay as they were.
        frame.Menus().menuOE[3]->trigger();
        QVERIFY(frame.settings() == initial);
        QVERIFY(frame.SpeedButton(1)->isHidden());
        QCOMPARE(frame.Menus().menuEI->text(), U("段下げ(&I)"));
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "test_options_dialog.moc"
